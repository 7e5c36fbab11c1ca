#include "core/cSharedText.h"

#include "TrapCapture.h"

#include "platform/seams/MessagePump.h"
#include "tests/support/VbTestHelpers.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QLocale>
#include <QTextEdit>

using namespace Qt::Literals::StringLiterals;

namespace {
const cSharedText &text()
{
    return gSharedText();
}

// Sets the user's locale for one test.
class UserLocale
{
public:
    explicit UserLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    ~UserLocale() { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};
}

TEST(cSharedTextTest, StringsEqualIgnoresCaseEndBlanksAndWhatFollowsNul)
{
    struct Case {
        QString first, second;
        int16_t equal;
    } cases[] = {
        {u" abc \0xyz"_s, u"ABC"_s, -1},
        {u"a b"_s, u"a  b"_s, 0},
        {u""_s, u"   "_s, -1},
        {u"ab\0x"_s, u"AB\0y"_s, -1},
        {u"Éclair"_s, u"éCLAIR"_s, -1},
        {u"é"_s, u"e"_s, 0},
        {u"abc"_s, u"abd"_s, 0},
        {u"\tabc"_s, u"abc"_s, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(text().StringsEqual(c.first, c.second), c.equal) << c.first.toStdString();
}

TEST(cSharedTextTest, TextCompareFollowsTheUsersLocale)
{
    EXPECT_EQ(text().StringsEqual(u"I"_s, u"ı"_s), 0);
    UserLocale turkish(QLocale(QLocale::Turkish, QLocale::Turkey));
    EXPECT_EQ(text().StringsEqual(u"I"_s, u"ı"_s), -1);
    QString word = u"istanbul"_s;
    EXPECT_EQ(text().ToUpper(word), u"İSTANBUL"_s);
}

TEST(cSharedTextTest, NullTrimming)
{
    struct Case {
        QString input, trimNull, trimcTrim;
    } cases[] = {
        {u"ab  \0cd"_s, u"ab"_s, u"ab"_s},
        {u"  ab  "_s, u"  ab"_s, u"ab"_s},
        {u"ab\t"_s, u"ab\t"_s, u"ab\t"_s},
        {u"\0ab"_s, u""_s, u""_s},
        {u""_s, u""_s, u""_s},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(text().TrimNull(c.input), c.trimNull);
        EXPECT_EQ(text().cTrim(c.input), c.trimNull);
        EXPECT_EQ(text().TrimcTrim(c.input), c.trimcTrim);
    }
}

TEST(cSharedTextTest, Quotes)
{
    EXPECT_EQ(text().AddQuotes(u"a b"_s), u"\"a b\""_s);
    EXPECT_EQ(text().AddDblQuotes(u"a b"_s), u"\"a b\""_s);
    EXPECT_EQ(text().AddDoubleQuotes(u""_s), u"\"\""_s);
    EXPECT_EQ(text().AddSingleQuotes(u"a"_s), u"'a'"_s);
    EXPECT_EQ(text().RemoveQuotes(u"\"a\"b\""_s), u"ab"_s);

    struct Case {
        QString input, stripped;
    } cases[] = {
        {u"\""_s, u""_s},
        {u"\"\""_s, u""_s},
        {u"ab\""_s, u"ab"_s},
        {u"\"/home/me/My Notes.rtf\""_s, u"/home/me/My Notes.rtf"_s},
        {u"a\"b"_s, u"a\"b"_s},
        {u"\"\"ab\"\""_s, u"\"ab\""_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(text().StripDblQuotes(c.input), c.stripped);
}

TEST(cSharedTextTest, TitleCase)
{
    struct Case {
        QString input, sentenceCase, firstLetterUpper;
    } cases[] = {
        {u"hello wORLD-wide"_s, u"Hello World-Wide"_s, u"Hello world-wide"_s},
        {u"trailing "_s, u"Trailing "_s, u"Trailing "_s},
        {u"a"_s, u"A"_s, u"A"_s},
        {u""_s, u""_s, u""_s},
        {u"-x  y"_s, u"-X  Y"_s, u"-x  y"_s},
        {u"élan vital"_s, u"Élan Vital"_s, u"Élan vital"_s},
        {u"straße"_s, u"Straße"_s, u"Straße"_s},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(text().SentenceCase(c.input), c.sentenceCase);
        EXPECT_EQ(text().FirstLetterUpperCase(c.input), c.firstLetterUpper);
    }
}

TEST(cSharedTextTest, SentenceCaseServesTextsBeyond32767Characters)
{
    const QString words = u"ab "_s.repeated(20000);
    const QString titled = text().SentenceCase(words);
    EXPECT_EQ(titled, u"Ab "_s.repeated(20000));
}

TEST(cSharedTextTest, InPlaceCleaners)
{
    using Cleaner = void (cSharedText::*)(QString &) const;
    struct Case {
        Cleaner clean;
        QString input, output;
    } cases[] = {
        {&cSharedText::EatCrapFromEnd, u"a- -"_s, u"a"_s},
        {&cSharedText::EatCrapFromEnd, u"a\t"_s, u"a\t"_s},
        {&cSharedText::EatCrapFromEnd, u"a \r\n"_s, u"a"_s},
        {&cSharedText::EatCrapFromEnd, u"- \r"_s, u""_s},
        {&cSharedText::EatCrapFromStart, u"\r\n- item"_s, u"item"_s},
        {&cSharedText::EatCrapFromStart, u"item -"_s, u"item -"_s},
        {&cSharedText::RemoveCRLFFromEnd, u"a\r\n\r\n"_s, u"a"_s},
        {&cSharedText::RemoveCRLFFromEnd, u"\r\n"_s, u""_s},
        {&cSharedText::RemoveCRLFFromEnd, u"a\n"_s, u"a\n"_s},
        {&cSharedText::RemoveCRLFFromEnd, u"a\r\n\r"_s, u"a\r\n\r"_s},
        {&cSharedText::RemoveNonAlphaNumeric, u" Héllo, wörld! 42 "_s, u"Hllo wrld 42"_s},
        {&cSharedText::RemoveNonAlphaNumeric, u"!!!"_s, u""_s},
        {&cSharedText::RemoveDoubleSpaces, u"a     b  c "_s, u"a b c "_s},
        {&cSharedText::CRLFToSpaces, u"a\r\nb"_s, u"a  b"_s},
        {&cSharedText::CleanCRLF, u"a\r\nb"_s, u"a b"_s},
        {&cSharedText::CleanCRLF, u"a\rb\nc\n\r"_s, u"a b c  "_s},
        {&cSharedText::RemovePunctuation, u"It's 5:30, ok?!"_s, u"Its 530 ok"_s},
        {&cSharedText::RemovePunctuation, u"\" quoted \""_s, u"quoted"_s},
    };
    for (const Case &c : cases) {
        QString value = c.input;
        (text().*c.clean)(value);
        EXPECT_EQ(value, c.output);
    }
}

TEST(cSharedTextTest, SearchesIgnoreCase)
{
    EXPECT_EQ(text().MyInstr(u"Hello World"_s, u"WORLD"_s), 7);
    EXPECT_EQ(text().TextInstr(u"Hello World"_s, u"xyz"_s), 0);
    EXPECT_EQ(text().MyInstr(u""_s, u""_s), 0);
    EXPECT_EQ(text().MyInstr(u"abc"_s, u""_s), 1);
    EXPECT_EQ(text().StringContains(u"Zarnote"_s, u"NOTE"_s), -1);
    EXPECT_EQ(text().Contains(u"Zarnote"_s, u"notes"_s), 0);

    EXPECT_EQ(text().SubstringLocation(u"abcabc"_s, u"B"_s), 2);
    EXPECT_EQ(text().SubstringLocation(u"abcabc"_s, u"B"_s, 3), 5);
    EXPECT_EQ(text().SubstringLocation(u"abcabc"_s, u"B"_s, 7), 0);
    EXPECT_EQ(vbErrorOf([] { text().SubstringLocation(u"abc"_s, u"b"_s, -1); }), VbErr::InvalidProcedureCall);

    struct RevCase {
        int32_t startPos, position;
    } revCases[] = {{0, 4}, {-5, 4}, {99, 4}, {4, 4}, {3, 2}, {1, 0}};
    for (const RevCase &c : revCases)
        EXPECT_EQ(text().SubstringLocationRev(u"a.b.c"_s, u"."_s, c.startPos), c.position) << c.startPos;
    EXPECT_EQ(text().SubstringLocationRev(u"aXbx"_s, u"x"_s), 4);
    EXPECT_EQ(text().SubstringLocationRev(u""_s, u"x"_s), 0);

    EXPECT_EQ(text().CountStringInString(u"aAAa"_s, u"Aa"_s), 3);
    EXPECT_EQ(text().CountStringInString(u"a b a"_s, u"A"_s), 2);
    EXPECT_EQ(text().CountStringInString(u""_s, u"a"_s), 0);
    EXPECT_EQ(text().CountStringInString(u"abc"_s, u""_s), 0);
}

TEST(cSharedTextTest, OrderingLowerCasesThenTrims)
{
    struct Case {
        QString first, second;
        int16_t lower, higher;
    } cases[] = {
        {u" B"_s, u"a "_s, 0, -1},
        {u"Apple"_s, u"banana"_s, -1, 0},
        {u"ABC "_s, u"abc"_s, 0, 0},
        {u"a"_s, u"ab"_s, -1, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(text().StringLower(c.first, c.second), c.lower) << c.first.toStdString();
        EXPECT_EQ(text().StringHigher(c.first, c.second), c.higher) << c.first.toStdString();
    }
}

TEST(cSharedTextTest, CopiesAndJoinsStopAtNul)
{
    EXPECT_EQ(text().JoinStrings(u"ab\0x"_s, u"cd\0y"_s), u"abcd"_s);

    struct Case {
        QString source;
        int32_t nChar;
        QString dest;
    } cases[] = {
        {u"abcdef"_s, 4, u"abc\0"_s},
        {u"ab\0cd"_s, 0, u"ab"_s},
        {u"abc"_s, 1, u"\0"_s},
        {u"ab\0cd"_s, 5, u"ab\0\0\0"_s},
        {u"čaj"_s, 0, u"čaj"_s},
    };
    for (const Case &c : cases) {
        QString dest = u"old"_s;
        text().CopyString(c.source, dest, c.nChar);
        EXPECT_EQ(dest, c.dest);
    }
    QString dest;
    EXPECT_EQ(vbErrorOf([&] { text().CopyString(u"abc"_s, dest, -1); }), VbErr::InvalidProcedureCall);
}

TEST(cSharedTextTest, CaseConversionInPlace)
{
    using Convert = QString (cSharedText::*)(QString &, int32_t) const;
    struct Case {
        Convert convert;
        QString input;
        int32_t nChar;
        QString output;
    } cases[] = {
        {&cSharedText::ToUpper, u"straße čaj"_s, 0, u"STRAßE ČAJ"_s},
        {&cSharedText::ToUpper, u"abc\0def"_s, 0, u"ABC\0def"_s},
        {&cSharedText::ToUpper, u"abcdef"_s, 3, u"ABCdef"_s},
        {&cSharedText::ToUpper, u"ab"_s, 10, u"AB"_s},
        {&cSharedText::ToUpper, u"\U00010428x"_s, 0, u"\U00010400X"_s},
        {&cSharedText::ToUpper, u"\U00010428x"_s, 1, u"\U00010428x"_s},
        {&cSharedText::ToLower, u"ÀBC"_s, 1, u"àBC"_s},
        {&cSharedText::ToLower, u"ÀBC"_s, 0, u"àbc"_s},
    };
    for (const Case &c : cases) {
        QString value = c.input;
        EXPECT_EQ((text().*c.convert)(value, c.nChar), c.output);
        EXPECT_EQ(value, c.output);
    }
    QString value = u"abc"_s;
    EXPECT_EQ(vbErrorOf([&] { text().ToLower(value, -2); }), VbErr::InvalidProcedureCall);
    EXPECT_EQ(value, u"abc"_s);
}

class cSharedTextHighlightTest : public CapturedActions
{
};

TEST_F(cSharedTextHighlightTest, SelectsTheWholeTextAndPumpsOnce)
{
    QLineEdit line(u"hello"_s);
    line.setCursorPosition(2);
    long long pumps = MessagePump::pumpCount();
    text().HighlightText(&line);
    EXPECT_EQ(line.selectionStart(), 0);
    EXPECT_EQ(line.selectedText(), u"hello"_s);
    EXPECT_EQ(MessagePump::pumpCount(), pumps + 1);

    QTextEdit box;
    box.setPlainText(u"one\ntwo"_s);
    pumps = MessagePump::pumpCount();
    text().HighlightText(&box);
    EXPECT_EQ(box.textCursor().selectionStart(), 0);
    EXPECT_EQ(box.textCursor().selectionEnd(), 7);
    EXPECT_EQ(MessagePump::pumpCount(), pumps + 1);
    EXPECT_TRUE(actions.isEmpty());
}

TEST_F(cSharedTextHighlightTest, NoBoxIsLoggedAndStillPumps)
{
    const long long pumps = MessagePump::pumpCount();
    text().HighlightText(static_cast<QLineEdit *>(nullptr));
    EXPECT_EQ(MessagePump::pumpCount(), pumps + 1);
    const QList<CapturedAction> expected = {
        {u"Object variable or With block variable not set (91)"_s, u"HighlightText"_s, u"cText"_s}};
    EXPECT_EQ(actions, expected);
}

TEST(cSharedTextTest, SharedInstanceIsCreatedOnce)
{
    EXPECT_EQ(&gSharedText(), &gSharedText());
}
