#include "platform/richtext/RichTextBox.h"
#include "tests/support/PasteDrop.h"
#include "tests/support/ShownLines.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>

#include <functional>

namespace {
void press(RichTextBox &box, int key, const QString &text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&box, &down);
}

QMimeData *textData(const QString &text)
{
    auto *data = new QMimeData;
    data->setText(text);
    return data;
}

void enter(RichTextBox &box)
{
    press(box, Qt::Key_Return, "\r");
}

void typeLineBreak(RichTextBox &box)
{
    press(box, Qt::Key_Return, "\r", Qt::ShiftModifier);
}

// Enter, then a snapshot taken after it set back, as Undo does after a later edit.
void enterThenAnUndoBackToIt(RichTextBox &box)
{
    enter(box);
    const RichTextSnapshot entered = box.snapshot();
    box.setSelText("x");
    box.setSnapshot(entered);
}

void commit(RichTextBox &box, const QString &text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(&box, &event);
}

const QByteArray tableThen = "{\\rtf1 Before.\\par\\trowd\\cellx2000 A\\cell\\row\\pard ";
const QByteArray secondTable = "\\trowd\\cellx2000 B\\cell\\row\\pard ";
const QByteArray tableAndText = tableThen + "After.\\par}";
const QByteArray tableAtTheEnd = "{\\rtf1 Before.\\par\\trowd\\cellx2000 A\\cell\\row}";
const QByteArray emptyLineAfter = tableThen + "\\par After.\\par}";
const QByteArray emptyLineBetween = tableThen + "\\par " + secondTable + "After.\\par}";
const QString lineBreak = QStringLiteral("\u2028");

struct Case {
    const char *how;
    QByteArray rtf;
    int at;
    std::function<void(RichTextBox &)> edit;
    QString shown;
    QString text;
};

// The lines the window shows, the plain text and the snapshot's (which backups and undo take),
// and both again from the saved file read back.
void expectAsManyLines(const Case &t)
{
    SCOPED_TRACE(t.how);
    RichTextBox box;
    box.resize(400, 300);
    box.show();
    box.setTextRTF(t.rtf);
    box.setSelStart(t.at);
    if (t.edit)
        t.edit(box);
    QApplication::processEvents();
    EXPECT_EQ(shownLines(box).toStdString(), t.shown.toStdString());
    EXPECT_EQ(box.Text().toStdString(), t.text.toStdString());
    EXPECT_EQ(box.snapshot().plainText().toStdString(), t.text.toStdString());
    RichTextBox saved;
    saved.resize(400, 300);
    saved.show();
    saved.setTextRTF(box.TextRTF().toLatin1());
    QApplication::processEvents();
    EXPECT_EQ(shownLines(saved).toStdString(), t.shown.toStdString());
    EXPECT_EQ(saved.Text().toStdString(), t.text.toStdString());
}
}

// The lines before a table are as many in the window, in the plain text and in the saved file read
// again, however they came: read from a file, or made by Enter, a line end pasted or set, and
// typed into, at the end of the paragraph the table follows, and after an undo back to them.
TEST(RichTextBoxTest, TheLinesBeforeATableAreAsManyInTheWindowTheTextAndTheFile)
{
    const QByteArray table = "\\trowd\\cellx2000 A\\cell\\row\\pard After.\\par}";
    const QByteArray tableAfterText = "{\\rtf1 Before.\\par" + table;
    const Case cases[] = {
        {"no empty paragraph", tableAfterText, 7, {}, "Before.|T|After.", "Before.\nA\nAfter."},
        {"one empty paragraph", "{\\rtf1 Before.\\par\\par" + table, 7, {}, "Before.||T|After.", "Before.\n\nA\nAfter."},
        {"two empty paragraphs", "{\\rtf1 Before.\\par\\par\\par" + table, 7, {}, "Before.|||T|After.",
         "Before.\n\n\nA\nAfter."},
        {"three empty paragraphs", "{\\rtf1 Before.\\par\\par\\par\\par" + table, 7, {}, "Before.||||T|After.",
         "Before.\n\n\n\nA\nAfter."},
        {"Enter", tableAfterText, 7, enter, "Before.||T|After.", "Before.\n\nA\nAfter."},
        {"Enter twice", tableAfterText, 7, [](RichTextBox &box) {
             enter(box);
             enter(box);
         }, "Before.|||T|After.", "Before.\n\n\nA\nAfter."},
        {"Enter and a word", tableAfterText, 7, [](RichTextBox &box) {
             enter(box);
             for (const QChar c : QStringLiteral("New"))
                 press(box, c.toUpper().unicode(), c);
         }, "Before.|New|T|After.", "Before.\nNew\nA\nAfter."},
        {"a pasted line end", tableAfterText, 7, [](RichTextBox &box) {
             pasteData(box, textData("\n"));
         }, "Before.||T|After.", "Before.\n\nA\nAfter."},
        {"a line end set", tableAfterText, 7, [](RichTextBox &box) { box.setSelText("\n"); }, "Before.||T|After.",
         "Before.\n\nA\nAfter."},
        {"Enter, then an undo back to it", tableAfterText, 7, enterThenAnUndoBackToIt, "Before.||T|After.",
         "Before.\n\nA\nAfter."},
    };
    for (const Case &t : cases)
        expectAsManyLines(t);
}

// The lines after a table, and between two, are as many in the window, in the plain text (and the
// snapshot the backups and undo take) and in the saved file read again, however they came: read
// from a file, or made or taken away by a key, a line end typed, composed, set or pasted, a Cut
// or text typed over, at the start of the paragraph after the table or beside the table.
TEST(RichTextBoxTest, TheLinesAfterATableAreAsManyInTheWindowTheTextAndTheFile)
{
    const Case cases[] = {
        {"no empty paragraph", tableAndText, 0, {}, "Before.|T|After.", "Before.\nA\nAfter."},
        {"one empty paragraph", emptyLineAfter, 0, {}, "Before.|T||After.", "Before.\nA\n\nAfter."},
        {"two empty paragraphs", tableThen + "\\par\\par After.\\par}", 0, {}, "Before.|T|||After.",
         "Before.\nA\n\n\nAfter."},
        {"a line break first", tableThen + "\\line After.\\par}", 0, {}, "Before.|T|" + lineBreak + "After.",
         "Before.\nA\n\nAfter."},
        {"the table at the end", tableAtTheEnd, 0, {}, "Before.|T", "Before.\nA"},
        // Footnotes follow the body: after a table that ends it, as a paragraph there would.
        {"a footnote after the table", tableThen + "{\\footnote Note.}}", 0, {}, "Before.|T|Note.",
         "Before.\nA\nNote."},
        {"a footnote after the table, a line break first", tableThen + "{\\footnote\\line Note.}}", 0, {},
         "Before.|T|" + lineBreak + "Note.", "Before.\nA\n\nNote."},
        {"an empty paragraph at the end", tableThen + "\\par}", 0, {}, "Before.|T|", "Before.\nA\n"},
        {"one empty paragraph between two tables", emptyLineBetween, 0, {}, "Before.|T||T|After.",
         "Before.\nA\n\nB\nAfter."},
        {"a table first", "{\\rtf1\\trowd\\cellx2000 A\\cell\\row\\pard After.\\par}", 0, {}, "T|After.", "A\nAfter."},
        {"Enter", tableAndText, 10, enter, "Before.|T||After.", "Before.\nA\n\nAfter."},
        {"Enter twice", tableAndText, 10, [](RichTextBox &box) {
             enter(box);
             enter(box);
         }, "Before.|T|||After.", "Before.\nA\n\n\nAfter."},
        {"a line break typed", tableAndText, 10, typeLineBreak, "Before.|T|" + lineBreak + "After.",
         "Before.\nA\n\nAfter."},
        {"a line end set", tableAndText, 10, [](RichTextBox &box) { box.setSelText("\n"); }, "Before.|T||After.",
         "Before.\nA\n\nAfter."},
        {"a line end pasted", tableAndText, 10, [](RichTextBox &box) { pasteData(box, textData("\n")); },
         "Before.|T||After.", "Before.\nA\n\nAfter."},
        {"a line end composed", tableAndText, 10, [](RichTextBox &box) { commit(box, "\n"); },
         "Before.|T||After.", "Before.\nA\n\nAfter."},
        {"a line end dropped", tableAndText, 10, [](RichTextBox &box) { dropData(box, textData("\n")); },
         "Before.|T||After.", "Before.\nA\n\nAfter."},
        {"the text after the table deleted", tableAndText, 10, [](RichTextBox &box) {
             box.setSelLength(6);
             press(box, Qt::Key_Delete, {});
         }, "Before.|T|", "Before.\nA\n"},
        {"the text after the table cut", tableAndText, 10, [](RichTextBox &box) {
             box.setSelLength(6);
             box.cut();
         }, "Before.|T|", "Before.\nA\n"},
        // A drag's move is one edit from the place it goes to to the place it left: the line goes
        // with its text.
        {"the text after the table dragged away", tableAndText, 10, [](RichTextBox &box) {
             QTextCursor dragged = box.textRange(10, 6);
             dragged.beginEditBlock();
             box.setSelStart(0);
             dropData(box, textData("After."));
             dragged.removeSelectedText();
             dragged.endEditBlock();
         }, "After.Before.|T", "After.Before.\nA"},
        {"the text after the table typed over", tableAndText, 10, [](RichTextBox &box) {
             box.setSelLength(6);
             enter(box);
         }, "Before.|T||", "Before.\nA\n\n"},
        {"Enter beside the table at the end", tableAtTheEnd, 9, enter, "Before.|T|", "Before.\nA\n"},
        {"a line break typed beside the table at the end", tableAtTheEnd, 9, typeLineBreak, "Before.|T|",
         "Before.\nA\n"},
        {"a word typed beside the table at the end", tableAtTheEnd, 9, [](RichTextBox &box) {
             press(box, Qt::Key_X, "x");
         }, "Before.|T|x", "Before.\nA\nx"},
        {"Backspace on the empty line after a table", emptyLineAfter, 10, [](RichTextBox &box) {
             press(box, Qt::Key_Backspace, {});
         }, "Before.|T|After.", "Before.\nA\nAfter."},
        {"Backspace twice before the text after an empty line", emptyLineAfter, 11, [](RichTextBox &box) {
             press(box, Qt::Key_Backspace, {});
             press(box, Qt::Key_Backspace, {});
         }, "Before.|T|After.", "Before.\nA\nAfter."},
        {"Delete beside the table before an empty line", emptyLineAfter, 10, [](RichTextBox &box) {
             QTextCursor beside = box.textCursor();
             beside.movePosition(QTextCursor::PreviousCharacter);
             box.setTextCursor(beside);
             press(box, Qt::Key_Delete, {});
         }, "Before.|T|After.", "Before.\nA\nAfter."},
        {"Backspace on the line between two tables", emptyLineBetween, 10, [](RichTextBox &box) {
             press(box, Qt::Key_Backspace, {});
         }, "Before.|T||T|After.", "Before.\nA\n\nB\nAfter."},
        {"a table pasted beside another", tableAtTheEnd, 9, [](RichTextBox &box) {
             auto *data = new QMimeData;
             data->setHtml("<table><tr><td>B</td></tr></table>");
             pasteData(box, data);
         }, "Before.|T||T", "Before.\nA\n\nB"},
        {"Enter, then an undo back to it", tableAndText, 10, enterThenAnUndoBackToIt, "Before.|T||After.",
         "Before.\nA\n\nAfter."},
    };
    for (const Case &t : cases)
        expectAsManyLines(t);
}

// A page that begins right after a table keeps its break on the line that begins it when a line
// goes in before its text or the text goes: the block Qt keeps beside the table takes none.
TEST(RichTextBoxTest, APageThatBeginsAfterATableKeepsOneBreak)
{
    const struct Case {
        const char *how;
        std::function<void(RichTextBox &)> edit;
        const char *saved;
    } cases[] = {
        {"Enter", enter, "\\row \\pard \\par \\page \\pard After.\\par }"},
        {"a line break typed", typeLineBreak, "\\row \\page \\pard \\line After.\\par }"},
        {"the text deleted", [](RichTextBox &box) {
             box.setSelLength(6);
             press(box, Qt::Key_Delete, {});
         }, "\\row \\page \\pard \\par }"},
    };
    for (const Case &t : cases) {
        SCOPED_TRACE(t.how);
        RichTextBox box;
        box.setTextRTF(tableThen + "\\page After.\\par}");
        box.setSelStart(10);
        t.edit(box);
        QString saved = box.TextRTF();
        saved = saved.mid(saved.indexOf("\\row")).replace("\r\n", " ");
        EXPECT_EQ(saved.toStdString(), t.saved);
    }
}
