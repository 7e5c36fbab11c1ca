#include "platform/richtext/PastedHtml.h"
#include "platform/richtext/RichTextBox.h"
#include "tests/support/PastedData.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <functional>

namespace {
// How deep the tables of a frame nest in one another.
int tableDepth(const QTextFrame *frame)
{
    int deepest = 0;
    for (const QTextFrame *child : frame->childFrames())
        deepest = std::max(deepest, tableDepth(child) + (qobject_cast<const QTextTable *>(child) ? 1 : 0));
    return deepest;
}

QString repeated(const QString &text, int times)
{
    return text.repeated(times);
}

QString lettersOf(const QString &text)
{
    return QString(text).remove(QRegularExpression(QStringLiteral("\\s")));
}
}

// HTML of the programs a writer copies from, and what a hand may write (tags left open, as Qt reads
// them), stays as it is.
TEST(PastedHtmlTest, HtmlWithinTheBoundsIsReadAsItIs)
{
    const QString cases[] = {
        QStringLiteral("<html><body><table border=1 cellpadding=2><tr><td width=40>Name</td><td>Age</td></tr>"
                       "<tr><td>Ann</td><td>30</td></tr></table></body></html>"),
        repeated(QStringLiteral("<table><tr><td>a"), 4) + repeated(QStringLiteral("</td></tr></table>"), 4),
        QStringLiteral("<table><tr><td>a<td>b<tr><td>c<table><tr><td>d</table></table>"),
        repeated(QStringLiteral("<p>open paragraph "), 1000) + repeated(QStringLiteral("<li>item"), 1000),
        repeated(QStringLiteral("<div>"), PastedHtml::maxDepth - 2) + QStringLiteral("deep"),
        repeated(QStringLiteral("<p>") + repeated(QStringLiteral("<img src=a.png>"), PastedHtml::maxPictures), 3),
        QStringLiteral("<p title=\"a > b\">x<br/>y<img src=a.png/></p><!-- <table><table><table> --></b></div>"),
        QStringLiteral("<dl><dt>term<dd>meaning<dt>term<dd>meaning</dl>"),
    };
    for (const QString &html : cases) {
        SCOPED_TRACE(html.left(80).toStdString());
        EXPECT_EQ(PastedHtml::bounded(html), html);
    }
}

// Pasted or dropped HTML nested beyond what Qt reads and lays out in time comes in whole, without
// holding the window and without ending the program (Qt's layout runs out of stack at 10,000 tables
// in tables): a table inside four others comes in as the paragraphs of its cells, and an element
// nested deeper than the bound without its tags, its text where it stood. So does a paragraph of
// more pictures than Qt reads in time (here of the web, which a paste leaves out anyway).
TEST(PastedHtmlTest, DeeplyNestedHtmlComesInWhole)
{
    const auto nested = [](const char *open, const char *close, int levels) {
        return repeated(QString::fromLatin1(open), levels) + QStringLiteral("core") + repeated(QString::fromLatin1(close), levels);
    };
    const struct Case {
        const char *what;
        QString html;
        QString letters;
    } cases[] = {
        {"tables in tables, 20 deep", nested("<table border=1><tr><td>x", "</td></tr></table>", 20), repeated("x", 20) + "core"},
        {"tables in tables, 10,000 deep", nested("<table><tr><td>x", "</td></tr></table>", 10000), repeated("x", 10000) + "core"},
        {"cells left open, 2,000 deep", repeated("<table><tr><td>x<td>y", 2000) + "core", repeated("xy", 2000) + "core"},
        {"blocks in blocks, 100,000 deep", nested("<div>x ", "</div>", 100000), repeated("x", 100000) + "core"},
        {"words in words, 100,000 deep", nested("<span style='color:red'>x ", "</span>", 100000), repeated("x", 100000) + "core"},
        {"bold left open, 100,000 deep", repeated("<b>x ", 100000) + "core", repeated("x", 100000) + "core"},
        {"lists in lists, 10,000 deep", nested("<ul><li>x", "</li></ul>", 10000), repeated("x", 10000) + "core"},
        {"pictures in a paragraph, 20,000", "<p>" + repeated("x <img src=\"https://example.org/a.png\">", 20000) + "core</p>",
         repeated("x", 20000) + "core"},
        {"pictures in blocks too deep, 20,000", nested("<div>x <img src=\"https://example.org/a.png\">", "</div>", 20000),
         repeated("x", 20000) + "core"},
    };
    RichTextBox box;
    box.resize(400, 300);
    box.show();
    for (const Case &c : cases) {
        for (const auto insert : {pasteData, dropData}) {
            SCOPED_TRACE(std::string(c.what) + (insert == pasteData ? ", pasted" : ", dropped"));
            box.setText(QString());
            insert(box, PastedData::forms({{"text/html", c.html.toUtf8()}}));
            box.document()->documentLayout()->documentSize();
            EXPECT_EQ(lettersOf(box.Text()), c.letters);
            EXPECT_LE(tableDepth(box.document()->rootFrame()), PastedHtml::maxTableDepth);
        }
    }
}

// A table inside four others comes in as the paragraphs of its cells, in the innermost table kept.
TEST(PastedHtmlTest, ATableTooDeepComesInAsTheParagraphsOfItsCells)
{
    const QString html = QStringLiteral("<table><tr><td>") + repeated(QStringLiteral("<table><tr><td>"), 3)
                         + QStringLiteral("<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>")
                         + repeated(QStringLiteral("</td></tr></table>"), 4);
    RichTextBox box;
    pasteData(box, PastedData::forms({{"text/html", html.toUtf8()}}));
    EXPECT_EQ(tableDepth(box.document()->rootFrame()), 4);
    EXPECT_EQ(box.Text().trimmed(), "a\nb\nc");
}
