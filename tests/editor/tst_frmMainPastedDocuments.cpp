#include "tests/editor/MainWindowFixture.h"

#include "platform/richtext/RtfProperty.h"
#include "tests/support/PasteDrop.h"
#include "tests/support/PictureData.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QRegularExpression>
#include <QTextImageFormat>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextTable>
#include <QtTest/QTest>

#include <cmath>

// What the writer pastes from other programs into the window, saved and opened again.
namespace {
class PastedDocumentsTest : public MainWindowFixture
{
protected:
    void pasteHtml(const QString &html, void (*put)(QTextEdit &, QMimeData *) = pasteData)
    {
        auto *data = new QMimeData;
        data->setHtml(html);
        put(box(), data);
    }

    // The document's paragraphs as the window shows them, apart by "|": their text, "[cell]" for
    // one in a table, the lines it takes, and its indents in twips (left, first, right).
    QString shown()
    {
        QTextDocument &doc = *box().document();
        doc.documentLayout()->documentSize();
        QStringList paragraphs;
        for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
            doc.documentLayout()->blockBoundingRect(block);
            const QTextBlockFormat format = block.blockFormat();
            paragraphs << QStringLiteral("%1%2%3 %4 {%5 %6 %7}")
                              .arg(QTextCursor(block).currentTable() ? QStringLiteral("[cell]") : QString(),
                                   format.headingLevel() ? QStringLiteral("h%1:").arg(format.headingLevel()) : QString(),
                                   block.text())
                              .arg(block.layout()->lineCount())
                              .arg(RtfProperty::leftIndent(format))
                              .arg(RtfProperty::firstIndent(format))
                              .arg(RtfProperty::rightIndent(format));
        }
        return paragraphs.join(u'|');
    }

    // Where each column of the first table begins, as a share of where the last one does.
    std::vector<double> shownShares()
    {
        QTextDocument &doc = *box().document();
        doc.documentLayout()->documentSize();
        QTextCursor at(&doc);
        while (!at.currentTable() && at.movePosition(QTextCursor::NextBlock)) {
        }
        const QTextTable *table = at.currentTable();
        std::vector<double> lefts;
        for (int c = 0; table && c < table->columns(); ++c)
            lefts.push_back(doc.documentLayout()->blockBoundingRect(table->cellAt(0, c).firstCursorPosition().block()).left());
        std::vector<double> shares;
        for (size_t c = 1; c < lefts.size(); ++c)
            shares.push_back((lefts[c] - lefts[0]) / (lefts.back() - lefts[0]));
        return shares;
    }
};

// As LibreOffice puts a table on the clipboard: fixed columns, a padding (2 pixels) and double
// borders.
const QString libreOfficeTable = QStringLiteral(
    "<!DOCTYPE html>\n<html>\n<head>\n\t<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\"/>\n"
    "\t<meta name=\"generator\" content=\"LibreOffice 7.4.7.2 (Linux)\"/>\n</head>\n<body lang=\"en-US\" dir=\"ltr\">"
    "<table width=\"80\" cellpadding=\"2\" cellspacing=\"0\">\n\t<col width=\"50\"/>\n\t<col width=\"30\"/>\n\t<tr>\n"
    "\t\t<td width=\"50\" style=\"border: 1px double #000000; padding: 0.05cm\"><p>Name</p></td>\n"
    "\t\t<td width=\"30\" style=\"border: 1px double #000000; padding: 0.05cm\"><p>Age</p></td>\n\t</tr>\n</table>\n"
    "</body>\n</html>");

// The cells of a LibreOffice table: each takes the share of the table its width gives, the
// first one holding a square picture of 300 pixels.
QString tableWithPicture(const QString &table, const QStringList &widths)
{
    const QString picture = "<img src=\"data:image/png;base64,"
                            + imageBytes(QImage(300, 300, QImage::Format_RGB32)).toBase64()
                            + "\" width=\"300\" height=\"300\" border=\"0\"/>";
    QString cells;
    for (const QString &width : widths)
        cells += QStringLiteral("<td width=\"%1\" style=\"border: 1px solid #808080; padding: 0.04in\"><p>%2</p></td>")
                     .arg(width, cells.isEmpty() ? picture : QStringLiteral("Motivation"));
    return "<!DOCTYPE html>\n<html>\n<head>\n\t<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\"/>\n"
           "\t<meta name=\"generator\" content=\"LibreOffice 7.4.7.2 (Linux)\"/>\n</head>\n<body lang=\"en-US\" dir=\"ltr\">"
           + table + "<tr>" + cells + "</tr></table>\n<p>After.</p></body>\n</html>";
}
}

// A table from LibreOffice pasted into the document, saved and opened again: the file gives each
// cell the room it has in the window and the borders it shows there, and adds no line after it;
// the document's indents, applied again at the open, an Undo and a Redo, are the page's and leave
// the cells theirs, so no word breaks in a cell.
TEST_F(PastedDocumentsTest, APastedTableOpensAsItShowed)
{
    for (const bool textBefore : {false, true}) {
        SCOPED_TRACE(textBefore ? "after a line" : "into the empty document");
        const QString name = path(textBefore ? "after.rtf" : "table.rtf");
        start(name);
        window->show();
        if (textBefore) {
            type(QStringLiteral("Before"));
            press(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        }
        pasteHtml(libreOfficeTable);
        const QString pasted = shown();
        EXPECT_TRUE(pasted.contains(QStringLiteral("[cell]Name 1 {0 0 0}|[cell]Age 1 {0 0 0}"))) << pasted.toStdString();
        c().Save();
        const QByteArray file = TestFiles::contentOf(name);
        EXPECT_EQ(file.count("\\trgaph30"), 1) << file.toStdString();
        EXPECT_EQ(file.count("\\clbrdr"), 8);
        EXPECT_TRUE(file.endsWith("\\row\r\n}")) << file.toStdString();
        ASSERT_TRUE(c().OpenDocument(name));
        EXPECT_EQ(shown().toStdString(), pasted.toStdString());
        // An Undo and a Redo of a letter typed after the table.
        QTextCursor end = box().textCursor();
        end.movePosition(QTextCursor::End);
        box().setTextCursor(end);
        type(QStringLiteral("x"));
        c().AddUndoSnapshot(true);
        c().Undo();
        EXPECT_EQ(shown().toStdString(), pasted.toStdString());
        c().Redo();
        EXPECT_TRUE(shown().contains(QStringLiteral("[cell]Name 1 {0 0 0}|[cell]Age 1 {0 0 0}"))) << shown().toStdString();
        window.reset();
    }
}

// A heading pasted on an empty line of the document, from a browser and from Google Docs, is a
// heading of its level in the saved file, at the size the window shows it.
TEST_F(PastedDocumentsTest, APastedHeadingIsSavedAsItShows)
{
    const struct Case {
        const char *what;
        QString html;
        int level;
        double scale; // of the document's font, as the window shows the heading
    } cases[] = {
        {"a browser's", QStringLiteral("<meta charset='utf-8'><h2>Chapter One</h2><p>It was night.</p>"), 2, 1.5},
        {"Google Docs'",
         QStringLiteral("<meta charset=\"utf-8\"><b style=\"font-weight:normal;\" id=\"docs-internal-guid-5e6f7a8b\"><h1 "
                        "dir=\"ltr\" style=\"line-height:1.38;margin-top:20pt;margin-bottom:6pt;\"><span style=\"font-size:"
                        "20pt;font-family:Arial,sans-serif;color:#000000;font-weight:400;\">Chapter One</span></h1><p dir="
                        "\"ltr\"><span style=\"font-size:11pt;font-family:Arial,sans-serif;\">It was night.</span></p></b>"),
         1, 2.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        start(path(QString::fromUtf8(c.what) + ".rtf"));
        window->show();
        type(QStringLiteral("Before"));
        press(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        press(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        type(QStringLiteral("After"));
        box().setSelStart(7);
        pasteHtml(c.html);
        const double shownPoints = box().document()->defaultFont().pointSizeF() * c.scale;
        this->c().Save();
        RichTextBox read;
        read.setTextRTF(TestFiles::contentOf(path(QString::fromUtf8(c.what) + ".rtf")));
        const QTextBlock heading = read.document()->findBlockByNumber(1);
        EXPECT_EQ(heading.text(), "Chapter One");
        EXPECT_EQ(heading.blockFormat().headingLevel(), c.level);
        EXPECT_EQ(heading.begin().fragment().charFormat().fontPointSize(), std::nearbyint(shownPoints * 2) / 2);
        window.reset();
    }
}

// A phone's screenshot pasted into the document goes in within the page's text, both ways and
// within the document's indents, and is saved and opened again so.
TEST_F(PastedDocumentsTest, APastedScreenshotFitsThePage)
{
    start(path("shot.rtf"));
    window->show();
    type(QStringLiteral("See"));
    QImage shot(1080, 2340, QImage::Format_RGB32);
    shot.fill(QColor(20, 120, 80));
    auto *data = new QMimeData;
    data->setData(QStringLiteral("image/png"), imageBytes(shot));
    pasteData(box(), data);
    c().Save();
    ASSERT_TRUE(c().OpenDocument(path("shot.rtf")));
    QTextCursor picture(box().document());
    picture.setPosition(4);
    const QTextImageFormat format = picture.charFormat().toImageFormat();
    ASSERT_TRUE(format.isValid());
    // The page's text less the document's first-line and right indents.
    EXPECT_LE(format.intProperty(RtfProperty::ImageWidthTwips), 9360 - 200 - 150);
    EXPECT_EQ(format.intProperty(RtfProperty::ImageHeightTwips), RtfProperty::pageTextHeightTwips);
    EXPECT_EQ(format.intProperty(RtfProperty::ImageWidthTwips), 5982);
}

// The saved file gives each column the share of the table the window gives it, also once opened
// again, and a picture pasted or dropped in a cell goes in no wider than that cell's text, keeping
// its shape.
TEST_F(PastedDocumentsTest, ColumnsAndTheirPicturesAreSavedAsTheyShow)
{
    const struct Case {
        const char *what;
        QString html;
    } cases[] = {
        {"a table across the page",
         tableWithPicture("<table width=\"100%\" cellpadding=\"4\" cellspacing=\"0\">", {"46%", "22%", "17%", "15%"})},
        {"a table of fixed columns",
         tableWithPicture("<table width=\"300\" cellpadding=\"4\" cellspacing=\"0\">", {"150", "80", "70"})},
    };
    for (const auto &[how, put] : {std::pair{"pasted", &pasteData}, std::pair{"dropped", &dropData}}) {
        for (const Case &t : cases) {
            SCOPED_TRACE(std::string(t.what) + ", " + how);
            const QString name = path(QString::fromUtf8(t.what) + u' ' + QString::fromUtf8(how) + ".rtf");
            start(name);
            window->resize(1200, 900);
            window->show();
            pasteHtml(t.html, put);
            const std::vector<double> shown = shownShares();
            c().Save();
            const QString file = QString::fromLatin1(TestFiles::contentOf(name));
            const QString row = file.mid(file.indexOf("\\trowd"), file.indexOf("\\pard\\intbl") - file.indexOf("\\trowd"));
            std::vector<int> edges;
            for (const QRegularExpressionMatch &edge : QRegularExpression("\\\\cellx(\\d+)").globalMatch(row))
                edges.push_back(edge.captured(1).toInt());
            ASSERT_EQ(edges.size(), shown.size() + 1) << row.toStdString();
            for (size_t c = 0; c < shown.size(); ++c)
                EXPECT_NEAR(double(edges[c]) / edges[shown.size() - 1], shown[c], 0.02) << "column " << c + 1;
            const QRegularExpressionMatch gap = QRegularExpression("\\\\trgaph(\\d+)").match(row);
            const std::vector<Picture> pictures = picturesOf(*box().document());
            ASSERT_EQ(pictures.size(), 1u);
            EXPECT_LE(pictures[0].widthTwips, edges[0] - 2 * gap.captured(1).toInt());
            EXPECT_EQ(pictures[0].widthTwips, pictures[0].heightTwips);
            ASSERT_TRUE(c().OpenDocument(name));
            const std::vector<double> reopened = shownShares();
            ASSERT_EQ(reopened.size(), shown.size());
            for (size_t c = 0; c < shown.size(); ++c)
                EXPECT_NEAR(reopened[c], shown[c], 0.02) << "column " << c + 1 << " reopened";
            window.reset();
        }
    }
}

// A picture as wide as the page pasted in a paragraph of its own, which has no indents, stays
// within the page's text once the document's indents come to that paragraph: at the open, an
// Undo and a Redo.
TEST_F(PastedDocumentsTest, APastedPictureFitsTheIndentsTheDocumentGivesItsParagraph)
{
    const QString picture = "<p>Text.</p><p><img src=\"data:image/png;base64,"
                            + imageBytes(QImage(2000, 500, QImage::Format_RGB32)).toBase64() + "\"/></p><p>After.</p>";
    const struct Case {
        const char *what;
        std::function<void(const QString &)> act;
    } cases[] = {
        {"opened again", [this](const QString &name) { ASSERT_TRUE(c().OpenDocument(name)); }},
        {"after an undo",
         [this](const QString &) {
             type(QStringLiteral("x"));
             c().AddUndoSnapshot(true);
             c().Undo();
         }},
        {"after an undo and a redo",
         [this](const QString &) {
             type(QStringLiteral("x"));
             c().AddUndoSnapshot(true);
             c().Undo();
             c().Redo();
         }},
    };
    for (const Case &t : cases) {
        SCOPED_TRACE(t.what);
        const QString name = path(QString::fromUtf8(t.what) + ".rtf");
        start(name);
        window->show();
        pasteHtml(picture);
        c().AddUndoSnapshot(true);
        c().Save();
        t.act(name);
        const std::vector<Picture> pictures = picturesOf(*box().document());
        ASSERT_EQ(pictures.size(), 1u);
        // The page's text less the document's first-line and right indents, in the picture's shape.
        EXPECT_LE(pictures[0].widthTwips, RtfProperty::pageTextTwips - 200 - 150);
        EXPECT_NEAR(pictures[0].heightTwips, pictures[0].widthTwips / 4.0, 1);
        c().Save();
        EXPECT_TRUE(TestFiles::contentOf(name).contains(
            "\\picwgoal" + QByteArray::number(pictures[0].widthTwips) + "\\pichgoal"))
            << "saved as shown";
        window.reset();
    }
}
