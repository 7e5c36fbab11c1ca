#include "MainWindowFixture.h"

#include "tests/support/PastedData.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

namespace {
class PasteTest : public MainWindowFixture {};
}

// Ctrl+V pastes what the clipboard holds and says only what is so. An empty clipboard (the program
// that copied has ended), or one with nothing the box takes, pastes nothing and says nothing; a file
// manager's copy of a picture file (its list of addresses, GNOME's list of copied files) pastes the
// picture, of any other file nothing. Only a picture that is damaged or too large to read, and
// more rich text than the box reads at once, are reported, in the window's message.
TEST_F(PasteTest, APasteSaysOnlyWhatIsSo)
{
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    QImage cat(40, 20, QImage::Format_RGB32);
    cat.fill(QColor(90, 60, 30));
    const QByteArray png = imageBytes(cat);
    const auto file = [&files](const char *name, const QByteArray &bytes) {
        const QString path = files.filePath(QLatin1String(name));
        TestFiles::put(path, bytes);
        return QUrl::fromLocalFile(path).toEncoded();
    };
    const QByteArray picture = file("cat one.png", png);
    const QByteArray notes = file("notes.txt", "Some notes.\n");
    const QByteArray damaged = file("damaged.png", png.left(60));
    ASSERT_TRUE(QDir(files.path()).mkdir("folder"));
    const QByteArray folder = QUrl::fromLocalFile(files.filePath("folder")).toEncoded();
    const auto copied = [](const QByteArray &address) {
        return std::vector<std::pair<QString, QByteArray>>{
            {"x-special/gnome-copied-files", "copy\n" + address}, {"text/uri-list", address + "\r\n"}};
    };
    const char *const unreadable = "The picture cannot be pasted: it is damaged, or too large";
    // More rich text than the box reads at once goes in as nothing, and the window says why.
    const QByteArray tooMuchHtml = "<p>" + QByteArray(65 * 1024 * 1024, 'a') + "</p>";
    const struct Case {
        const char *what;
        std::vector<std::pair<QString, QByteArray>> forms;
        const char *text;
        int pictures;
        const char *told;
    } cases[] = {
        {"an empty clipboard", {}, "see it", 0, nullptr},
        {"a file manager's copy of a picture, by its address", {{"text/uri-list", picture + "\r\n"}}, "see it", 1, nullptr},
        {"a file manager's copy of a picture", copied(picture), "see it", 1, nullptr},
        {"GNOME's list of a copied picture alone", {{"x-special/gnome-copied-files", "copy\n" + picture}}, "see it", 1, nullptr},
        {"a file manager's copy of a text file", copied(notes), "see it", 0, nullptr},
        {"a file manager's copy of a folder", copied(folder), "see it", 0, nullptr},
        {"a file manager's copy of a damaged picture", copied(damaged), "see it", 0, unreadable},
        {"damaged PNG bytes", {{"image/png", png.left(60)}}, "see it", 0, unreadable},
        {"a picture too large to read", {{"image/png", PastedData::pictureTooLargeToRead()}}, "see it", 0, unreadable},
        {"a picture", {{"image/png", png}}, "see it", 1, nullptr},
        {"text", {{"text/plain", "words "}}, "see words it", 0, nullptr},
        {"HTML", {{"text/html", "<b>bold</b> "}}, "see bold it", 0, nullptr},
        {"more HTML than is read at once", {{"text/html", tooMuchHtml}}, "see it", 0,
         "The text cannot be pasted: it holds more rich text"},
    };
    start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        box().setText(QStringLiteral("see it"));
        box().setSelStart(4);
        if (c.told)
            dialogs().answerMessageBox(MsgBox::OK, QString::fromUtf8(c.told));
        QApplication::clipboard()->setMimeData(PastedData::forms(c.forms));
        press(Qt::Key_V, Qt::ControlModifier);
        QApplication::clipboard()->clear();
        EXPECT_EQ(dialogs().pending(), 0);
        EXPECT_EQ(box().Text().toStdString(), c.text);
        EXPECT_EQ(int(picturesOf(*box().document()).size()), c.pictures);
    }
    // A cleared clipboard, as the window system leaves it when its owner ends.
    box().setText(QStringLiteral("see it"));
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box().Text(), "see it");
}
