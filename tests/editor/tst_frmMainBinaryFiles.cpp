#include "MainWindowFixture.h"

#include <QBuffer>
#include <QImage>
#include <QStringEncoder>
#include <QUrl>

namespace {
class BinaryFilesTest : public MainWindowFixture
{
protected:
    static QByteArray picture(const char *format)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        EXPECT_TRUE(image.save(&buffer, format)) << format;
        return bytes;
    }

    static QByteArray utf16(const QString &text, QStringConverter::Encoding encoding, bool mark = true)
    {
        return QStringEncoder(encoding, mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default)
            .encode(text);
    }

    struct Kind {
        const char *file;
        QByteArray bytes;
        QString reason;
    };

    // What a file manager's "Open with" hands over besides text: each file as its program writes
    // it, or its first bytes where those alone tell what it is.
    static QList<Kind> filesOfOtherPrograms()
    {
        const QString notText = QStringLiteral(", not a text or RTF document");
        return {
            {"story.odt",
             QByteArray("PK\x03\x04\x14\x00\x00\x08\x00\x00\x5e\xc6\x32\x0c\x27\x27\x27\x27", 18)
                 + "mimetypeapplication/vnd.oasis.opendocument.textPK\x03\x04",
             "it is a ZIP archive (as OpenDocument, Word and EPUB files are)" + notText},
            {"report.pdf", "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<< /Type /Catalog >>\nendobj\n",
             "it is a PDF file" + notText},
            {"old.doc",
             QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(24, '\0') + QByteArray("\x3E\x00\x03\x00", 4),
             "it is an older Microsoft Office file (.doc, .xls or .ppt)" + notText},
            {"cover.png", picture("PNG"), "it is a PNG picture" + notText},
            {"photo.jpg", picture("JPEG"), "it is a JPEG picture" + notText},
            {"photo.bmp", picture("BMP"), "it is a BMP picture" + notText},
            {"logo.gif", QByteArray("GIF89a\x04\x01\x03\x01\xf7\x01\x01", 13) + "\x2c\x21\x21\x21",
             "it is a GIF picture" + notText},
            {"scan.tif", QByteArray("II*\x00\x08\x00\x00\x00\x0e\x00", 10), "it is a TIFF picture" + notText},
            {"scan-mac.tif", QByteArray("MM\x00*\x00\x00\x00\x08", 8), "it is a TIFF picture" + notText},
            {"web.webp", "RIFF\x1a\x1b\x1c\x1dWEBPVP8L\x1c\x1d\x1e\x1f", "it is a WebP picture" + notText},
            {"notes.dat",
             QByteArray("Chapter one\nIt was a dark night.\n").repeated(300) + QByteArray("\x01\x00\x02", 3),
             "it is not a text or RTF document (it holds NUL bytes)"},
            {"letter-le.txt", utf16("Dear Anna, grüß dich", QStringConverter::Utf16LE),
             "it is UTF-16 text, which Zarnote does not read (save it as UTF-8 in another editor)"},
            {"letter-be.txt", utf16("Dear Anna, grüß dich", QStringConverter::Utf16BE),
             "it is UTF-16 text, which Zarnote does not read (save it as UTF-8 in another editor)"},
            // Without a mark and without ASCII: no NUL byte.
            {"poem-le.txt", utf16(QStringLiteral("我爱北京天安门，天安门上太阳升。"), QStringConverter::Utf16LE, false),
             "it is UTF-16 text, which Zarnote does not read (save it as UTF-8 in another editor)"},
            {"poem-be.txt", utf16(QStringLiteral("Приветмирусский"), QStringConverter::Utf16BE, false),
             "it is UTF-16 text, which Zarnote does not read (save it as UTF-8 in another editor)"},
        };
    }
};
}

// Given on the command line, a file of another program is refused with its reason: the program
// starts with the unnamed document, whose Save asks for a name, and the file keeps every byte.
TEST_F(BinaryFilesTest, FromTheCommandLineTheUnnamedDocumentStartsAndTheFileIsKept)
{
    for (const Kind &kind : filesOfOtherPrograms()) {
        SCOPED_TRACE(kind.file);
        const QString file = path(kind.file);
        TestFiles::put(file, kind.bytes);
        dialogs().answerMessageBox(MsgBox::OK, "Unable to open ");
        start(file);
        ASSERT_EQ(dialogs().pending(), 0);
        EXPECT_EQ(dialogs().requests().last().prompt, "Unable to open " + file + ": " + kind.reason + ".");
        EXPECT_EQ(c().CurrentFile(), "");
        EXPECT_EQ(window->windowTitle(), "Zarnote - Unnamed");
        EXPECT_EQ(box().Text(), "");
        EXPECT_EQ(panel(1), "Target: 500");
        EXPECT_TRUE(window->Timer1().isActive());

        type("A");
        dialogs().cancelFileDialog([&](const FileDialogRequest &request) {
            EXPECT_EQ(request.kind, FileDialogRequest::Save);
            EXPECT_EQ(request.initialFolder, dataFolder + "/");
            EXPECT_EQ(request.file, "New File.rtf");
        });
        c().Save();
        EXPECT_EQ(dialogs().pending(), 0);
        EXPECT_EQ(TestFiles::contentOf(file), kind.bytes);
    }
}

// Chosen in Open, it is refused as a cancelled Open is: the document shown stays with its name
// and its changes, and Save writes it, never the refused file.
TEST_F(BinaryFilesTest, FromTheOpenDialogTheDocumentShownStaysAndSaveWritesIt)
{
    for (const Kind &kind : filesOfOtherPrograms()) {
        SCOPED_TRACE(kind.file);
        const QString file = path(kind.file);
        TestFiles::put(file, kind.bytes);
        TestFiles::put(path("mine.txt"), "Mine");
        start(path("mine.txt"));
        type("More ");
        dialogs().answerMessageBox(MsgBox::No, "Do you want to save your changes?");
        dialogs().chooseInFileDialog(home.path(), {kind.file});
        dialogs().answerMessageBox(MsgBox::OK, "Unable to open ");
        c().Open();
        ASSERT_EQ(dialogs().pending(), 0);
        EXPECT_EQ(dialogs().requests().last().prompt, "Unable to open " + file + ": " + kind.reason + ".");
        EXPECT_EQ(box().Text(), "More Mine");
        EXPECT_EQ(c().CurrentFile(), path("mine.txt"));
        EXPECT_EQ(window->windowTitle(), "Zarnote - mine.txt");
        EXPECT_EQ(c().TextChanged(), -1);
        EXPECT_TRUE(window->Timer1().isActive());

        c().Save();
        EXPECT_EQ(dialogs().pending(), 0);
        EXPECT_EQ(TestFiles::contentOf(path("mine.txt")), "More Mine");
        EXPECT_EQ(TestFiles::contentOf(file), kind.bytes);
    }
}

// Text and RTF open from either place as before: RTF may carry any byte in its binary data, and
// a text may begin with the letters of a signature.
TEST_F(BinaryFilesTest, TextAndRichTextStillOpen)
{
    const struct {
        const char *file;
        QByteArray bytes;
        QString shown;
    } cases[] = {
        {"chapter.rtf", "{\\rtf1\\ansi Once{\\*\\zarnotedata\\bin4 " + QByteArray("\x00\x01\x00\x02", 4) + "} upon.\\par}",
         "Once upon."},
        {"utf8.txt", "Gr\xc3\xbc\xc3\x9f" "e aus K\xc3\xb6ln", QStringLiteral("Grüße aus Köln")},
        {"legacy.txt", "caf\xe9 cr\xe8me", QStringLiteral("café crème")},
        {"bikes.txt", "BMX and BMW\nPK, PDF and GIF89a are words.", "BMX and BMW\nPK, PDF and GIF89a are words."},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(t.file);
        TestFiles::put(path(t.file), t.bytes);
        start(path(t.file));
        EXPECT_EQ(box().Text(), t.shown);
        EXPECT_EQ(c().CurrentFile(), path(t.file));

        start();
        dialogs().chooseInFileDialog(home.path(), {t.file});
        c().Open();
        EXPECT_EQ(box().Text(), t.shown);
        EXPECT_EQ(c().CurrentFile(), path(t.file));
        EXPECT_EQ(dialogs().pending(), 0);
    }
}

// A file copied or dragged from a file manager into the text names it: its bytes are never read
// into the document, and the document keeps its own name.
TEST_F(BinaryFilesTest, AFileCopiedOrDroppedFromAFileManagerGoesInAsItsName)
{
    const Kind odt = filesOfOtherPrograms().constFirst();
    const QString file = path(odt.file);
    TestFiles::put(file, odt.bytes);
    const auto named = [&] {
        auto *data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(file)});
        data->setText(file);
        return data;
    };
    const Edit ways[] = {
        {"paste",
         [&] {
             QApplication::clipboard()->setMimeData(named());
             box().paste();
             QApplication::clipboard()->clear();
         }},
        {"drop",
         [&] {
             const std::unique_ptr<QMimeData> dropped(named());
             drop(*dropped, box().cursorRect().center());
         }},
    };
    for (const Edit &way : ways) {
        SCOPED_TRACE(way.name);
        TestFiles::put(path("mine.txt"), "");
        start(path("mine.txt"));
        way.apply();
        EXPECT_EQ(box().Text(), file);
        EXPECT_EQ(c().CurrentFile(), path("mine.txt"));
        c().Save();
        EXPECT_EQ(TestFiles::contentOf(path("mine.txt")), file.toUtf8());
        EXPECT_EQ(TestFiles::contentOf(file), odt.bytes);
        EXPECT_EQ(dialogs().pending(), 0);
    }
}
