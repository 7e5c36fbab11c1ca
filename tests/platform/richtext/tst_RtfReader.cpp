#include "platform/richtext/RtfProperty.h"
#include "platform/richtext/RtfReader.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>

namespace {
// The document's text with one "\n" a paragraph break; line breaks stay U+2028.
QString textOf(const QTextDocument &doc)
{
    return doc.toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

QString readText(const QString &rtf, RtfReader::Result *result = nullptr)
{
    QTextDocument doc;
    const RtfReader::Result r = RtfReader::read(rtf, &doc);
    if (result)
        *result = r;
    return textOf(doc);
}

QTextCharFormat formatAt(const QTextDocument &doc, int position)
{
    QTextCursor cursor(const_cast<QTextDocument *>(&doc));
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

// The format of the first occurrence of a word.
QTextCharFormat formatOf(const QTextDocument &doc, const QString &word)
{
    const int at = int(doc.toRawText().indexOf(word));
    EXPECT_GE(at, 0) << word.toStdString();
    return formatAt(doc, at);
}

QTextBlockFormat blockOf(const QTextDocument &doc, const QString &word)
{
    return doc.findBlock(int(doc.toRawText().indexOf(word))).blockFormat();
}

QString fixture(const char *name)
{
    QFile file(QStringLiteral(ZARNOTE_FIXTURES "/rtf/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromLatin1(file.readAll());
}

QByteArray imageBytes(const char *format)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QTextImageFormat firstImage(const QTextDocument &doc)
{
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                return it.fragment().charFormat().toImageFormat();
        }
    }
    return {};
}
}

TEST(RtfReaderTest, Text)
{
    struct Case {
        const char *rtf;
        const char16_t *text;
    } cases[] = {
        {R"({\rtf1\ansi one\par two\par\par three})", u"one\ntwo\n\nthree"},
        {R"({\rtf1 a\tab b\line c})", u"a\tb\u2028c"},
        {R"({\rtf1 \{braces\} and \\})", u"{braces} and \\"},
        {R"({\rtf1 \emdash\endash\lquote\rquote\ldblquote\rdblquote\bullet})", u"\u2014\u2013\u2018\u2019\u201c\u201d\u2022"},
        {R"({\rtf1 a\~b\-c\_d})", u"a\u00a0b\u00adc\u2011d"},
        // Line ends in the file are no text; a backslash before one is a paragraph break.
        {"{\\rtf1 a\r\nb\nc\\\r\nd}", u"abc\nd"},
        // Code pages: the document's, then the font's.
        {R"({\rtf1\ansi caf\'e9 \'80\'93})", u"caf\u00e9 \u20ac\u201c"},
        {R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e8})", u"\u041f\u0440\u0438"},
        {R"({\rtf1\ansi{\fonttbl{\f0 Times;}{\f1\fcharset161 Greek;}}\f1\'e1\'e2\f0\'e1})", u"\u03b1\u03b2\u00e1"},
        {R"({\rtf1\ansi{\fonttbl{\f1\fcharset128 MS Mincho;}}\f1\'82\'a0\'8a\'bf})", u"\u3042\u6f22"},
        {R"({\rtf1\ansi{\fonttbl{\f1\fcharset134 SimSun;}}\f1\'c4\'e3\'ba\'c3})", u"\u4f60\u597d"},
        // \uN: signed, with \ucN fallback characters skipped, scoped per group.
        {R"({\rtf1 \u8364?\u-3913? end})", u"\u20ac\uf0b7 end"},
        {R"({\rtf1 \uc2\u8364ab c\uc0\u8364 d})", u"\u20ac c\u20acd"},
        {R"({\rtf1 {\uc2 \u8364\'80\'80}x\u8364?y})", u"\u20acx\u20acy"},
        {R"({\rtf1 {\uc5\u8364ab}cd})", u"\u20accd"},
        {R"({\rtf1 \u-10179?\u-8704?})", u"\U0001F600"},
        {R"({\rtf1 \uc0 \u55357\uc1 \u56832\'3f!})", u"\U0001F600!"},
        {R"({\rtf1 \u-10179?x\u-8704?y})", u"\ufffdx\ufffdy"},
        // Tables flatten to tabs and paragraphs; page and section breaks are paragraph breaks.
        {R"({\rtf1 \trowd\cellx100\cellx200 \intbl a\cell b\cell\row \intbl c\cell d\cell\row after})", u"a\tb\nc\td\nafter"},
        {R"({\rtf1 one\page two\par\page three\sect four})", u"one\ntwo\nthree\nfour"},
        // Destinations that hold no body text.
        {R"({\rtf1{\stylesheet{\s0 Normal;}}{\info{\title T}{\author A}}{\*\generator X;}{\header head}{\footer foot}body})", u"body"},
        {R"({\rtf1 see {\field{\*\fldinst HYPERLINK "http://x"}{\fldrslt the link}} here})", u"see the link here"},
        {R"({\rtf1 a{\footnote note}b{\*\unknown{nested} text}c})", u"abc"},
        {R"({\rtf1 {\object\objemb{\*\objclass Paint}{\*\objdata 0102}{\result shown}} end})", u"shown end"},
        {R"({\rtf1 a{\*\blob\bin4 }}{}}b})", u"ab"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(readText(QString::fromLatin1(c.rtf)), QString::fromUtf16(c.text)) << c.rtf;
}

TEST(RtfReaderTest, MalformedInputKeepsWhatCouldBeRead)
{
    struct Case {
        QString rtf;
        QString text;
    } cases[] = {
        {"{\\rtf1 kept} not this", "kept"},
        {"{\\rtf1 one}}} two", "one"},
        {"{\\rtf1 trunc{\\b ated", "truncated"},
        {"{\\rtf1 end\\", "end"},
        {"{\\rtf1 x\\'", "x"},
        {"{\\rtf1 x\\'4", "x"},
        {"{\\rtf1 \\" + QString(33, u'a') + " word}", "word"},
        {"{\\rtf1 \\fs99999999999999999999 big \\li-99999999999999999999 x}", "big x"},
        {"{\\rtf1 a\\bin99999999999 bcd}", "a"},
        {"{\\rtf1 a\\bin-5 b}", "ab"},
        {"{\\rtf1 \\u99999999999? \\u-99999999999?x}", "\ufffd \ufffdx"},
        {"{\\rtf1 {\\pict\\pngblip 89504e47}after}", "after"},
        {"no rtf at all {\\rtf1 late}", "late"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(readText(c.rtf), c.text) << c.rtf.left(80).toStdString();

    // Huge tables and deep nesting are read in bounded memory; groups beyond the depth limit
    // are dropped, what stands around them stays.
    QString fonts = "{\\rtf1{\\fonttbl";
    for (int i = 0; i < 40000; ++i)
        fonts += QStringLiteral("{\\f%1\\fcharset%2 Font %1;}").arg(i).arg(i % 256);
    fonts += "}\\f39999 last font}";
    QTextDocument doc;
    RtfReader::read(fonts, &doc);
    EXPECT_EQ(textOf(doc), "last font");
    EXPECT_EQ(formatOf(doc, "last").fontFamilies().toStringList(), QStringList{"Font 39999"});

    const QString deep = "{\\rtf1 before " + QString(100000, u'{') + "deep" + QString(100000, u'}') + " after}";
    EXPECT_EQ(readText(deep), "before  after");
    const QString unclosed = "{\\rtf1 start" + QString(100000, u'{') + "x";
    EXPECT_EQ(readText(unclosed), "start");
}

TEST(RtfReaderTest, CharacterFormats)
{
    QTextDocument doc;
    RtfReader::read(QStringLiteral(
        R"({\rtf1\ansi\deff1{\fonttbl{\f0\froman Times New Roman;}{\f1\fswiss Arial;}{\f2 \u23435?\u20307?;}})"
        R"({\colortbl;\red255\green0\blue0;\red0\green128\blue0;})"
        R"(plain {\b bold}{\i italic}{\ul under\ulnone no}{\uldb double}{\strike struck})"
        R"({\cf1 red}{\highlight2 marked}{\cb2 shaded}{\f0\fs36 big}{\f2 hanzi}{\super up}{\sub down}{\up6 raised})"
        R"(\b\i\ul\cf1 all\plain reset \b on\b0 off})"),
        &doc);

    EXPECT_EQ(formatOf(doc, "plain").fontFamilies().toStringList(), QStringList{"Arial"});
    EXPECT_EQ(formatOf(doc, "plain").fontPointSize(), 12.0);
    EXPECT_NE(formatOf(doc, "plain").fontWeight(), QFont::Bold);
    EXPECT_EQ(formatOf(doc, "bold").fontWeight(), QFont::Bold);
    EXPECT_TRUE(formatOf(doc, "italic").fontItalic());
    EXPECT_TRUE(formatOf(doc, "under").fontUnderline());
    EXPECT_FALSE(formatOf(doc, "no").fontUnderline());
    EXPECT_TRUE(formatOf(doc, "double").fontUnderline());
    EXPECT_TRUE(formatOf(doc, "struck").fontStrikeOut());
    EXPECT_EQ(formatOf(doc, "red").foreground().color(), QColor(255, 0, 0));
    EXPECT_FALSE(formatOf(doc, "plain").hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_EQ(formatOf(doc, "marked").background().color(), QColor(0, 128, 0));
    EXPECT_EQ(formatOf(doc, "shaded").background().color(), QColor(0, 128, 0));
    EXPECT_EQ(formatOf(doc, "big").fontFamilies().toStringList(), QStringList{"Times New Roman"});
    EXPECT_EQ(formatOf(doc, "big").fontPointSize(), 18.0);
    EXPECT_EQ(formatOf(doc, "hanzi").fontFamilies().toStringList(), QStringList{QString::fromUtf16(u"\u5b8b\u4f53")});
    EXPECT_EQ(formatOf(doc, "up").verticalAlignment(), QTextCharFormat::AlignSuperScript);
    EXPECT_EQ(formatOf(doc, "down").verticalAlignment(), QTextCharFormat::AlignSubScript);
    EXPECT_EQ(formatOf(doc, "raised").verticalAlignment(), QTextCharFormat::AlignSuperScript);
    const QTextCharFormat all = formatOf(doc, "all");
    EXPECT_TRUE(all.fontWeight() == QFont::Bold && all.fontItalic() && all.fontUnderline());
    const QTextCharFormat reset = formatOf(doc, "reset");
    EXPECT_FALSE(reset.fontWeight() == QFont::Bold || reset.fontItalic() || reset.fontUnderline());
    EXPECT_FALSE(reset.hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_EQ(formatOf(doc, "on").fontWeight(), QFont::Bold);
    EXPECT_NE(formatOf(doc, "off").fontWeight(), QFont::Bold);
}

TEST(RtfReaderTest, ParagraphFormatsInTwips)
{
    QTextDocument doc;
    RtfReader::read(QStringLiteral(
        R"({\rtf1 \pard\li1441\ri151\fi-150\qc first\par second\par)"
        R"(\pard\qr right\par\pard\qj\li-20 justified\par{\pard\li700 grouped\par}inherits})"),
        &doc);
    const QTextBlockFormat first = blockOf(doc, "first");
    EXPECT_EQ(first.property(RtfProperty::LeftIndentTwips).toInt(), 1441);
    EXPECT_EQ(first.property(RtfProperty::FirstIndentTwips).toInt(), -150);
    EXPECT_EQ(first.property(RtfProperty::RightIndentTwips).toInt(), 151);
    EXPECT_EQ(first.alignment(), Qt::AlignHCenter);
    EXPECT_DOUBLE_EQ(first.leftMargin(), RtfProperty::twipsToPixels(1441));
    EXPECT_NEAR(first.textIndent(), RtfProperty::twipsToPixels(-150), 1e-9);
    EXPECT_EQ(blockOf(doc, "second").property(RtfProperty::LeftIndentTwips).toInt(), 1441);
    EXPECT_EQ(blockOf(doc, "right").alignment(), Qt::AlignRight);
    EXPECT_EQ(blockOf(doc, "right").property(RtfProperty::LeftIndentTwips).toInt(), 0);
    EXPECT_EQ(blockOf(doc, "justified").alignment(), Qt::AlignJustify);
    EXPECT_EQ(blockOf(doc, "justified").property(RtfProperty::LeftIndentTwips).toInt(), -20);
    EXPECT_EQ(blockOf(doc, "grouped").property(RtfProperty::LeftIndentTwips).toInt(), 700);
    // Paragraph properties end with their group, like character properties.
    EXPECT_EQ(blockOf(doc, "inherits").property(RtfProperty::LeftIndentTwips).toInt(), -20);
}

TEST(RtfReaderTest, PicturesAreKeptOrCounted)
{
    const QByteArray png = imageBytes("PNG");
    const QByteArray jpeg = imageBytes("JPEG");
    const QString rtf = QStringLiteral("{\\rtf1 a{\\*\\shppict{\\pict{\\*\\picprop{\\sp{\\sn n}{\\sv v}}}\\pngblip"
                                       "\\picw4\\pich3\\picwgoal600\\pichgoal450\\picscalex50\\picscaley200\n%1}}"
                                       "{\\nonshppict{\\pict\\wmetafile8 0102}}b"
                                       "{\\pict\\jpegblip %2}c"
                                       "{\\pict\\wmetafile8\\picw10\\pich10 0100}d"
                                       "{\\pict\\pngblip\\bin4 abcd}e"
                                       "{\\shp{\\*\\shpinst x}{\\shprslt y}}f}")
                            .arg(QString::fromLatin1(png.toHex()), QString::fromLatin1(jpeg.toHex()));
    QTextDocument doc;
    const RtfReader::Result result = RtfReader::read(rtf, &doc);
    EXPECT_EQ(textOf(doc), QStringLiteral("a\ufffcb\ufffccdef"));
    // The metafile, the binary picture and the shape cannot be kept; the alternative of a
    // shape picture is no loss.
    EXPECT_EQ(result.lostObjects, 3);

    const QTextImageFormat image = firstImage(doc);
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.property(RtfProperty::ImageData).toByteArray(), png);
    EXPECT_EQ(image.property(RtfProperty::ImageWidthTwips).toInt(), 300);
    EXPECT_EQ(image.property(RtfProperty::ImageHeightTwips).toInt(), 900);
    EXPECT_FALSE(doc.resource(QTextDocument::ImageResource, QUrl(image.name())).isNull());
    EXPECT_EQ(formatAt(doc, 3).toImageFormat().property(RtfProperty::ImageData).toByteArray(), jpeg);
}

// Documents written by LibreOffice 7.4 and AbiWord 3.0 from chapter.html.
TEST(RtfReaderTest, WordProcessorFiles)
{
    for (const char *name : {"libreoffice-chapter.rtf", "abiword-chapter.rtf"}) {
        SCOPED_TRACE(name);
        QTextDocument doc;
        const RtfReader::Result result = RtfReader::read(fixture(name), &doc);
        EXPECT_EQ(result.lostObjects, 0);
        const QString text = textOf(doc);
        EXPECT_TRUE(text.startsWith("The lighthouse keeper wrote every night, in small careful letters, and "
                                    "underlined the storms.\nRed warning and blue calm.\n"));
        for (const char16_t *part : {u"Greek: \u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1 \u03ba\u03cc\u03c3\u03bc\u03b5.",
                                     u"Cyrillic: \u041f\u0440\u0438\u0432\u0435\u0442, \u043c\u0438\u0440.",
                                     u"\u4f60\u597d", u"\U0001F600",
                                     u"Quotes \u201ccurly\u201d and \u2018single\u2019 \u2014 dash \u2013 en dash \u2022 bullet, price 5 \u20ac.",
                                     u"Picture here: \ufffc", u"Cell one\tCell two\nCell three\tCell four\n",
                                     u"struck out and up and down."})
            EXPECT_TRUE(text.contains(QString::fromUtf16(part))) << QString::fromUtf16(part).toStdString();
        EXPECT_FALSE(text.contains(u"Normal") || text.contains(u"Chapter One"));

        EXPECT_EQ(formatOf(doc, "every night").fontWeight(), QFont::Bold);
        EXPECT_NE(formatOf(doc, "wrote").fontWeight(), QFont::Bold);
        EXPECT_TRUE(formatOf(doc, "small careful").fontItalic());
        EXPECT_TRUE(formatOf(doc, "underlined").fontUnderline());
        EXPECT_EQ(formatOf(doc, "lighthouse").fontFamilies().toStringList(), QStringList{"DejaVu Serif"});
        EXPECT_EQ(formatOf(doc, "lighthouse").fontPointSize(), 12.0);
        EXPECT_EQ(formatOf(doc, "Red warning").foreground().color(), QColor(192, 0, 0));
        EXPECT_EQ(formatOf(doc, "blue calm").foreground().color(), QColor(0, 0, 192));
        EXPECT_EQ(formatOf(doc, "Red warning").fontPointSize(), 14.0);
        EXPECT_EQ(blockOf(doc, "Red warning").alignment(), Qt::AlignHCenter);
        EXPECT_EQ(blockOf(doc, "Greek").alignment(), Qt::AlignJustify);
        EXPECT_EQ(blockOf(doc, "Greek").property(RtfProperty::LeftIndentTwips).toInt(), 1440);
        EXPECT_EQ(blockOf(doc, "Greek").property(RtfProperty::FirstIndentTwips).toInt(), -720);
        EXPECT_EQ(blockOf(doc, "Quotes").alignment(), Qt::AlignRight);
        EXPECT_TRUE(formatOf(doc, "struck").fontStrikeOut());
        EXPECT_EQ(formatOf(doc, "up and").verticalAlignment(), QTextCharFormat::AlignSuperScript);
        EXPECT_EQ(formatOf(doc, "down.").verticalAlignment(), QTextCharFormat::AlignSubScript);

        const QTextImageFormat image = firstImage(doc);
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(QImage::fromData(image.property(RtfProperty::ImageData).toByteArray()).size(), QSize(8, 6));
    }
}
