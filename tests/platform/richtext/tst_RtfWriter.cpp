#include "platform/richtext/RtfProperty.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfWriter.h"
#include "tests/support/TestWait.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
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

TEST(RtfWriterTest, WordProcessorFilesSurviveARoundTrip)
{
    QStringList files{QStringLiteral(ZARNOTE_FIXTURES "/rtf/libreoffice-chapter.rtf"),
                      QStringLiteral(ZARNOTE_FIXTURES "/rtf/abiword-chapter.rtf")};
    const QDir peers(QStringLiteral(ZARNOTE_FIXTURES "/rtf-peers"));
    for (const QString &name : peers.entryList({"*.rtf"}))
        files << peers.filePath(name);
    ASSERT_GT(files.size(), 20);
    for (const QString &name : files) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QTextDocument first;
        const int lost = RtfReader::read(file.readAll(), &first).lostObjects;
        QTextDocument second;
        EXPECT_EQ(RtfReader::read(RtfWriter::write(first).toLatin1(), &second).lostObjects, 0) << name.toStdString();
        EXPECT_EQ(describe(second).toStdString(), describe(first).toStdString()) << name.toStdString();
        EXPECT_EQ(lost, name.contains("footnote") ? 2 : 0) << name.toStdString();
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

// LibreOffice and AbiWord take our output: text, links, tables, scripts beyond Windows-1252; in
// AbiWord, text after a highlight has no background.
TEST(RtfWriterTest, ReadByPeers)
{
    QTextDocument doc;
    RtfReader::read(QByteArrayLiteral(
        R"({\rtf1{\colortbl;\red255\green255\blue0;}Read the {\field{\*\fldinst HYPERLINK "https://example.org/"}{\fldrslt project notes}} now.\par)"
        R"(\trowd\cellx2000\cellx4000\intbl Cell one\cell Cell two\cell\row\pard After the table, \u1055\'3f\u1088\'3f\u1080\'3f.\par)"
        R"(\page {\highlight1 lit} plain\par})"),
        &doc);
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
        if (program == "abiword") {
            const QByteArray html = convertWithPeer(program, rtf, "html");
            EXPECT_TRUE(html.contains("background:#ffff00")) << html.toStdString();
            EXPECT_FALSE(html.contains("background:#000000"));
        }
    }
    if (!ran)
        GTEST_SKIP() << "neither LibreOffice nor AbiWord is installed";
}
