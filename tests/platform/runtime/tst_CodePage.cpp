#include "platform/runtime/CodePage.h"

#include <gtest/gtest.h>

TEST(CodePage, DecodeTakesUtf8WhenValidElseWindows1252)
{
    struct Case {
        const char *name;
        QByteArray in;
        QString expected;
    };
    const Case cases[] = {
        {"empty", QByteArray(), QString()},
        {"ascii", QByteArray("plain text\r\n"), QStringLiteral("plain text\r\n")},
        {"utf-8 e acute", QByteArray("caf\xC3\xA9"), QStringLiteral("caf\u00E9")},
        {"utf-8 four bytes", QByteArray("\xF0\x9F\x98\x80"), QString::fromUcs4(U"\U0001F600")},
        {"bom dropped", QByteArray("\xEF\xBB\xBFno bom"), QStringLiteral("no bom")},
        {"only a bom", QByteArray("\xEF\xBB\xBF"), QString()},
        {"1252 e acute", QByteArray("caf\xE9"), QStringLiteral("caf\u00E9")},
        {"1252 dashes, quotes, euro", QByteArray("\x96\x97\x93q\x94\x80"),
         QStringLiteral("\u2013\u2014\u201Cq\u201D\u20AC")},
        {"1252 undefined bytes keep Latin-1", QByteArray("\x81\x8D\x8F\x90\x9D"),
         QStringLiteral("\u0081\u008D\u008F\u0090\u009D")},
        {"one bad byte makes the whole file 1252", QByteArray("\xC3\xA9 \xE9"),
         QStringLiteral("\u00C3\u00A9 \u00E9")},
        {"bom of a 1252 file is read as bytes", QByteArray("\xEF\xBB\xBF\xE9"),
         QStringLiteral("\u00EF\u00BB\u00BF\u00E9")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CodePage::decode(c.in), c.expected) << c.name;
}

TEST(CodePage, ZeroBytesAndLineEndsSurvive)
{
    const QByteArray in("a\0b\r\nc", 6);
    const QString text = CodePage::decode(in);
    ASSERT_EQ(text.size(), 6);
    EXPECT_EQ(text[1], QChar(0));
    EXPECT_EQ(CodePage::encode(text), in);
}

TEST(CodePage, StrictUtf8Check)
{
    struct Case {
        const char *name;
        QByteArray in;
        bool valid;
    };
    const Case cases[] = {
        {"ascii", QByteArray("abc"), true},
        {"two bytes", QByteArray("\xC3\xA9"), true},
        {"three bytes", QByteArray("\xE2\x82\xAC"), true},
        {"highest code point", QByteArray("\xF4\x8F\xBF\xBF"), true},
        {"overlong slash", QByteArray("\xC0\xAF"), false},
        {"overlong three bytes", QByteArray("\xE0\x80\xAF"), false},
        {"overlong four bytes", QByteArray("\xF0\x80\x80\xAF"), false},
        {"surrogate", QByteArray("\xED\xA0\x80"), false},
        {"above U+10FFFF", QByteArray("\xF4\x90\x80\x80"), false},
        {"lone continuation", QByteArray("\x80"), false},
        {"cut short", QByteArray("\xE2\x82"), false},
        {"bad continuation", QByteArray("\xE2\x28\xA1"), false},
        {"F5 lead", QByteArray("\xF5\x80\x80\x80"), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CodePage::isValidUtf8(c.in), c.valid) << c.name;
}

TEST(CodePage, EncodeIsUtf8)
{
    EXPECT_EQ(CodePage::encode(QStringLiteral("caf\u00E9 \u20AC")), QByteArray("caf\xC3\xA9 \xE2\x82\xAC"));
    EXPECT_EQ(CodePage::decode(CodePage::encode(QStringLiteral("\u00E9\u2014"))), QStringLiteral("\u00E9\u2014"));
}

TEST(CodePage, Windows1252ByteOfACharacter)
{
    struct Case {
        char16_t character;
        int byte;
    };
    const Case cases[] = {
        {u'A', 0x41}, {0x00E9, 0xE9}, {0x00A0, 0xA0}, {0x00FF, 0xFF}, {0x20AC, 0x80}, {0x2013, 0x96},
        {0x0178, 0x9F}, {0x0081, 0x81}, {0x0080, -1}, {0x0100, -1}, {0x4E2D, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CodePage::windows1252Byte(c.character), c.byte) << int(c.character);
    for (int b = 0; b < 256; ++b) {
        const QString one = CodePage::decodeWindows1252(QByteArray(1, char(b)));
        EXPECT_EQ(CodePage::windows1252Byte(one[0].unicode()), b) << b;
    }
}

// A piece of a longer text may end inside a character: that is no fault until the text ends there.
TEST(CodePage, PiecesOfUtf8TellACharacterCutShortFromABadOne)
{
    struct Case {
        const char *name;
        QByteArray in;
        qsizetype result;
    };
    const Case cases[] = {
        {"ends between characters", QByteArray("a\xC3\xA9"), 0},
        {"two-byte character cut after its lead", QByteArray("a\xC3"), 1},
        {"three-byte character cut after two", QByteArray("\xE2\x82"), 2},
        {"four-byte character cut after three", QByteArray("\xF0\x9F\x98"), 3},
        {"cut short after a bad second byte", QByteArray("\xE2\x28"), -1},
        {"cut short after an overlong start", QByteArray("\xE0\x80"), -1},
        {"a byte no character starts with", QByteArray("ab\xFF"), -1},
        {"a lead byte before plain text", QByteArray("caf\xE9 "), -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CodePage::checkUtf8Piece(c.in.constData(), c.in.size()), c.result) << c.name;
}

TEST(CodePage, EncodingAsWindows1252WritesAQuestionMarkForACharacterItLacks)
{
    struct Case {
        QString in;
        QByteArray out;
        bool fits;
    };
    const Case cases[] = {
        {QStringLiteral("na\u00EFve caf\u00E9"), QByteArray("na\xEFve caf\xE9"), true},
        {QStringLiteral("\u20AC\u2014\u0081"), QByteArray("\x80\x97\x81"), true},
        {QStringLiteral("a\u65E5\u672Cb"), QByteArray("a??b"), false},
        {QString::fromUcs4(U"x\U0001F600y"), QByteArray("x?y"), false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CodePage::encodeWindows1252(c.in), c.out) << c.out.constData();
        EXPECT_EQ(CodePage::fitsWindows1252(c.in), c.fits) << c.out.constData();
    }
}
