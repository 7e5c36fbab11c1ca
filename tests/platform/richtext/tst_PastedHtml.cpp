#include "platform/richtext/PastedHtml.h"
#include "platform/richtext/RichTextBox.h"
#include "tests/support/PastedData.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QTextDocumentFragment>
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

// HTML of the programs a writer copies from, and what a hand may write (tags left open, as Qt
// reads them), comes in as Qt reads it: the door changes nothing within the budgets.
TEST(PastedHtmlTest, HtmlWithinTheBudgetsComesInAsQtReadsIt)
{
    const QString cases[] = {
        QStringLiteral("<html><body><table border=1 cellpadding=2><tr><td width=40>Name</td><td>Age</td></tr>"
                       "<tr><td>Ann</td><td>30</td></tr></table></body></html>"),
        repeated(QStringLiteral("<table><tr><td>a"), 4) + repeated(QStringLiteral("</td></tr></table>"), 4),
        QStringLiteral("<table><tr><td>a<td>b<tr><td>c<table><tr><td>d</table></table>"),
        repeated(QStringLiteral("<p>open paragraph "), 1000) + QStringLiteral("<ul>") + repeated(QStringLiteral("<li>item"), 1000),
        repeated(QStringLiteral("<div>"), PastedHtml::maxDepth - 2) + QStringLiteral("deep"),
        QStringLiteral("<p title=\"a > b\">x<br/>y</p><!-- <table><table><table> --></b></div>"),
        QStringLiteral("<dl><dt>term<dd>meaning<dt>term<dd>meaning</dl>"),
        QStringLiteral("<P ALIGN=center><B>Bold</B> &amp; <I>it&eacute;lic</I></P><H2>Head</H2><PRE>a  b</PRE>"),
    };
    RichTextBox box;
    for (const QString &html : cases) {
        SCOPED_TRACE(html.left(80).toStdString());
        QTextDocument read;
        QTextCursor(&read).insertFragment(QTextDocumentFragment::fromHtml(html));
        box.setText(QString());
        pasteData(box, PastedData::forms({{"text/html", html.toUtf8()}}));
        EXPECT_EQ(box.document()->toPlainText(), read.toPlainText());
        EXPECT_EQ(box.document()->blockCount(), read.blockCount());
        EXPECT_EQ(tableDepth(box.document()->rootFrame()), tableDepth(read.rootFrame()));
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

namespace {
using Insert = std::pair<const char *, std::function<void(RichTextBox &, QMimeData *)>>;
const Insert inserts[] = {{"pasted", pasteData}, {"dropped", dropData}};
}

// HTML is read as a browser reads it, whatever the spelling of its tags: an end of a tag's own
// ("<table/>") opens the element as a plain tag does, a blank after "<" makes text, the names
// come in either case and the attributes with or without quotes. Each spelling of deep nesting
// is bounded alike, in HTML and in the HTML blocks of Markdown, pasted or dropped, at the end of
// a document: the tables nest no deeper than the bound, and every letter comes in.
TEST(PastedHtmlTest, EverySpellingOfDeepNestingIsBounded)
{
    const struct Case {
        const char *what;
        QString open;
        int levels;
        QString letters; // of each level
    } cases[] = {
        {"tables ended by their own tags", "<table/><tr/><td/>x", 25, "x"},
        {"tables with blanks after <", "< table ><tr><td>x", 25, "<table>x"},
        {"tables in upper case", "<TABLE BORDER=1><TR><TD>x", 25, "x"},
        {"tables with unquoted attributes and line ends", "<table\nborder=1 width=100%\n><tr\t><td\r\n>x", 25, "x"},
        {"lists with blanks after <", "< ul >< li >x", 2000, "<ul><li>x"},
        {"pictures of blanks after <", "< img src=a.png>x", 9000, "<imgsrc=a.png>x"},
        {"blocks in upper case", "<DIV CLASS=a>x", 20000, "x"},
        {"quotes unquoted", "<blockquote cite=a>x", 20000, "x"},
    };
    RichTextBox box;
    box.resize(400, 300);
    box.show();
    for (const Case &c : cases) {
        const QByteArray html = c.open.repeated(c.levels).toUtf8() + "core";
        const struct Form {
            const char *what;
            std::vector<std::pair<QString, QByteArray>> forms;
        } forms[] = {
            {"HTML", {{"text/html", html}}},
            {"Markdown", {{"text/markdown", html}, {"text/plain", "plain"}}},
        };
        for (const Form &form : forms) {
            for (const auto &[how, insert] : inserts) {
                SCOPED_TRACE(std::string(c.what) + ", " + form.what + ", " + how);
                box.setText(QStringLiteral("Story.\nEnd."));
                box.setSelStart(int(box.Text().size()));
                insert(box, PastedData::forms(form.forms));
                box.document()->documentLayout()->documentSize();
                EXPECT_LE(tableDepth(box.document()->rootFrame()), PastedHtml::maxTableDepth);
                const QString letters = lettersOf(box.Text());
                EXPECT_TRUE(letters.startsWith(QStringLiteral("Story.End."))) << letters.left(80).toStdString();
                EXPECT_EQ(letters.count(c.letters), c.levels);
                EXPECT_TRUE(letters.endsWith(QStringLiteral("core")));
            }
        }
    }
}

// The tables of a paste nest within the bound counted from where the caret stands: a table pasted
// into the innermost cell of a pasted table, time after time, goes no deeper.
TEST(PastedHtmlTest, TablesPastedIntoTablesStayWithinTheBound)
{
    const QString html = QStringLiteral("<table><tr><td>a<table><tr><td>b</td></tr></table></td></tr></table>");
    RichTextBox box;
    box.resize(400, 300);
    box.show();
    for (const auto &[how, insert] : inserts) {
        SCOPED_TRACE(how);
        box.setText(QString());
        for (int time = 0; time < 5; ++time) {
            // The caret goes into the innermost cell, behind its text.
            QTextCursor innermost = box.document()->find(QStringLiteral("b"), box.document()->characterCount(),
                                                         QTextDocument::FindBackward);
            if (!innermost.isNull()) {
                innermost.clearSelection();
                box.setTextCursor(innermost);
            }
            insert(box, PastedData::forms({{"text/html", html.toUtf8()}}));
        }
        EXPECT_EQ(tableDepth(box.document()->rootFrame()), PastedHtml::maxTableDepth);
        EXPECT_EQ(int(lettersOf(box.Text()).count(u'a')), 5);
        EXPECT_EQ(int(lettersOf(box.Text()).count(u'b')), 5);
    }
}
