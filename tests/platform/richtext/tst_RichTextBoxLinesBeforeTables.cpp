#include "platform/richtext/RichTextBox.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextTable>

#include <functional>
#include <vector>

namespace {
// What the window shows of the text, top to bottom: each paragraph laid out as a line of its own
// ("|" between them) and "T" for each table. A block that the layout puts over a table, or beside
// it, shows no line.
QString shown(RichTextBox &box)
{
    QAbstractTextDocumentLayout *layout = box.document()->documentLayout();
    struct Item {
        QString text;
        QRectF rect;
        bool table;
    };
    std::vector<Item> items;
    QTextFrame *root = box.document()->rootFrame();
    for (auto it = root->begin(); !it.atEnd(); ++it) {
        if (QTextFrame *frame = it.currentFrame())
            items.push_back({QStringLiteral("T"), layout->frameBoundingRect(frame), true});
        else
            items.push_back({it.currentBlock().text(), layout->blockBoundingRect(it.currentBlock()), false});
    }
    QStringList lines;
    for (size_t i = 0; i < items.size(); ++i) {
        const bool clearAbove = i == 0 || items[i].rect.top() >= items[i - 1].rect.center().y();
        const bool clearBelow = i + 1 == items.size() || items[i].rect.bottom() <= items[i + 1].rect.center().y();
        if (items[i].table || (clearAbove && clearBelow && items[i].rect.height() > 0))
            lines << items[i].text;
    }
    return lines.join(u'|');
}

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
             for (const QChar c : QStringLiteral("New"))
                 press(box, c.toUpper().unicode(), c);
         }, "Before.|New|T|After.", "Before.\nNew\nA\nAfter."},
        {"a pasted line end", tableAfterText, [](RichTextBox &box) {
             auto *data = new QMimeData;
             data->setText("\n");
             QApplication::clipboard()->setMimeData(data);
             box.paste();
             QApplication::clipboard()->clear();
         }, "Before.||T|After.", "Before.\n\nA\nAfter."},
        {"a line end set", tableAfterText, [](RichTextBox &box) { box.setSelText("\n"); }, "Before.||T|After.",
         "Before.\n\nA\nAfter."},
        {"Enter, then an undo back to it", tableAfterText, [](RichTextBox &box) {
             press(box, Qt::Key_Return, "\r");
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
        box.setSelStart(7);
        if (t.edit)
            t.edit(box);
        QApplication::processEvents();
        EXPECT_EQ(shown(box).toStdString(), t.shown.toStdString());
        EXPECT_EQ(box.Text().toStdString(), t.text.toStdString());
        RichTextBox saved;
        saved.resize(400, 300);
        saved.show();
        saved.setTextRTF(box.TextRTF().toLatin1());
        QApplication::processEvents();
        EXPECT_EQ(shown(saved).toStdString(), t.shown.toStdString());
        EXPECT_EQ(saved.Text().toStdString(), t.text.toStdString());
    }
}
