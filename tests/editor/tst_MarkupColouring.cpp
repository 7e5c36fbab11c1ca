/*
 * Tests markup colouring in the main window's text box. Format buttons wrap the selection in tags,
 * and HighlightMarkup colours em spans dark green and comment contents grey and makes b spans
 * bold, leaving the tags themselves in window text. looks() reads the box back one character at a
 * time as a string of letters, and each test compares that string with its expected pattern. The
 * tests also check that the caret and the changed flag stay as they were, that recolouring keeps
 * bold, that a picture shifts no span, that an invalid comment is logged and colours nothing, and
 * that colours survive saving as RTF and reopening.
 */
#include "tests/editor/MainWindowFixture.h"

#include <QBuffer>
#include <QImage>
#include <QPalette>

namespace {
class MarkupTest : public MainWindowFixture
{
protected:
    // One letter a character: w window text, e dark green, g grey, ? anything else; upper case
    // when bold.
    QString looks()
    {
        // The palette colour is turned into the same red-low, blue-high number SelColor gives, so
        // the two compare directly.
        const int32_t windowText = oleColour(box().palette().color(QPalette::Text));
        QString shown;
        const int length = int(box().Text().size());
        for (int i = 0; i < length; ++i) {
            // Each character is selected alone so colour and bold describe that one character. An
            // empty colour reads as -1 and an empty bold as not bold.
            box().setSelStart(i);
            box().setSelLength(1);
            const int32_t colour = box().SelColor().value_or(-1);
            const QChar letter = colour == windowText                              ? u'w'
                                 : colour == MainWindowController::EmphasisColour ? u'e'
                                 : colour == MainWindowController::CommentColour  ? u'g'
                                                                                   : u'?';
            shown += box().SelBold().value_or(false) ? letter.toUpper() : letter;
        }
        // The caret goes back to the start so a test's next step does not begin from the last
        // character read.
        box().setSelStart(0);
        return shown;
    }
    static int32_t oleColour(const QColor &colour)
    {
        // Red goes in the low byte and blue in the high one: (255, 0, 0) gives 255 and (0, 0, 255)
        // gives 16711680.
        return int32_t(colour.red() | (colour.green() << 8) | (colour.blue() << 16));
    }
    void setTextSelecting(const QString &text, int start, int length)
    {
        box().setText(text);
        box().setSelStart(start);
        box().setSelLength(length);
    }
};

TEST_F(MarkupTest, ButtonsWrapTheSelectionAndTheTaggedSpansAreColoured)
{
    start();
    const struct {
        const char *name;
        QString text;
        int selStart, selLength;
        QString key;   // empty: colouring alone
        QString wrapped;
        QString looks;
    } cases[] = {
        {"bold", "say one now", 4, 3, "Bold", "say <b>one</b> now", "wwwwwwwWWWwwwwwwww"},
        {"newline at the caret", "ab", 1, 0, "Newline", "a<br />b", "wwwwwwww"},
        {"italics", "x", 0, 1, "Italics", "<em>x</em>", "wwwwewwwww"},
        {"underline is not coloured", "u", 0, 1, "Underline", "<u>u</u>", "wwwwwwww"},
        {"keys compare exactly", "b", 0, 1, "bold", "b", "w"},
        {"comment with its blanks", "a <!-- n --> b", 0, 0, "", "a <!-- n --> b", "wwwwwwgggwwwww"},
        {"tags in any case", "<EM>y</eM>", 0, 0, "", "<EM>y</eM>", "wwwwewwwww"},
        {"start tag without end tag", "<b>x <em>y", 0, 0, "", "<b>x <em>y", "wwwwwwwwww"},
        {"inner spans last", "<!--a<!--b-->", 0, 0, "", "<!--a<!--b-->", "wwwwggggggwww"},
    };
    // An empty key runs the colouring alone; otherwise the named button wraps the selection first.
    // The lower-case "bold" matches no button and leaves the text as it was.
    for (const auto &step : cases) {
        setTextSelecting(step.text, step.selStart, step.selLength);
        if (step.key.isEmpty())
            c().HighlightMarkup();
        else
            c().FormatButtonClick(step.key);
        EXPECT_EQ(box().Text(), step.wrapped) << step.name;
        EXPECT_EQ(looks(), step.looks) << step.name;
    }
    // No case may raise an error.
    EXPECT_TRUE(actions.isEmpty());
}

TEST_F(MarkupTest, TheCaretComesBackAndTextChangedKeepsItsValue)
{
    const QString file = path("marked.txt");
    TestFiles::put(file, "one <em>two</em>");
    start(file);
    // The first pass starts unchanged (0), the second after an edit (-1). Colouring must keep
    // either value and put the caret back at 2 with nothing selected.
    for (const int16_t changed : {int16_t(0), int16_t(-1)}) {
        if (changed)
            c().TextEdited();
        box().setSelStart(2);
        c().HighlightMarkup();
        EXPECT_EQ(c().TextChanged(), changed);
        EXPECT_EQ(box().SelStart(), 2);
        EXPECT_EQ(box().SelLength(), 0);
        EXPECT_EQ(looks(), "wwwwwwwweeewwwww");
        // Leaving asks only about a change of the writer's, never about the colours alone.
        if (changed)
            dialogs().answerMessageBox(MsgBox::No, "Are you sure you want to exit without saving?");
        // Unchanged, leaving needs no question and returns true; changed, the scripted No keeps
        // the window open and it returns false.
        EXPECT_EQ(c().ConfirmExit(), !changed);
    }
}

TEST_F(MarkupTest, ColouringAgainResetsColoursButKeepsBold)
{
    start();
    setTextSelecting("<b>one</b> <em>two</em>", 0, 0);
    c().HighlightMarkup();
    EXPECT_EQ(looks(), "wwwWWWwwwwwwwwweeewwwww");
    // Each tag is found again before it is removed, so earlier removals cannot shift the next
    // position.
    for (const char *tag : {"</em>", "<em>", "</b>", "<b>"}) {
        const int at = int(box().Text().indexOf(QString::fromLatin1(tag)));
        box().setSelStart(at);
        box().setSelLength(int(qstrlen(tag)));
        box().setSelText(QString());
    }
    ASSERT_EQ(box().Text(), "one two");
    c().HighlightMarkup();
    // "one" stays bold with its tags gone: colouring again resets colours to window text but
    // leaves bold as it was.
    EXPECT_EQ(looks(), "WWWwwww");
}

// A picture takes no place in the text: the spans after it are coloured where the text has them.
TEST_F(MarkupTest, SpansAfterAPictureAreColouredWhereTheTextHasThem)
{
    start();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage(2, 2, QImage::Format_RGB32).save(&buffer, "PNG");
    // The picture sits before the text in the RTF but is absent from Text(), so spans must be
    // found by text positions alone.
    box().setTextRTF("{\\rtf1 {\\pict\\pngblip " + png.toHex() + "}say <b>one</b>}");
    ASSERT_EQ(box().Text(), "say <b>one</b>");
    c().HighlightMarkup();
    EXPECT_EQ(looks(), "wwwwwwwWWWwwww");
}

TEST_F(MarkupTest, AnEndTagInsideItsStartTagIsLoggedAndColoursNothing)
{
    start();
    // "<!-->" has its "-->" inside its own "<!--", so the comment's end is taken to come before
    // its start.
    setTextSelecting("x <!--> y --> z", 0, 0);
    c().MarkCommented();
    EXPECT_EQ(actions, (QList<CapturedAction>{{"Invalid property value (380)", "MarkFormatting", "frmMain"}}));
    EXPECT_EQ(looks(), QString(15, u'w'));
}

TEST_F(MarkupTest, SavedRtfKeepsColoursAndBold)
{
    start();
    setTextSelecting("<b>bold</b> <em>green</em>\n<!--grey--> plain", 0, 0);
    c().HighlightMarkup();
    const QString coloured = looks();
    ASSERT_EQ(coloured, "wwwWWWWwwwwwwwwweeeeewwwwwwwwwwggggwwwwwwwww");
    const QString file = path("marked.rtf");
    ASSERT_TRUE(c().WriteDocument(file, box().TextRTF()));

    // The document is cleared before reopening so the colours read afterwards can only have come
    // from the saved file.
    c().ClearDocument();
    c().OpenDocument(file);
    EXPECT_EQ(box().Text(), "<b>bold</b> <em>green</em>\n<!--grey--> plain");
    EXPECT_EQ(looks(), coloured);
}
}
