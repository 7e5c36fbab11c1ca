#include "platform/richtext/RichTextBox.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QScrollBar>

#include <functional>

// A paragraph whose indents leave its text no room in the box lays out wider than the box, as a
// table or a picture may: each brings the bar across, however it came in, and the bar reaches all
// of it (by whole pixels, as far as the width rounds to). Words wrap, even one longer than a line,
// and a tab stop past the line's end begins the next line: they bring none.
TEST(RichTextBoxTest, WhateverIsWiderThanTheBoxBringsTheBarAcross)
{
    const QByteArray word = QByteArray(200, 'w');
    const struct Case {
        const char *what;
        QByteArray rtf;
        std::function<void(RichTextBox &)> edit;
        bool wide;
    } cases[] = {
        {"a left indent", "{\\rtf1 Words.\\par\\li11520 Indented words.\\par}", {}, true},
        {"a first-line indent", "{\\rtf1\\fi11520 First line.\\par}", {}, true},
        {"an indent set", "{\\rtf1 Words.\\par More words.\\par}", [](RichTextBox &box) {
             box.setSelStart(7);
             box.setSelIndent(11520);
         }, true},
        {"a pasted indent", "{\\rtf1 Words.\\par}", [](RichTextBox &box) {
             box.setSelStart(6);
             auto *data = new QMimeData;
             data->setHtml("<p>First.</p><p style='margin-left: 1000px'>Pasted.</p>");
             QApplication::clipboard()->setMimeData(data);
             box.paste();
             QApplication::clipboard()->clear();
         }, true},
        {"a narrower box", "{\\rtf1\\li4320 Indented words.\\par}", [](RichTextBox &box) {
             box.resize(box.width() / 2, box.height());
         }, true},
        {"a long word", "{\\rtf1 " + word + "\\par}", {}, false},
        // A file keeps no lines that never wrap: pasted, they wrap as they will when opened.
        {"pasted lines that keep their line ends", "{\\rtf1 Words.\\par}", [&word](RichTextBox &box) {
             box.setSelStart(6);
             auto *data = new QMimeData;
             data->setHtml("<p>First.</p><pre>" + word + " " + word + "</pre>");
             QApplication::clipboard()->setMimeData(data);
             box.paste();
             QApplication::clipboard()->clear();
         }, false},
        {"pasted words that are not to wrap", "{\\rtf1 Words.\\par}", [](RichTextBox &box) {
             box.setSelStart(6);
             auto *data = new QMimeData;
             data->setHtml("<p>First.</p><p style='white-space: nowrap'>" + QString("Words that run on ").repeated(20) + "</p>");
             QApplication::clipboard()->setMimeData(data);
             box.paste();
             QApplication::clipboard()->clear();
         }, false},
        {"a tab stop past the box", "{\\rtf1\\tx20000 A\\tab B\\par}", {}, false},
        {"a right indent", "{\\rtf1\\ri11520 Right indent words.\\par}", {}, true},
        {"indents on both sides", "{\\rtf1\\li5000\\ri5000 Both.\\par}", {}, true},
        {"an indent that leaves room", "{\\rtf1\\li1440\\ri1440 Indented words.\\par}", {}, false},
    };
    for (const Case &t : cases) {
        SCOPED_TRACE(t.what);
        RichTextBox box;
        box.setLineWrapMode(QTextEdit::WidgetWidth);
        box.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        box.resize(600, 300);
        box.show();
        box.setTextRTF(t.rtf);
        if (t.edit) {
            QApplication::processEvents();
            t.edit(box);
        }
        QApplication::processEvents();
        const int shown = box.viewport()->width();
        const double width = box.document()->documentLayout()->documentSize().width();
        ASSERT_EQ(width > shown, t.wide) << width << " in " << shown;
        EXPECT_EQ(box.horizontalScrollBar()->isVisible(), t.wide);
        if (t.wide) {
            EXPECT_GE(box.horizontalScrollBar()->maximum() + shown + 0.5, width);
        }
    }
}
