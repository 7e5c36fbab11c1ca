/*
 * Checks that the number of empty lines between a paragraph and the table after it stays the same
 * across the window, the plain text and a save-and-reload. Each case loads RTF with "Before."
 * followed by a one-cell table and optionally runs an edit with the cursor at the end of
 * "Before.". The box's shownLines output and Text() are then compared with the expected strings.
 * The box's TextRTF() is read into a second box, and both checks are repeated there, so the save
 * must keep the same lines the edit made.
 */
#include "platform/richtext/RichTextBox.h"
#include "tests/support/ShownLines.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>

#include <functional>

namespace {
// Only a KeyPress is sent, with no release. sendEvent delivers it synchronously, so the edit is
// done before the next press or check.
void press(RichTextBox &box, int key, const QString &text)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&box, &down);
}
}

// The lines before a table are as many in the window, in the plain text and in the saved file read
// again, however they came: read from a file, or made by Enter, a line end pasted or set, and
// typed into, at the end of the paragraph the table follows, and after an undo back to them.
TEST(RichTextBoxTest, TheLinesBeforeATableAreAsManyInTheWindowTheTextAndTheFile)
{
    const QByteArray table = "\\trowd\\cellx2000 A\\cell\\row\\pard After.\\par}";
    const QByteArray tableAfterText = "{\\rtf1 Before.\\par" + table;
    const struct Case {
        const char *how;
        QByteArray rtf;
        std::function<void(RichTextBox &)> edit;
        QString shown;
        QString text;
    } cases[] = {
        {"no empty paragraph", tableAfterText, {}, "Before.|T|After.", "Before.\nA\nAfter."},
        {"one empty paragraph", "{\\rtf1 Before.\\par\\par" + table, {}, "Before.||T|After.", "Before.\n\nA\nAfter."},
        {"two empty paragraphs", "{\\rtf1 Before.\\par\\par\\par" + table, {}, "Before.|||T|After.", "Before.\n\n\nA\nAfter."},
        {"three empty paragraphs", "{\\rtf1 Before.\\par\\par\\par\\par" + table, {}, "Before.||||T|After.",
         "Before.\n\n\n\nA\nAfter."},
        {"Enter", tableAfterText, [](RichTextBox &box) { press(box, Qt::Key_Return, "\r"); }, "Before.||T|After.",
         "Before.\n\nA\nAfter."},
        {"Enter twice", tableAfterText, [](RichTextBox &box) {
             press(box, Qt::Key_Return, "\r");
             press(box, Qt::Key_Return, "\r");
         }, "Before.|||T|After.", "Before.\n\n\nA\nAfter."},
        {"Enter and a word", tableAfterText, [](RichTextBox &box) {
             press(box, Qt::Key_Return, "\r");
             // The key code comes from the upper-case letter because Qt's letter keys equal
             // upper-case Unicode values ('n' gives Qt::Key_N, 0x4E), while the event text keeps
             // the lower-case character.
             for (const QChar c : QStringLiteral("New"))
                 press(box, c.toUpper().unicode(), c);
         }, "Before.|New|T|After.", "Before.\nNew\nA\nAfter."},
        {"a pasted line end", tableAfterText, [](RichTextBox &box) {
             auto *data = new QMimeData;
             data->setText("\n");
             // The clipboard takes ownership of the QMimeData. It is cleared after the paste so
             // later cases and tests don't find the line end there.
             QApplication::clipboard()->setMimeData(data);
             box.paste();
             QApplication::clipboard()->clear();
         }, "Before.||T|After.", "Before.\n\nA\nAfter."},
        {"a line end set", tableAfterText, [](RichTextBox &box) { box.setSelText("\n"); }, "Before.||T|After.",
         "Before.\n\nA\nAfter."},
        {"Enter, then an undo back to it", tableAfterText, [](RichTextBox &box) {
             press(box, Qt::Key_Return, "\r");
             // A snapshot is taken after Enter, changed by typing "x", then set back, as an undo
             // would do.
             const RichTextSnapshot entered = box.snapshot();
             box.setSelText("x");
             box.setSnapshot(entered);
         }, "Before.||T|After.", "Before.\n\nA\nAfter."},
    };
    for (const Case &t : cases) {
        SCOPED_TRACE(t.how);
        RichTextBox box;
        box.resize(400, 300);
        box.show();
        box.setTextRTF(t.rtf);
        // Position 7 is the length of "Before.", so edits happen at the end of the paragraph the
        // table follows.
        box.setSelStart(7);
        if (t.edit)
            t.edit(box);
        // Pending events are processed so layout is done before shownLines reads the window.
        QApplication::processEvents();
        EXPECT_EQ(shownLines(box).toStdString(), t.shown.toStdString());
        EXPECT_EQ(box.Text().toStdString(), t.text.toStdString());
        RichTextBox saved;
        saved.resize(400, 300);
        saved.show();
        // TextRTF() returns a QString, while setTextRTF takes bytes, so the saved RTF is converted
        // to Latin-1 before it is read back.
        saved.setTextRTF(box.TextRTF().toLatin1());
        QApplication::processEvents();
        EXPECT_EQ(shownLines(saved).toStdString(), t.shown.toStdString());
        EXPECT_EQ(saved.Text().toStdString(), t.text.toStdString());
    }
}
