/*
 * Checks the Variant value type against the runtime's rules for comparing two values and for
 * converting a value to text, integers, currency, booleans, dates and held objects. Most tests run
 * a table of cases. Each case sets the system locale through a SystemLocaleScope built inside the
 * loop body, so the setting lasts only for that case. Errors are caught with vbErrorOf, and its
 * VbErr result is matched against the expected error. A default-constructed Variant and
 * Variant::null() behave differently: the first reads as zero or empty text, while the second
 * raises InvalidUseOfNull or makes comparisons false.
 */
#include "platform/runtime/Variant.h"
#include "platform/runtime/VbError.h"

#include "tests/support/SystemLocaleScope.h"
#include "tests/support/VbTestHelpers.h"

#include <gtest/gtest.h>

TEST(VariantTest, ComparesByTheRuntimeRules)
{
    // Each row gives the expected sign of compare(a, b), and the loop also requires compare(b, a)
    // to give the negated order, so every row tests both argument orders. The currency row shows
    // that currency counts ten-thousandths: 125000 compares equal to 12.5.
    struct Case {
        const char *locale;
        Variant a, b;
        int order;
    } cases[] = {
        {"en_US", int32_t(12), " 12 ", 0},
        {"en_US", "\t12", 12.0, 0},
        {"en_US", Variant(), int16_t(0), 0},
        {"en_US", Variant(), "", 0},
        {"en_US", Variant(), Variant(), 0},
        {"en_US", Variant(), "a", -1},
        {"en_US", "abc", "abd", -1},
        {"en_US", "B", "a", -1},                      // character codes, not case-blind
        {"en_US", "10", "2", -1},                     // two texts compare as texts
        {"en_US", int16_t(2), "10", -1},              // a number and a text compare as numbers
        {"en_US", true, int16_t(-1), 0},
        {"en_US", Variant::currency(125000), 12.5, 0},
        {"en_US", Variant(vbDateOf(2026, 12, 15)), int32_t(46371), 0},
        {"en_US", "1,500", int32_t(1500), 0},
        {"en_US", "1.5", 1.5, 0},
        {"de_DE", "1,5", 1.5, 0},
        {"de_DE", "1.5", int32_t(15), 0},             // "." groups digits there
        {"fr_FR", "1 500,25", 1500.25, 0},
    };
    for (const Case &c : cases) {
        SystemLocaleScope locale(QString::fromLatin1(c.locale));
        EXPECT_EQ(Variant::compare(c.a, c.b), c.order) << c.locale << " " << c.a.toString().toStdString();
        EXPECT_EQ(Variant::compare(c.b, c.a), -c.order) << c.locale << " " << c.a.toString().toStdString();
    }
}

TEST(VariantTest, ComparisonErrorsAndNull)
{
    SystemLocaleScope locale(QStringLiteral("en_US"));
    // Text that does not read as a number cannot be compared with a number, and a held object
    // never compares with a number.
    EXPECT_EQ(vbErrorOf([] { Variant::compare("abc", int16_t(1)); }), VbErr::TypeMismatch);
    EXPECT_EQ(vbErrorOf([] { Variant::compare(2.0, "1 2"); }), VbErr::TypeMismatch);
    EXPECT_EQ(vbErrorOf([] { Variant::compare(Variant::object(std::make_shared<int>(1)), int16_t(1)); }),
              VbErr::TypeMismatch);
    {
        SystemLocaleScope french(QStringLiteral("fr_FR"));
        // Under fr_FR the point in "1.5" does not read as a decimal mark, so the text is not a
        // number there.
        EXPECT_EQ(vbErrorOf([] { Variant::compare("1.5", 1.5); }), VbErr::TypeMismatch);
    }
    // compare raises an error on Null, while the operators below give false instead.
    EXPECT_EQ(vbErrorOf([] { Variant::compare(Variant::null(), int16_t(1)); }), VbErr::InvalidUseOfNull);

    // A comparison with Null is Null, false in every test.
    const Variant null = Variant::null();
    const Variant seven(int16_t(7));
    EXPECT_FALSE(null == seven);
    EXPECT_FALSE(null != seven);
    EXPECT_FALSE(null < seven);
    EXPECT_FALSE(seven > null);
    // Null is not even less than or equal to itself.
    EXPECT_FALSE(null <= null);
    // The operators take plain values on the right and compare across types, such as int16_t
    // against double.
    EXPECT_TRUE(seven != int16_t(0));
    EXPECT_TRUE(seven >= 7.0);
}

TEST(VariantTest, ConvertsToText)
{
    // Doubles keep 15 significant digits: 1/3 ends in ...333 and 2000/3 rounds its last digit up
    // to 7. 1e15 would need a sixteenth digit, so it switches to E form, while the 15-digit
    // 123456789012345 stays plain. 1/3000 is written in E form, while 0.0001 stays plain. Currency
    // and dates take the locale's decimal mark and date order.
    struct Case {
        const char *locale;
        Variant value;
        const char *text;
    } cases[] = {
        {"en_US", Variant(), ""},
        {"en_US", int16_t(-5), "-5"},
        {"en_US", int32_t(2000000000), "2000000000"},
        {"en_US", 0.5, "0.5"},
        {"de_DE", 0.5, "0,5"},
        {"en_US", -1.25, "-1.25"},
        {"en_US", 1.0 / 3.0, "0.333333333333333"},
        {"en_US", 2.0 / 3.0 * 1000, "666.666666666667"},
        {"en_US", 1e15, "1E+15"},
        {"en_US", 123456789012345.0, "123456789012345"},
        {"en_US", 0.0001, "0.0001"},
        {"en_US", 1.0 / 3000.0, "3.33333333333333E-04"},
        {"en_US", true, "True"},
        {"de_DE", false, "False"},
        {"en_US", Variant::currency(125000), "12.5"},
        {"de_DE", Variant::currency(-12345), "-1,2345"},
        {"en_US", Variant(vbDateOf(2026, 12, 15)), "12/15/2026"},
        {"de_DE", Variant(vbDateOf(2026, 12, 15)), "15.12.2026"},
        {"fr_FR", Variant(vbDateOf(2001, 12, 25)), "25/12/2001"},
        {"de_DE", Variant(vbDateOf(2001, 12, 25, 14, 5, 9)), "25.12.2001 14:05:09"},
        {"en_US", "as it is", "as it is"},
    };
    for (const Case &c : cases) {
        SystemLocaleScope locale(QString::fromLatin1(c.locale));
        EXPECT_EQ(c.value.toString(), QString::fromUtf8(c.text)) << c.locale << " " << c.text;
    }
    SystemLocaleScope locale(QStringLiteral("en_US"));
    // Only the start is checked, so whatever follows the seconds in en_US is left open; the hour
    // 14 is written as 2.
    EXPECT_TRUE(Variant(vbDateOf(2001, 12, 25, 14, 5, 9)).toString().startsWith(QLatin1String("12/25/2001 2:05:09")));
    EXPECT_EQ(vbErrorOf([] { Variant::null().toString(); }), VbErr::InvalidUseOfNull);
}

TEST(VariantTest, ConvertsToNumbersHalvesToEven)
{
    // Each row is read with both toInteger and toLong. Halves go to the even neighbour: 2.5 gives
    // 2, 3.5 gives 4, and -32768.5 gives -32768, which still fits. Currency 25000 is 2.5 and gives
    // 2, and the text &HFFFF gives -1.
    struct Case {
        const char *locale;
        Variant value;
        int32_t integer;   // CInt, and CLng where it fits
    } cases[] = {
        {"en_US", 2.5, 2},         {"en_US", 3.5, 4},    {"en_US", -2.5, -2},
        {"en_US", -3.5, -4},       {"en_US", 2.4999, 2}, {"en_US", "2.5", 2},
        {"en_US", " 3.5 ", 4},     {"de_DE", "2,5", 2},  {"en_US", "1,234", 1234},
        {"en_US", "&HFFFF", -1},   {"en_US", true, -1},  {"en_US", Variant(), 0},
        {"en_US", -32768.5, -32768}, {"en_US", Variant::currency(25000), 2},
    };
    for (const Case &c : cases) {
        SystemLocaleScope locale(QString::fromLatin1(c.locale));
        EXPECT_EQ(c.value.toInteger(), c.integer) << c.value.toString().toStdString();
        EXPECT_EQ(c.value.toLong(), c.integer) << c.value.toString().toStdString();
    }

    SystemLocaleScope locale(QStringLiteral("en_US"));
    EXPECT_EQ(Variant("1.5e3").toDouble(), 1500.0);
    // 2147483647.4 rounds down to the largest value a long holds, but 2147483647.5 rounds to the
    // even 2147483648 and overflows, just as 32767.5 rounds to 32768 for toInteger.
    EXPECT_EQ(Variant(2147483647.4).toLong(), 2147483647);
    EXPECT_EQ(vbErrorOf([] { Variant(32767.5).toInteger(); }), VbErr::Overflow);
    EXPECT_EQ(vbErrorOf([] { Variant(int32_t(40000)).toInteger(); }), VbErr::Overflow);
    EXPECT_EQ(vbErrorOf([] { Variant(2147483647.5).toLong(); }), VbErr::Overflow);
    EXPECT_EQ(vbErrorOf([] { Variant("12abc").toDouble(); }), VbErr::TypeMismatch);
    EXPECT_EQ(vbErrorOf([] { Variant("").toDouble(); }), VbErr::TypeMismatch);
    EXPECT_EQ(vbErrorOf([] { Variant::null().toLong(); }), VbErr::InvalidUseOfNull);
    // toCurrency scales by 10000, so 2.29 gives 22900; under de_DE the same text reads as 229 and
    // gives 2290000.
    EXPECT_EQ(Variant("2.29").toCurrency(), 22900);
    {
        SystemLocaleScope german(QStringLiteral("de_DE"));
        EXPECT_EQ(Variant("2.29").toCurrency(), 2290000);   // "." groups digits
    }
    // 12.34567 is 123456.7 ten-thousandths and rounds to 123457, while 1e15 is beyond the currency
    // range.
    EXPECT_EQ(Variant(12.34567).toCurrency(), 123457);
    EXPECT_EQ(vbErrorOf([] { Variant(1e15).toCurrency(); }), VbErr::Overflow);
}

TEST(VariantTest, ConvertsToBooleans)
{
    SystemLocaleScope locale(QStringLiteral("en_US"));
    // Text is trimmed and read case-blind as True or False, or else as a number. Any nonzero value
    // is true, even 0.25 or a single ten-thousandth of currency. toVbBool gives -1 for true and 0
    // for false.
    struct Case {
        Variant value;
        bool expected;
    } cases[] = {
        {"True", true}, {"false", false}, {" TRUE ", true}, {"0", false}, {"2", true},
        {0.0, false}, {0.25, true}, {int16_t(-1), true}, {Variant(), false}, {Variant::currency(1), true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.value.toBool(), c.expected) << c.value.toString().toStdString();
        EXPECT_EQ(c.value.toVbBool(), c.expected ? -1 : 0);
    }
    // Text that is neither a boolean word nor a number is a type mismatch.
    EXPECT_EQ(vbErrorOf([] { Variant("yes").toBool(); }), VbErr::TypeMismatch);
    EXPECT_EQ(Variant(true).toInteger(), -1);
    EXPECT_EQ(Variant(false).toInteger(), 0);
}

TEST(VariantTest, ConvertsToDates)
{
    SystemLocaleScope locale(QStringLiteral("en_US"));
    // The text and the whole number give the same serial, and the empty Variant gives the zero
    // date.
    EXPECT_EQ(Variant("12/15/2026").toDate(), VbDate(46371));
    EXPECT_EQ(Variant(int32_t(46371)).toDate(), VbDate(46371));
    EXPECT_TRUE(Variant().toDate().isZero());
    EXPECT_EQ(vbErrorOf([] { Variant("someday").toDate(); }), VbErr::TypeMismatch);
}

TEST(VariantTest, HoldsTypedObjects)
{
    // toObject<T> returns the held pointer only when the Variant holds a T. A wrong type or a
    // non-object gives nullptr, and turning an object into text is a type mismatch.
    const auto text = std::make_shared<QString>(QStringLiteral("held"));
    const Variant v = Variant::object(text);
    EXPECT_TRUE(v.isObject());
    EXPECT_FALSE(v.isNumeric());
    EXPECT_EQ(v.toObject<QString>(), text);
    EXPECT_EQ(v.toObject<int>(), nullptr);
    EXPECT_EQ(Variant("x").toObject<QString>(), nullptr);
    EXPECT_EQ(vbErrorOf([&] { v.toString(); }), VbErr::TypeMismatch);
}
