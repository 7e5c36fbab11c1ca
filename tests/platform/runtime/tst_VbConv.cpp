/*
 * Exercises the free Vb conversion functions: the lenient Val reader, the locale-bound readNumber,
 * the C-style conversions with half-to-even rounding, the number texts of Str, printNumber and
 * numberText, Format with date and number pictures, and Trim and RTrim. Val reads as much of a
 * numeric prefix as it can and returns 0 when there is none. readNumber must take the whole text
 * by the current locale, or it returns no value. Error cases are caught with vbErrorOf and
 * compared with VbErr values.
 */
#include "platform/runtime/VbConv.h"
#include "platform/runtime/VbError.h"

#include "tests/support/SystemLocaleScope.h"
#include "tests/support/VbTestHelpers.h"

#include <gtest/gtest.h>

#include <limits>

TEST(VbConvTest, ValReadsLeniently)
{
    // Val skips spaces, tabs and line feeds anywhere, so "1 500" and "\t1\n2" are read whole. It
    // stops at the first other character: a comma, a second point, a carriage return or letters,
    // and "--1" gives 0. D works like E as an exponent letter, and an exponent with no digits is
    // dropped, so "1e" gives 1. Up to four hex digits, &HFFFF and &o177777 give -1 and &H8000
    // gives -32768, yet &H10000 gives 65536 and &HFFFFFFFF gives -1. 1e-400 underflows to 0.
    struct Case {
        const char *text;
        double value;
    } cases[] = {
        {"", 0},           {"abc", 0},          {"1 500", 1500},      {"1,500", 1},
        {"  12  ", 12},    {"\t1\n2", 12},      {"- 5", -5},          {"+7", 7},
        {"3.75", 3.75},    {".5", 0.5},         {"1.2.3", 1.2},       {"12abc", 12},
        {"1E3", 1000},     {"2.5d-1", 0.25},    {"1e", 1},            {"1e+", 1},
        {"&HFF", 255},     {"&hffff", -1},      {"&H8000", -32768},   {"&H10000", 65536},
        {"&HFFFFFFFF", -1}, {"&O17", 15},       {"&o177777", -1},     {"&HZ", 0},
        {"1\r2", 1},       {"--1", 0},           {"1e-400", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Vb::Val(QString::fromLatin1(c.text)), c.value) << c.text;

    // "." is the decimal point in every locale.
    SystemLocaleScope locale(QStringLiteral("de_DE"));
    EXPECT_EQ(Vb::Val(QStringLiteral("3.75")), 3.75);
    EXPECT_EQ(Vb::Val(QStringLiteral("3,75")), 3);
    // More than 32 bits of hex, or a value past the double range, raises Overflow.
    EXPECT_EQ(vbErrorOf([] { Vb::Val(QStringLiteral("&H100000000")); }), VbErr::Overflow);
    EXPECT_EQ(vbErrorOf([] { Vb::Val(QStringLiteral("1E400")); }), VbErr::Overflow);
}

TEST(VbConvTest, ReadNumberFollowsTheLocale)
{
    // readNumber uses the current locale's group and decimal marks, and the whole text must be one
    // number. Under de_DE "2.29" is 229. fr_FR accepts a narrow no-break space or a plain space as
    // a group mark but rejects the point. In en_US, a space inside a number, a leading comma or a
    // bare exponent gives no value.
    struct Case {
        const char *locale;
        const char *text;
        std::optional<double> value;
    } cases[] = {
        {"en_US", " 12 ", 12},       {"en_US", "-1,234.5", -1234.5}, {"en_US", "1e3", 1000},
        {"en_US", "&H10", 16},       {"de_DE", "1.234,5", 1234.5},   {"de_DE", "2.29", 229},
        {"fr_FR", "1\u202F234,5", 1234.5}, {"fr_FR", "1 234,5", 1234.5},
        {"en_US", "", std::nullopt}, {"en_US", "1 2", std::nullopt}, {"en_US", ",5", std::nullopt},
        {"en_US", "1e", std::nullopt}, {"fr_FR", "2.29", std::nullopt}, {"en_US", "&Q1", std::nullopt},
    };
    for (const Case &c : cases) {
        SystemLocaleScope locale(QString::fromLatin1(c.locale));
        EXPECT_EQ(Vb::readNumber(QString::fromUtf8(c.text)), c.value) << c.locale << " " << c.text;
    }
}

TEST(VbConvTest, ConversionsHalveToEvenAndOverflow)
{
    SystemLocaleScope locale(QStringLiteral("en_US"));
    // CCur returns ten-thousandths, so "2.29" is 22900, and CLng("-4.5") halves to the even -4.
    EXPECT_EQ(Vb::CInt(2.5), 2);
    EXPECT_EQ(Vb::CInt(3.5), 4);
    EXPECT_EQ(Vb::CLng("-4.5"), -4);
    EXPECT_EQ(Vb::CDbl(" 1.25 "), 1.25);
    EXPECT_EQ(Vb::CCur("2.29"), 22900);
    EXPECT_EQ(vbErrorOf([] { Vb::CInt(32767.5); }), VbErr::Overflow);
    EXPECT_EQ(vbErrorOf([] { Vb::CInt("x"); }), VbErr::TypeMismatch);
    // Ties go to the even integer, not away from zero: 0.5 gives 0 and -2.5 gives -2.
    EXPECT_EQ(Vb::roundHalfEven(0.5), 0);
    EXPECT_EQ(Vb::roundHalfEven(1.5), 2);
    EXPECT_EQ(Vb::roundHalfEven(-2.5), -2);
}

TEST(VbConvTest, NumberTexts)
{
    // Str puts a space before a non-negative number and drops the leading zero of a fraction.
    // printNumber also adds a trailing space and writes the locale's decimal mark, a comma under
    // de_DE. 1e15 and -1.5e-20 are written in E form by both.
    struct Case {
        double value;
        const char *str;
        const char *printedUs;
        const char *printedDe;
    } cases[] = {
        {500, " 500", " 500 ", " 500 "},
        {-2, "-2", "-2 ", "-2 "},
        {0, " 0", " 0 ", " 0 "},
        {0.5, " .5", " .5 ", " ,5 "},
        {-0.25, "-.25", "-.25 ", "-,25 "},
        {1234.5, " 1234.5", " 1234.5 ", " 1234,5 "},
        {1.0 / 3.0, " .333333333333333", " .333333333333333 ", " ,333333333333333 "},
        {1e15, " 1E+15", " 1E+15 ", " 1E+15 "},
        {-1.5e-20, "-1.5E-20", "-1.5E-20 ", "-1,5E-20 "},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Vb::Str(c.value), QString::fromLatin1(c.str)) << c.str;
        {
            SystemLocaleScope locale(QStringLiteral("en_US"));
            EXPECT_EQ(Vb::printNumber(c.value), QString::fromLatin1(c.printedUs)) << c.str;
        }
        SystemLocaleScope locale(QStringLiteral("de_DE"));
        EXPECT_EQ(Vb::printNumber(c.value), QString::fromLatin1(c.printedDe)) << c.str;
    }
    // numberText rounds to 15 significant digits, so the binary error in 0.1 + 0.2 disappears and
    // the product near 999e12 prints whole. The optional second argument sets the decimal mark.
    EXPECT_EQ(Vb::numberText(0.1 + 0.2), QStringLiteral("0.3"));
    EXPECT_EQ(Vb::numberText(100000000000000.0 * 9.99), QStringLiteral("999000000000000"));
    EXPECT_EQ(Vb::numberText(-0.000123, QLatin1Char(',')), QStringLiteral("-0,000123"));
}

TEST(VbConvTest, FormatsDates)
{
    // Every picture is applied to this same date-time, a Tuesday at 14:05:09.
    const VbDate christmas = vbDateOf(2001, 12, 25, 14, 5, 9);
    // Letters are case-blind. M or MM right after an hour means minutes, as in HH:MM and HH.MM.SS,
    // and otherwise means the month. n means minutes, and y gives the day of the year, 359 here. A
    // "/" becomes the locale's date separator, so de_DE writes dots. Quoted text and a
    // backslash-escaped character are copied as they stand.
    struct Case {
        const char *locale;
        const char *picture;
        const char *text;
    } cases[] = {
        {"en_US", "DD/MMM/YYYY", "25/Dec/2001"},
        {"de_DE", "DD/MMM/YYYY", "25.Dez.2001"},
        {"de_DE", "DD/MMM/YYYY HH:MM", "25.Dez.2001 14:05"},
        {"fr_FR", "dd/mmmm/yyyy", "25/décembre/2001"},
        {"de_DE", "DD.MM.YYYY", "25.12.2001"},
        {"en_US", "YYYY-MM-DD HH-MM-SS", "2001-12-25 14-05-09"},
        {"en_US", "HH:mm:ss", "14:05:09"},
        {"en_US", "hh:nn:ss", "14:05:09"},
        {"en_US", "HH.MM.SS", "14.05.09"},
        {"en_US", "YYYYMMDD", "20011225"},
        {"en_US", "d m yy h n s", "25 12 01 14 5 9"},
        {"en_US", "ddd dddd", "Tue Tuesday"},
        {"de_DE", "dddd, d. mmmm", "Dienstag, 25. Dezember"},
        {"en_US", "MMM", "Dec"},
        {"en_US", "y", "359"},
        {"en_US", "\"at\" hh\\h", "at 14h"},
    };
    for (const Case &c : cases) {
        SystemLocaleScope locale(QString::fromLatin1(c.locale));
        EXPECT_EQ(Vb::Format(christmas, QString::fromUtf8(c.picture)), QString::fromUtf8(c.text))
            << c.locale << " " << c.picture;
    }
    SystemLocaleScope locale(QStringLiteral("en_US"));
    // A number is taken as a date serial, and date text is parsed first. Text that is not a date
    // comes back unchanged, Null gives an empty string, and an empty picture gives the same text
    // as Variant::toString.
    EXPECT_EQ(Vb::Format(int32_t(46371), QStringLiteral("YYYY-MM-DD")), QStringLiteral("2026-12-15"));
    EXPECT_EQ(Vb::Format("12/15/2026", QStringLiteral("DD-MMM-YYYY")), QStringLiteral("15-Dec-2026"));
    EXPECT_EQ(Vb::Format("not a date", QStringLiteral("DD")), QStringLiteral("not a date"));
    EXPECT_EQ(Vb::Format(Variant::null(), QStringLiteral("DD")), QString());
    EXPECT_EQ(Vb::Format(christmas, QString()), Variant(christmas).toString());
}

TEST(VbConvTest, FormatsNumbers)
{
    // A percent picture multiplies by 100 and then halves to even, so 0.125 becomes 12.5 and gives
    // 12. A negative that rounds to zero loses its sign, so -0.2 gives 0. Commas group thousands
    // and the point marks decimals, both written with the locale's own characters. Numeric text is
    // formatted, other text is returned as it is, and True formats as -1.
    struct Case {
        const char *locale;
        Variant value;
        const char *picture;
        const char *text;
    } cases[] = {
        {"en_US", 0.5, "0%", "50%"},
        {"en_US", 0.125, "0%", "12%"},          // halves to even
        {"en_US", 0.135, "0%", "14%"},
        {"en_US", 2.5, "0", "2"},
        {"en_US", 3.5, "0", "4"},
        {"en_US", -3.7, "0", "-4"},
        {"en_US", -0.2, "0", "0"},
        {"en_US", 3.14159, "0.00", "3.14"},
        {"de_DE", 3.14159, "0.00", "3,14"},
        {"en_US", 2, "0.", "2."},
        {"en_US", 3.14159, "0.0000", "3.1416"},
        {"en_US", 1234567, "#,##0", "1,234,567"},
        {"de_DE", 1234567.891, "#,##0.00", "1.234.567,89"},
        {"en_US", 999, "#,##0", "999"},
        {"en_US", 0, "#,##0", "0"},
        {"en_US", -1234.5, "#,##0.00", "-1,234.50"},
        {"en_US", 0.5, "#.##", ".5"},
        {"en_US", 7, "00", "07"},
        {"en_US", 2026, "0000", "2026"},
        {"en_US", 123, "0", "123"},
        {"en_US", 1500, "#,##0 \"words\"", "1,500 words"},
        {"en_US", 42, "\\#0", "#42"},
        {"en_US", "12.5", "0.00", "12.50"},
        {"en_US", "twelve", "0.00", "twelve"},
        {"en_US", true, "0", "-1"},
    };
    for (const Case &c : cases) {
        SystemLocaleScope locale(QString::fromLatin1(c.locale));
        EXPECT_EQ(Vb::Format(c.value, QString::fromUtf8(c.picture)), QString::fromUtf8(c.text))
            << c.locale << " " << c.picture << " " << c.text;
    }
    // The runtime holds no NaN or infinity: whatever the picture, such a value overflows.
    for (const double odd : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()}) {
        // Two number pictures, the empty picture and a date picture are each tried on every odd
        // value.
        for (const char *picture : {"0.00", "#,##0", "", "DD"})
            EXPECT_EQ(vbErrorOf([&] { Vb::Format(odd, QString::fromLatin1(picture)); }), VbErr::Overflow) << odd << picture;
    }
}

TEST(VbConvTest, TrimTakesBlanksOnlyOffTheEnds)
{
    // Only spaces are removed; tabs, carriage returns and line feeds stay even at the ends.
    const struct {
        const char *text;
        const char *trimmed;
        const char *rightTrimmed;
    } cases[] = {
        {"  a b  ", "a b", "  a b"}, {"", "", ""}, {"   ", "", ""}, {"\ta\t", "\ta\t", "\ta\t"}, {" a\r\n ", "a\r\n", " a\r\n"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Vb::Trim(QString::fromLatin1(c.text)), QString::fromLatin1(c.trimmed)) << c.text;
        EXPECT_EQ(Vb::RTrim(QString::fromLatin1(c.text)), QString::fromLatin1(c.rightTrimmed)) << c.text;
    }
}
