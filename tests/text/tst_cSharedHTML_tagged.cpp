/*
 * Checks cSharedHTML's tagged-value helpers. Values are wrapped between a start and an end tag by
 * the Enclose functions and read back by the matching Extract functions, under several system
 * locales set by a SystemLocaleScope object. Further tests fix how tag pairs are found and
 * replaced, how the text between tags is read as a number, bool or date, how percent encoding
 * round-trips and decodes stray legacy bytes, and how a tagged list is split into items.
 */
#include "TrapCapture.h"
#include "tests/support/SystemLocaleScope.h"
#include "tests/support/VbTestHelpers.h"

#include "text/cSharedHTML.h"

#include <gtest/gtest.h>

#include <limits>

namespace {
// The tag pair most tests use. The ExtractBetweenTags cases show the data's tags are matched
// case-blind, so "<V>" also counts.
const QString startTag = QStringLiteral("<v>");
const QString endTag = QStringLiteral("</v>");

class TaggedValues : public testing::Test
{
protected:
    // gtest builds a new fixture for each test, so no state of this instance carries from one test
    // to the next.
    cSharedHTML html;
};
}

TEST_F(TaggedValues, ValuesRoundTripInEveryLocale)
{
    // Each value must come back bit for bit, since the check is exact equality: fractions, a large
    // value that needs an exponent, and a very small negative one.
    const double numbers[] = {0.0, 2.5, -0.25, 1234567.125, 1e20, 3.33333333333333E-04, -1.5E-300};
    // The int32 extremes must round-trip without overflow on either side.
    const int32_t integers[] = {0, -42, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()};
    // A null string, characters that encoding must escape, non-ASCII text with one character
    // outside the BMP, a leading byte order mark, and a trailing NUL, all of which must survive
    // exactly.
    const QString texts[] = {QString(), QStringLiteral("a b%c, d?"), QStringLiteral("caf\u00e9 \u20ac5 <x> & \U0001F600"),
                             QStringLiteral("\uFEFFmarked"), QStringLiteral("tab\tnul") + QChar(0)};
    // en_US writes a decimal point, while de_DE and fr_FR write a comma. The scope object lives
    // for one pass of this loop.
    for (const char *name : {"en_US", "de_DE", "fr_FR"}) {
        SystemLocaleScope locale {QString::fromLatin1(name)};
        for (const double number : numbers) {
            const QString tagged = html.EncloseFloat(number, startTag, endTag);
            // No comma in the encoded number shows the locale's decimal separator never reaches
            // the text.
            EXPECT_FALSE(tagged.contains(QLatin1Char(','))) << name << " " << qPrintable(tagged);
            // Text around the tags shows extraction ignores whatever lies outside them.
            EXPECT_EQ(html.ExtractFloat(QStringLiteral("x") + tagged + QStringLiteral("y"), startTag, endTag), number)
                << name << " " << qPrintable(tagged);
        }
        for (const int32_t integer : integers)
            EXPECT_EQ(html.ExtractInt(html.EncloseInt(integer, startTag, endTag), startTag, endTag), integer) << name;
        // A time of 23:59:59 is dropped on the way, not rounded up into the next day, so only the
        // day comes back.
        const VbDate evening = vbDateOf(2001, 12, 25, 23, 59, 59);
        EXPECT_EQ(html.ExtractDate(html.EncloseDate(evening, startTag, endTag), startTag, endTag), vbDateOf(2001, 12, 25)) << name;
        EXPECT_EQ(html.ExtractDate(html.EncloseDate(VbDate(), startTag, endTag), startTag, endTag), VbDate()) << name;
        // Any non-zero value is stored as -1, so 1 reads back as -1 while -1 and 0 read back as
        // themselves.
        for (const int16_t value : {int16_t(-1), int16_t(0), int16_t(1)})
            EXPECT_EQ(html.ExtractBool(html.EncloseBool(value, startTag, endTag), startTag, endTag), value ? -1 : 0) << name;
        for (const QString &text : texts)
            EXPECT_EQ(html.ExtractString(html.EncloseString(text, startTag, endTag), startTag, endTag), text) << name;
    }
}

// Pins the exact text of encoded values under de_DE, where a locale-bound writer would put a
// comma.
TEST_F(TaggedValues, ValueTextsAreTheSameInEveryLocale)
{
    SystemLocaleScope locale {QStringLiteral("de_DE")};
    // Only the number's decimal separator changes; commas of the caller's tags stay.
    EXPECT_EQ(html.EncloseFloat(-1234.5, QStringLiteral("<n a=\"1,2\">"), QStringLiteral("</n>,")),
              QStringLiteral("<n a=\"1,2\">-1234.5</n>,"));
    // Empty tags give the bare value. 1e15 is written with an exponent, not as sixteen digits.
    EXPECT_EQ(html.EncloseFloat(1e15, QString(), QString()), QStringLiteral("1E+15"));
    EXPECT_EQ(html.EncloseInt(-7, QStringLiteral("["), QStringLiteral("]")), QStringLiteral("[-7]"));
    // The number is written without thousands separators.
    EXPECT_EQ(html.EncloseInt(1234567, QString(), QString()), QStringLiteral("1234567"));
    // The time 14:05 is dropped, and the day is written year-month-day.
    EXPECT_EQ(html.EncloseDate(vbDateOf(2001, 2, 3, 14, 5), startTag, endTag), QStringLiteral("<v>2001-02-03</v>"));
    // A non-zero bool such as 5 is written as -1.
    EXPECT_EQ(html.EncloseBool(5, startTag, endTag), QStringLiteral("<v>-1</v>"));
    EXPECT_EQ(html.EncloseBool(0, startTag, endTag), QStringLiteral("<v>0</v>"));
    // A comma is no decimal point in a tagged number, whatever the locale.
    EXPECT_EQ(html.ExtractFloat(QStringLiteral("<v>1,5</v>"), startTag, endTag), 1.0);
}

// Each row holds the data, the two tags, the expected text between the tags, and the expected text
// with its tags as found in the data.
TEST_F(TaggedValues, ExtractBetweenTags)
{
    const struct {
        const char *data, *start, *end, *between, *with;
    } cases[] = {
        {"a<v>1</v>b", "<v>", "</v>", "1", "<v>1</v>"},
        {"no tags", "<v>", "</v>", "", ""},
        {"a</v>b", "<v>", "</v>", "", ""},
        {"a<v>rest", "<v>", "</v>", "rest", "<v>rest"},
        {"<V>x</V>", "<v>", "</v>", "x", "<V>x</V>"},
        {"<v>a<V>b</v>", "<v>", "</v>", "ab", "<v>a<V>b</v>"},   // further copies of a tag go
        {"</v><v>x</v>", "<v>", "</v>", "x", "<v>x</v>"},         // an end tag before the start tag is none
        {"<v>1</v><v>2</v>", "<v>", "</v>", "1", "<v>1</v>"},
        {"|one|two|", "|", "|", "one", "|one|"},                  // equal tags pair up
        {"<b>bold</b>", "<b>", "b>", "bold</", "<b>bold</b>"},     // an end tag inside the start tag is none
    };
    for (const auto &c : cases) {
        const QString data = QString::fromUtf8(c.data), start = QString::fromUtf8(c.start), end = QString::fromUtf8(c.end);
        EXPECT_EQ(html.ExtractBetweenTags(data, start, end), QString::fromUtf8(c.between)) << c.data;
        EXPECT_EQ(html.ExtractWithTags(data, start, end), QString::fromUtf8(c.with)) << c.data;
    }
}

// The integer column shows round-half-to-even: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2. Spaces
// inside the digits are skipped (" 1 2.7 " gives 12.7, then 13), reading stops at the first
// non-number, text with no number gives 0, and "&H10" is hexadecimal 16.
TEST_F(TaggedValues, NumbersBoolsAndDatesReadFromTheValueText)
{
    const struct {
        const char *value;
        double number;
        int32_t integer;
    } numbers[] = {
        {"2.5", 2.5, 2}, {"3.5", 3.5, 4}, {"-2.5", -2.5, -2}, {" 1 2.7 ", 12.7, 13}, {"7 apples", 7, 7},
        {"apples", 0, 0}, {"", 0, 0}, {"1.5E3", 1500, 1500}, {"&H10", 16, 16},
    };
    // de_DE, so a parser bound to the locale would misread the points in these values.
    SystemLocaleScope locale {QStringLiteral("de_DE")};
    for (const auto &n : numbers) {
        const QString data = startTag + QString::fromLatin1(n.value) + endTag;
        EXPECT_EQ(html.ExtractFloat(data, startTag, endTag), n.number) << n.value;
        EXPECT_EQ(html.ExtractInt(data, startTag, endTag), n.integer) << n.value;
    }
    // One past the int32 maximum raises Overflow instead of wrapping.
    EXPECT_EQ(vbErrorOf([&] { html.ExtractInt(QStringLiteral("<v>2147483648</v>"), startTag, endTag); }), VbErr::Overflow);
    // -2147483648.4 rounds to the int32 minimum and so stays in range.
    EXPECT_EQ(html.ExtractInt(QStringLiteral("<v>-2147483648.4</v>"), startTag, endTag), std::numeric_limits<int32_t>::min());

    // Only the exact text "-1" is true. Surrounding spaces, "1", "True" and "-1.0" all read as 0.
    for (const char *value : {"0", "1", "-1 ", " -1", "True", "-1.0", ""})
        EXPECT_EQ(html.ExtractBool(startTag + QString::fromLatin1(value) + endTag, startTag, endTag), 0) << value;
    // Upper-case tags in the data still match the lower-case tags asked for.
    EXPECT_EQ(html.ExtractBool(QStringLiteral("<V>-1</V>"), startTag, endTag), -1);

    // Any date the locale reads, its day only; anything else is the zero date.
    EXPECT_EQ(html.ExtractDate(QStringLiteral("<v>25.12.2001 14:05</v>"), startTag, endTag), vbDateOf(2001, 12, 25));
    // The ISO form is read as well as the locale's own form.
    EXPECT_EQ(html.ExtractDate(QStringLiteral("<v>2001-12-25</v>"), startTag, endTag), vbDateOf(2001, 12, 25));
    EXPECT_EQ(html.ExtractDate(QStringLiteral("<v>soon</v>"), startTag, endTag), VbDate());
    // Data without the tags gives the zero date, just as unreadable text does.
    EXPECT_EQ(html.ExtractDate(QStringLiteral("no value"), startTag, endTag), VbDate());
}

// Each pair must encode one way and decode back. Letters, digits and ":.,?" pass through, and
// every other character becomes %XX per byte of its UTF-8, in upper-case hex.
TEST_F(TaggedValues, PercentForm)
{
    const struct {
        QString text, encoded;
    } cases[] = {
        {QStringLiteral("azAZ09:.,?"), QStringLiteral("azAZ09:.,?")},
        {QStringLiteral("a b%c"), QStringLiteral("a%20b%25c")},
        {QStringLiteral("\t\r\n"), QStringLiteral("%09%0D%0A")},
        {QStringLiteral("caf\u00e9!"), QStringLiteral("caf%C3%A9%21")},
        {QStringLiteral("\U0001F600"), QStringLiteral("%F0%9F%98%80")},
        {QString(), QString()},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(html.HtmlEncode(c.text), c.encoded) << qPrintable(c.text);
        EXPECT_EQ(html.HtmlDecode(c.encoded), c.text) << qPrintable(c.encoded);
    }

    // Decode-only cases. A percent with fewer than two characters after it stays as written.
    // Otherwise each escape takes three characters and reads hex digits up to the first non-hex
    // one: "%4G" gives code 4, and "%zz", "%G4" and "%%4" give NUL. A plus sign is not turned into
    // a space.
    const struct {
        QString encoded, text;
    } decoded[] = {
        {QStringLiteral("caf%E9 %80"), QStringLiteral("caf\u00e9 \u20ac")},   // a legacy code page's bytes
        // A run of UTF-8 with as many stray legacy bytes as characters keeps its characters, and
        // so does one with more where a character is one Windows-1252 has (its UTF-8 is no legacy
        // text); else with more stray bytes it is legacy whole, as a line of a file is.
        {QStringLiteral("%E9%20%C3%A9"), QStringLiteral("\u00e9 \u00e9")},
        {QStringLiteral("%C2%AB%A0quoted%A0%C2%BB"), QStringLiteral("\u00ab\u00a0quoted\u00a0\u00bb")},
        {QStringLiteral("%C3%A9%E9%E8"), QStringLiteral("\u00e9\u00e9\u00e8")},
        {QStringLiteral("%C4%96%E9%E8"), QStringLiteral("\u00c4\u2013\u00e9\u00e8")},
        {QStringLiteral("%EF%BB%BF%E9"), QStringLiteral("\ufeff\u00e9")},
        {QStringLiteral("%41%62c"), QStringLiteral("Abc")},
        {QStringLiteral("50%"), QStringLiteral("50%")},
        {QStringLiteral("a%4"), QStringLiteral("a%4")},
        {QStringLiteral("%zz!"), QChar(0) + QStringLiteral("!")},
        {QStringLiteral("%4G%G4"), QChar(4) + QString(QChar(0))},
        {QStringLiteral("%%41"), QChar(0) + QStringLiteral("1")},
        {QStringLiteral("no percent+sign"), QStringLiteral("no percent+sign")},
    };
    for (const auto &d : decoded)
        EXPECT_EQ(html.HtmlDecode(d.encoded), d.text) << qPrintable(d.encoded);
}

// Tags are found case-blind but kept as written. A start tag without an end tag is left alone. A
// replacement that itself holds tags is not searched again, and an empty tag leaves the text
// unchanged.
TEST_F(TaggedValues, ReplaceBetweenTags)
{
    const struct {
        const char *text, *openTag, *closeTag, *with, *result;
    } cases[] = {
        {"<b>one</b> and <B>two</B>", "<b>", "</b>", "", "<b></b> and <B></B>"},
        {"<b>one</b> and <b>two</b>", "<b>", "</b>", "x", "<b>x</b> and <b>x</b>"},
        {"<b>startTag only", "<b>", "</b>", "x", "<b>startTag only"},
        {"plain", "<b>", "</b>", "x", "plain"},
        {"|a|b|c|", "|", "|", "X", "|X|b|X|"},                           // equal tags end, pair by pair
        {"<b>a</b><b>b</b>", "<b>", "</b>", "<b>in</b>", "<b><b>in</b></b><b><b>in</b></b>"},   // not filled again
        {"<b>a</b>", "", "</b>", "x", "<b>a</b>"},
        {"<b>a</b>", "<b>", "", "x", "<b>a</b>"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(html.ReplaceBetweenTags(QString::fromUtf8(c.text), QString::fromUtf8(c.openTag),
                                          QString::fromUtf8(c.closeTag), QString::fromUtf8(c.with)),
                  QString::fromUtf8(c.result))
            << c.text << " / " << c.openTag << " / " << c.with;
    }
    // The replacement can be left out, which empties each tagged span.
    EXPECT_EQ(html.ReplaceBetweenTags(QStringLiteral("<i>a</i>"), QStringLiteral("<i>"), QStringLiteral("</i>")),
              QStringLiteral("<i></i>"));
}

TEST_F(TaggedValues, ExtractXmlArray)
{
    const QString data = QStringLiteral("head<list><item>a</ITEM><item></item><item>c</item></list>tail");
    // A stale entry shows the output list is replaced, not appended to.
    QStringList items {QStringLiteral("stale")};
    // The outer tags match case-blind, and so does the item separator ("</ITEM>"). Separators are
    // dropped, while the list's own tags stay in the first and last items.
    html.ExtractXMLArray(data, QStringLiteral("<LIST>"), QStringLiteral("</list>"), QStringLiteral("</item>"), items);
    EXPECT_EQ(items, QStringList({QStringLiteral("<list><item>a"), QStringLiteral("<item>"), QStringLiteral("<item>c"),
                                  QStringLiteral("</list>")}));
    // With no separator the whole tagged span is one item.
    html.ExtractXMLArray(data, QStringLiteral("<list>"), QStringLiteral("</list>"), QString(), items);
    EXPECT_EQ(items, QStringList({html.ExtractWithTags(data, QStringLiteral("<list>"), QStringLiteral("</list>"))}));
    // Data without the list's start tag empties the list.
    html.ExtractXMLArray(QStringLiteral("<item>a</item>"), QStringLiteral("<list>"), QStringLiteral("</list>"),
                         QStringLiteral("</item>"), items);
    EXPECT_TRUE(items.isEmpty());
}
