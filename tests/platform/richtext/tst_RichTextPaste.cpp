#include "platform/richtext/PastedColours.h"
#include "platform/richtext/PastedResources.h"
#include "platform/richtext/RichTextBox.h"
#include "tests/support/OpenWatch.h"
#include "tests/support/PastedData.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include <functional>

namespace {
using Insert = std::pair<const char *, std::function<void(RichTextBox &, QMimeData *)>>;
const Insert inserts[] = {{"pasted", pasteData}, {"dropped", dropData}};

// A small picture file "dot.png" in the folder.
QString dotFile(const QTemporaryDir &dir)
{
    QImage dot(3, 2, QImage::Format_RGB32);
    dot.fill(Qt::red);
    const QString path = dir.filePath("dot.png");
    TestFiles::put(path, imageBytes(dot));
    return path;
}
}

// One budget holds for the whole paste: a file named many times, in several spellings, is read
// once, and its picture decoded once, for all the places it stands in.
TEST(RichTextPasteTest, AFileNamedManyTimesIsReadOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dotFile(dir);
    const QString spellings[] = {QUrl::fromLocalFile(path).toString(), path, dir.path() + "//./dot.png",
                                 QDir::current().relativeFilePath(path)};
    QString html = QStringLiteral("<p>");
    for (int i = 0; i < 130; ++i)
        html += QStringLiteral("<img src=\"%1\">").arg(spellings[i % std::size(spellings)]);
    RichTextBox box;
    for (const auto &[how, insert] : inserts) {
        SCOPED_TRACE(how);
        box.setText(QString());
        const OpenWatch count(path);
        insert(box, PastedData::forms({{"text/html", html.toUtf8()}}));
        EXPECT_EQ(int(picturesOf(*box.document()).size()), 130);
        EXPECT_EQ(count.opens(), 1);
    }
}

// The budgets of a paste's resources, for the whole paste: the bytes read from local files, the
// pictures, and the pixels decoded to show them; what is past a budget is not gathered.
TEST(RichTextPasteTest, ResourcesAreGatheredWithinTheBudgetsOfThePaste)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Pictures at the start of files of 40 MB: the second passes the bytes of the paste.
    const auto padded = [&dir](const char *name, Qt::GlobalColor colour) {
        QImage image(2, 2, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = dir.filePath(name);
        TestFiles::put(path, imageBytes(image));
        EXPECT_TRUE(QFile::resize(path, 40 * 1024 * 1024));
        return path;
    };
    const QString first = padded("first.png", Qt::red);
    const QString second = padded("second.png", Qt::green);
    // PNG headers of some 7,000 x 7,000 pixels each, different: two fit the pixels of a paste.
    const auto claimed = [](int width) {
        QByteArray header;
        for (const int side : {width, 7000}) {
            for (int shift = 24; shift >= 0; shift -= 8)
                header += char((side >> shift) & 0xff);
        }
        header += QByteArray::fromHex("0802000000");
        return "data:image/png;base64,"
               + (QByteArray::fromHex("89504e470d0a1a0a") + PastedData::pngChunk("IHDR", header)
                  + PastedData::pngChunk("IDAT", qCompress(QByteArray(7, '\0')).mid(4)) + PastedData::pngChunk("IEND", {}))
                     .toBase64();
    };
    QImage small(1, 1, QImage::Format_RGB32);
    small.fill(Qt::black);
    const QString smallPicture = "data:image/png;base64," + imageBytes(small).toBase64();

    PastedResources resources;
    EXPECT_FALSE(resources.picture(first).isEmpty());
    EXPECT_TRUE(resources.picture(second).isEmpty());
    EXPECT_FALSE(resources.picture(QUrl::fromLocalFile(first).toString()).isEmpty());
    EXPECT_FALSE(resources.picture(claimed(7000)).isEmpty());
    EXPECT_FALSE(resources.picture(claimed(7001)).isEmpty());
    EXPECT_TRUE(resources.picture(claimed(7002)).isEmpty());
    // One beyond Qt's decoding limit is decoded anew at each showing.
    EXPECT_TRUE(resources.picture(claimed(7000)).isEmpty());
    EXPECT_FALSE(resources.picture(smallPicture).isEmpty());
    EXPECT_TRUE(resources.picture(QStringLiteral("https://example.org/a.png")).isEmpty());
    EXPECT_TRUE(resources.picture(QStringLiteral("/dev/zero")).isEmpty());

    PastedResources many;
    int gathered = 0;
    for (int i = 0; i < 2 * PastedResources::maxPictures; ++i)
        gathered += many.picture(smallPicture).isEmpty() ? 0 : 1;
    EXPECT_EQ(gathered, PastedResources::maxPictures);
}

// The colours of CSS in each of its forms, as a browser reads them.
TEST(RichTextPasteTest, ColoursOfEachCssForm)
{
    const struct Case {
        const char *css;
        QColor colour;
    } cases[] = {
        {"red", QColor(255, 0, 0)},
        {"RebeccaPurple", QColor(102, 51, 153)},
        {"#0f08", QColor(0, 255, 0, 136)},
        {"#11223344", QColor(0x11, 0x22, 0x33, 0x44)},
        {"rgb(0 0 0 / 0)", QColor(0, 0, 0, 0)},
        {"rgba(10, 20, 30, 0.5)", QColor(10, 20, 30, 127)},
        {"rgb(100% 50% 0% / 50%)", QColor(255, 128, 0, 127)},
        {"rgb(none 255 0)", QColor(0, 255, 0)},
        {"hsl(0 0% 0% / 0)", QColor(0, 0, 0, 0)},
        {"hsl(240, 100%, 50%)", QColor(0, 0, 255)},
        {"hsla(200grad 100% 25% / 1)", QColor(0, 128, 128)},
        {"hsl(0.25turn 100% 50%)", QColor(128, 255, 0)},
        {"hsl(0rad 100% 50%)", QColor(255, 0, 0)},
        {"hwb(60 0% 0%)", QColor(255, 255, 0)},
        {"hwb(0 60% 60%)", QColor(128, 128, 128)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.css);
        const std::optional<QColor> read = PastedColours::read(QString::fromLatin1(c.css));
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->rgba(), c.colour.rgba());
    }
    for (const char *none : {"inherit", "currentColor", "var(--x)", "lab(50% 40 59)", "rgb(1 2)", "#12345", "rgb(1, 2 3)"}) {
        SCOPED_TRACE(none);
        EXPECT_FALSE(PastedColours::read(QString::fromLatin1(none)).has_value());
    }
}

// The padding of a cell comes in whatever unit the HTML writes it in: LibreOffice writes inches
// or centimetres, Google Docs points.
TEST(RichTextPasteTest, CellPaddingComesInInEachUnit)
{
    const char *paddings[] = {"6px", "0.0625in", "0.15875cm", "1.5875mm", "4.5pt", "0.375pc", "6.35Q"};
    RichTextBox box;
    for (const char *padding : paddings) {
        for (const auto &[how, insert] : inserts) {
            SCOPED_TRACE(std::string(padding) + ", " + how);
            box.setText(QString());
            insert(box, PastedData::forms({{"text/html", QStringLiteral("<table><tr><td style=\"padding: %1\">a</td></tr>"
                                                                         "</table>").arg(QLatin1String(padding)).toUtf8()}}));
            const QList<QTextFrame *> frames = box.document()->rootFrame()->childFrames();
            ASSERT_FALSE(frames.isEmpty());
            const QTextTable *table = qobject_cast<QTextTable *>(frames.first());
            ASSERT_NE(table, nullptr);
            EXPECT_NEAR(table->cellAt(0, 0).format().toTableCellFormat().leftPadding(), 6.0, 0.01);
        }
    }
}

// Lines pasted as plain text (as a terminal or an editor copies them) take the formats of the
// paragraph they go into, its indents and its font, as Enter gives them: in each spelling of the
// line ends, pasted or dropped.
TEST(RichTextPasteTest, PastedLinesTakeTheFormatsOfTheirParagraph)
{
    const char *texts[] = {"words\nmore\n", "words\r\nmore\r\n", "words\rmore\r", "words\nmore"};
    RichTextBox box;
    box.resize(400, 300);
    box.show();
    for (const char *text : texts) {
        for (const auto &[how, insert] : inserts) {
            SCOPED_TRACE(std::string(how) + " " + QByteArray(text).toHex().toStdString());
            box.setTextRTF("{\\rtf1\\pard\\li720\\ri360\\fi-360\\fs20 Start.}");
            box.setSelStart(int(box.Text().size()));
            insert(box, PastedData::forms({{"text/plain", text}}));
            QTextCursor after = box.textCursor();
            after.insertText(QStringLiteral("after"));
            const QStringList lines = box.Text().split(u'\n');
            ASSERT_GE(lines.size(), 2);
            EXPECT_EQ(lines[0], "Start.words");
            EXPECT_TRUE(lines[1].startsWith(QStringLiteral("more")));
            for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next()) {
                SCOPED_TRACE(block.text().toStdString());
                EXPECT_EQ(block.blockFormat().leftMargin(), box.document()->begin().blockFormat().leftMargin());
                EXPECT_EQ(block.blockFormat().rightMargin(), box.document()->begin().blockFormat().rightMargin());
                EXPECT_EQ(block.blockFormat().textIndent(), box.document()->begin().blockFormat().textIndent());
                for (auto it = block.begin(); !it.atEnd(); ++it)
                    EXPECT_EQ(it.fragment().charFormat().fontPointSize(), 10.0);
            }
            EXPECT_EQ(box.TextRTF().count(QLatin1String("\\fs20")), 1) << box.TextRTF().toStdString();
        }
    }
}

// A file manager's copy of a picture pastes the picture: its lists of files alone, and beside
// them a text that only names the files (as GNOME's file managers give one). A text of its own
// beside the lists is what comes in.
TEST(RichTextPasteTest, AFileManagersCopyPastesThePicture)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dotFile(dir);
    const QByteArray address = QUrl::fromLocalFile(path).toEncoded();
    const struct Case {
        const char *what;
        std::vector<std::pair<QString, QByteArray>> forms;
        const char *text;
        int pictures;
    } cases[] = {
        {"the lists", {{"text/uri-list", address + "\r\n"}, {"x-special/gnome-copied-files", "copy\n" + address}}, "", 1},
        {"the lists and the path", {{"text/uri-list", address + "\r\n"}, {"x-special/gnome-copied-files", "copy\n" + address},
                                    {"text/plain", path.toUtf8()}}, "", 1},
        {"GNOME's list and the address", {{"x-special/gnome-copied-files", "copy\n" + address}, {"text/plain", address}}, "", 1},
        {"the list and a text of its own", {{"text/uri-list", address + "\r\n"}, {"text/plain", "a picture"}}, "a picture", 0},
        {"the path alone", {{"text/plain", path.toUtf8()}}, "", 0},
    };
    RichTextBox box;
    box.resize(400, 300);
    box.show();
    for (const Case &c : cases) {
        for (const auto &[how, insert] : inserts) {
            SCOPED_TRACE(std::string(c.what) + ", " + how);
            box.setText(QString());
            insert(box, PastedData::forms(c.forms));
            EXPECT_EQ(box.Text(), *c.text ? QString::fromLatin1(c.text) : c.pictures ? QString() : path);
            EXPECT_EQ(int(picturesOf(*box.document()).size()), c.pictures);
        }
    }
}
