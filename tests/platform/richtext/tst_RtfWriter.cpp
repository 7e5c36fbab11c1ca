#include "platform/richtext/RichPlainText.h"
#include "platform/richtext/RichTextHiddenBlocks.h"
#include "platform/richtext/RtfProperty.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfWriter.h"
#include "tests/support/TestWait.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextList>
#include <QTextTable>

namespace {
QString textOf(const QTextDocument &doc)
{
    return doc.toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

// What a round trip must keep of a piece of text, one line a fragment.
QString describe(const QTextDocument &doc)
{
    QString out;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat b = block.blockFormat();
        const QTextTable *table = QTextCursor(block).currentTable();
        const QTextTableCell cell = table ? table->cellAt(block.position()) : QTextTableCell();
        out += QStringLiteral("[li %1 ri %2 fi %3 align %4 h%5 break %6 tabs %7 cell %8,%9]\n")
                   .arg(b.intProperty(RtfProperty::LeftIndentTwips))
                   .arg(b.intProperty(RtfProperty::RightIndentTwips))
                   .arg(b.intProperty(RtfProperty::FirstIndentTwips))
                   .arg(int(b.alignment()))
                   .arg(b.headingLevel())
                   .arg(int(RtfProperty::pageBreakBefore(b)))
                   .arg(b.stringProperty(RtfProperty::TabStops))
                   .arg(cell.isValid() ? cell.row() : -1)
                   .arg(cell.isValid() ? cell.column() : -1);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            out += QStringLiteral("  \"%1\" %2 %3pt b%4 i%5 u%6 s%7 fg%8 bg%9 v%10")
                       .arg(it.fragment().text(), f.fontFamilies().toStringList().value(0, doc.defaultFont().family()))
                       .arg(f.fontPointSize())
                       .arg(f.fontWeight() >= QFont::DemiBold)
                       .arg(f.fontItalic())
                       .arg(f.fontUnderline())
                       .arg(f.fontStrikeOut())
                       .arg(f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color().name() : QString())
                       .arg(f.hasProperty(QTextFormat::BackgroundBrush) ? f.background().color().name() : QString())
                       .arg(int(f.verticalAlignment()));
            if (f.isAnchor())
                out += QStringLiteral(" link %1").arg(f.anchorHref());
            if (f.isImageFormat()) {
                const QTextImageFormat image = f.toImageFormat();
                out += QStringLiteral(" image %1 bytes %2x%3 twips")
                           .arg(image.property(RtfProperty::ImageData).toByteArray().size())
                           .arg(image.intProperty(RtfProperty::ImageWidthTwips))
                           .arg(image.intProperty(RtfProperty::ImageHeightTwips));
            }
            out += u'\n';
        }
    }
    return out;
}

QByteArray pngBytes()
{
    QImage image(5, 4, QImage::Format_RGB32);
    image.fill(Qt::darkMagenta);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray runUnrtf(const QString &rtf, const char *mode)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("doc.rtf"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(rtf.toLatin1());
    file.close();
    QProcess unrtf;
    unrtf.setWorkingDirectory(dir.path());
    unrtf.start("unrtf", {"--nopict", mode, file.fileName()});
    EXPECT_TRUE(unrtf.waitForFinished(TestWait::boundMs));
    EXPECT_EQ(unrtf.exitCode(), 0);
    return unrtf.readAllStandardOutput();
}
}

TEST(RtfWriterTest, OutputForm)
{
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextCharFormat palatino;
    palatino.setFontFamilies({"Palatino"});
    palatino.setFontPointSize(10);
    cursor.insertText(QString::fromUtf16(u"A {b} \\ caf\u00e9 \u20ac \u03b1\U0001F600\t\u00a0x"), palatino);
    QTextCharFormat red = palatino;
    red.setForeground(QColor(255, 0, 0));
    red.setFontWeight(QFont::Bold);
    cursor.insertText("red", red);
    QTextBlockFormat indented;
    indented.setProperty(RtfProperty::LeftIndentTwips, 200);
    indented.setProperty(RtfProperty::RightIndentTwips, 150);
    indented.setProperty(RtfProperty::FirstIndentTwips, -150);
    indented.setAlignment(Qt::AlignHCenter);
    cursor.insertBlock(indented);
    cursor.insertText("last", palatino);

    EXPECT_EQ(RtfWriter::write(doc),
              "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fnil\\fcharset0 Palatino;}}"
              "{\\colortbl;\\red255\\green0\\blue0;}\r\n"
              "\\pard \\fs20 A \\{b\\} \\\\ caf\\u233\\'e9 \\u8364\\'80 \\u945\\'3f\\u-10179\\'3f\\u-8704\\'3f\\tab \\~x\\b\\cf1 red\\par\r\n"
              "\\pard\\li200\\ri150\\fi-150\\qc \\b0\\cf0 last\\par\r\n}");
}

TEST(RtfWriterTest, RoundTripsKeepTextFormatsAndPictures)
{
    const QString png = QString::fromLatin1(pngBytes().toHex());
    const QString cases[] = {
        R"({\rtf1 one\par two\par\par four})",
        R"({\rtf1\ansi{\fonttbl{\f0 Arial;}{\f1 Times New Roman;}}{\colortbl;\red10\green20\blue30;\red200\green0\blue0;})"
        R"(\f1\fs36 big {\b bold {\i both}} {\ul under} {\strike gone} {\cf1 dark}{\highlight2 lit})"
        R"({\super 2}{\sub x} \f0\fs20 small})",
        R"({\rtf1 \pard\li1441\ri151\fi-721\qj justified\par\pard\qr right\par\pard\qc\li-30 centre})",
        R"({\rtf1\uc1 Caf\'e9 \u8220?quoted\u8221? \u922?\u945?\u955?\u951? \u1055?\u1088?\u1080? )"
        R"(\u20320?\u22909? \u-10179?\u-8704? tab\tab line\line nb\~sp soft\-hy non\_br \{\}\\})",
        "{\\rtf1 before{\\pict\\pngblip\\picwgoal750\\pichgoal600 " + png + "}after}",
        "{\\rtf1 twice{\\pict\\pngblip " + png + "}{\\pict\\pngblip " + png + "}end}",
        "{\\rtf1 \\par}",
        "{\\rtf1 }",
        R"({\rtf1 a {\field{\*\fldinst HYPERLINK "https://x.org/?q=\{1\}&r=\\" }{\fldrslt {\b bold} link}}{\highlight1 lit} end})",
        R"({\rtf1\pagebb{\stylesheet{\s1 heading 1;}}\s1 Title\par\pard\tqr\tldot\tx5000\tb20 a\tab b\par\page\pard\outlinelevel2 next\par})",
        R"({\rtf1 \trowd\cellx1000\cellx3000\pard\intbl a\cell b\par\qc c\cell\row\trowd\cellx1000\cellx3000\intbl\cell d\cell\row\pard after})",
        R"({\rtf1 \trowd\cellx100\intbl x\cell\row})",
        // The footnote of a table that ends the text follows it as the text after a table does.
        R"({\rtf1 \trowd\cellx1000\intbl a{\super\chftn}{\*\footnote\par\pard\plain{\super\chftn} Note.\par}\cell\row})",
        // Page breaks before a table, before a later row and in a cell; a table that begins the
        // text has none before it.
        R"({\rtf1 before\par\page\trowd\cellx1000\intbl a\cell\row\page\trowd\cellx1000\intbl b\par\pagebb c\cell\row\pard after\par})",
        R"({\rtf1 \trowd\cellx1000\pard\intbl\pagebb a\cell\row\pard after\par})",
        R"({\rtf1 \pard\tldot\tx1000\tlhyph\tx2000\tlul\tx3000\tlth\tx4000\tleq\tx5000\tqc\tlmdot\tx6000 a\tab b\par})",
    };
    for (const QString &rtf : cases) {
        QTextDocument first;
        RtfReader::read(rtf.toLatin1(), &first);
        const QString written = RtfWriter::write(first);
        QTextDocument second;
        RtfReader::read(written.toLatin1(), &second);
        EXPECT_EQ(describe(second).toStdString(), describe(first).toStdString()) << rtf.toStdString() << "\n"
                                                                                 << written.toStdString();
        EXPECT_TRUE(std::all_of(written.begin(), written.end(), [](QChar c) { return c.unicode() < 0x80; }));
    }
}

namespace {
// The root frame as it shows: "RxC" for a table, a paragraph's text in quotes; the empty blocks
// beside a table that show nothing are left out.
QString outline(const QTextDocument &doc)
{
    QStringList parts;
    for (auto it = doc.rootFrame()->begin(); !it.atEnd(); ++it) {
        const QTextBlock block = it.currentBlock();
        if (const auto *table = qobject_cast<const QTextTable *>(it.currentFrame()))
            parts << QStringLiteral("%1x%2").arg(table->rows()).arg(table->columns());
        else if (!RichTextHiddenBlocks::isHidden(block))
            parts << u'"' + block.text() + u'"';
    }
    return parts.join(u' ');
}
}

// Rows that follow rows are one table to every reader: two tables are kept apart by the paragraph
// between them, also where it is no more than the mark of the second (as a paste of two tables
// makes it, which the box shows as a line) or has lost its text but kept its format.
TEST(RtfWriterTest, TablesStayApart)
{
    const QString name = QStringLiteral("<table><tr><td>Name</td></tr></table>");
    const QString ann = QStringLiteral("<table><tr><td>Ann</td><td>42</td></tr></table>");
    struct Case {
        QString html;
        const char *shown;
        const char *saved;
    } cases[] = {
        {name + ann, R"(1x1 1x2)", R"(1x1 "" 1x2)"},
        {name + QStringLiteral("<p>between</p>") + ann, R"(1x1 "between" 1x2)", R"(1x1 "between" 1x2)"},
        {QStringLiteral("<p>before</p>") + name, R"("before" 1x1)", R"("before" 1x1)"},
        {name + QStringLiteral("<p>after</p>"), R"(1x1 "after")", R"(1x1 "after")"},
        // A rule shows the empty line it stands on before a table.
        {QStringLiteral("<p>a</p><hr>") + name, R"("a" "" 1x1)", R"("a" "" 1x1)"},
    };
    for (const Case &c : cases) {
        QTextDocument doc;
        doc.setHtml(c.html);
        EXPECT_EQ(outline(doc).toStdString(), c.shown) << c.html.toStdString();
        const QString written = RtfWriter::write(doc);
        QTextDocument read;
        RtfReader::read(written.toLatin1(), &read);
        EXPECT_EQ(outline(read).toStdString(), c.saved) << written.toStdString();
        EXPECT_EQ(RtfWriter::write(read), written);
    }

    // The one paragraph between two tables reads back as a line between them, with its text and
    // its format; an empty one after the block Qt keeps right after the first table.
    for (const char *between : {"", "x"}) {
        QTextDocument doc;
        doc.setHtml(name + ann);
        QTextCursor cursor(doc.findBlockByNumber(2));
        cursor.insertText(between);
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignHCenter);
        cursor.mergeBlockFormat(centred);
        const QString written = RtfWriter::write(doc);
        QTextDocument read;
        RtfReader::read(written.toLatin1(), &read);
        const int kept = *between ? 0 : 1;
        EXPECT_EQ(RichPlainText::of(read, read.toRawText()).toStdString(), "Name\n" + std::string(between) + "\nAnn\t42");
        EXPECT_EQ(read.blockCount(), doc.blockCount() + kept);
        EXPECT_EQ(read.findBlockByNumber(2 + kept).blockFormat().alignment(), Qt::AlignHCenter);
        EXPECT_EQ(RtfWriter::write(read), written);
    }
}

// A row's gap is saved as the file states it, and a file's table that states none is saved with
// none, however often it is opened and saved again.
TEST(RtfWriterTest, ARowKeepsTheGapItsFileStates)
{
    const struct Case {
        const char *what;
        const char *row;
        const char *saved;
    } cases[] = {
        {"no gap", "\\trowd\\cellx3000", "\\trowd\\cellx3000"},
        {"a gap of none", "\\trowd\\trgaph0\\cellx3000", "\\trowd\\trgaph0\\cellx3000"},
        {"Word's gap", "\\trowd\\trgaph108\\cellx3000", "\\trowd\\trgaph108\\cellx3000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTextDocument first;
        RtfReader::read(QByteArray("{\\rtf1 ") + c.row + "\\pard\\intbl A\\cell\\row\\pard\\par}", &first);
        const QString written = RtfWriter::write(first);
        EXPECT_TRUE(written.contains(QLatin1String(c.saved))) << written.toStdString();
        QTextDocument second;
        RtfReader::read(written.toLatin1(), &second);
        EXPECT_EQ(RtfWriter::write(second), written);
    }
}

// A page break before a table stands before its first row, or in its first paragraph when the
// table begins the text; also where the break is on the empty mark before the table, which
// shows nothing once the paragraph's text went.
TEST(RtfWriterTest, PageBreaksBeforeTables)
{
    const QString table = QStringLiteral("<table><tr><td>cell</td></tr></table>");
    for (const bool first : {false, true}) {
        QTextDocument doc;
        doc.setHtml((first ? QString() : QStringLiteral("<p>End</p>")) + QStringLiteral("<p>gone</p>") + table);
        QTextCursor gone = doc.find(QStringLiteral("gone"));
        QTextBlockFormat format = gone.blockFormat();
        RtfProperty::setPageBreakBefore(format, true);
        gone.setBlockFormat(format);
        gone.removeSelectedText();
        const QString written = RtfWriter::write(doc);
        EXPECT_TRUE(written.contains(first ? "\\intbl\\pagebb " : "\\page\r\n\\trowd")) << written.toStdString();
        QTextDocument read;
        RtfReader::read(written.toLatin1(), &read);
        EXPECT_TRUE(RtfProperty::pageBreakBefore(read.find(QStringLiteral("cell")).blockFormat())) << written.toStdString();
    }
}

TEST(RtfWriterTest, WordProcessorFilesSurviveARoundTrip)
{
    QStringList files{QStringLiteral(ZARNOTE_FIXTURES "/rtf/libreoffice-chapter.rtf"),
                      QStringLiteral(ZARNOTE_FIXTURES "/rtf/abiword-chapter.rtf")};
    const QDir peers(QStringLiteral(ZARNOTE_FIXTURES "/rtf-peers"));
    for (const QString &name : peers.entryList({"*.rtf"}))
        files << peers.filePath(name);
    ASSERT_GT(files.size(), 20);
    // Footnotes, and the page headers and footers that LibreOffice and AbiWord wrote.
    const QMap<QString, int> lostIn = {{"libreoffice-footnote.rtf", 3}, {"abiword-footnote.rtf", 3},
                                       {"pandoc-footnote.rtf", 2}, {"libreoffice-header.rtf", 2},
                                       {"abiword-header.rtf", 2}};
    for (const QString &name : files) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QTextDocument first;
        const int lost = RtfReader::read(file.readAll(), &first).lostObjects;
        QTextDocument second;
        EXPECT_EQ(RtfReader::read(RtfWriter::write(first).toLatin1(), &second).lostObjects, 0) << name.toStdString();
        EXPECT_EQ(describe(second).toStdString(), describe(first).toStdString()) << name.toStdString();
        EXPECT_EQ(lost, lostIn.value(QFileInfo(name).fileName())) << name.toStdString();
    }
}

// Highlight ends with its group, never with \highlight0 (AbiWord paints black on black there).
TEST(RtfWriterTest, HighlightEndsWithItsGroup)
{
    QTextDocument doc;
    RtfReader::read(QByteArrayLiteral(R"({\rtf1{\colortbl;\red255\green255\blue0;}{\b bold {\highlight1 lit}} plain})"), &doc);
    const QString written = RtfWriter::write(doc);
    EXPECT_TRUE(written.contains("{\\highlight1 lit}")) << written.toStdString();
    EXPECT_FALSE(written.contains("highlight0"));
}

// Super- and subscripts end with their group, never with \nosupersub (AbiWord keeps the text
// after it raised).
TEST(RtfWriterTest, SuperAndSubscriptsEndWithTheirGroup)
{
    QTextDocument doc;
    RtfReader::read(QByteArrayLiteral(R"({\rtf1 note{\super 1} then H{\sub 2}O and {\b bold{\super 2}} after})"), &doc);
    const QString written = RtfWriter::write(doc);
    for (const char *group : {"{\\super 1}", "{\\sub 2}", "{\\super 2}"})
        EXPECT_TRUE(written.contains(QLatin1String(group))) << group << "\n" << written.toStdString();
    EXPECT_FALSE(written.contains("nosupersub"));
}

// A picture that came from elsewhere than our reader (pasted, inserted) goes out as PNG.
TEST(RtfWriterTest, PictureWithoutOriginalBytes)
{
    QTextDocument doc;
    QImage image(6, 2, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    doc.addResource(QTextDocument::ImageResource, QUrl("pasted.png"), image);
    QTextCursor cursor(&doc);
    QTextImageFormat format;
    format.setName("pasted.png");
    cursor.insertImage(format);

    QTextDocument read;
    EXPECT_EQ(RtfReader::read(RtfWriter::write(doc).toLatin1(), &read).lostObjects, 0);
    const QTextImageFormat back = read.begin().begin().fragment().charFormat().toImageFormat();
    EXPECT_EQ(QImage::fromData(back.property(RtfProperty::ImageData).toByteArray()).size(), QSize(6, 2));
    EXPECT_EQ(back.intProperty(RtfProperty::ImageWidthTwips), RtfProperty::pixelsToTwips(6));
}

// An independent reader takes our output: unrtf's text output (Latin-1, one line a paragraph)
// and, for the other scripts, its HTML output.
TEST(RtfWriterTest, ReadByUnrtf)
{
    QTextDocument latin;
    RtfReader::read(QByteArrayLiteral(R"({\rtf1{\fonttbl{\f0 Arial;}}\f0 The keeper wrote {\b every} night, )"
                                   R"({\i caf\'e9s} and {\cf1 \{braces\}} \\ here.\par Second paragraph: )"
                                   R"(na\'efve \'bfs\'ed?\par Third.})"),
                    &latin);
    const QByteArray text = runUnrtf(RtfWriter::write(latin), "--text");
    const qsizetype body = text.indexOf("-----------------\n");
    ASSERT_GE(body, 0) << text.toStdString();
    EXPECT_EQ(QString::fromLatin1(text.mid(body + 18)).trimmed(), textOf(latin));

    QTextDocument scripts;
    const QString words = QString::fromUtf16(u"\u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1 \u041f\u0440\u0438\u0432\u0435\u0442 "
                                             u"\u4f60\u597d\u4e16\u754c \U0001F600 \u20ac \u201cq\u201d");
    QTextCursor(&scripts).insertText(words);
    QTextDocument html;
    html.setHtml(QString::fromUtf8(runUnrtf(RtfWriter::write(scripts), "--html")));
    EXPECT_EQ(html.toPlainText().trimmed(), words);
}

namespace {
// Converts our output with a peer word processor and gives what it wrote; empty and skipped
// where the peer is not installed.
QByteArray convertWithPeer(const QString &program, const QString &rtf, const QString &format)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("ours.rtf");
    QFile file(source);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(rtf.toLatin1());
    file.close();
    QProcess peer;
    peer.setWorkingDirectory(dir.path());
    const QString target = dir.filePath("ours." + format);
    if (program == "soffice")
        peer.start(program, {"-env:UserInstallation=file://" + dir.filePath("profile"), "--headless",
                             "--convert-to", format, "--outdir", dir.path(), source});
    else
        peer.start(program, {"--to=" + format, "-o", target, source});
    EXPECT_TRUE(peer.waitForFinished(TestWait::boundMs)) << program.toStdString();
    QFile out(target);
    EXPECT_TRUE(out.open(QIODevice::ReadOnly)) << program.toStdString() << peer.readAllStandardError().toStdString();
    return out.readAll();
}
}

// LibreOffice and AbiWord take our output: text, links, tables, list numbers, scripts beyond
// Windows-1252; in AbiWord, text after a highlight has no background.
TEST(RtfWriterTest, ReadByPeers)
{
    QTextDocument doc;
    RtfReader::read(QByteArrayLiteral(
        R"({\rtf1{\colortbl;\red255\green255\blue0;}Read the {\field{\*\fldinst HYPERLINK "https://example.org/"}{\fldrslt project notes}} now.\par)"
        R"(\trowd\cellx2000\cellx4000\intbl Cell one\cell Cell two\cell\row\pard After the table, \u1055\'3f\u1088\'3f\u1080\'3f.\par)"
        R"(\page {\highlight1 lit} plain\par})"),
        &doc);
    QTextCursor end(&doc);
    end.movePosition(QTextCursor::End);
    end.insertHtml("<ol><li>First step</li><li>Second step</li></ol>");
    const QString rtf = RtfWriter::write(doc);
    bool ran = false;
    for (const QString program : {"soffice", "abiword"}) {
        if (QStandardPaths::findExecutable(program).isEmpty())
            continue;
        ran = true;
        SCOPED_TRACE(program.toStdString());
        const QString text = QString::fromUtf8(convertWithPeer(program, rtf, "txt"));
        for (const char16_t *part : {u"Read the project notes now.", u"Cell one", u"Cell two",
                                     u"After the table, \u041f\u0440\u0438.", u"lit plain"})
            EXPECT_TRUE(text.contains(QString::fromUtf16(part))) << text.toStdString();
        EXPECT_TRUE(text.contains(QRegularExpression("1\\.\\s+First step\\s+2\\.\\s+Second step"))) << text.toStdString();
        if (program == "abiword") {
            const QByteArray html = convertWithPeer(program, rtf, "html");
            EXPECT_TRUE(html.contains("background:#ffff00")) << html.toStdString();
            EXPECT_FALSE(html.contains("background:#000000"));
        }
    }
    if (!ran)
        GTEST_SKIP() << "neither LibreOffice nor AbiWord is installed";
}

namespace {
// Each paragraph by its text and, in steps of the window's list indent, its left and first-line
// indents and tab stops.
QString stepsOf(const QTextDocument &doc)
{
    const int step = RtfProperty::pixelsToTwips(doc.indentWidth());
    QStringList paragraphs;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat f = block.blockFormat();
        QStringList tabs;
        for (const RtfProperty::TabStop &stop : RtfProperty::tabStops(f))
            tabs << QString::number(double(stop.twips) / step);
        paragraphs << QStringLiteral("%1 [%2 %3 %4]")
                          .arg(block.text())
                          .arg(double(RtfProperty::leftIndent(f)) / step)
                          .arg(double(RtfProperty::firstIndent(f)) / step)
                          .arg(tabs.join(u' '));
    }
    return paragraphs.join(u'|');
}
}

// A pasted list is saved as the bullets and numbers the window shows, each before its item's
// text after a tab, a step before the item's indent: read back, it shows them as text, as the
// lists of files show, and a second save writes the same file.
TEST(RtfWriterTest, PastedListsKeepTheirNumbersAndIndents)
{
    // Made by hand, as no paste makes them: circles, an empty item, squares, and an item taken
    // out of its list, which keeps its place as an indent of its own.
    QTextDocument made;
    QTextCursor cursor(&made);
    cursor.createList(QTextListFormat::ListCircle);
    cursor.insertText("a");
    cursor.insertBlock();
    cursor.insertBlock();
    cursor.insertText("c");
    cursor.insertBlock(QTextBlockFormat());
    cursor.createList(QTextListFormat::ListSquare);
    cursor.insertText("d");
    made.findBlockByNumber(2).textList()->remove(made.findBlockByNumber(2));
    struct Case {
        const char *what;
        const char *html;
        const char16_t *saved;
    } cases[] = {
        {"numbers", "<ol><li>a</li><li>b</li></ol><p>after</p>", u"1.\ta [1 -1 1]|2.\tb [1 -1 1]|after [0 0 ]"},
        {"nested bullets", "<ul><li>a<ul><li>b<ul><li>c</li></ul></li></ul></li><li>d</li></ul>",
         u"\u2022\ta [1 -1 1]|\u2022\tb [2 -1 2]|\u2022\tc [3 -1 3]|\u2022\td [1 -1 1]"},
        {"a list going on after a nested one", "<ol><li>a<ol type='a'><li>b</li><li>c</li></ol></li><li>d</li></ol>",
         u"1.\ta [1 -1 1]|a.\tb [2 -1 2]|b.\tc [2 -1 2]|2.\td [1 -1 1]"},
        {"roman and letters, lists side by side",
         "<ol type='I'><li>a</li><li>b</li><li>c</li><li>d</li></ol><ol type='i'><li>e</li><li>f</li></ol><ol type='A'><li>g</li></ol>",
         u"I.\ta [1 -1 1]|II.\tb [1 -1 1]|III.\tc [1 -1 1]|IV.\td [1 -1 1]|i.\te [1 -1 1]|ii.\tf [1 -1 1]|A.\tg [1 -1 1]"},
        {"formats and a link", "<ol><li><b>bold</b> and <a href='https://x.org/'>link</a></li></ol>",
         u"1.\tbold and link [1 -1 1]"},
        {"an item of its own format", "<ol style='font-family:Courier; color:#ff0000; background:#ffff00'>"
                                      "<li><span style='font-family:Arial; color:#0000ff'>blue</span></li></ol>",
         u"1.\tblue [1 -1 1]"},
        {"a list in a cell", "<table><tr><td><ol><li>in</li><li>cell</li></ol></td></tr></table>",
         u" [0 0 ]|1.\tin [1 -1 1]|2.\tcell [1 -1 1]| [0 0 ]"},
        {"made by hand", nullptr, u"\u25e6\ta [1 -1 1]|\u25e6\t [1 -1 1]|c [1 0 ]|\u25aa\td [1 -1 1]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTextDocument pasted;
        pasted.setHtml(QString::fromLatin1(c.html));
        const QString written = RtfWriter::write(c.html ? pasted : made);
        QTextDocument read;
        RtfReader::read(written.toLatin1(), &read);
        EXPECT_EQ(stepsOf(read).toStdString(), QString::fromUtf16(c.saved).toStdString()) << written.toStdString();
        EXPECT_EQ(RtfWriter::write(read).toStdString(), written.toStdString());
    }

    // The marker takes the item's own format, not that of a link it begins with.
    QTextDocument linked;
    linked.setHtml("<ol><li><a href='https://x.org/'><b>link</b></a> after</li></ol>");
    const QString withLink = RtfWriter::write(linked);
    EXPECT_TRUE(withLink.contains("1.\\tab {\\field{\\*\\fldinst HYPERLINK")) << withLink.toStdString();

    // A list numbered from elsewhere than one is saved as the window numbers it.
    QTextDocument started;
    started.setHtml("<ol start='3'><li>a</li><li>b</li></ol>");
    QTextDocument read;
    RtfReader::read(RtfWriter::write(started).toLatin1(), &read);
    const QTextList *list = started.begin().textList();
    ASSERT_TRUE(list);
    EXPECT_EQ(read.toPlainText().toStdString(),
              (list->itemText(started.begin()) + "\ta\n" + list->itemText(started.begin().next()) + "\tb").toStdString());

    // Another reader shows the numbers and bullets too.
    QTextDocument nested;
    nested.setHtml("<ol><li>first<ul><li>inner</li></ul></li><li>second</li></ol>");
    QTextDocument html;
    html.setHtml(QString::fromUtf8(runUnrtf(RtfWriter::write(nested), "--html")));
    EXPECT_EQ(html.toPlainText().simplified().toStdString(), QString::fromUtf16(u"1. first \u2022 inner 2. second").toStdString());
}
