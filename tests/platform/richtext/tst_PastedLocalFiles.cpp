#include "platform/richtext/RichTextBox.h"
#include "platform/richtext/RtfProperty.h"
#include "tests/support/OpenWatch.h"
#include "tests/support/PastedData.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {
// A pipe with a writer waiting at its other end, again after each reader: a read of it ends at
// once, where without one it would wait for good. The writer goes when the pipe is let go of.
class WaitingPipe
{
public:
    explicit WaitingPipe(const QString &path)
        : m_path(QFile::encodeName(path))
    {
        EXPECT_EQ(::mkfifo(m_path.constData(), 0600), 0);
        m_writer = std::thread([this] {
            while (!m_done) {
                const int end = ::open(m_path.constData(), O_WRONLY | O_CLOEXEC);
                if (end < 0)
                    break;
                ::close(end);
            }
        });
    }
    ~WaitingPipe()
    {
        // A reader of our own, open until the writer is gone, lets each of its opens come back.
        m_done = true;
        const int end = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        m_writer.join();
        if (end >= 0)
            ::close(end);
    }
    WaitingPipe(const WaitingPipe &) = delete;
    WaitingPipe &operator=(const WaitingPipe &) = delete;

private:
    QByteArray m_path;
    std::atomic<bool> m_done = false;
    std::thread m_writer;
};

}

// Rich text pasted or dropped names local files in many ways: a picture by a file address, a bare
// path or a name relative to the current folder, a background of a paragraph or of the page, a
// style sheet, a picture of Markdown, the HTML of Markdown, the HTML that comes beside Markdown; a
// file manager's copy names them by their addresses. Only a regular file within the bound is read:
// a device gives bytes without end, a pipe nobody writes would hold the window for good, a folder
// holds no bytes, and a file over the bound is not read whole. Each of them is left out, as a
// picture with nothing to keep is, and the text around it comes in; a small picture file comes in
// as its picture.
TEST(PastedLocalFilesTest, OnlyARegularFileWithinTheBoundIsRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage dot(3, 2, QImage::Format_RGB32);
    dot.fill(Qt::red);
    const QByteArray png = imageBytes(dot);
    const QString picture = dir.filePath("dot.png");
    TestFiles::put(picture, png);
    // A picture at the start of a sparse file larger than the bound.
    const QString huge = dir.filePath("huge.png");
    TestFiles::put(huge, png);
    ASSERT_EQ(::truncate(QFile::encodeName(huge).constData(), 200 * 1024 * 1024), 0);
    const QString folder = dir.filePath("folder");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString pipe = dir.filePath("pipe");

    const struct File {
        const char *what;
        QString path;
        bool read;
        bool watched;
    } files[] = {
        {"a picture file", picture, true, false},
        {"a pipe", pipe, false, true},
        {"a folder", folder, false, true},
        {"a file over the bound", huge, false, false},
        {"a device", QStringLiteral("/dev/full"), false, true},
    };
    const auto html = [](const char *pattern) {
        return [pattern](const QString &path) {
            return PastedData::forms({{"text/html", QString::fromLatin1(pattern).arg(path).toUtf8()}});
        };
    };
    const struct Form {
        const char *what;
        std::function<QMimeData *(const QString &)> data;
        bool picture;
        const char *text = "ab";
    } forms[] = {
        {"a picture's file address", html("<p>a<img src=\"file://%1\">b</p>"), true},
        {"a picture's path", html("<p>a<img src=\"%1\">b</p>"), true},
        {"a picture's relative name",
         [](const QString &path) {
             const QString relative = QDir::current().relativeFilePath(path);
             return PastedData::forms({{"text/html", "<p>a<img src=\"" + relative.toUtf8() + "\">b</p>"}});
         },
         true},
        {"a paragraph's background", html("<p style=\"background-image: url(file://%1)\">ab</p>"), false},
        {"the page's background", html("<body background=\"file://%1\"><p>ab</p></body>"), false},
        {"a style sheet", html("<head><link rel=\"stylesheet\" href=\"file://%1\"></head><p>ab</p>"), false},
        {"a picture of Markdown",
         [](const QString &path) {
             return PastedData::forms({{"text/markdown", "a![dot](file://" + path.toUtf8() + ")b"}, {"text/plain", "ab"}});
         },
         true},
        {"a background in Markdown's HTML",
         [](const QString &path) {
             return PastedData::forms({{"text/markdown", "<p style=\"background-image: url(file://" + path.toUtf8()
                                                             + ")\">ab</p>\n"}});
         },
         false},
        {"a picture in Markdown beside its HTML",
         [](const QString &path) {
             const QByteArray html = "<p>a<img src=\"" + path.toUtf8() + "\">b</p>";
             return PastedData::forms({{"text/markdown", "a![dot](/nothing.png)b"}, {"text/html", html}});
         },
         true},
        {"a file manager's copy",
         [](const QString &path) {
             return PastedData::forms({{"text/uri-list", QUrl::fromLocalFile(path).toEncoded() + "\r\n"}});
         },
         true, ""},
    };
    RichTextBox box;
    box.resize(400, 300);
    box.show();
    for (const File &file : files) {
        const std::unique_ptr<WaitingPipe> writer(file.path == pipe ? new WaitingPipe(pipe) : nullptr);
        for (const Form &form : forms) {
            for (const auto insert : {pasteData, dropData}) {
                SCOPED_TRACE(std::string(file.what) + ", " + form.what + (insert == pasteData ? ", pasted" : ", dropped"));
                box.setText(QString());
                const OpenWatch watch(file.path);
                insert(box, form.data(file.path));
                EXPECT_EQ(box.Text(), form.text);
                EXPECT_EQ(int(picturesOf(*box.document()).size()), file.read && form.picture ? 1 : 0);
                if (file.watched) {
                    EXPECT_FALSE(watch.opened());
                }
            }
        }
    }
}
