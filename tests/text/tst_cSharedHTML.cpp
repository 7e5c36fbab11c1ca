/*
 * Tests cSharedHTML, the string-level helpers over the native text library, in a fixture where
 * trapped errors are collected in `actions` instead of being logged. Table-driven cases check the
 * conversions, the replacements, the entity round trip and the whole HTML-to-text pipelines. Other
 * tests run the members with the library missing. There each trapping member is expected to log
 * one error 48 and to leave the text unchanged or processed only up to the library step, while
 * CalcWordCount and ReplaceUsingC let the error through.
 */
#include "TagwrightFolders.h"

#include "TrapCapture.h"
#include "tests/support/ScriptedDialogHost.h"

#include "text/cSharedHTML.h"
#include "platform/runtime/VbError.h"

#include <gtest/gtest.h>

namespace {
class SharedHtml : public CapturedActions
{
protected:
    // Checks for exactly one logged action that names the routine, the cHtml module tag and error
    // 48, then clears the list so the next step starts from none.
    void expectOneLibraryError(const char *routine)
    {
        ASSERT_EQ(actions.size(), 1);
        EXPECT_TRUE(actions[0].text.startsWith(QStringLiteral("Error in loading DLL"))) << qPrintable(actions[0].text);
        EXPECT_TRUE(actions[0].text.endsWith(QStringLiteral(" (48)"))) << qPrintable(actions[0].text);
        EXPECT_EQ(actions[0].routine, QString::fromLatin1(routine));
        EXPECT_EQ(actions[0].moduleTag, QStringLiteral("cHtml"));
        actions.clear();
    }

    // googletest builds a new fixture for each test, so each test gets its own object.
    cSharedHTML html;
};

// Every character CharToHtml writes an entity for.
QString convertedCharacters()
{
    // Quote, space, angle brackets, en and em dash and inverted exclamation, then U+00A3 to U+00FF
    // without U+00DF: 7 + 93 − 1 = 99.
    QString characters = QStringLiteral("\" <>\u2013\u2014\u00a1");
    for (char16_t c = 0xA3; c <= 0xFF; ++c) {
        if (c != 0xDF)
            characters += QChar(c);
    }
    return characters;
}
}

TEST_F(SharedHtml, WordCountOfEmptyTextNeedsNoLibrary)
{
    // With the library present: seven words.
    EXPECT_EQ(html.CalcWordCount(QStringLiteral("It was a dark and stormy night.")), 7);
    MissingLibrary missing;
    // Empty text returns 0 before any library call, so the missing library raises nothing.
    EXPECT_EQ(html.CalcWordCount(QString()), 0);
    try {
        html.CalcWordCount(QStringLiteral("   "));   // blanks still go to the library
        FAIL() << "no error";
    } catch (const VbError &error) {
        EXPECT_EQ(error.number(), VbErr::FileDllNotFound);
    }
    // CalcWordCount lets the error through instead of trapping it, so nothing is logged.
    EXPECT_TRUE(actions.isEmpty());
}

TEST_F(SharedHtml, MissingLibraryInTheConversions)
{
    MissingLibrary missing;

    QString text = QStringLiteral("a&eacute;b");
    // On failure HtmlToChar leaves 20 blanks in place of the text.
    html.HtmlToChar(text);
    EXPECT_EQ(text, QString(20, QLatin1Char(' ')));   // the blank result the password reader tests
    expectOneLibraryError("HtmlToChar");

    text = QStringLiteral("a   b");
    html.RemoveExtraSpaces(text);
    EXPECT_EQ(text, QStringLiteral("a   b"));
    expectOneLibraryError("RemoveExtraSpaces");

    text = QStringLiteral("x<style>p{}</style><b>y</b>");
    html.StripHtml(text);
    // The style block is removed before the library is reached; the tags, which need the library,
    // stay.
    EXPECT_EQ(text, QStringLiteral("x<b>y</b>"));
    expectOneLibraryError("StripHtml");

    text = QStringLiteral("a.b");
    html.RemoveChar(text, QStringLiteral("."));
    EXPECT_EQ(text, QStringLiteral("a.b"));
    expectOneLibraryError("RemoveChar");

    text = QStringLiteral("<b>x</b>[PB]");
    html.ConvertToVELLUMFormatting(text);
    // Turning [PB] into a line break and "[pb]" needs no library; only the tag conversion is lost.
    EXPECT_EQ(text, QStringLiteral("<b>x</b>\r\n[pb]"));
    expectOneLibraryError("ConvertToVELLUMFormatting");

    // Texts the members leave alone never reach the library.
    for (QString blank : {QString(), QStringLiteral("   ")}) {
        html.HtmlToChar(blank);
        html.StripHtml(blank);
        html.ConvertToVELLUMFormatting(blank);
    }
    text = QStringLiteral("a < b");
    // A text with no tag is not sent to the library either.
    html.StripHtml(text);
    EXPECT_EQ(text, QStringLiteral("a < b"));
    EXPECT_TRUE(actions.isEmpty());
}

TEST_F(SharedHtml, InitialiseTellsOfAMissingLibraryOnce)
{
    {
        MissingLibrary missing;
        // One answer is queued, and the prompt must contain this text; a second message box would
        // find no answer and fail the test.
        ScriptedDialogHost::installed().answerMessageBox(MsgBox::OK, QStringLiteral("requires 'Tagwright.dll'"));
        html.Initialise();
        // The second call on the same object shows no box.
        html.Initialise();
    }
    ASSERT_EQ(ScriptedDialogHost::installed().requests().size(), 1);
    EXPECT_TRUE(ScriptedDialogHost::installed().requests()[0].prompt.endsWith(QStringLiteral(" to fix this problem")));
    // With the library found again, a new object's Initialise asks nothing, so the count stays at
    // one.
    cSharedHTML present;
    present.Initialise();
    EXPECT_EQ(ScriptedDialogHost::installed().requests().size(), 1);
}

TEST_F(SharedHtml, StripHtmlRemovesStyleBlocksThenTags)
{
    const struct {
        const char *in, *out;
    } cases[] = {
        {"<STYLE>a{}</Style>one<style>b{}</style> two", "one two"},
        {"<p>keep</p><style>open only", "keepopen only"},
        {"<style type=\"x\">c</style>d", "cd"},
        {"a<b>b</b>c", "abc"},
        {"no tags > here", "no tags > here"},
    };
    for (const auto &c : cases) {
        QString text = QString::fromUtf8(c.in);
        html.StripHtml(text);
        EXPECT_EQ(text, QString::fromUtf8(c.out)) << c.in;
    }
    // Everything after a NUL is cut off, even when the text has no tags.
    QString text = QStringLiteral("a<i>b</i>c") + QChar(0) + QStringLiteral("d");
    html.StripHtml(text);
    EXPECT_EQ(text, QStringLiteral("abc"));
    text = QStringLiteral("before") + QChar(0) + QStringLiteral("after");
    html.StripHtml(text);
    EXPECT_EQ(text, QStringLiteral("before"));
}

TEST_F(SharedHtml, RemoveCharTakesTheFirstCharacterOnly)
{
    QString text = QStringLiteral("a-b-c.d");
    // An empty character leaves the text as it is.
    html.RemoveChar(text, QString());
    EXPECT_EQ(text, QStringLiteral("a-b-c.d"));
    // Only the first character, '-', is removed; the '.' is ignored.
    html.RemoveChar(text, QStringLiteral("-."));
    EXPECT_EQ(text, QStringLiteral("abc.d"));
    text = QStringLiteral("caf\u00e9 \U0001F600!\U0001F600");
    // The emoji is two UTF-16 units, and both of them go at each place it occurs.
    html.RemoveChar(text, QStringLiteral("\U0001F600"));
    EXPECT_EQ(text, QStringLiteral("caf\u00e9 !"));
    html.RemoveChar(text, QStringLiteral("\u00e9"));
    EXPECT_EQ(text, QStringLiteral("caf !"));
}

TEST_F(SharedHtml, ReplacementMembers)
{
    const struct {
        void (cSharedHTML::*replace)(QString &, const QString &, const QString &);
        const char *in, *lookFor, *with, *out;
    } cases[] = {
        {&cSharedHTML::ReplaceWith, "Cat cat CAT", "cat", "dog", "dog dog dog"},
        {&cSharedHTML::ReplaceWith_NC, "Cat cat CAT", "cat", "dog", "Cat dog CAT"},
        {&cSharedHTML::MyReplaceNoCaps, "Cat cat CAT", "cat", "dog", "Cat dog CAT"},
        {&cSharedHTML::ReplaceWith, "aaa", "aa", "b", "ba"},
        {&cSharedHTML::ReplaceWith, "abc", "", "x", "abc"},
    };
    for (const auto &c : cases) {
        QString text = QString::fromUtf8(c.in);
        (html.*c.replace)(text, QString::fromUtf8(c.lookFor), QString::fromUtf8(c.with));
        EXPECT_EQ(text, QString::fromUtf8(c.out)) << c.in << " / " << c.lookFor;
    }
    QString text = QStringLiteral("Cat cat");
    // MyReplace ignores case unless its last argument is true.
    html.MyReplace(text, QStringLiteral("CAT"), QStringLiteral("dog"));
    EXPECT_EQ(text, QStringLiteral("dog dog"));
    text = QStringLiteral("Cat cat");
    html.MyReplace(text, QStringLiteral("cat"), QStringLiteral("dog"), true);
    EXPECT_EQ(text, QStringLiteral("Cat dog"));

    // The result is a 1-based position found without regard to case ("W" is the 7th character),
    // and 0 when there is no match.
    EXPECT_EQ(html.cInstr(QStringLiteral("Hello World"), QStringLiteral("WORLD")), 7);
    EXPECT_EQ(html.cInstr(QStringLiteral("Hello World"), QStringLiteral("moon")), 0);
}

TEST_F(SharedHtml, ReplaceUsingCIsExactOnlyForSingleCharacters)
{
    const struct {
        QString in, lookFor, with, out;
    } cases[] = {
        {QStringLiteral("aAaA"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("bAbA")},   // the library's exact path
        {QStringLiteral("caf\u00e9 \u00c9"), QStringLiteral("\u00e9"), QStringLiteral("\u20ac"), QStringLiteral("caf\u20ac \u00c9")},
        {QStringLiteral("aAaA"), QStringLiteral("aa"), QStringLiteral("b"), QStringLiteral("bb")},     // any other pair ignores case
        {QStringLiteral("one two"), QStringLiteral("two"), QStringLiteral("2  "), QStringLiteral("one 2")},   // trailing blanks go
        {QStringLiteral("a b"), QStringLiteral("b"), QStringLiteral(" "), QStringLiteral("a")},
        {QStringLiteral("ab\u0000cd"), QStringLiteral("b"), QStringLiteral("x"), QStringLiteral("ax")},
        {QString(), QStringLiteral("a"), QStringLiteral("b"), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(html.ReplaceUsingC(c.in, c.lookFor, c.with), c.out) << c.in.toStdString() << " / " << c.lookFor.toStdString();
    MissingLibrary missing;
    // The single-character path needs the library and lets the error through; a longer search text
    // does not reach the library.
    EXPECT_THROW(html.ReplaceUsingC(QStringLiteral("abc"), QStringLiteral("a"), QStringLiteral("b")), VbError);
    EXPECT_EQ(html.ReplaceUsingC(QStringLiteral("abc"), QStringLiteral("AB"), QStringLiteral("x")), QStringLiteral("xc"));
}

TEST_F(SharedHtml, RemoveExtraSpacesAndCutOffNull)
{
    QString text = QStringLiteral("  one   two  \r\n  three ");
    html.RemoveExtraSpaces(text);
    // Blanks are trimmed at both ends of each line and runs are squashed to one, while the line
    // break stays.
    EXPECT_EQ(text, QStringLiteral("one two\r\nthree"));
    text = QStringLiteral("ab") + QChar(0) + QStringLiteral("cd") + QChar(0);
    // Cuts at the first NUL; a text without one stays as it is.
    html.CutOffNull(text);
    EXPECT_EQ(text, QStringLiteral("ab"));
    text = QStringLiteral("abc");
    html.CutOffNull(text);
    EXPECT_EQ(text, QStringLiteral("abc"));
}

TEST_F(SharedHtml, ByteArrayToStringStopsAtTheFirstZeroByte)
{
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {QByteArray("  <html> \0junk", 14), QStringLiteral("<html>")},
        {QByteArray("\0abc", 4), QString()},
        {QByteArray(), QString()},
        {QByteArray("caf\xc3\xa9\t"), QStringLiteral("caf\u00e9\t")},
        {QByteArray("caf\xe9"), QStringLiteral("caf\u00e9")},   // a legacy page
    };
    for (const auto &c : cases)
        EXPECT_EQ(html.ByteArrayToString(c.bytes), c.text) << c.bytes.toHex().constData();
}

TEST_F(SharedHtml, ConvertToVellumFormatting)
{
    // [PB] in any case becomes a line break and "[pb]". The library gives an empty result when
    // there is nothing to convert, and the text is kept.
    QString text = QStringLiteral("one[PB]two");
    html.ConvertToVELLUMFormatting(text);
    EXPECT_EQ(text, QStringLiteral("one\r\n[pb]two"));   // nothing for the library to convert
    text = QStringLiteral("<b>bold</b>[pb]<em>it</em>");
    html.ConvertToVELLUMFormatting(text);
    EXPECT_EQ(text, QStringLiteral("[b]bold[/b]\r\n[pb][i]it[/i]"));
}

TEST_F(SharedHtml, CharToHtml)
{
    const struct {
        const char *in, *out;
    } cases[] = {
        {"   ", "   "},
        {"a b", "a&nbsp;b"},
        {"\"<x>\"", "&quot;&lt;x&gt;&quot;"},
        {"\u00c0\u00e0\u00d0\u00f0\u00c6\u00de\u00fe", "&Agrave;&agrave;&ETH;&eth;&AElig;&THORN;&thorn;"},
        {"\u2013\u2014\u00a1\u00bf\u00d7\u00f7\u00ff", "&ndash;&mdash;&iexcl;&iquest;&times;&divide;&yuml;"},
        {"\u00a2\u00df\u00a0&amp;", "\u00a2\u00df\u00a0&amp;"},
        {"\u03bc\u039c\u00b5", "\u03bc\u039c&micro;"},   // the Greek mu is no micro sign
    };
    for (const auto &c : cases) {
        QString text = QString::fromUtf8(c.in);
        html.CharToHtml(text);
        EXPECT_EQ(text, QString::fromUtf8(c.out)) << c.in;
    }
}

TEST_F(SharedHtml, EveryEntityCharToHtmlWritesComesBack)
{
    const QString characters = convertedCharacters();
    // 7 listed characters plus the 92 taken from the range.
    ASSERT_EQ(characters.size(), 99);
    for (const QChar c : characters) {
        const QString original = QStringLiteral("x") + c + QStringLiteral("y");
        QString text = original;
        html.CharToHtml(text);
        // Each character must be changed, and HtmlToChar must give the exact original back.
        EXPECT_NE(text, original);
        html.HtmlToChar(text);
        EXPECT_EQ(text, original) << "U+" << QString::number(c.unicode(), 16).toStdString();
    }
    QString all = characters + QStringLiteral(" &amp; caf\u00e9");
    html.CharToHtml(all);
    html.HtmlToChar(all);
    // The "&amp;" that CharToHtml left alone is decoded too, so it comes back as a bare '&'.
    EXPECT_EQ(all, characters + QStringLiteral(" & caf\u00e9"));
}

TEST_F(SharedHtml, HtmlConstToChar)
{
    const struct {
        const char *in, *out;
    } cases[] = {
        {"&#65;&#0;&#255;&#x41;", "A"},
        {"&Prime;&PRIME;&prime;&HELLIP;&Bull;", "\"&PRIME;'...\u2022"},
        {"&#8220;q&#8221; &#8211; &#8364;5 &#8230;", "\"q\" - \u20ac5 ..."},
        {"&#150;&#233;&#32;x", "\u2013\u00e9 x"},
        {"&# 66 ;&#66abc;", "BB"},
        {"a&#66 and no end", "a&#66 and no end"},
        {"   ", "   "},
    };
    for (const auto &c : cases) {
        QString text = QString::fromUtf8(c.in);
        html.HTMLConstToChar(text);
        EXPECT_EQ(text, QString::fromUtf8(c.out)) << c.in;
    }
}

TEST_F(SharedHtml, PageStepsAndCleanWord)
{
    QString text = QStringLiteral("no head here");
    html.TrimHeadTags(text);
    EXPECT_EQ(text, QStringLiteral("no head here"));
    text = QStringLiteral("<head>a</HEAD>b</head>c");
    html.TrimHeadTags(text);
    // Everything up to and including the first closing head tag goes, matched in any case.
    EXPECT_EQ(text, QStringLiteral("b</head>c"));
    text = QStringLiteral("a<BR>b<br>c<br/>d");
    html.ConvertBR(text);
    // <br> in any case becomes CRLF; <br/> is left alone.
    EXPECT_EQ(text, QStringLiteral("a\r\nb\r\nc<br/>d"));
    EXPECT_EQ(html.EndParaCRLF(), QStringLiteral("\r\n\r\n"));
    EXPECT_EQ(html.EndParaCR(), QStringLiteral("\r\r"));

    const struct {
        const char *in, *out;
    } words[] = {
        {"h3ll0 w0rld", "h3llo world"},
        {"@bc_1", "abc i"},
        {" (don't), ", "dont"},
        {"c()d{e}~-", "code"},
        {".:^',", ""},
        {"", ""},
    };
    for (const auto &w : words)
        EXPECT_EQ(html.CleanWord(QString::fromUtf8(w.in)), QString::fromUtf8(w.out)) << w.in;
}

TEST_F(SharedHtml, HtmlPipelines)
{
    const QString page = QStringLiteral(
        "<html><head><title>T</title></head><body><STYLE>p{x:1}</STYLE><p>Caf&eacute; &amp; "
        "&#8220;tea&#8221;<BR><b>bold</b>[pb]end</p>\n\n</body></html>");
    QString text = page;
    html.HtmlToPlainText(text);
    // The head and the style block go, entities are decoded, <BR> becomes CRLF, the tags go and
    // [pb] stays; the blank lines at the end become one CRLF.
    EXPECT_EQ(text, QStringLiteral("Caf\u00e9 & \"tea\"\r\nbold[pb]end\r\n"));
    text = page;
    html.HtmlToVELLUMText(text);
    // The VELLUM pipeline also turns <b> into [b] and puts a line break before [pb].
    EXPECT_EQ(text, QStringLiteral("Caf\u00e9 & \"tea\"\r\n[b]bold[/b]\r\n[pb]end\r\n"));
    text = QStringLiteral("  ");
    html.HtmlToPlainText(text);
    // An all-blank page is left as it is.
    EXPECT_EQ(text, QStringLiteral("  "));
    // Entities are decoded before the tags go, so decoded angle brackets go with them.
    text = QStringLiteral("a &lt;b&gt; c");
    html.HtmlToPlainText(text);
    EXPECT_EQ(text, QStringLiteral("a  c"));
}
