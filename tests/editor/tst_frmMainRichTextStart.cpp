#include "MainWindowFixture.h"

#include <QFileInfo>
#include <QTextCursor>
#include <QTextDocument>

namespace {
const QByteArray bom = "\xEF\xBB\xBF";
const QByteArray story = "{\\rtf1\\ansi{\\fonttbl{\\f0 Times;}}\\f0 Once {\\b upon} a time.\\par}";

class RichTextStartTest : public MainWindowFixture
{
protected:
    // Whether "upon" shows bold, as the rich text makes it.
    bool uponIsBold()
    {
        const int at = int(box().document()->toPlainText().indexOf("upon"));
        if (at < 0)
            return false;
        QTextCursor cursor(box().document());
        cursor.setPosition(at + 1);
        return cursor.charFormat().fontWeight() == QFont::Bold;
    }

    // A file and the text it shows.
    struct Opened {
        const char *file;
        QByteArray bytes;
        QString shown;
    };

    // A way the box takes the bytes; `named` when the document then has the file's name.
    struct Way {
        const char *name;
        std::function<void(const QString &file, const QByteArray &bytes)> open;
        bool named = true;
    };

    std::vector<Way> ways()
    {
        return {
            {"command line", [&](const QString &file, const QByteArray &) { start(file); }},
            {"Open",
             [&](const QString &file, const QByteArray &) {
                 start();
                 dialogs().chooseInFileDialog(home.path(), {QFileInfo(file).fileName()});
                 c().Open();
             }},
            {"TextRTF",
             [&](const QString &, const QByteArray &bytes) {
                 start();
                 box().setTextRTF(bytes);
             },
             false},
        };
    }
};
}

// Programs that write RTF as UTF-8 may put the byte-order mark first, and a file made by hand or
// by a script may begin with line ends or blanks: it is rich text all the same, shown formatted,
// and Save writes it as rich text that reopens the same, never its codes as text.
TEST_F(RichTextStartTest, RichTextAfterAMarkOrBlanksOpensFormattedAndSavesAsRichText)
{
    const Opened cases[] = {
        {"marked.rtf", bom + story, "Once upon a time."},
        {"lines.rtf", "\r\n\r\n" + story, "Once upon a time."},
        {"unix-line.rtf", "\n" + story, "Once upon a time."},
        {"blanks.rtf", " \t " + story, "Once upon a time."},
        {"marked-lines.RTF", bom + "\r\n  " + story, "Once upon a time."},
        {"marked-binary.rtf",
         bom + "{\\rtf1\\ansi Once {\\b upon}{\\*\\zarnotedata\\bin4 " + QByteArray("\x00\x01\x00\x02", 4) + "} a time.\\par}",
         "Once upon a time."},
    };
    for (const auto &t : cases) {
        for (const Way &way : ways()) {
            SCOPED_TRACE(std::string(t.file) + " by " + way.name);
            const QString file = path(t.file);
            TestFiles::put(file, t.bytes);
            way.open(file, t.bytes);
            EXPECT_EQ(dialogs().pending(), 0);
            EXPECT_EQ(box().Text(), t.shown);
            EXPECT_TRUE(uponIsBold());
            if (!way.named)
                continue;

            c().Save();
            const QByteArray saved = TestFiles::contentOf(file);
            EXPECT_TRUE(saved.startsWith("{\\rtf1")) << saved.left(40).constData();
            start(file);
            EXPECT_EQ(box().Text(), t.shown);
            EXPECT_TRUE(uponIsBold());
        }
    }
}

// Only the mark and blanks come before the rich text: a text that has the codes later, or any
// other character first, is text as it was, and so is a text with the mark alone.
TEST_F(RichTextStartTest, TextWithRichTextCodesLaterStaysText)
{
    const Opened cases[] = {
        {"letter.txt", "x" + story, "x" + QString::fromLatin1(story)},
        {"notes.txt", "Notes:\n" + story, "Notes:\n" + QString::fromLatin1(story)},
        {"marked-notes.txt", bom + "Notes " + story, "Notes " + QString::fromLatin1(story)},
        {"marked.txt", bom + "Gr\xc3\xbc\xc3\x9f" "e", QStringLiteral("Grüße")},
        {"brace.rtf", "\r\n{\\rtx is no rich text}", "\n{\\rtx is no rich text}"},
    };
    for (const auto &t : cases) {
        for (const Way &way : ways()) {
            SCOPED_TRACE(std::string(t.file) + " by " + way.name);
            TestFiles::put(path(t.file), t.bytes);
            way.open(path(t.file), t.bytes);
            EXPECT_EQ(dialogs().pending(), 0);
            EXPECT_EQ(box().Text(), t.shown);
        }
    }
}

// What decides is the content, whatever the name: a .txt that begins with the codes opens as
// rich text, as it always has, and so does one with the mark first.
TEST_F(RichTextStartTest, ATextFileThatBeginsWithTheCodesOpensAsRichText)
{
    for (const QByteArray &bytes : {story, bom + story}) {
        TestFiles::put(path("typed.txt"), bytes);
        start(path("typed.txt"));
        EXPECT_EQ(box().Text(), "Once upon a time.");
        EXPECT_TRUE(uponIsBold());
    }
}
