/*
 * Tests for RtfReader, which reads RTF bytes into a QTextDocument and returns a Result that counts
 * what it could not keep (lostObjects) and the kinds of it (lostKinds). Most cases read a string
 * or a file into a fresh document and then check it in one of three ways: its text through textOf,
 * the character or block format at a word through formatOf and blockOf, or its first picture
 * through firstImage. Several cases also write the document with RtfWriter and read it back, to
 * check that a save keeps what was read. Files come from the rtf and rtf-peers folders under
 * ZARNOTE_FIXTURES.
 */
#include "platform/richtext/RichPlainText.h"
#include "platform/richtext/RtfProperty.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfWriter.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextTable>

// Failures show the text.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {
// The document's text with one "\n" a paragraph break; line breaks stay U+2028. A table row
// shows as "[a|b]", with "\n" between the paragraphs of a cell.
QString textOf(const QTextDocument &doc)
{
    // The root frame's iterator steps over its blocks and its direct child frames in order, so a
    // table shows up here as a single frame, never as the blocks inside it.
    QStringList paragraphs;
    for (auto it = doc.rootFrame()->begin(); !it.atEnd(); ++it) {
        // A table adds one entry per row, built from its cells, and the iterator then moves on
        // past the whole frame. This is how "[a|b]\n[c|d]" comes out of a table of two rows and
        // two columns.
        if (const auto *table = qobject_cast<const QTextTable *>(it.currentFrame())) {
            for (int r = 0; r < table->rows(); ++r) {
                QStringList cells;
                for (int c = 0; c < table->columns(); ++c) {
                    const QTextTableCell cell = table->cellAt(r, c);
                    QStringList lines;
                    // The walk over a cell's blocks stops at the cell's last block. Without that
                    // stop it would carry on into the next cell's blocks and on through the rest
                    // of the document.
                    const QTextBlock last = cell.lastCursorPosition().block();
                    // A cell holding the paragraphs "b" and "c" gives the lines "b" and "c". They
                    // are later joined into "b\nc", as the expected text "[a|b\nc]" shows.
                    for (QTextBlock b = cell.firstCursorPosition().block(); b.isValid(); b = b.next()) {
                        lines << b.text();
                        if (b == last)
                            break;
                    }
                    // Within a cell the paragraphs are joined by "\n". Cells are then joined by
                    // '|' and the row is wrapped in brackets.
                    cells << lines.join(u'\n');
                }
                // Each row counts as one paragraph of the result, so rows are kept apart by "\n"
                // just as paragraphs are.
                paragraphs << u'[' + cells.join(u'|') + u']';
            }
        } else if (it.currentBlock().isValid()
                   && !(it.currentBlock().length() == 1 && it.currentFrame() == nullptr
                        && doc.characterAt(it.currentBlock().position()) == QChar(0xfdd0))) {
            // The skip condition above drops only an empty, frameless block whose single character
            // is U+FDD0. Every other block adds a line, even an empty one, which is how
            // "one\par\par" becomes "one\n".
            paragraphs << it.currentBlock().text();
        }
    }
    // Joining by "\n" adds nothing after the last entry. So the trailing "\n" seen after a table
    // at the end of a document comes from the empty block that follows the table.
    return paragraphs.join(u'\n');
}

// readText lets a test check only the text, with the Result handed back if it asks for it.
QString readText(const QString &rtf, RtfReader::Result *result = nullptr)
{
    QTextDocument doc;
    // toLatin1 turns each character up to U+00FF into exactly one byte. This is how the raw 8-bit
    // cases, such as "caf\xe9", reach the reader as the bytes they stand for.
    const RtfReader::Result r = RtfReader::read(rtf.toLatin1(), &doc);
    // The Result is copied out only when a pointer is given, so callers that pass nothing do not
    // need a Result of their own.
    if (result)
        *result = r;
    // The document lives only inside this call, so only its text can be checked afterwards.
    return textOf(doc);
}

// formatAt returns the character format of the character at a document position.
QTextCharFormat formatAt(const QTextDocument &doc, int position)
{
    // QTextCursor takes a non-const document, so the const is cast away here. The cursor only
    // reads the document.
    QTextCursor cursor(const_cast<QTextDocument *>(&doc));
    // A cursor's charFormat is the format of the character just before it. Placing the cursor at
    // position + 1 therefore gives the format of the character at position itself. For example,
    // position 3 yields the format of the fourth character.
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

// The format of the first occurrence of a word.
QTextCharFormat formatOf(const QTextDocument &doc, const QString &word)
{
    // The word is looked up in the raw text, whose positions are the document's own. Only the
    // first occurrence of the word counts.
    const int at = int(doc.toRawText().indexOf(word));
    // A word that is not found fails here. Without this check, formatAt would quietly read
    // position 0 instead.
    EXPECT_GE(at, 0) << word.toStdString();
    return formatAt(doc, at);
}

QTextBlockFormat blockOf(const QTextDocument &doc, const QString &word)
{
    // blockOf gives the block format of the paragraph that holds the first occurrence of the word.
    return doc.findBlock(int(doc.toRawText().indexOf(word))).blockFormat();
}

QByteArray fixture(const char *name)
{
    // fixture reads the named file from the rtf folder under ZARNOTE_FIXTURES.
    QFile file(QStringLiteral(ZARNOTE_FIXTURES "/rtf/") + QLatin1String(name));
    // If the file cannot be opened, the test fails with its name, and readAll then returns empty
    // bytes.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// imageBytes encodes a 4×3 image in the given format. Tests compare these exact bytes with what
// the reader keeps, so they check that the picture's data is kept unchanged.
QByteArray imageBytes(const char *format)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format name decides the encoder, such as PNG or JPEG. A JPEG's bytes need not decode
    // back to the same pixels, which is why tests compare bytes rather than images.
    image.save(&buffer, format);
    return bytes;
}

// firstImage scans every block in document order, cells included, and returns the format of the
// first fragment whose format is an image format.
QTextImageFormat firstImage(const QTextDocument &doc)
{
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            // Each picture is its own fragment with an image char format, so checking fragments is
            // enough to find it.
            if (it.fragment().charFormat().isImageFormat())
                return it.fragment().charFormat().toImageFormat();
        }
    }
    // When no picture is found, a default format is returned. Its isValid() is false, and tests
    // check that before reading its properties.
    return {};
}
}

// peerFixture is declared here because several tests above its definition read files from the
// rtf-peers folder.
QByteArray peerFixture(const QString &name);

TEST(RtfReaderTest, Text)
{
    // Each case pairs an RTF source with the text textOf must give, paragraphs separated by "\n".
    struct Case {
        // The source goes through fromLatin1, so raw bytes above 0x7f in it stand for the matching
        // Latin-1 characters.
        const char *rtf;
        // The expected text is UTF-16, so cases can name characters outside Latin-1 and pairs such
        // as U+1F600.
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
        // A brace ends a half pair: what follows may belong to another destination.
        {R"({\rtf1 {\u-10179?}\u-8704?})", u"\ufffd\ufffd"},
        {R"({\rtf1 x\u-10179?{\footnote a\u-8704?}})", u"x\ufffd\na\ufffd"},
        {R"({\rtf1 x{\footnote a\u-10179?}y})", u"xy\na\ufffd"},
        {R"({\rtf1 \trowd\cellx100\cellx200 \intbl a\cell b\cell\row \intbl c\cell d\cell\row\pard after})", u"[a|b]\n[c|d]\nafter"},
        // Page and section breaks are paragraph breaks; a final \par begins no paragraph.
        {R"({\rtf1 one\page two\par\page three\sect four})", u"one\ntwo\nthree\nfour"},
        // Destinations that hold no body text.
        {R"({\rtf1{\stylesheet{\s0 Normal;}}{\info{\title T}{\author A}}{\*\generator X;}{\header head}{\footer foot}body})", u"body"},
        {R"({\rtf1 see {\field{\*\fldinst HYPERLINK "http://x"}{\fldrslt the link}} here})", u"see the link here"},
        {R"({\rtf1 one\par two\par})", u"one\ntwo"},
        {R"({\rtf1 one\par\par})", u"one\n"},
        // Field results, also marked \* (AbiWord); footnotes keep their anchor and follow the body.
        {R"({\rtf1 Read the {\field{\*\fldinst HYPERLINK "x"}{\*\fldrslt project notes}} now})", u"Read the project notes now"},
        {R"({\rtf1 a{\footnote note}b{\*\unknown{nested} text}c})", u"abc\nnote"},
        {R"({\rtf1 word{\super\chftn}{\*\footnote{\super\chftn} First.\par Two.} and{\super\chftn}{\footnote\chftn\~Second.}\par})",
         u"word1 and2\n1 First.\nTwo.\n2\u00a0Second."},
        // List numbers as the file shows them; a blank one (a heading's) adds nothing.
        {R"({\rtf1 {\listtext\pard\plain \tab}Heading\par{\listtext 1.\tab}Item\par{\*\pn\pnlvlblt{\pntxtb\'b7}}{\pntext\'b7\tab}Old})",
         u"Heading\n1.\tItem\n\u00b7\tOld"},
        // A blank list text with a numbering rule (AbiWord): the rule's number, counted on while
        // list items follow and begun again after other text; a shown number is not doubled.
        {R"({\rtf1 {\listtext \tab}{\*\pn\pnlvlbody\pndec\pnstart3{\pntxta .}}a\par{\listtext \tab}{\*\pn\pnlvlbody\pndec\pnstart3{\pntxta .}}b\par )"
         R"(Other\par{\listtext \tab}{\*\pn\pnlvlbody\pndec\pnstart3{\pntxta .}}c\par{\listtext 9.\tab}{\*\pn\pndec{\pntxta .}}d})",
         u"3.\ta\n4.\tb\nOther\n3.\tc\n9.\td"},
        // AbiWord's list items held whole in their list text, each ended by the \par there.
        {R"({\rtf1 {\listtext\pard\fi-431\li720\bullet\tab Apples\par}{\listtext\pard\bullet\tab Bread\par})"
         R"({\listtext\pard\tab Cheese\par}End of the list.})",
         u"\u2022\tApples\n\u2022\tBread\n\tCheese\nEnd of the list."},
        {R"({\rtf1 {\listtext{\b 1.}\tab{\i Item\par}}{\*\pn\pndec}Next})", u"1.\tItem\nNext"},
        {R"({\rtf1 {\listtext \tab}{\*\pn\pnucrm{\pntxtb (}{\pntxta )}}a\par{\listtext \tab}{\*\pn\pnucrm{\pntxtb (}{\pntxta )}}b\par )"
         R"({\listtext \tab}{\*\pn\pnlcltr\pnstart27}c\par{\listtext \tab}{\*\pn\pnlvlblt{\pntxtb\'b7}}d})",
         u"(I)\ta\n(II)\tb\naa\tc\nd"},
        // Raw 8-bit text, by the document's code page or the font's.
        {"{\\rtf1\\ansi\\ansicpg1251 \xcf\xf0\xe8 \\'cf}", u"\u041f\u0440\u0438 \u041f"},
        {"{\\rtf1 caf\xe9 \x80}", u"caf\u00e9 \u20ac"},
        {"{\\rtf1{\\fonttbl{\\f0 A;}{\\f1\\fcharset161 G;}}\\f1 \xe1\\f0 \xe1}", u"\u03b1\u00e1"},
        {"{\\rtf1\\ansi\\ansicpg932 \x82\xa0\\'8a\\'bf}", u"\u3042\u6f22"},
        {R"({\rtf1 {\object\objemb{\*\objclass Paint}{\*\objdata 0102}{\result shown}} end})", u"shown end"},
        {R"({\rtf1 a{\*\blob\bin4 }}{}}b})", u"ab"},
    };
    // The source is included in each failure, so the failing case can be identified.
    for (const Case &c : cases)
        EXPECT_EQ(readText(QString::fromLatin1(c.rtf)), QString::fromUtf16(c.text)) << c.rtf;
    // A list text that holds its item is not cut, however long the item.
    const QString item(1000, u'x');
    // The item of 1000 characters inside a single \listtext group has to come through whole, after
    // the bullet and tab.
    EXPECT_EQ(readText("{\\rtf1 {\\listtext\\bullet\\tab " + item + "\\par}}"), QString::fromUtf16(u"\u2022\t") + item);
}

// Input that is cut short, has too many braces, holds huge numbers or no RTF header at all still
// gives the text that comes before the damage.
TEST(RtfReaderTest, MalformedInputKeepsWhatCouldBeRead)
{
    // The sources here are QStrings, because some are built with QString(n, ch). readText turns
    // them into Latin-1 bytes.
    struct Case {
        // As in the Text test, this is the source handed to readText.
        QString rtf;
        // Empty input is expected to give empty text, as the last case shows.
        QString text;
    } cases[] = {
        {"{\\rtf1 kept} not this", "kept"},
        {"{\\rtf1 one}}} two", "one"},
        {"{\\rtf1 trunc{\\b ated", "truncated"},
        // A file cut inside a group keeps what the group holds, as its brace would.
        {"{\\rtf1 x{\\footnote ab", "x\nab"},
        {"{\\rtf1 x{\\footnote a\\u-10179?\\u-8704?", QStringLiteral("x\na\U0001F600")},
        {"{\\rtf1 a\\par{\\listtext\\pard\\bullet\\tab Apples", "a\n\u2022\tApples"},
        {"{\\rtf1 a\\par{\\listtext \\tab}{\\*\\pn\\pndec{\\pntxta .}", "a\n1.\t"},
        {"{\\rtf1 end\\", "end"},
        {"{\\rtf1 x\\'", "x"},
        {"{\\rtf1 x\\'4", "x"},
        {"{\\rtf1 \\" + QString(33, u'a') + " word}", "word"},
        {"{\\rtf1 \\fs99999999999999999999 big \\li-99999999999999999999 x}", "big x"},
        {"{\\rtf1 a\\bin99999999999 bcd}", "abcd"},
        {"{\\rtf1 a\\bin-5 b}", "ab"},
        {"{\\rtf1 \\u99999999999? \\u-99999999999?x}", "\ufffd \ufffdx"},
        {"{\\rtf1 {\\pict\\pngblip 89504e47}after}", "after"},
        {"no rtf at all {\\rtf1 late}", "late"},
        {"", ""},
    };
    // Only the first 80 characters of the source go into a failure message, because some sources
    // are long.
    for (const Case &c : cases)
        EXPECT_EQ(readText(c.rtf), c.text) << c.rtf.left(80).toStdString();

    // Huge tables and deep nesting are read in bounded memory; groups beyond the depth limit
    // keep their text.
    QString fonts = "{\\rtf1{\\fonttbl";
    // There are 40000 font entries, with \fcharset running through 0 to 255 by i % 256. The reader
    // has to keep them all, so that the last entry can still be selected.
    for (int i = 0; i < 40000; ++i)
        fonts += QStringLiteral("{\\f%1\\fcharset%2 Font %1;}").arg(i).arg(i % 256);
    // \f39999 selects the very last entry, so the check below fails if any entry is dropped or
    // overwritten on the way.
    fonts += "}\\f39999 last font}";
    QTextDocument doc;
    RtfReader::read(fonts.toLatin1(), &doc);
    EXPECT_EQ(textOf(doc), "last font");
    // The family name of the last entry, "Font 39999", shows that the font table was read all the
    // way to its end.
    EXPECT_EQ(formatOf(doc, "last").fontFamilies().toStringList(), QStringList{"Font 39999"});

    // 100000 nested groups around "deep" go far past any depth bound. Their text must still appear
    // between "before" and "after".
    const QString deep = "{\\rtf1 before " + QString(100000, u'{') + "deep" + QString(100000, u'}') + " after}";
    EXPECT_EQ(readText(deep), "before deep after");
    // The same nesting, but never closed and with the file ending inside it. The text read so far
    // is still kept.
    const QString unclosed = "{\\rtf1 start" + QString(100000, u'{') + "x";
    EXPECT_EQ(readText(unclosed), "startx");
}

// Character properties: bold, italic, underline kinds, strike, colours, highlight, font, size,
// superscript, subscript, raise, and how \plain and \b0 reset them.
TEST(RtfReaderTest, CharacterFormats)
{
    // Colour index 1 is red and index 2 is green (0,128,0), because the colour table begins with
    // an empty entry at index 0.
    QTextDocument doc;
    RtfReader::read(QByteArrayLiteral(
        R"({\rtf1\ansi\deff1{\fonttbl{\f0\froman Times New Roman;}{\f1\fswiss Arial;}{\f2 \u23435?\u20307?;}})"
        R"({\colortbl;\red255\green0\blue0;\red0\green128\blue0;})"
        R"(plain {\b bold}{\i italic}{\ul under\ulnone no}{\uldb double}{\strike struck})"
        R"({\cf1 red}{\highlight2 marked}{\cb2 shaded}{\f0\fs36 big}{\f2 hanzi}{\super up}{\sub down}{\up6 raised})"
        R"(\b\i\ul\cf1 all\plain reset \b on\b0 off})"),
        &doc);

    // \deff1 makes Arial the font of text that selects none itself.
    EXPECT_EQ(formatOf(doc, "plain").fontFamilies().toStringList(), QStringList{"Arial"});
    // The plain text is 12 points with no \fs given. "big" has \fs36, which is in half points, so
    // 36 / 2 gives 18.0.
    EXPECT_EQ(formatOf(doc, "plain").fontPointSize(), 12.0);
    EXPECT_NE(formatOf(doc, "plain").fontWeight(), QFont::Bold);
    EXPECT_EQ(formatOf(doc, "bold").fontWeight(), QFont::Bold);
    EXPECT_TRUE(formatOf(doc, "italic").fontItalic());
    EXPECT_TRUE(formatOf(doc, "under").fontUnderline());
    EXPECT_FALSE(formatOf(doc, "no").fontUnderline());
    EXPECT_TRUE(formatOf(doc, "double").fontUnderline());
    EXPECT_TRUE(formatOf(doc, "struck").fontStrikeOut());
    EXPECT_EQ(formatOf(doc, "red").foreground().color(), QColor(255, 0, 0));
    // Text with no \cf keeps no foreground brush of its own. The document's default colour applies
    // instead.
    EXPECT_FALSE(formatOf(doc, "plain").hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_EQ(formatOf(doc, "marked").background().color(), QColor(0, 128, 0));
    // \highlight2 and \cb2 both give the background colour 2.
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
    // \plain clears bold, italic and underline that were switched on together just before it.
    EXPECT_FALSE(reset.fontWeight() == QFont::Bold || reset.fontItalic() || reset.fontUnderline());
    // \plain also removes the colour \cf1 had set.
    EXPECT_FALSE(reset.hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_EQ(formatOf(doc, "on").fontWeight(), QFont::Bold);
    // \b0 turns bold off again for the text after it.
    EXPECT_NE(formatOf(doc, "off").fontWeight(), QFont::Bold);
}

// Formats are worked out once for each set of properties; tables that come late still count
// for the text after them.
TEST(RtfReaderTest, TablesAfterTextHoldForTheTextAfterThem)
{
    // The \f1, \cf1 and \s2 before the font, colour and style tables can look up nothing. The same
    // words after the tables give Arial, red and heading 2.
    QTextDocument doc;
    RtfReader::read(QByteArrayLiteral(
        R"({\rtf1 \f1\cf1\pard\s2 early\par)"
        R"({\fonttbl{\f1 Arial;}}{\colortbl;\red255\green0\blue0;}{\stylesheet{\s2 heading 2;}})"
        R"(\f1\cf1\pard\s2 later\par})"),
        &doc);
    // "early" ends up with no font family at all. The \f1 given before the font table must not
    // pick up the table entry that is read later.
    EXPECT_TRUE(formatOf(doc, "early").fontFamilies().toStringList().isEmpty());
    EXPECT_FALSE(formatOf(doc, "early").hasProperty(QTextFormat::ForegroundBrush));
    // A heading level of 0 means the paragraph is no heading.
    EXPECT_EQ(blockOf(doc, "early").headingLevel(), 0);
    EXPECT_EQ(formatOf(doc, "later").fontFamilies().toStringList(), QStringList{"Arial"});
    EXPECT_EQ(formatOf(doc, "later").foreground().color(), QColor(255, 0, 0));
    // \s2 names the style "heading 2", so the paragraph is a heading of level 2.
    EXPECT_EQ(blockOf(doc, "later").headingLevel(), 2);
}

// Paragraph indents are kept in twips as RtfProperty values, next to Qt's own margins in pixels.
// Alignment and indents carry on to the next paragraph until \pard, and they end with their group.
TEST(RtfReaderTest, ParagraphFormatsInTwips)
{
    QTextDocument doc;
    RtfReader::read(QByteArrayLiteral(
        R"({\rtf1 \pard\li1441\ri151\fi-150\qc first\par second\par)"
        R"(\pard\qr right\par\pard\qj\li-20 justified\par{\pard\li700 grouped\par}inherits})"),
        &doc);
    // For "first": \li1441 is the left indent, \ri151 the right indent, \fi-150 the first-line
    // indent, and \qc centres the paragraph.
    const QTextBlockFormat first = blockOf(doc, "first");
    EXPECT_EQ(first.property(RtfProperty::LeftIndentTwips).toInt(), 1441);
    EXPECT_EQ(first.property(RtfProperty::FirstIndentTwips).toInt(), -150);
    EXPECT_EQ(first.property(RtfProperty::RightIndentTwips).toInt(), 151);
    EXPECT_EQ(first.alignment(), Qt::AlignHCenter);
    // leftMargin is the twips value converted by twipsToPixels, so Qt's layout uses the same
    // indent that the twips record.
    EXPECT_DOUBLE_EQ(first.leftMargin(), RtfProperty::twipsToPixels(1441));
    // A near comparison is used for the first-line indent. Only leftMargin is compared exactly.
    EXPECT_NEAR(first.textIndent(), RtfProperty::twipsToPixels(-150), 1e-9);
    // "second" follows a \par without \pard, so it keeps the indent 1441 from "first".
    EXPECT_EQ(blockOf(doc, "second").property(RtfProperty::LeftIndentTwips).toInt(), 1441);
    EXPECT_EQ(blockOf(doc, "right").alignment(), Qt::AlignRight);
    // \pard brings the left indent back to 0 before \qr applies.
    EXPECT_EQ(blockOf(doc, "right").property(RtfProperty::LeftIndentTwips).toInt(), 0);
    EXPECT_EQ(blockOf(doc, "justified").alignment(), Qt::AlignJustify);
    // A negative indent such as \li-20 is kept as it is.
    EXPECT_EQ(blockOf(doc, "justified").property(RtfProperty::LeftIndentTwips).toInt(), -20);
    // "grouped" is inside its own group, with \pard\li700 set there.
    EXPECT_EQ(blockOf(doc, "grouped").property(RtfProperty::LeftIndentTwips).toInt(), 700);
    // Paragraph properties end with their group, like character properties.
    EXPECT_EQ(blockOf(doc, "inherits").property(RtfProperty::LeftIndentTwips).toInt(), -20);
}

// Pictures in every form. PNG and JPEG are kept with their bytes and size. A \nonshppict
// alternative is passed over. A metafile, a \bin picture and a shape are counted as lost.
TEST(RtfReaderTest, PicturesAreKeptOrCounted)
{
    // These are real encoded images, so the reader can keep and show them.
    const QByteArray png = imageBytes("PNG");
    const QByteArray jpeg = imageBytes("JPEG");
    // The picture's goal size is 600 × 450 twips. The scales of 50% and 200% give 300 × 900, which
    // the checks below expect.
    const QString rtf = QStringLiteral("{\\rtf1 a{\\*\\shppict{\\pict{\\*\\picprop{\\sp{\\sn n}{\\sv v}}}\\pngblip"
                                       "\\picw4\\pich3\\picwgoal600\\pichgoal450\\picscalex50\\picscaley200\n%1}}"
                                       "{\\nonshppict{\\pict\\wmetafile8 0102}}b"
                                       "{\\pict\\jpegblip %2}c"
                                       "{\\pict\\wmetafile8\\picw10\\pich10 0100}d"
                                       "{\\pict\\pngblip\\bin4 abcd}e"
                                       "{\\shp{\\*\\shpinst x}{\\shprslt y}}f}")
                            .arg(QString::fromLatin1(png.toHex()), QString::fromLatin1(jpeg.toHex()));
    // A document made for this test alone. Its first picture and the one at position 3 are checked
    // below.
    QTextDocument doc;
    const RtfReader::Result result = RtfReader::read(rtf.toLatin1(), &doc);
    // Each kept picture takes one U+FFFC in the text. Nothing of the lost pictures appears, and
    // neither does the shape's "y".
    EXPECT_EQ(textOf(doc), QStringLiteral("a\ufffcb\ufffccdef"));
    // The metafile, the binary picture and the shape cannot be kept; the alternative of a
    // shape picture is no loss.
    EXPECT_EQ(result.lostObjects, 3);

    // The first picture is the PNG, because the \nonshppict metafile right after it adds nothing.
    const QTextImageFormat image = firstImage(doc);
    ASSERT_TRUE(image.isValid());
    // The stored data is exactly the PNG bytes that went into the file.
    EXPECT_EQ(image.property(RtfProperty::ImageData).toByteArray(), png);
    // Width: 600 twips at 50% gives 300. Height: 450 twips at 200% gives 900.
    EXPECT_EQ(image.property(RtfProperty::ImageWidthTwips).toInt(), 300);
    EXPECT_EQ(image.property(RtfProperty::ImageHeightTwips).toInt(), 900);
    // The image name leads to a resource registered in the document, so the picture can be drawn.
    EXPECT_FALSE(doc.resource(QTextDocument::ImageResource, QUrl(image.name())).isNull());
    // In the text, "a" is at 0, the PNG at 1, "b" at 2 and the JPEG at 3, so position 3 holds the
    // JPEG.
    EXPECT_EQ(formatAt(doc, 3).toImageFormat().property(RtfProperty::ImageData).toByteArray(), jpeg);
}

// Documents written by LibreOffice 7.4 and AbiWord 3.0 from chapter.html.
TEST(RtfReaderTest, WordProcessorFiles)
{
    // Each file must give the same text and formats, no matter which of the two writers produced
    // it.
    for (const char *name : {"libreoffice-chapter.rtf", "abiword-chapter.rtf"}) {
        // Failures report which file they came from.
        SCOPED_TRACE(name);
        QTextDocument doc;
        // Nothing is lost from either file.
        const RtfReader::Result result = RtfReader::read(fixture(name), &doc);
        EXPECT_EQ(result.lostObjects, 0);
        // The text holds both the body and the table rows.
        const QString text = textOf(doc);
        EXPECT_TRUE(text.startsWith("The lighthouse keeper wrote every night, in small careful letters, and "
                                    "underlined the storms.\nRed warning and blue calm.\n"));
        for (const char16_t *part : {u"Greek: \u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1 \u03ba\u03cc\u03c3\u03bc\u03b5.",
                                     u"Cyrillic: \u041f\u0440\u0438\u0432\u0435\u0442, \u043c\u0438\u0440.",
                                     u"\u4f60\u597d", u"\U0001F600",
                                     u"Quotes \u201ccurly\u201d and \u2018single\u2019 \u2014 dash \u2013 en dash \u2022 bullet, price 5 \u20ac.",
                                     u"Picture here: \ufffc", u"[Cell one|Cell two]\n[Cell three|Cell four]\n",
                                     u"struck out and up and down."})
            EXPECT_TRUE(text.contains(QString::fromUtf16(part))) << QString::fromUtf16(part).toStdString();
        // Stylesheet names such as "Normal" must not show in the text. "Chapter One" must not show
        // either.
        EXPECT_FALSE(text.contains(u"Normal") || text.contains(u"Chapter One"));

        // Only "every night" is bold in the first sentence. "wrote", just before it, is not.
        EXPECT_EQ(formatOf(doc, "every night").fontWeight(), QFont::Bold);
        EXPECT_NE(formatOf(doc, "wrote").fontWeight(), QFont::Bold);
        EXPECT_TRUE(formatOf(doc, "small careful").fontItalic());
        EXPECT_TRUE(formatOf(doc, "underlined").fontUnderline());
        EXPECT_EQ(formatOf(doc, "lighthouse").fontFamilies().toStringList(), QStringList{"DejaVu Serif"});
        EXPECT_EQ(formatOf(doc, "lighthouse").fontPointSize(), 12.0);
        // The coloured line is red (192,0,0) and blue (0,0,192), at 14 points, and centred.
        EXPECT_EQ(formatOf(doc, "Red warning").foreground().color(), QColor(192, 0, 0));
        EXPECT_EQ(formatOf(doc, "blue calm").foreground().color(), QColor(0, 0, 192));
        EXPECT_EQ(formatOf(doc, "Red warning").fontPointSize(), 14.0);
        EXPECT_EQ(blockOf(doc, "Red warning").alignment(), Qt::AlignHCenter);
        EXPECT_EQ(blockOf(doc, "Greek").alignment(), Qt::AlignJustify);
        // The Greek paragraph has a left indent of 1440 twips and a first line of -720, a hanging
        // indent.
        EXPECT_EQ(blockOf(doc, "Greek").property(RtfProperty::LeftIndentTwips).toInt(), 1440);
        EXPECT_EQ(blockOf(doc, "Greek").property(RtfProperty::FirstIndentTwips).toInt(), -720);
        EXPECT_EQ(blockOf(doc, "Quotes").alignment(), Qt::AlignRight);
        EXPECT_TRUE(formatOf(doc, "struck").fontStrikeOut());
        EXPECT_EQ(formatOf(doc, "up and").verticalAlignment(), QTextCharFormat::AlignSuperScript);
        EXPECT_EQ(formatOf(doc, "down.").verticalAlignment(), QTextCharFormat::AlignSubScript);

        const QTextImageFormat image = firstImage(doc);
        ASSERT_TRUE(image.isValid());
        // The picture decodes to 8 × 6 pixels, so its bytes came through in a form that can be
        // read.
        EXPECT_EQ(QImage::fromData(image.property(RtfProperty::ImageData).toByteArray()).size(), QSize(8, 6));
    }
}

// Links from HYPERLINK fields, including \l bookmarks, headings from styles and outline levels,
// tab stops with kinds and leaders, and page breaks before paragraphs.
TEST(RtfReaderTest, LinksHeadingsTabsAndPageBreaks)
{
    // The stylesheet holds paragraph styles s0, s2 and s7 and a character style cs9.
    QTextDocument doc;
    RtfReader::read(QByteArrayLiteral(
        R"({\rtf1{\stylesheet{\s0 Normal;}{\s2\sbasedon0 heading 2;}{\s7\outlinelevel3 Custom;}{\*\cs9 heading 1;}})"
        R"({\field{\*\fldinst HYPERLINK "https://example.org/a" }{\fldrslt {\ul link}}} )"
        R"({\field{\*\fldinst {HYPERLINK \\l "intro"}}{\*\fldrslt here}} {\field{\*\fldinst PAGE}{\fldrslt 7}}\par)"
        R"(\pard\s2 Second\par\pard\s7 Third\par\pard\s9\outlinelevel0 Fourth\par)"
        R"(\pard\tx1440\tqr\tldot\tx7200\tqc\tx4320\tb500 tabs\par\pard\page after break\par\pard\pagebb before\par})"),
        &doc);
    // Field instructions never show as text; only the result does. Page breaks just start a new
    // paragraph.
    EXPECT_EQ(textOf(doc), "link here 7\nSecond\nThird\nFourth\ntabs\nafter break\nbefore");
    EXPECT_EQ(formatOf(doc, "link").anchorHref(), "https://example.org/a");
    EXPECT_TRUE(formatOf(doc, "link").fontUnderline());
    // HYPERLINK \l "intro" becomes a link to "#intro", a place within the document.
    EXPECT_EQ(formatOf(doc, "here").anchorHref(), "#intro");
    // The PAGE field's result "7" shows, but it is no link.
    EXPECT_FALSE(formatOf(doc, "7").isAnchor());
    // Position 4 is the space after "link" (l is at 0, k at 3), which lies outside the field, so
    // it is no anchor.
    EXPECT_FALSE(formatAt(doc, 4).isAnchor());

    // The first paragraph has no \s, so it is no heading.
    EXPECT_EQ(blockOf(doc, "link").headingLevel(), 0);
    EXPECT_EQ(blockOf(doc, "Second").headingLevel(), 2);
    // \s7 has \outlinelevel3, which is counted from 0, so it gives heading level 4.
    EXPECT_EQ(blockOf(doc, "Third").headingLevel(), 4);
    // \outlinelevel0 on the paragraph itself gives level 1. \s9 names only a character style.
    EXPECT_EQ(blockOf(doc, "Fourth").headingLevel(), 1);
    using Tab = RtfProperty::TabStop;
    // Each tab stop is a position in twips, a kind and a leader. \tqr\tldot at 7200 is a right tab
    // with leader 1. \tb500 is a bar tab.
    const QList<Tab> tabs{{1440, Tab::Left, 0}, {7200, Tab::Right, 1}, {4320, Tab::Center, 0}, {500, Tab::Bar, 0}};
    // Stops stay in the order the file gives them, not sorted by position.
    EXPECT_EQ(RtfProperty::tabStops(blockOf(doc, "tabs")), tabs);
    // Qt has no bar tab, so only three of the four stops become Qt tab positions.
    EXPECT_EQ(blockOf(doc, "tabs").tabPositions().size(), 3);
    // \pard clears the tab stops, so "after" has none.
    EXPECT_TRUE(RtfProperty::tabStops(blockOf(doc, "after")).isEmpty());
    EXPECT_FALSE(RtfProperty::pageBreakBefore(blockOf(doc, "tabs")));
    // \page before "after break" and \pagebb on "before" both mark a page break before the
    // paragraph.
    EXPECT_TRUE(RtfProperty::pageBreakBefore(blockOf(doc, "after break")));
    EXPECT_TRUE(RtfProperty::pageBreakBefore(blockOf(doc, "before")));
    // Qt's own policy would move the paragraph to a page of the box's layout.
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        EXPECT_FALSE(block.blockFormat().hasProperty(QTextFormat::PageBreakPolicy)) << block.text().toStdString();
}

// Word and LibreOffice end a cell's last paragraph with \cell, pandoc with \par inside groups
// and \intbl after \pard, AbiWord with \intbl in groups and a \par after the table.
TEST(RtfReaderTest, TablesInEachWritersForm)
{
    // Tables as various writers form them: a cell's last paragraph ended by \cell or by \par in
    // groups, \intbl after \pard or inside groups, and a \par after the table.
    struct Case {
        // The expected texts follow textOf's form: a row is "[a|b]" and a cell's paragraphs are
        // joined by "\n".
        const char *rtf;
        // A table at the very end shows a trailing "\n", from the empty block that follows it.
        const char *text;
    } cases[] = {
        {R"({\rtf1 \trowd\cellx1000\cellx2000\pard\intbl a\cell b\par c\cell\row\pard after})", "[a|b\nc]\nafter"},
        {R"({\rtf1 {\trowd\cellx1000\cellx2000\trkeep\intbl{{{\pard\intbl x\par}\cell}{{\pard\intbl y\par}\cell}}\intbl\row})"
         R"({\pard after\par}})", "[x|y]\nafter"},
        {R"({\rtf1 {\trowd\cellx1000\pard\plain\intbl{p}\cell{\*\abiendcell}\row}{\*\abiendtable}\par\pard after\par})", "[p]\nafter"},
        {R"({\rtf1 \trowd\cellx1000 \intbl a\cell b\cell\row\trowd\cellx1000\intbl c\cell\row\pard z})", "[a|b]\n[c|]\nz"},
        {R"({\rtf1 before\trowd\cellx900\intbl a\cell\row})", "before\n[a]\n"},
        {R"({\rtf1 \trowd\cellx9\intbl a\cell\row\pard b\row c\intbl d\cell\row})", "[a]\nbc\n[d]\n"},
        {R"({\rtf1 \trowd\cellx900\intbl a\nestcell b\nestrow c\cell\row})", "[a\tb\nc]\n"},
        // Rows apart by more than row words, and row words that are no rows.
        {R"({\rtf1 \trowd\cellx900\intbl a\cell\row{\*\bkmkstart m}{\*\bkmkend m}\trowd\cellx900\intbl b\cell\row)"
         R"(\trowd\cellx900\intbl c\cell\row\pard after})", "[a]\n[b]\n[c]\nafter"},
        {R"({\rtf1 \trowd\cellx900\intbl a{\*\unknown \row\row}\cell\row\trowd\cellx900\intbl b)"
         R"({\pict\wmetafile8\bin5 \row }\cell\row\pard after})", "[a]\n[b]\nafter"},
    };
    // Each case is read through readText, and the source is reported on failure.
    for (const Case &c : cases)
        EXPECT_EQ(readText(QString::fromLatin1(c.rtf)), QString::fromLatin1(c.text)) << c.rtf;

    // A long table, and one whose rows the text around them hides in part, keep their rows.
    for (const QString &between : {QString(), QStringLiteral("{\\*\\bkmkstart m}")}) {
        // The table has 1500 rows of two cells. When "between" is not empty, a bookmark group
        // follows row 700.
        QString rtf = QStringLiteral("{\\rtf1 ");
        QStringList rows;
        for (int r = 0; r < 1500; ++r) {
            // Row r holds the number r and "x". The bookmark goes after row 700 only, so that one
            // row is split from the next by more than row words.
            rtf += QStringLiteral("\\trowd\\cellx900\\cellx1800\\intbl %1\\cell x\\cell\\row").arg(r) + (r == 700 ? between : QString());
            // This builds the expected "[r|x]" for each row, in order.
            rows << QStringLiteral("[%1|x]").arg(r);
        }
        // Every row must still be there after the long table, with "after" on the line that
        // follows.
        EXPECT_EQ(readText(rtf + QStringLiteral("\\pard after}")), rows.join(u'\n') + QStringLiteral("\nafter")) << qPrintable(between);
    }

    // A stray cell right after a table continues it: two tables with nothing between them would
    // be written as one, and read back so.
    QTextDocument stray;
    // A {\cell} right after the table, with only \par and \pard between, adds a row to that table
    // rather than making a new table.
    RtfReader::read(QByteArrayLiteral(R"({\rtf1 {\trowd\cellx1000\pard\plain\intbl{p}\cell\row}{\*\abiendtable}\par\pard {\cell}after\par})"), &stray);
    // Position 1 lies inside the table's first cell, so the cursor there finds the table.
    ASSERT_NE(QTextCursor(stray.findBlock(1)).currentTable(), nullptr);
    // Two rows: the row of "p" and the row the stray cell made.
    EXPECT_EQ(QTextCursor(stray.findBlock(1)).currentTable()->rows(), 2);
    QTextDocument again;
    // After writing and reading back, the raw text stays the same, so the two rows are still one
    // table.
    RtfReader::read(RtfWriter::write(stray).toLatin1(), &again);
    EXPECT_EQ(again.toRawText(), stray.toRawText());

    // The paragraphs between two tables, or before a table, are the blocks before it in the
    // document, the last of them the block in which the table begins: no empty block comes after
    // them, however many there are, and an empty last one among them is shown as a line. An empty
    // first one takes the block after the one Qt keeps right after a table, which shows no line
    // and is no line of the text, as the block before a table that begins the document is not.
    const char *betweenTables[] = {
        R"({\rtf1 \trowd\cellx900\intbl a\cell\row\pard %1\par\trowd\cellx900\intbl b\cell\row\pard after})",
        R"({\rtf1 {\trowd\cellx900\intbl{{\pard\intbl a\par}\cell}\intbl\row}{\pard %1\par}{\trowd\cellx900\intbl{{\pard\intbl b\par}\cell}\intbl\row}{\pard after\par}})",
        R"({\rtf1 {\trowd\cellx900\pard\plain\intbl{a}\cell\row}{\*\abiendtable}\par\pard\plain{%1\par}{\trowd\cellx900\pard\plain\intbl{b}\cell\row}{\*\abiendtable}\par\pard after\par})",
    };
    // The paragraphs put between the two tables, such as an empty one, "x", or several with empty
    // ones first, in the middle or last.
    const QList<QStringList> paragraphs = {{""}, {"x"}, {"x", "y"}, {"", ""}, {"", "y"}, {"x", ""}, {"x", "", "z"}, {"x", "y", "z", "w"}};
    // Each of the three writer forms is combined with each list of paragraphs.
    for (const char *form : betweenTables) {
        for (const QStringList &between : paragraphs) {
            QTextDocument doc;
            // The paragraphs are joined by "\par " and put in place of %1 in the form.
            RtfReader::read(QString::fromLatin1(form).arg(between.join(QStringLiteral("\\par "))).toLatin1(), &doc);
            // The plain text must show "a", the paragraphs each on a line, then "b" and "after",
            // whatever the form.
            EXPECT_EQ(RichPlainText::of(doc, doc.toRawText()).toStdString(),
                      ("a\n" + between.join(u'\n') + "\nb\nafter").toStdString())
                << form << " " << between.join(u',').toStdString();
            // The block count is 4 plus one per paragraph between, plus one more when the first of
            // them is empty. For {"x","y"} that gives 6 blocks; for {"","y"} it gives 7.
            EXPECT_EQ(doc.blockCount(), 4 + between.size() + int(between.first().isEmpty())) << form;
        }
    }
    const struct {
        const char *rtf, *text;
    } beforeTables[] = {
        {R"({\rtf1 one\par two\par\trowd\cellx900\intbl a\cell\row\pard after})", "one\ntwo\na\nafter"},
        {R"({\rtf1 \trowd\cellx900\intbl a\cell\row\pard one\par two\par\trowd\cellx900\intbl b\cell\row})", "a\none\ntwo\nb"},
        {R"({\rtf1 one\par\page\trowd\cellx900\intbl a\cell\row\pard after})", "one\na\nafter"},
    };
    // Paragraphs before a table, whether it starts the document or follows another table or a page
    // break, show each on a line.
    for (const auto &c : beforeTables) {
        QTextDocument doc;
        RtfReader::read(QByteArray(c.rtf), &doc);
        EXPECT_EQ(RichPlainText::of(doc, doc.toRawText()).toStdString(), c.text) << c.rtf;
    }

    QTextDocument doc;
    // \qc inside a cell sets the alignment of that cell's paragraph.
    RtfReader::read(QByteArrayLiteral(R"({\rtf1 \trowd\cellx1000\cellx2500\intbl\qc a\cell b\cell\row})"), &doc);
    // Position 1 is inside the first cell, so the table can be found from there.
    const QTextTable *table = QTextCursor(doc.findBlock(1)).currentTable();
    ASSERT_NE(table, nullptr);
    // The table keeps its \cellx edges in twips: 1000 and 2500.
    EXPECT_EQ(RtfProperty::cellEdges(table->format()), (QList<int>{1000, 2500}));
    EXPECT_EQ(blockOf(doc, "a").alignment(), Qt::AlignHCenter);
}

// The tables of a document with the cell edges of each, in twips.
QList<QList<int>> tableEdges(const QTextDocument &doc)
{
    // tableEdges only lists tables that sit directly in the root frame, in document order.
    QList<QList<int>> tables;
    for (auto it = doc.rootFrame()->begin(); !it.atEnd(); ++it) {
        // Passing the column count to cellEdges gives one edge per column of the table.
        if (const auto *table = qobject_cast<const QTextTable *>(it.currentFrame()))
            tables.append(RtfProperty::cellEdges(table->format(), table->columns()));
    }
    // A document without tables gives an empty list.
    return tables;
}

// Each row keeps its own cells and their widths: rows of other cells are a table of their own,
// which a save writes as rows that follow the rows before. Tables that the file keeps apart, by
// a section break or a paragraph, stay apart.
TEST(RtfReaderTest, EachRowKeepsItsOwnCells)
{
    // A row with two cells, edges at 2000 and 8000.
    const QString two = "\\trowd\\cellx2000\\cellx8000\\intbl a\\cell b\\cell\\row ";
    // A row with four cells, edges every 2000 twips up to 8000.
    const QString four = "\\trowd\\cellx2000\\cellx4000\\cellx6000\\cellx8000\\intbl c\\cell d\\cell e\\cell f\\cell\\row ";
    // The edges each of these rows gives to the table it ends up in.
    const QList<int> twoEdges{2000, 8000}, fourEdges{2000, 4000, 6000, 8000};
    const struct {
        QString rtf;
        QString text;
        QList<QList<int>> edges;
        // Whether the written RTF has one table's \row followed by another table's \trowd with
        // only whitespace between them.
        bool adjoin; // the tables' rows follow each other when written
        // The number of \cellx the writer puts out. Each row writes its own edges, so two plus
        // four gives 6.
        int written; // the cell edges a save writes
    } cases[] = {
        {two + "\\sect " + four, "[a|b]\n[c|d|e|f]", {twoEdges, fourEdges}, false, 6},
        {two + four, "[a|b]\n[c|d|e|f]", {twoEdges, fourEdges}, true, 6},
        {two + four + two + two, "[a|b]\n[c|d|e|f]\n[a|b]\n[a|b]", {twoEdges, fourEdges, twoEdges}, true, 10},
        {two + "\\sect\\sectd\\sbknone " + two, "[a|b]\n[a|b]", {twoEdges, twoEdges}, false, 4},
        {two + "\\pard\\par " + four, "[a|b]\n\n[c|d|e|f]", {twoEdges, fourEdges}, false, 6},
        {"{" + two + "}{\\cell}" + four, "[a|b]\n[|]\n[c|d|e|f]", {twoEdges, fourEdges}, true, 8},
        {two + "\\trowd\\intbl x\\cell y\\cell\\row " + four, "[a|b]\n[x|y]\n[c|d|e|f]", {twoEdges, fourEdges}, true, 8},
    };
    // Each case gets a trace of its source.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rtf.toStdString());
        QTextDocument doc;
        // Each case body is wrapped in the document header before being read.
        RtfReader::read(("{\\rtf1 " + c.rtf + "}").toLatin1(), &doc);
        // The documents end with a table, so the block after it adds the trailing "\n".
        EXPECT_EQ(textOf(doc), c.text + u'\n');
        // Rows of other cells form tables of their own. "two + four + two + two" gives three
        // tables, because the last two rows share their cells.
        EXPECT_EQ(tableEdges(doc), c.edges);
        const QString written = RtfWriter::write(doc);
        // two + four + two + two writes 2 + 4 + 2 + 2 = 10 edges, one set for each row.
        EXPECT_EQ(written.count("\\cellx"), c.written);
        // This regular expression matches "\row", any whitespace, then "\trowd". A \sect or \par
        // between tables stops the match.
        EXPECT_EQ(written.contains(QRegularExpression("\\\\row\\s*\\\\trowd")), c.adjoin) << written.toStdString();
        QTextDocument again;
        RtfReader::read(written.toLatin1(), &again);
        // Reading the written RTF again gives the same text and the same tables.
        EXPECT_EQ(textOf(again), textOf(doc));
        EXPECT_EQ(tableEdges(again), c.edges);
    }
    // A row of more cells than edges, after a table of other cells, stays a table of its own.
    {
        QTextDocument doc;
        // The second row has two cells but only one \cellx edge. It still becomes a table of its
        // own, apart from the first.
        RtfReader::read(("{\\rtf1 " + two + "\\trowd\\cellx2000\\intbl x\\cell y\\cell\\row}").toLatin1(), &doc);
        QTextDocument again;
        RtfReader::read(RtfWriter::write(doc).toLatin1(), &again);
        // Two tables, and a save followed by a read keeps them both.
        EXPECT_EQ(tableEdges(doc).size(), 2);
        EXPECT_EQ(tableEdges(again), tableEdges(doc));
        EXPECT_EQ(again.toRawText(), doc.toRawText());
    }
    // In these files two tables of two cells surround one of four, and the sections keep all three
    // apart.
    for (const char *name : {"libreoffice-sections.rtf", "abiword-sections.rtf"}) {
        SCOPED_TRACE(name);
        QTextDocument doc;
        // The files come from the rtf-peers folder.
        RtfReader::read(peerFixture(name), &doc);
        const QList<QList<int>> edges = tableEdges(doc);
        // Three tables: two cells, then four cells, then two cells again.
        ASSERT_EQ(edges.size(), 3);
        EXPECT_EQ(edges[0].size(), 2);
        EXPECT_EQ(edges[1].size(), 4);
        EXPECT_EQ(edges[2], edges[0]);
        // The wider table's last edge comes before 9000 twips.
        EXPECT_LT(edges[1].back(), 9000);
        QTextDocument again;
        RtfReader::read(RtfWriter::write(doc).toLatin1(), &again);
        // A save followed by a read gives the same tables and the same plain text.
        EXPECT_EQ(tableEdges(again), edges);
        EXPECT_EQ(RichPlainText::of(again, again.toRawText()), RichPlainText::of(doc, doc.toRawText()));
    }
}

// Shading behind a paragraph or a cell is its background, kept through a save, so that text in
// the shading's light colour stays where it can be seen.
TEST(RtfReaderTest, ShadingStaysBehindItsText)
{
    // Colour 1 is white and colour 2 is navy (31,56,100).
    const QString colours = "{\\colortbl;\\red255\\green255\\blue255;\\red31\\green56\\blue100;}";
    // Navy is the shading colour each case expects. The text itself is white.
    const QColor navy(31, 56, 100);
    const struct {
        QString rtf;
        const char *word;
        // When set, the shading is read from the cell's format. Otherwise it is read from the
        // paragraph's block format.
        bool cell; // the shading is the cell's
    } cases[] = {
        {"\\pard\\cbpat2\\cf1 Title\\par\\pard plain\\par", "Title", false},
        {"{\\listtext 1.\\tab}\\pard\\cbpat2\\cf1 Item\\par\\pard plain\\par", "Item", false},
        {"\\trowd\\clcbpat2\\cellx2000\\cellx4000\\intbl\\cf1 Head\\cell plain\\cell\\row", "Head", true},
        {"\\trowd\\cellx2000\\intbl\\cbpat2\\cf1 Shaded\\cell\\row\\pard plain\\par", "Shaded", false},
    };
    // Cases: a shaded paragraph, a shaded list item, a shaded cell with \clcbpat, and a shaded
    // paragraph inside a cell.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rtf.toStdString());
        QTextDocument doc;
        // Each case body goes after the colour table in the document header.
        RtfReader::read(("{\\rtf1 " + colours + c.rtf + "}").toLatin1(), &doc);
        QTextDocument again;
        RtfReader::read(RtfWriter::write(doc).toLatin1(), &again);
        // Both the document first read and the one read back from its save must show the same
        // shading.
        for (const QTextDocument *read : {&doc, &again}) {
            // The position of the word also locates its block and, for a cell, its table cell.
            const int at = int(read->toRawText().indexOf(QLatin1String(c.word)));
            const QTextTable *table = QTextCursor(read->findBlock(at)).currentTable();
            // The table is looked up only when the shading belongs to the cell. For paragraphs,
            // the block's own background is used.
            const QBrush shade = c.cell ? table->cellAt(at).format().background() : read->findBlock(at).blockFormat().background();
            EXPECT_EQ(shade.color(), navy);
            EXPECT_EQ(formatOf(*read, c.word).foreground().color(), Qt::white);
            // The next paragraph after \pard, or in another cell, has no shading of its own.
            EXPECT_EQ(blockOf(*read, "plain").background().style(), Qt::NoBrush);
            if (c.cell) {
                // For the cell case, the next cell "plain" must also be unshaded.
                EXPECT_EQ(table->cellAt(int(read->toRawText().indexOf("plain"))).format().background().style(), Qt::NoBrush);
            }
        }
    }
    // Files from both writers, each with a navy title, a heading on red and a plain line.
    for (const char *name : {"libreoffice-shading.rtf", "abiword-shading.rtf"}) {
        QTextDocument doc;
        RtfReader::read(peerFixture(name), &doc);
        EXPECT_EQ(blockOf(doc, "Agenda title").background().color(), navy) << name;
        EXPECT_EQ(blockOf(doc, "Heading on red").background().color(), QColor(192, 0, 0)) << name;
        EXPECT_EQ(blockOf(doc, "Plain line").background().style(), Qt::NoBrush) << name;
        // The title's text is white, which stays readable on the navy background.
        EXPECT_EQ(formatOf(doc, "Agenda").foreground().color(), Qt::white) << name;
    }
}

// An item whose list text is blank shows the number its list's level text gives, each level
// numbered under its parent; other paragraphs between items do not end the list's counting.
TEST(RtfReaderTest, ListLevelsAreNumberedUnderTheirParent)
{
    // One list, id 7, with two levels. Both \ls1 and \ls2 override that same list, so their items
    // count together. The expected texts show level 0 as "1." and level 1 as "1.a)".
    const QString table = R"({\*\listtable{\list\listtemplateid3{\listlevel\levelnfc0\levelstartat1{\leveltext\'02\'00.;}{\levelnumbers\'01;}})"
                          R"({\listlevel\levelnfc4\levelstartat1{\leveltext\'04\'00.\'01);}}{\listname ;}\listid7}})"
                          R"({\*\listoverridetable{\listoverride\listid7\listoverridecount0\ls1}{\listoverride\listid7\ls2}})";
    // item gives a paragraph of list ls, level ilvl, with a blank \listtext. Its number then has
    // to come from the list table.
    const auto item = [](int list, int level, const QString &text) {
        // The blank \listtext is just a tab. The tab stays in the text after the number.
        return QStringLiteral("{\\listtext\\tab}\\pard\\ls%1\\ilvl%2 %3\\par ").arg(list).arg(level).arg(text);
    };
    // Cases: levels under their parents, a paragraph between items, items in a cell, and a shown
    // number or an unknown list.
    const struct {
        // This body comes after the header and the list tables.
        QString body;
        // Items are numbered under their parent. "C", through \ls2, carries on from "B" as "1.b)",
        // and "D" goes back to level 0 as "2.".
        QString text;
    } cases[] = {
        {item(1, 0, "A") + item(1, 1, "B") + item(2, 1, "C") + item(1, 0, "D") + item(1, 1, "E"),
         "1.\tA\n1.a)\tB\n1.b)\tC\n2.\tD\n2.a)\tE"},
        {item(1, 0, "A") + "\\pard between\\par " + item(1, 0, "B") + item(1, 0, ""), "1.\tA\nbetween\n2.\tB\n3.\t"},
        {"\\trowd\\cellx900\\intbl{\\listtext\\tab}\\ls1\\ilvl0 A\\par{\\listtext\\tab}\\ls1\\ilvl1 B\\cell\\row",
         "[1.\tA\n1.a)\tB]\n"},
        // A list text that shows the number keeps it; an unknown list shows no number.
        {"{\\listtext 7.\\tab}\\pard\\ls1 A\\par " + item(9, 0, "B") + item(1, 0, "C"), "7.\tA\nB\n1.\tC"},
    };
    // The list tables come before every case body.
    for (const auto &c : cases)
        EXPECT_EQ(readText("{\\rtf1 " + table + c.body + "}"), c.text) << c.body.toStdString();

    QTextDocument doc;
    // A file whose items nest two levels deep.
    RtfReader::read(peerFixture("abiword-levels.rtf"), &doc);
    // The inner items are numbered under "2." as "2.1." and "2.2.", and "Third top" carries on as
    // "3.".
    EXPECT_TRUE(textOf(doc).contains(u"1.\tFirst top\n2.\tSecond top \n2.1.\tInner one\n2.2.\tInner two\n3.\tThird top"))
        << textOf(doc).toStdString();
}

// Bold and italic of East Asian and right-to-left text are the associated ones (\ab, \ai, and
// \b, \i after \dbch or \rtlch); text that states none of its own takes the others.
TEST(RtfReaderTest, AssociatedPropertiesApplyToTheTextOfTheirScript)
{
    // Associated bold and italic: \ab and \ai, or \b and \i after \dbch or \rtlch, apply to text
    // of that script. Other text takes the plain \b and \i.
    const struct {
        const char *rtf;
        // The bold and italic the character must end up with.
        bool bold, italic;
    } cases[] = {
        {R"({\dbch\ab\dbch \u54620?})", true, false},
        {R"({\rtlch\ab \ltrch\dbch\i\dbch \u54620?})", false, true},
        {R"({\ltrch \rtlch\ab \u1502?})", true, false},
        {R"({\rtlch\ai \ltrch\loch\i\loch \u54620?})", false, true},
        {R"({\ab\ai \u54620?})", false, false},
        {R"({\b\dbch\ab0 \u54620?})", false, false},
        {R"({\b\i{\dbch \u54620?}})", true, true},
        {R"({\dbch\b\rtlch\b0\loch \u54620?})", false, false},
        {R"(\trowd\cellx900\intbl{\dbch\ab \u54620?}\cell\row)", true, false},
        {R"({\field{\*\fldinst HYPERLINK "h"}{\fldrslt{\rtlch\ab\ai \u54620?}}})", true, true},
        {R"({\dbch\ab{\plain \u54620?}})", false, false},
    };
    // Each case is read and then written and read back.
    for (const auto &c : cases) {
        QTextDocument doc;
        // The body is wrapped in "{\rtf1 " and the closing brace.
        RtfReader::read(QByteArray("{\\rtf1 ") + c.rtf + '}', &doc);
        const QString word = QString(QChar(doc.toRawText().contains(QChar(0x5de)) ? 0x5de : 0xd55c));
        // Bold is compared as the weight being Bold, so other weights count as not bold.
        EXPECT_EQ(formatOf(doc, word).fontWeight() == QFont::Bold, c.bold) << c.rtf;
        EXPECT_EQ(formatOf(doc, word).fontItalic(), c.italic) << c.rtf;
        QTextDocument again;
        RtfReader::read(RtfWriter::write(doc).toLatin1(), &again);
        // After a save and a read, the character's bold must still be as expected.
        EXPECT_EQ(formatOf(again, word).fontWeight() == QFont::Bold, c.bold) << c.rtf;
    }

    QTextDocument doc;
    // A file with Korean and Hebrew words, bold, italic and plain.
    RtfReader::read(peerFixture("libreoffice-scripts.rtf"), &doc);
    const struct {
        const char16_t *word;
        bool bold, italic;
    } words[] = {{u"Plain", false, false}, {u"\ubcf4\ud1b5", false, false}, {u"Bold", true, false},
                 {u"\uad75\uc740", true, false}, {u"Italic", false, true}, {u"\uae30\uc6b8", false, true},
                 {u"\ub05d", false, false}, {u"\u05de\u05d5\u05d3", true, false}, {u"\u05e9\u05dc\u05d5\u05dd", false, false}};
    // Each word is checked for bold and italic against the table above.
    for (const auto &w : words) {
        const QString word = QString::fromUtf16(w.word);
        EXPECT_EQ(formatOf(doc, word).fontWeight() == QFont::Bold, w.bold) << word.toStdString();
        EXPECT_EQ(formatOf(doc, word).fontItalic(), w.italic) << word.toStdString();
    }
}

// A shape picture takes its size from the shape's box. Its fallback is not counted a second time.
// A text-box shape is lost. Sizes scaled to a half twip go to the even number.
TEST(RtfReaderTest, ShapePicturesAndSizes)
{
    // This encoded PNG is used for every picture in the source.
    const QString png = QString::fromLatin1(imageBytes("PNG").toHex());
    // The shape's box runs from 100 to 1540 and from 0 to 1080, that is 1440 × 1080 twips. The
    // last picture is 2871 × 2873 at 50%.
    const QString rtf = QStringLiteral(
        "{\\rtf1 a{\\shp{\\*\\shpinst\\shpleft100\\shptop0\\shpright1540\\shpbottom1080"
        "{\\sp{\\sn fillBlip}{\\sv {\\pict\\pngblip\\picwgoal9\\pichgoal9 %1}}}"
        "{\\sp{\\sn pib}{\\sv {\\pict\\pngblip\\picwgoal60\\pichgoal45 %1}}}}{\\shprslt {\\pict\\wmetafile8 0100}}}"
        "b{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 202}}}{\\shprslt text box}}"
        "c{\\pict\\pngblip\\picwgoal2871\\pichgoal2873\\picscalex50\\picscaley50 %1}d}").arg(png);
    // One document holds both the shape and the scaled picture.
    QTextDocument doc;
    const RtfReader::Result result = RtfReader::read(rtf.toLatin1(), &doc);
    // The picture shape gives one U+FFFC. The text box shows nothing. The last picture gives
    // another U+FFFC between "c" and "d".
    EXPECT_EQ(textOf(doc), QStringLiteral("a\ufffcbc\ufffcd"));
    // The text box cannot be kept; the picture shape and its fallback are one picture.
    EXPECT_EQ(result.lostObjects, 1);
    // In the text, "a" is at 0 and the shape's picture at 1.
    const QTextImageFormat shape = formatAt(doc, 1).toImageFormat();
    // Width is 1540 - 100 = 1440 and height is 1080 - 0 = 1080, from the shape's box, not from the
    // picwgoal of its pictures.
    EXPECT_EQ(shape.intProperty(RtfProperty::ImageWidthTwips), 1440);
    EXPECT_EQ(shape.intProperty(RtfProperty::ImageHeightTwips), 1080);
    // Halves go to the even twip: 1435.5 and 1436.5 both give 1436.
    const QTextImageFormat scaled = formatAt(doc, 4).toImageFormat();
    // 2871 at 50% is 1435.5, which gives 1436. 2873 at 50% is 1436.5, which also gives 1436.
    EXPECT_EQ(scaled.intProperty(RtfProperty::ImageWidthTwips), 1436);
    EXPECT_EQ(scaled.intProperty(RtfProperty::ImageHeightTwips), 1436);
}

// Sizes beyond any page stop at 22 inches; none overflows on the way.
TEST(RtfReaderTest, PictureSizesStopAtTheLargestPage)
{
    // The same PNG serves each case. Only the size words differ.
    const QString png = QString::fromLatin1(imageBytes("PNG").toHex());
    // Each case gives the size words of a picture and the twips it must end up with.
    struct Case {
        // Holds the opened groups and the words that come before the picture's data.
        const char *words;
        // 31680 twips is 22 inches at 1440 twips per inch.
        int width, height;
    } cases[] = {
        {"\\pict\\pngblip\\picwgoal2147483647\\picscalex101\\pichgoal600", 31680, 600},
        {"\\pict\\pngblip\\picwgoal40000\\pichgoal2147483647\\picscaley10000", 31680, 31680},
        {"\\shp{\\*\\shpinst\\shpleft-2147483648\\shptop0\\shpright2147483647\\shpbottom500{\\sp{\\sn pib}{\\sv {\\pict\\pngblip", 31680, 500},
    };
    // Each case is read into a document of its own.
    for (const Case &c : cases) {
        // The words open the picture's group. The shape case also opens the groups around it.
        const QString opened = QString::fromLatin1(c.words);
        // The shape case opens five groups (\shp, \shpinst, \sp, \sv, \pict), so five braces close
        // them. A bare picture needs one.
        const QString closing = opened.startsWith("\\shp") ? "}}}}}" : "}";
        QTextDocument doc;
        // The data follows the words after a space, and then come the closing braces.
        RtfReader::read(QStringLiteral("{\\rtf1 {%1 %2%3}").arg(opened, png, closing).toLatin1(), &doc);
        const QTextImageFormat image = firstImage(doc);
        // The picture must be kept even with sizes this large.
        ASSERT_TRUE(image.isValid()) << c.words;
        // Width 2147483647 at 101% would overflow an int, and stops at 31680. The shape's right
        // minus left also goes beyond an int, and stops there too.
        EXPECT_EQ(image.intProperty(RtfProperty::ImageWidthTwips), c.width) << c.words;
        EXPECT_EQ(image.intProperty(RtfProperty::ImageHeightTwips), c.height) << c.words;
        // The image's width in pixels is the converted twips, so Qt lays out the same stopped
        // size.
        EXPECT_EQ(image.width(), RtfProperty::twipsToPixels(c.width)) << c.words;
    }
}

// A footnote and an annotation are each counted as lost, which makes 2.
TEST(RtfReaderTest, FootnotesAndCommentsAreCounted)
{
    // The Result is filled in by readText.
    RtfReader::Result result;
    // The footnote's text follows the body after its anchor. The annotation and its author show
    // nothing.
    EXPECT_EQ(readText(R"({\rtf1 a{\super\chftn}{\*\footnote\chftn one}b{\*\annotation{\*\atnauthor X} note}c})", &result),
              "a1bc\n1one");
    // Both the footnote and the annotation count as lost objects.
    EXPECT_EQ(result.lostObjects, 2);
}

// What the document does not keep is counted by its kind wherever the body holds it: in a
// paragraph, a cell, a list's text, a link's text, a note, or nested past the depth bound. What
// the skipped destinations and the tables of the header hold is no content of its own.
TEST(RtfReaderTest, WhatIsNotKeptIsCountedByItsKind)
{
    using R = RtfReader::Result;
    // maxGroupDepth opening braces, so that what follows is nested at the depth bound.
    const QString deep = QString(RtfReader::maxGroupDepth, u'{');
    // The same number of closing braces, which ends the deep nesting.
    const QString closed = QString(RtfReader::maxGroupDepth, u'}');
    // Each case gives a body, the lostKinds flags it must report, and its text.
    const struct {
        // The body goes inside "{\rtf1 " and the closing brace.
        QString rtf;
        // The kinds are bit flags of RtfReader::Result, combined with '|', and 0 means nothing was
        // lost.
        int kinds;
        // The text shows what is kept whatever else is lost, such as "a\nn" from a note with
        // unknown content.
        QString text;
    } cases[] = {
        {"a{\\header\\pard Harbour Road 4\\par}b", R::LostHeader, "ab"},
        {"{\\footerf\\pard Page \\chpgn}{\\*\\headerl x}a", R::LostHeader, "a"},
        {"\\trowd\\cellx900\\intbl a{\\footer f}\\cell\\row", R::LostHeader, "[a]\n"},
        {"{\\listtext 1.{\\*\\unknownmark x}\\tab}item", R::LostOther, "1.\titem"},
        {"{\\field{\\*\\fldinst HYPERLINK \"h\"}{\\fldrslt link{\\*\\newthing text}}}", R::LostOther, "link"},
        {"a{\\*\\footnote n{\\*\\newthing text}}", R::LostFootnote | R::LostOther, "a\nn"},
        {"a{\\xe{\\v entry}}{\\tc heading}b", R::LostOther, "ab"},
        {"a\\bin3 xyzb", R::LostOther, "ab"},
        {"a\\bin99 b", R::LostOther, "ab"},
        {"a{\\header x{\\*\\newthing t}\\bin2 zz}b", R::LostHeader, "ab"},
        {deep + "x{\\b y}{\\*\\newthing z}\\par w" + closed, R::LostOther, "xy\nw"},
        {deep + "x{\\header h}" + closed, R::LostHeader, "x"},
        {deep + "x\\tab\\u8364?{\\lang1033 y}" + closed + "z", 0, QStringLiteral("x\t\u20ACyz")},
        // Words only, destinations a writer keeps its own facts in, and what tables hold.
        {"a{\\*\\listtag0}{\\*\\abiendcell}b", 0, "ab"},
        {"{\\*\\generator W 1.0;}{\\info{\\title T}}{\\*\\rsidtbl \\rsid1}{\\*\\pgdsctbl{\\pgdsc0 Standard;}}"
         "{\\*\\abitableprops table-sdh:0x5}{\\*\\bkmkstart m}a{\\*\\bkmkend m}", 0, "a"},
        {"{\\fonttbl{\\f0{\\*\\panose 02020603050405020304}{\\*\\falt Times}Arial;}}{\\stylesheet{\\*\\cs15 Strong;}}a",
         0, "a"},
        {"{\\*\\newthing{\\header h}}a", R::LostOther, "a"},
    };
    // Each body is read, and both its text and its lost kinds are checked.
    for (const auto &c : cases) {
        RtfReader::Result result;
        // The end of the body is shown on failure, since the deep cases begin with thousands of
        // braces.
        EXPECT_EQ(readText("{\\rtf1 " + c.rtf + "}", &result), c.text) << c.rtf.right(80).toStdString();
        // Kinds are compared as a whole, so a kind reported that was not expected fails too.
        EXPECT_EQ(result.lostKinds, c.kinds) << c.rtf.right(80).toStdString();
    }
    // In both files the only loss is the header.
    for (const char *name : {"libreoffice-header.rtf", "abiword-header.rtf"}) {
        QTextDocument doc;
        const RtfReader::Result result = RtfReader::read(peerFixture(name), &doc);
        EXPECT_EQ(result.lostKinds, R::LostHeader) << name;
        // Only the body of the letter remains as text.
        EXPECT_EQ(textOf(doc), "Body of the letter.") << name;
    }
}

// A field without a result shows what a reader shows of it: a template's prompt, a quote; a result
// wins, and a field whose result a reader works out shows nothing without one.
TEST(RtfReaderTest, FieldsWithoutAResultShowTheirText)
{
    // Fields with no result: MACROBUTTON shows its prompt after the macro name, and QUOTE shows
    // its quoted words. A result takes precedence, and PAGE shows nothing.
    const struct {
        // The body is put inside "{\rtf1 " and a closing brace.
        const char *rtf;
        // The text readText must give for that body.
        const char *text;
    } cases[] = {
        {R"(From: {\field{\*\fldinst MACROBUTTON  None Sender's name}}.)", "From: Sender's name."},
        {R"({\field{\*\fldinst {\b MACROBUTTON} NoMacro {\i Enter your} text here}})", "Enter your text here"},
        {R"(\trowd\cellx900\intbl {\field{\*\fldinst macrobutton X Company Name}}\cell\row)", "[Company Name]\n"},
        {R"({\listtext 1.\tab}{\field{\*\fldinst MACROBUTTON X Item}})", "1.\tItem"},
        {R"(a{\*\footnote n {\field{\*\fldinst MACROBUTTON X Note prompt}}})", "a\nn Note prompt"},
        {R"({\field{\*\fldinst HYPERLINK "h"}{\fldrslt {\field{\*\fldinst MACROBUTTON X in link}}}})", "in link"},
        {R"({\field{\*\fldinst QUOTE "quoted words"}} {\field{\*\fldinst QUOTE plain}})", "quoted words plain"},
        {R"({\field{\*\fldinst MACROBUTTON X prompt}{\fldrslt shown}})", "shown"},
        {R"({\field{\*\fldinst MACROBUTTON X prompt}{\fldrslt }}b)", "b"},
        {R"(a{\field{\*\fldinst PAGE}}{\field{\*\fldinst MACROBUTTON OnlyName}}b)", "ab"},
    };
    // The body is converted from Latin-1 and wrapped before reading.
    for (const auto &c : cases)
        EXPECT_EQ(readText(QStringLiteral("{\\rtf1 ") + QString::fromLatin1(c.rtf) + u'}'), QString::fromLatin1(c.text)) << c.rtf;

    QTextDocument doc;
    // A file with prompts in paragraphs, in a table cell and before an end of text.
    RtfReader::read(peerFixture("libreoffice-prompt.rtf"), &doc);
    // Prompts show as text both in paragraphs and in the cell.
    EXPECT_EQ(textOf(doc), "From: Sender's name\nSubject: Subject end.\n[Company Name]\nAfter.");
    QTextDocument again;
    // Written and read back, the prompts are still shown the same way.
    RtfReader::read(RtfWriter::write(doc).toLatin1(), &again);
    EXPECT_EQ(textOf(again), textOf(doc));
}

// The text of a footnote follows the body with its own character formats.
TEST(RtfReaderTest, FootnotesKeepTheirFormatsAfterTheBody)
{
    // Colour 1 is (200,0,0). The footnote's words carry italic, bold and colour of their own.
    QTextDocument doc;
    RtfReader::read(QByteArrayLiteral(R"({\rtf1{\colortbl;\red200\green0\blue0;}The keeper wrote{\super\chftn})"
                                      R"({\*\footnote\pard\plain{\super\chftn} In {\i small} {\b\cf1 careful} letters.} every night.})"),
                    &doc);
    // If this text does not match, the format checks that follow would look in the wrong places,
    // so the test stops here.
    ASSERT_EQ(textOf(doc), "The keeper wrote1 every night.\n1 In small careful letters.");
    EXPECT_TRUE(formatOf(doc, "small").fontItalic());
    EXPECT_EQ(formatOf(doc, "careful").fontWeight(), QFont::Bold);
    EXPECT_EQ(formatOf(doc, "careful").foreground().color(), QColor(200, 0, 0));
    // Italic ends with its group, so "letters" is not italic.
    EXPECT_FALSE(formatOf(doc, "letters").fontItalic());
    // U+2029 ends the body's paragraph in the raw text, and "1" begins the note. Moving 1 past the
    // separator reaches the note's mark, which must be superscript.
    EXPECT_EQ(formatAt(doc, int(doc.toRawText().indexOf("\u20291")) + 1).verticalAlignment(), QTextCharFormat::AlignSuperScript);
}

// peerFixture reads the named file from the rtf-peers folder under ZARNOTE_FIXTURES.
QByteArray peerFixture(const QString &name)
{
    QFile file(QStringLiteral(ZARNOTE_FIXTURES "/rtf-peers/") + name);
    // If the file cannot be opened, the test fails with its name, and an empty byte array is read.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// Files that LibreOffice 7.4, AbiWord 3.0 and pandoc 2.17 wrote from the HTML, Markdown and
// flat ODF sources beside them.
TEST(RtfReaderTest, PeerFiles)
{
    // The same checks run on the files each writer produced, named writer-feature.rtf.
    for (const QString writer : {"libreoffice", "abiword", "pandoc"}) {
        SCOPED_TRACE(writer.toStdString());
        // read returns only lostObjects, so each file can be checked for losses in one expression.
        const auto read = [&](const char *feature, QTextDocument &doc) {
            // The file name joins the writer, a dash and the feature name.
            return RtfReader::read(peerFixture(writer + u'-' + QLatin1String(feature) + ".rtf"), &doc).lostObjects;
        };
        QTextDocument links, table, lists, headings, notes, picture;
        EXPECT_EQ(read("links", links), 0);
        EXPECT_TRUE(textOf(links).contains("Read the project notes now.\nSecond mail line."));
        // The link's target is read in full, including the query with "&".
        EXPECT_EQ(formatOf(links, "project notes").anchorHref(), "https://example.org/notes?a=1&b=2");
        EXPECT_EQ(formatOf(links, "mail").anchorHref(), "mailto:ed@example.org");
        EXPECT_FALSE(formatOf(links, "now").isAnchor());

        EXPECT_EQ(read("table", table), 0);
        EXPECT_TRUE(textOf(table).contains("Before the table.\n[Cell one|Cell two]\n[Cell three|")) << textOf(table).toStdString();
        // A cell with two paragraphs shows them on two lines, within its brackets.
        EXPECT_TRUE(textOf(table).contains("Two\nparagraphs]\n"));

        EXPECT_EQ(read("lists", lists), 0);
        EXPECT_TRUE(textOf(lists).contains(u"\u2022\tApples\n\u2022\tPears\n")) << textOf(lists).toStdString();
        // AbiWord writes the numbers only as a numbering rule, after a blank list text.
        EXPECT_TRUE(textOf(lists).contains(u"1.\tFirst step\n"));
        // The numbered list carries on to "2." and then ends before "Done.".
        EXPECT_TRUE(textOf(lists).contains(u"2.\tSecond step\nDone."));

        EXPECT_EQ(read("headings", headings), 0);
        // Headings 1 to 3 come from each writer's own styles. Body text is level 0.
        EXPECT_EQ(blockOf(headings, "Chapter One").headingLevel(), 1);
        EXPECT_EQ(blockOf(headings, "A section").headingLevel(), 2);
        EXPECT_EQ(blockOf(headings, "Third level").headingLevel(), 3);
        EXPECT_EQ(blockOf(headings, "Body text.").headingLevel(), 0);

        // LibreOffice and AbiWord keep the page number in a footer.
        EXPECT_EQ(read("footnote", notes), writer == u"pandoc" ? 2 : 3);
        const QString noteText = textOf(notes);
        // The notes' text follows the body: the anchors "1" and "2" remain in place, and the first
        // note begins with "1".
        EXPECT_TRUE(noteText.contains("The keeper wrote1 every night.\nSecond paragraph.2\n1")) << noteText.toStdString();
        // The second note's text comes after the first's.
        EXPECT_GT(noteText.indexOf("A second note."), noteText.indexOf("In small letters."));

        // Each picture file keeps its picture, and nothing is lost.
        EXPECT_EQ(read("picture", picture), 0);
        EXPECT_TRUE(firstImage(picture).isValid());
    }
    using Tab = RtfProperty::TabStop;
    // The tab stops the tabs files set: left 1440, centre 4320 and right 7200 with leader 1.
    const QList<Tab> tabs{{1440, Tab::Left, 0}, {4320, Tab::Center, 0}, {7200, Tab::Right, 1}};
    // Both writers' files must give the same tab stops.
    for (const char *name : {"libreoffice-tabs.rtf", "abiword-tabs.rtf"}) {
        QTextDocument doc;
        RtfReader::read(peerFixture(name), &doc);
        // The tab-separated rows come through with their tabs.
        EXPECT_TRUE(textOf(doc).startsWith("Name\tMiddle\tPage 12\nSecond\trow\t7\n")) << name;
        EXPECT_EQ(RtfProperty::tabStops(blockOf(doc, "Name")), tabs) << name;
    }
    QTextDocument breaks;
    // The LibreOffice file also holds a page break before "New page".
    RtfReader::read(peerFixture("libreoffice-tabs.rtf"), &breaks);
    EXPECT_TRUE(RtfProperty::pageBreakBefore(blockOf(breaks, "New page")));

    QTextDocument shape;
    // This shape file keeps both its pictures, two U+FFFC in the text, and nothing is lost.
    EXPECT_EQ(RtfReader::read(peerFixture("libreoffice-shape.rtf"), &shape).lostObjects, 0);
    EXPECT_EQ(textOf(shape).count(QChar::ObjectReplacementCharacter), 2);
}
