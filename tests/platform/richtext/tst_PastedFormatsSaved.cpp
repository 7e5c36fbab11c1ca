#include "platform/richtext/RichTextBox.h"
#include "platform/richtext/RtfProperty.h"
#include "tests/support/PasteDrop.h"
#include "tests/support/PictureData.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QClipboard>
#include <QDropEvent>
#include <QGlyphRun>
#include <QMimeData>
#include <QRawFont>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextTable>

#include <cmath>
#include <functional>
#include <memory>
#include <tuple>

// What a paste shows in the window is what the saved file holds: the file read back into a box
// shows the same.
namespace {
QMimeData *htmlData(const QString &html)
{
    auto *data = new QMimeData;
    data->setHtml(html);
    return data;
}

using Insert = std::pair<const char *, std::function<void(RichTextBox &, QMimeData *)>>;
const Insert inserts[] = {{"pasted", pasteData}, {"dropped", dropData}};

// The text as the window draws it: runs of text each with the pixel size of the font it is drawn
// in, "|" between them; each paragraph that is a heading led by its level.
QString shownSizes(RichTextBox &box)
{
    QTextDocument &doc = *box.document();
    doc.documentLayout()->documentSize();
    QStringList runs;
    QString text;
    double pixels = 0;
    const auto endRun = [&] {
        if (!text.isEmpty())
            runs << text + u' ' + QString::number(pixels);
        text.clear();
    };
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        doc.documentLayout()->blockBoundingRect(block);
        if (block.blockFormat().headingLevel() > 0) {
            endRun();
            runs << QStringLiteral("h%1:").arg(block.blockFormat().headingLevel());
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QList<QGlyphRun> glyphs =
                block.layout()->glyphRuns(fragment.position() - block.position(), fragment.length());
            const double size = glyphs.isEmpty() ? -1 : glyphs.first().rawFont().pixelSize();
            if (size != pixels)
                endRun();
            pixels = size;
            text += fragment.text();
        }
    }
    endRun();
    return runs.join(u'|');
}

// Whether two boxes show the same runs at the same sizes, as far as a file's half points keep
// them: a pixel apart at most.
bool sameSizes(const QString &a, const QString &b)
{
    const QStringList as = a.split(u'|');
    const QStringList bs = b.split(u'|');
    if (as.size() != bs.size())
        return false;
    for (qsizetype i = 0; i < as.size(); ++i) {
        const qsizetype space = as[i].lastIndexOf(u' ');
        if (space != bs[i].lastIndexOf(u' ') || as[i].left(space) != bs[i].left(space)
            || std::abs(as[i].mid(space + 1).toDouble() - bs[i].mid(space + 1).toDouble()) > 1)
            return false;
    }
    return true;
}

// The box that the saved rich text opens in.
std::unique_ptr<RichTextBox> reopened(const RichTextBox &box)
{
    auto saved = std::make_unique<RichTextBox>();
    saved->resize(box.size());
    saved->show();
    saved->setTextRTF(box.TextRTF().toLatin1());
    return saved;
}
}

// Headings and HTML's other sizes show as steps from the document's font, whatever size a run
// states; the file holds the size shown, and a heading that goes into an empty line keeps its
// level there.
TEST(PastedFormatsSavedTest, SizesAndHeadingsAreSavedAsTheyShow)
{
    const struct Case {
        const char *what;
        QString html;
    } cases[] = {
        {"a browser's headings and sizes",
         QStringLiteral("<meta charset='utf-8'><h1>Chapter One</h1><p>It was <big>loud</big>, then <small>quiet</small>, "
                        "<font size=\"5\">then</font> <font size=\"1\">not</font>.</p><h2>A part</h2><h3>Three</h3>"
                        "<h4>Four</h4><h5>Five</h5><h6>Six</h6>")},
        {"LibreOffice's headings",
         QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n\t<meta http-equiv=\"content-type\" content=\"text/html; "
                        "charset=utf-8\"/>\n\t<style type=\"text/css\">\n\t\th1 { margin-bottom: 0.21cm; "
                        "page-break-after: avoid }\n\t\th1.western { font-family: \"Liberation Serif\", serif; "
                        "font-size: 24pt; font-weight: bold }\n\t</style>\n</head>\n<body lang=\"en-US\" dir=\"ltr\">"
                        "<h1 class=\"western\">Chapter One</h1>\n<p style=\"margin-bottom: 0cm\"><font size=\"4\" "
                        "style=\"font-size: 16pt\">Large words</font> and plain.</p>\n</body>\n</html>")},
        {"Google Docs' title",
         QStringLiteral("<meta charset=\"utf-8\"><b style=\"font-weight:normal;\" id=\"docs-internal-guid-1a2b3c4d\">"
                        "<h1 dir=\"ltr\" style=\"line-height:1.38;margin-top:20pt;margin-bottom:6pt;\"><span "
                        "style=\"font-size:20pt;font-family:Arial,sans-serif;color:#000000;font-weight:400;\">"
                        "Chapter One</span></h1><p dir=\"ltr\" style=\"line-height:1.38;margin-top:0pt;\"><span "
                        "style=\"font-size:11pt;font-family:Arial,sans-serif;\">It was a dark night.</span></p></b>")},
    };
    RichTextBox box;
    box.resize(500, 400);
    box.show();
    // The empty line it goes into: the text's only one, one between paragraphs, the last.
    const struct Line {
        const char *rtf;
        int at;
        const char *before;
    } lines[] = {
        {"", 0, ""},
        {"{\\rtf1 Before.\\par\\par After.}", 8, "Before. 16|"},
        {"{\\rtf1\\li200\\fi150 Before.\\par\\par}", 8, "Before. 16|"},
    };
    for (const Case &c : cases) {
        for (const Line &line : lines) {
        for (const auto &[how, insert] : inserts) {
            SCOPED_TRACE(std::string(c.what) + ", " + how + " into " + line.rtf);
            box.setTextRTF(line.rtf);
            box.setSelStart(line.at);
            insert(box, htmlData(c.html));
            const QString shown = shownSizes(box);
            ASSERT_TRUE(shown.startsWith(QLatin1String(line.before) + QStringLiteral("h1:|Chapter One"))) << shown.toStdString();
            const QString saved = shownSizes(*reopened(box));
            EXPECT_TRUE(sameSizes(saved, shown)) << shown.toStdString() << "\nsaved " << saved.toStdString() << "\n"
                                                 << box.TextRTF().toStdString();
        }
        }
    }
}

namespace {
// The colours the text shows in, as "text", " on rrggbb" for a highlight and " in rrggbb" for a
// text colour, "|" between runs of other colours. A brush the window paints nothing with is no
// colour.
QString shownColours(const QTextDocument &doc)
{
    const auto shown = [](const QTextCharFormat &format, QTextFormat::Property property) {
        const QBrush brush = format.brushProperty(property);
        return format.hasProperty(property) && brush.style() != Qt::NoBrush && brush.color().alpha() > 0
                   ? brush.color().name(QColor::HexRgb).mid(1)
                   : QString();
    };
    QStringList runs;
    QString colours;
    QString text;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            QString these;
            if (const QString on = shown(format, QTextFormat::BackgroundBrush); !on.isEmpty())
                these += QStringLiteral(" on ") + on;
            if (const QString in = shown(format, QTextFormat::ForegroundBrush); !in.isEmpty())
                these += QStringLiteral(" in ") + in;
            if (these != colours && !text.isEmpty()) {
                runs << text + colours;
                text.clear();
            }
            colours = these;
            text += it.fragment().text();
        }
    }
    runs << text + colours;
    return runs.join(u'|');
}
}

// CSS's words for no colour of its own show the colour around the run (or none for a highlight),
// in the window and in the saved file; they never show or save as black.
TEST(PastedFormatsSavedTest, ColourWordsShowAndSaveAsTheColourAround)
{
    const struct Case {
        const char *what;
        QString html;
        const char *runs;
    } cases[] = {
        {"a browser's highlights that name none",
         QStringLiteral("<meta charset='utf-8'><p>a <span style=\"background-color: inherit\">b</span> "
                        "<span style=\"background-color: initial;\">c</span> <span style='background-color:UNSET'>d</span> "
                        "<span style=\"background-color: currentColor; color: #0000ff\">e</span> "
                        "<span style=\"background: initial\">f</span></p>"),
         "a b c d |e in 0000ff| f"},
        {"text colours within a red paragraph",
         QStringLiteral("<p style=\"color: #ff0000\">red <span style=\"color: inherit\">inherit</span> "
                        "<span style=\"color:unset;font-weight:bold\">unset</span><span style=\"color: currentcolor !important\">"
                        " current</span></p>"),
         "red inherit unset current in ff0000"},
        {"a highlight within a highlight",
         QStringLiteral("<p><span style=\"background-color: #ffff00\">marked <span style=\"background-color: inherit\">"
                        "still</span> <span style=\"background-color: initial\">not</span></span></p>"),
         "marked still  on ffff00|not"},
        {"a style sheet's classes",
         QStringLiteral("<html><head><style type=\"text/css\">.c1 { background-color: initial } .c2 { color: inherit; "
                        "background-color: unset }</style></head><body><p style=\"color:#008000\"><span class=\"c1\">one"
                        "</span> <span class=\"c2\">two</span></p></body></html>"),
         "one two in 008000"},
        {"colours of a web page's variables and of a later CSS",
         QStringLiteral("<p style=\"color: #ff0000\">a <span style=\"background-color: var(--mark)\">b</span> "
                        "<span style=\"color: var(--accent, blue)\">c</span> <span style=\"color: revert\">d</span> "
                        "<span style=\"background-color: revert-layer\">e</span></p>"),
         "a b  in ff0000|c| d e in ff0000"},
        {"style attributes without quotes and in single quotes",
         QStringLiteral("<p style=color:#ff0000>red <span style=color:inherit>inherit</span> "
                        "<span style='color: unset'>unset</span></p>"),
         "red inherit unset in ff0000"},
        {"the words as text",
         QStringLiteral("<p>Write <code>color: inherit;</code> here.</p>"),
         "Write color: inherit; here."},
        {"highlights of no opacity in the slash and hex forms",
         QStringLiteral("<p>a <span style=\"background-color: rgb(0 0 0 / 0)\">b</span> "
                        "<span style=\"background: hsl(0 0% 0% / 0)\">c</span> <span style=\"background-color: #0000\">d"
                        "</span> <span style=\"background-color:#00000000\">e</span> "
                        "<span style='background-color: rgba(0, 0, 0, 0%)'>f</span></p>"),
         "a b c d e f"},
        {"colours in each of CSS's forms",
         QStringLiteral("<p><span style=\"color: rgb(255 0 0)\">r</span><span style=\"color: hsl(120deg 100% 25%)\">g"
                        "</span><span style=\"color: hwb(240 0% 0%)\">b</span><span style=\"color: HSLA(0.5turn, 100%, 50%, 1)\">"
                        "c</span><span style=\"background-color: rgb(100% 100% 0% / 100%)\">y</span><span style=\"color: "
                        "#f00f\">x</span><font color=\"rgb(0 0 255)\">f</font></p>"),
         "r in ff0000|g in 008000|b in 0000ff|c in 00ffff|y on ffff00|x in ff0000|f in 0000ff"},
    };
    RichTextBox box;
    box.resize(500, 400);
    box.show();
    for (const Case &c : cases) {
        for (const auto &[how, insert] : inserts) {
            SCOPED_TRACE(std::string(c.what) + ", " + how);
            box.setText(QString());
            insert(box, htmlData(c.html));
            EXPECT_EQ(shownColours(*box.document()).toStdString(), c.runs);
            EXPECT_EQ(shownColours(*reopened(box)->document()).toStdString(), c.runs) << box.TextRTF().toStdString();
        }
    }
}

namespace {
// As LibreOffice puts a table on the clipboard: fixed columns, a padding and double borders.
const QString libreOfficeTable = QStringLiteral(
    "<!DOCTYPE html>\n<html>\n<head>\n\t<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\"/>\n"
    "\t<meta name=\"generator\" content=\"LibreOffice 7.4.7.2 (Linux)\"/>\n\t<style type=\"text/css\">\n"
    "\t\t@page { size: 21.59cm 27.94cm; margin: 2cm }\n\t\ttd p { orphans: 0; widows: 0; background: transparent }\n"
    "\t</style>\n</head>\n<body lang=\"en-US\" dir=\"ltr\"><table width=\"70\" cellpadding=\"2\" cellspacing=\"0\">\n"
    "\t<col width=\"40\"/>\n\t<col width=\"30\"/>\n\t<tr>\n\t\t<td width=\"40\" style=\"border: 1px double #000000; "
    "padding: 0.05cm\"><p>Name</p></td>\n\t\t<td width=\"30\" style=\"border: 1px double #000000; padding: 0.05cm\">"
    "<p>Age</p></td>\n\t</tr>\n\t<tr>\n\t\t<td width=\"40\" style=\"border: 1px double #000000; padding: 0.05cm\">"
    "<p>Ann</p></td>\n\t\t<td width=\"30\" style=\"border: 1px double #000000; padding: 0.05cm\"><p>42</p></td>\n"
    "\t</tr>\n</table>\n</body>\n</html>");
// As a browser copies a table of a web page: a border on the table, the padding in pixels.
const QString browserTable = QStringLiteral(
    "<meta charset='utf-8'><table border=\"1\" cellpadding=\"4\" style=\"border-collapse: collapse; color: rgb(0, 0, 0);\">"
    "<tbody><tr><th style=\"padding: 4px; width: 60px;\">Name</th><th style=\"padding: 4px; width: 40px;\">Age</th></tr>"
    "<tr><td style=\"padding: 4px; border: 2px solid rgb(200, 0, 0);\">Ann</td><td style=\"padding: 4px;\">42</td></tr>"
    "</tbody></table>");
// As Google Docs copies a table: each side's border and the padding, in points.
const QString googleDocsTable = QStringLiteral(
    "<meta charset=\"utf-8\"><b style=\"font-weight:normal;\" id=\"docs-internal-guid-7c8d9e0f\"><div dir=\"ltr\" "
    "style=\"margin-left:0pt;\" align=\"left\"><table style=\"border:none;border-collapse:collapse;\"><colgroup>"
    "<col width=\"100\" /><col width=\"80\" /></colgroup><tbody><tr style=\"height:0pt\">%1%2</tr>"
    "<tr style=\"height:0pt\">%3%4</tr></tbody></table></div></b>")
    .arg(QStringLiteral("<td style=\"border-left:solid #000000 1pt;border-right:solid #000000 1pt;border-bottom:solid #000000 1pt;"
    "border-top:solid #000000 1pt;vertical-align:top;padding:5pt 5pt 5pt 5pt;overflow:hidden;overflow-wrap:break-word;\">"
    "<p dir=\"ltr\" style=\"line-height:1.2;margin-top:0pt;margin-bottom:0pt;\"><span style=\"font-size:11pt;"
    "font-family:Arial,sans-serif;color:#000000;background-color:transparent;\">%1</span></p></td>").arg(QStringLiteral("Name")),
         QStringLiteral("<td style=\"border-left:solid #000000 1pt;border-right:solid #000000 1pt;border-bottom:solid #000000 1pt;"
    "border-top:solid #000000 1pt;vertical-align:top;padding:5pt 5pt 5pt 5pt;overflow:hidden;overflow-wrap:break-word;\">"
    "<p dir=\"ltr\" style=\"line-height:1.2;margin-top:0pt;margin-bottom:0pt;\"><span style=\"font-size:11pt;"
    "font-family:Arial,sans-serif;color:#000000;background-color:transparent;\">%1</span></p></td>").arg(QStringLiteral("Age")),
         QStringLiteral("<td style=\"border-left:solid #000000 1pt;border-right:solid #000000 1pt;border-bottom:solid #000000 1pt;"
    "border-top:solid #000000 1pt;vertical-align:top;padding:5pt 5pt 5pt 5pt;overflow:hidden;overflow-wrap:break-word;\">"
    "<p dir=\"ltr\" style=\"line-height:1.2;margin-top:0pt;margin-bottom:0pt;\"><span style=\"font-size:11pt;"
    "font-family:Arial,sans-serif;color:#000000;background-color:transparent;\">%1</span></p></td>").arg(QStringLiteral("Ann")),
         QStringLiteral("<td style=\"border-left:solid #000000 1pt;border-right:solid #000000 1pt;border-bottom:solid #000000 1pt;"
    "border-top:solid #000000 1pt;vertical-align:top;padding:5pt 5pt 5pt 5pt;overflow:hidden;overflow-wrap:break-word;\">"
    "<p dir=\"ltr\" style=\"line-height:1.2;margin-top:0pt;margin-bottom:0pt;\"><span style=\"font-size:11pt;"
    "font-family:Arial,sans-serif;color:#000000;background-color:transparent;\">%1</span></p></td>").arg(QStringLiteral("42")));

// Each cell of the document's tables as the window shows it: its text, the lines it takes, the
// pixels between its edges and its text, and its borders (width, style, colour) top, left, bottom,
// right.
QString shownCells(RichTextBox &box)
{
    QTextDocument &doc = *box.document();
    doc.documentLayout()->documentSize();
    QStringList cells;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextTable *table = QTextCursor(block).currentTable();
        if (!table)
            continue;
        doc.documentLayout()->blockBoundingRect(block);
        const QTextTableCellFormat cell = table->cellAt(block.position()).format().toTableCellFormat();
        const double padding = cell.hasProperty(QTextFormat::TableCellLeftPadding) ? cell.leftPadding()
                                                                                   : table->format().cellPadding();
        QString shown = QStringLiteral("%1 (%2 lines, %3 px)").arg(block.text()).arg(block.layout()->lineCount()).arg(padding);
        const auto side = [&](QTextFormat::Property width, QTextFormat::Property style, QTextFormat::Property brush) {
            const bool own = cell.hasProperty(width);
            return QStringLiteral(" %1 %2 %3")
                .arg(own ? cell.doubleProperty(width) : table->format().border(), 0, 'f', 1)
                .arg(own ? cell.intProperty(style) : int(table->format().borderStyle()))
                .arg((own ? cell.brushProperty(brush) : table->format().borderBrush()).color().name());
        };
        shown += side(QTextFormat::TableCellTopBorder, QTextFormat::TableCellTopBorderStyle, QTextFormat::TableCellTopBorderBrush);
        shown += side(QTextFormat::TableCellLeftBorder, QTextFormat::TableCellLeftBorderStyle, QTextFormat::TableCellLeftBorderBrush);
        shown += side(QTextFormat::TableCellBottomBorder, QTextFormat::TableCellBottomBorderStyle, QTextFormat::TableCellBottomBorderBrush);
        shown += side(QTextFormat::TableCellRightBorder, QTextFormat::TableCellRightBorderStyle, QTextFormat::TableCellRightBorderBrush);
        cells << shown;
    }
    return cells.join(u'\n');
}
}

// A pasted table keeps in the file the room each cell gives its text and the borders it shows;
// read back it shows so again, and it brings no paragraph of its own.
TEST(PastedFormatsSavedTest, PastedTablesAreSavedAsTheyShow)
{
    const struct Case {
        const char *what;
        QString html;
        const char *gap;   // of each row, as the file states it
        int borderedSides; // the cell sides with a border in the file
    } cases[] = {
        // The padding in centimetres (2 pixels) and in points (7 pixels) is kept as in pixels.
        {"LibreOffice's table", libreOfficeTable, "\\trgaph30", 16},
        {"a browser's table", browserTable, "\\trgaph60", 16},
        // Qt shows none of the borders that Google Docs gives each side of a cell.
        {"Google Docs' table", googleDocsTable, "\\trgaph105", 0},
    };
    RichTextBox box;
    box.resize(500, 400);
    box.show();
    for (const Case &c : cases) {
        for (const char *before : {"", "{\\rtf1 Before.\\par}", "{\\rtf1 Before.\\par After.}"}) {
            for (const auto &[how, insert] : inserts) {
                SCOPED_TRACE(std::string(c.what) + ", " + how + " in " + before);
                box.setTextRTF(before);
                if (box.Text().endsWith(QStringLiteral("After.")))
                    box.setSelStart(int(box.Text().indexOf(QStringLiteral("After."))));
                else
                    box.setSelStart(int(box.Text().size()));
                insert(box, htmlData(c.html));
                const QString rtf = box.TextRTF();
                EXPECT_EQ(rtf.count(QLatin1String(c.gap)), 2) << rtf.toStdString();
                // The paragraphs of the text around the table, and none more.
                EXPECT_EQ(rtf.count(QRegularExpression(QStringLiteral(R"(\\par(?!d))"))), int(box.Text().count(u'.')))
                    << rtf.toStdString();
                EXPECT_EQ(int(rtf.count(QRegularExpression(QStringLiteral(R"(\\clbrdr[tlbr]\\brdr\w+\\brdrw\d+)")))),
                          c.borderedSides) << rtf.toStdString();
                const std::unique_ptr<RichTextBox> saved = reopened(box);
                EXPECT_EQ(shownCells(*saved).toStdString(), shownCells(box).toStdString()) << rtf.toStdString();
                EXPECT_EQ(saved->Text().toStdString(), box.Text().toStdString()) << rtf.toStdString();
                EXPECT_EQ(saved->document()->blockCount(), box.document()->blockCount()) << rtf.toStdString();
            }
        }
    }
}

// The borders and the gap of a row in each form that word processors write them: the cells read
// show them, and a save writes them again.
TEST(PastedFormatsSavedTest, TableBordersAndGapsReadInEachWritersForm)
{
    const struct Case {
        const char *what;
        QByteArray rtf;
        const char *cell; // the first cell: padding, then each side's border top, left, bottom, right
    } cases[] = {
        {"Word", "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\trowd\\trgaph108\\trleft-108\\trbrdrt\\brdrs\\brdrw10 "
                 "\\trbrdrl\\brdrs\\brdrw10 \\clbrdrt\\brdrw10\\brdrs \\clbrdrl\\brdrw10\\brdrs\\brdrcf1 \\clbrdrb"
                 "\\brdrw10\\brdrs \\clbrdrr\\brdrw10\\brdrs \\cellx4680\\pard\\intbl A\\cell\\row}",
         "7.2 | 0.7 3 #000000 | 0.7 3 #ff0000 | 0.7 3 #000000 | 0.7 3 #000000"},
        {"LibreOffice", "{\\rtf1{\\colortbl;\\red0\\green0\\blue0;}\\trowd\\trql\\trleft0\\ltrrow\\trpaddft3\\trpaddt0"
                        "\\trpaddfl3\\trpaddl0\\trgaph30\\clbrdrt\\brdrdb\\brdrw15\\brdrcf1\\clpadfl3\\clpadl30\\clbrdrl"
                        "\\brdrdb\\brdrw15\\brdrcf1\\clbrdrb\\brdrdb\\brdrw15\\brdrcf1\\clbrdrr\\brdrdb\\brdrw15\\brdrcf1"
                        "\\cellx600\\pard\\intbl\\pard\\plain \\intbl\\ltrpar\\s20 Name\\cell\\row\\pard\\par}",
         "2.0 | 1.0 4 #000000 | 1.0 4 #000000 | 1.0 4 #000000 | 1.0 4 #000000"},
        {"AbiWord", "{\\rtf1\\trowd \\itap1\\trgaph36\\trql\\trbrdrt\\brdrs\\brdrw10 \\clvertalt\\clbrdrt\\brdrs\\brdrw10 "
                    "\\clbrdrl\\brdrs\\brdrw10 \\clbrdrb\\brdrs\\brdrw10 \\clbrdrr\\brdrs\\brdrw10 \\cellx4530\\pard\\intbl A"
                    "\\cell\\row}",
         "2.4 | 0.7 3 #000000 | 0.7 3 #000000 | 0.7 3 #000000 | 0.7 3 #000000"},
        {"a row's border after a cell's", "{\\rtf1\\trowd\\clbrdrb\\brdrs\\brdrw10 \\trbrdrh\\brdrdb\\brdrw30 \\cellx4680"
                                          "\\pard\\intbl A\\cell\\row}",
         "2.0 | 0.0 0 | 0.0 0 | 0.7 3 #000000 | 0.0 0"},
        {"a paragraph's border", "{\\rtf1\\pard\\brdrb\\brdrs\\brdrw10 Before\\par\\trowd\\cellx4680\\pard\\intbl A\\cell\\row}",
         "2.0 | 0.0 0 | 0.0 0 | 0.0 0 | 0.0 0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RichTextBox box;
        box.setTextRTF(c.rtf);
        const QTextCursor inCell = box.textRange(box.Text().indexOf(u'A') >= 0 ? box.Text().indexOf(u'A') : box.Text().indexOf(u'N'), 0);
        const QTextTable *table = inCell.currentTable();
        ASSERT_TRUE(table);
        const QTextTableCellFormat cell = table->cellAt(0, 0).format().toTableCellFormat();
        const QTextTableFormat format = table->format();
        QString shown = QString::number(format.cellPadding(), 'f', 1);
        // A side shows the cell's own border, or the table's that its cells share.
        for (const auto &[width, style, brush] :
             {std::tuple{QTextFormat::TableCellTopBorder, QTextFormat::TableCellTopBorderStyle, QTextFormat::TableCellTopBorderBrush},
              std::tuple{QTextFormat::TableCellLeftBorder, QTextFormat::TableCellLeftBorderStyle, QTextFormat::TableCellLeftBorderBrush},
              std::tuple{QTextFormat::TableCellBottomBorder, QTextFormat::TableCellBottomBorderStyle, QTextFormat::TableCellBottomBorderBrush},
              std::tuple{QTextFormat::TableCellRightBorder, QTextFormat::TableCellRightBorderStyle, QTextFormat::TableCellRightBorderBrush}}) {
            if (cell.hasProperty(width) || format.border() == 0) {
                shown += QStringLiteral(" | %1 %2").arg(cell.doubleProperty(width), 0, 'f', 1).arg(cell.intProperty(style));
                if (cell.hasProperty(brush))
                    shown += u' ' + cell.brushProperty(brush).color().name();
            } else {
                shown += QStringLiteral(" | %1 %2 %3").arg(format.border(), 0, 'f', 1).arg(int(format.borderStyle())).arg(format.borderBrush().color().name());
            }
        }
        EXPECT_EQ(shown.toStdString(), c.cell);
        const QString saved = box.TextRTF();
        RichTextBox again;
        again.setTextRTF(saved.toLatin1());
        EXPECT_EQ(again.TextRTF(), saved);
    }
}

namespace {
// The shown sizes in twips of the document's pictures.
std::vector<QSize> pictureSizes(const QTextDocument &doc)
{
    std::vector<QSize> sizes;
    for (const Picture &picture : picturesOf(doc))
        sizes.emplace_back(picture.widthTwips, picture.heightTwips);
    return sizes;
}
}

// A pasted or dropped picture goes in no larger than the room it has, both ways, keeping its
// shape: the text of a page (its width within the paragraph's indents, its height) or of a cell.
TEST(PastedFormatsSavedTest, PicturesFitThePageOrTheirCell)
{
    QImage phone(1080, 2340, QImage::Format_RGB32);
    phone.fill(QColor(30, 90, 160));
    QImage banner(4000, 100, QImage::Format_RGB32);
    banner.fill(Qt::darkGreen);
    const auto imageData = [](const QImage &image) {
        auto *data = new QMimeData;
        data->setImageData(image);
        return data;
    };
    const auto pngData = [](const QImage &image) {
        auto *data = new QMimeData;
        data->setData(QStringLiteral("image/png"), imageBytes(image));
        return data;
    };
    // A web page's or Google Docs' picture copied with its text, in a data address.
    const auto htmlData = [](const QImage &image) {
        auto *data = new QMimeData;
        data->setHtml(QStringLiteral("<meta charset='utf-8'><p>See <img src=\"data:image/png;base64,%1\" width=\"%2\" "
                                     "height=\"%3\"> here.</p>")
                          .arg(QString::fromLatin1(imageBytes(image).toBase64()))
                          .arg(image.width())
                          .arg(image.height()));
        data->setText(QStringLiteral("See  here."));
        return data;
    };
    // A browser's Copy Image: the picture, and an <img> of its address.
    const auto copyImage = [](const QImage &image) {
        auto *data = new QMimeData;
        data->setImageData(image);
        data->setHtml(QStringLiteral("<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\">"
                                     "<img src=\"https://example.org/shot.png\" alt=\"\">"));
        return data;
    };
    const struct Form {
        const char *what;
        std::function<QMimeData *(const QImage &)> data;
    } forms[] = {{"image data", imageData}, {"PNG bytes", pngData}, {"HTML", htmlData}, {"a browser's Copy Image", copyImage}};
    const struct Place {
        const char *what;
        QByteArray rtf;
        int width; // of the text the picture goes in, in twips
    } places[] = {
        {"a paragraph indented as the document's are", "{\\rtf1\\pard\\li50\\ri150\\fi150 Text.\\par}", 9360 - 200 - 150},
        {"a paragraph without indents", "{\\rtf1 Text.\\par}", 9360},
        {"a cell of half a page", "{\\rtf1\\trowd\\trgaph108\\cellx4680\\cellx9360\\pard\\intbl Text.\\cell Two\\cell\\row}",
         4680 - 2 * 108},
    };
    RichTextBox box;
    box.resize(500, 400);
    box.show();
    for (const QImage &image : {phone, banner}) {
        for (const Place &place : places) {
            for (const Form &form : forms) {
                for (const auto &[how, insert] : inserts) {
                    SCOPED_TRACE(std::to_string(image.width()) + " x " + std::to_string(image.height()) + " " + form.what
                                 + " " + how + " into " + place.what);
                    box.setTextRTF(place.rtf);
                    box.setSelStart(int(box.Text().indexOf(QStringLiteral("Text."))) + 5);
                    insert(box, form.data(image));
                    const std::vector<QSize> sizes = pictureSizes(*box.document());
                    ASSERT_EQ(sizes.size(), 1u);
                    const QSize twips = sizes[0];
                    EXPECT_LE(twips.width(), place.width);
                    EXPECT_LE(twips.height(), RtfProperty::pageTextHeightTwips);
                    // It fills the room one way, and keeps its shape.
                    EXPECT_TRUE(twips.width() == place.width || twips.height() == RtfProperty::pageTextHeightTwips)
                        << twips.width() << " x " << twips.height();
                    EXPECT_NEAR(double(twips.width()) / twips.height(), double(image.width()) / image.height(),
                                double(image.width()) / image.height() / 100);
                    EXPECT_EQ(pictureSizes(*reopened(box)->document()), sizes);
                }
            }
        }
    }
}
