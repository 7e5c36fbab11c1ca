#include "platform/runtime/FileNumbers.h"

#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/VbError.h"
#include "platform/runtime/WriteFault.h"

#include "tests/support/EncodedTextFiles.h"
#include "tests/support/FileFlagScope.h"
#include "tests/support/OpenWatch.h"
#include "tests/support/TestFiles.h"
#include "tests/support/VbTestHelpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <functional>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using FileNumbers::Mode;

using TestFiles::contentOf;
using TestFiles::put;

namespace {
// A disk that is full for this process past a number of bytes a file (RLIMIT_FSIZE), while the
// scope lasts: a write there fails with EFBIG, and the signal that would end the process is
// ignored. Other processes write on.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &m_limits), 0);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit small = {bytes, m_limits.rlim_max};
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_limits);
        std::signal(SIGXFSZ, m_signal);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    struct rlimit m_limits {};
    void (*m_signal)(int) = SIG_DFL;
};

class FileNumbersTest : public testing::Test
{
protected:
    void SetUp() override { FileNumbers::closeAll(); }
    void TearDown() override
    {
        AtomicFile::failNextWriteAfterBytesForTesting(-1);
        WriteFault::disarm();
        try {
            FileNumbers::closeAll();
        } catch (const VbError &) {
        }
    }

    QString pathOf(const QString &name) const { return dir.filePath(name); }

    // Opens a file holding the bytes for Input under the lowest free number.
    int inputOf(const QByteArray &bytes)
    {
        const QString path = pathOf(QStringLiteral("in%1.txt").arg(++inputs));
        put(path, bytes);
        const int n = FileNumbers::freeFile();
        FileNumbers::open(path, Mode::Input, n);
        return n;
    }

    QTemporaryDir dir;
    int inputs = 0;
};
}

TEST_F(FileNumbersTest, FreeFileGivesTheLowestFreeNumber)
{
    EXPECT_EQ(FileNumbers::freeFile(), 1);
    EXPECT_EQ(FileNumbers::freeFile(), 1) << "asking does not take the number";
    for (int expected = 1; expected <= 3; ++expected) {
        const int n = FileNumbers::freeFile();
        EXPECT_EQ(n, expected);
        FileNumbers::open(pathOf(QStringLiteral("f%1.txt").arg(n)), Mode::Append, n);
    }
    FileNumbers::close(2);
    EXPECT_FALSE(FileNumbers::isOpen(2));
    EXPECT_EQ(FileNumbers::freeFile(), 2);
    EXPECT_EQ(FileNumbers::pathOf(3), pathOf("f3.txt"));

    FileNumbers::close(2);  // not open: nothing happens
    FileNumbers::close(0);
    FileNumbers::closeAll();
    EXPECT_FALSE(FileNumbers::isOpen(1));
    EXPECT_FALSE(FileNumbers::isOpen(3));
    EXPECT_EQ(FileNumbers::freeFile(), 1);
}

TEST_F(FileNumbersTest, TooManyFiles)
{
    // Output holds no descriptor until the close, so every number can be taken cheaply.
    for (int n = 1; n <= FileNumbers::maxFileNumber; ++n)
        FileNumbers::open(pathOf("many.txt"), Mode::Output, n);
    EXPECT_EQ(vbErrorOf([] { FileNumbers::freeFile(); }), VbErr::TooManyFiles);
    FileNumbers::close(200);
    EXPECT_EQ(FileNumbers::freeFile(), 200);
}

TEST_F(FileNumbersTest, LineInputEndsAtCrLfCrOrLf)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        QStringList lines;
    };
    const Case cases[] = {
        {"cr lf", "a\r\nb\r\n", {"a", "b"}},
        {"lf", "a\nb\n", {"a", "b"}},
        {"cr", "a\rb\r", {"a", "b"}},
        {"last line without an end", "a\r\nlast", {"a", "last"}},
        {"empty lines", "\r\n\r\nx", {"", "", "x"}},
        {"cr then cr lf", "a\r\r\nb", {"a", "", "b"}},
        {"lf cr is two ends", "a\n\rb", {"a", "", "b"}},
        {"blanks kept", " a \r\n", {" a "}},
        {"empty file", "", {}},
    };
    for (const Case &c : cases) {
        const int n = inputOf(c.bytes);
        QStringList lines;
        while (!FileNumbers::eof(n))
            lines << FileNumbers::lineInput(n);
        EXPECT_EQ(lines, c.lines) << c.name;
        EXPECT_EQ(vbErrorOf([n] { FileNumbers::lineInput(n); }), VbErr::InputPastEndOfFile) << c.name;
        FileNumbers::close(n);
    }
}

TEST_F(FileNumbersTest, InputReadsUtf8AndWindows1252Files)
{
    const int legacy = inputOf("caf\xE9 \x96 x\r\n");
    EXPECT_EQ(FileNumbers::lof(legacy), 10);
    EXPECT_EQ(FileNumbers::lineInput(legacy), QStringLiteral("caf\u00E9 \u2013 x"));

    const int utf8 = inputOf("\xEF\xBB\xBF" "caf\xC3\xA9\r\n");
    EXPECT_EQ(FileNumbers::lineInput(utf8), QStringLiteral("caf\u00E9"));
}

TEST_F(FileNumbersTest, OutputReplacesTheFileOnlyAtClose)
{
    put(pathOf("doc.txt"), "old");
    FileNumbers::open(pathOf("doc.txt"), Mode::Output, 1);
    FileNumbers::printLine(1, QStringLiteral("caf\u00E9"));
    FileNumbers::print(1, QStringLiteral("end"));
    EXPECT_EQ(contentOf(pathOf("doc.txt")), QByteArray("old"));
    EXPECT_EQ(FileNumbers::lof(1), 10);
    FileNumbers::close(1);
    EXPECT_EQ(contentOf(pathOf("doc.txt")), QByteArray("caf\xC3\xA9\r\nend"));

    FileNumbers::open(pathOf("empty.txt"), Mode::Output, 1);
    FileNumbers::close(1);
    EXPECT_EQ(contentOf(pathOf("empty.txt")), QByteArray());
}

TEST_F(FileNumbersTest, AFailedCloseKeepsTheOldFile)
{
    put(pathOf("doc.txt"), "old");
    FileNumbers::open(pathOf("doc.txt"), Mode::Output, 1);
    FileNumbers::printLine(1, QStringLiteral("new content"));
    AtomicFile::failNextWriteAfterBytesForTesting(4);
    EXPECT_EQ(vbErrorOf([] { FileNumbers::close(1); }), VbErr::DiskFull);
    EXPECT_FALSE(FileNumbers::isOpen(1));
    EXPECT_EQ(contentOf(pathOf("doc.txt")), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"doc.txt"}));
}

TEST_F(FileNumbersTest, AppendAddsAndCreates)
{
    put(pathOf("log.txt"), "a\r\n");
    FileNumbers::open(pathOf("log.txt"), Mode::Append, 1);
    FileNumbers::printLine(1, QStringLiteral("b"));
    EXPECT_EQ(contentOf(pathOf("log.txt")), QByteArray("a\r\nb\r\n")) << "written in place";
    FileNumbers::printLine(1, QString());
    EXPECT_EQ(FileNumbers::lof(1), 8);
    FileNumbers::close(1);
    EXPECT_EQ(contentOf(pathOf("log.txt")), QByteArray("a\r\nb\r\n\r\n"));

    FileNumbers::open(pathOf("new.txt"), Mode::Append, 1);
    FileNumbers::close(1);
    EXPECT_EQ(contentOf(pathOf("new.txt")), QByteArray());
}

// Appended text reads back as added, and the bytes already there stay as they are.
TEST_F(FileNumbersTest, AppendWritesInTheCodePageTheFileIsReadIn)
{
    const QString added = QStringLiteral("na\u00EFve \u20AC");
    for (const EncodedTextFiles::Case &c : EncodedTextFiles::cases) {
        const QString file = pathOf(QStringLiteral("list.txt"));
        put(file, c.bytes);
        FileNumbers::open(file, Mode::Append, 1);
        EXPECT_TRUE(FileNumbers::holds(1, added)) << c.name;
        // A line of its own in UTF-8 keeps every line, where Windows-1252 has no byte for it.
        EXPECT_TRUE(FileNumbers::holds(1, QStringLiteral("\u65E5\u672C\r\n"))) << c.name;
        FileNumbers::printLine(1, added);
        FileNumbers::close(1);
        EXPECT_EQ(contentOf(file), c.bytes + EncodedTextFiles::appended(c, added) + "\r\n") << c.name;
        EXPECT_EQ(CodePage::decode(contentOf(file)), c.text + added + QStringLiteral("\r\n")) << c.name;
    }

    // Text whose Windows-1252 would read otherwise, or that Windows-1252 lacks, goes in UTF-8, as
    // a line of its own reads: an accented capital before punctuation, UTF-8 of Windows-1252
    // characters, a character that Windows-1252 would read as a small letter and marks.
    put(pathOf(QStringLiteral("few.txt")), "caf\xE9\r\n");
    FileNumbers::open(pathOf(QStringLiteral("few.txt")), Mode::Append, 1);
    EXPECT_TRUE(FileNumbers::holds(1, QStringLiteral("CAF\u00C9")));
    EXPECT_TRUE(FileNumbers::holds(1, QStringLiteral("CAF\u00C9\u2026")));
    EXPECT_TRUE(FileNumbers::holds(1, QStringLiteral("\u00C3\u00A9")));
    EXPECT_TRUE(FileNumbers::holds(1, QStringLiteral("\u4EC5.")));
    FileNumbers::close(1);

    // The file is read in pieces (a character across their border) and whole (a stray byte far in).
    struct Long {
        const char *name;
        QByteArray bytes;
        bool windows1252;
    };
    const Long longFiles[] = {
        {"character across a border", QByteArray(65535, 'a') + "\xC3\xA9", false},
        {"stray byte past the first piece", QByteArray(200000, 'a') + "\xE9", true},
        {"a character at the start weighs as much as a stray byte far in",
         "\xC3\xA9" + QByteArray(200000, 'a') + "\xE9", false},
        {"character cut short at the end", QByteArray("ab\xC3"), true},
    };
    for (const Long &c : longFiles) {
        const QString file = pathOf(QStringLiteral("long.txt"));
        put(file, c.bytes);
        FileNumbers::open(file, Mode::Append, 1);
        FileNumbers::print(1, QStringLiteral("\u00E9"));
        FileNumbers::close(1);
        EXPECT_EQ(contentOf(file), c.bytes + (c.windows1252 ? QByteArray("\xE9") : QByteArray("\xC3\xA9"))) << c.name;
    }
}

// What another program added since our last append counts: the file is looked at again.
TEST_F(FileNumbersTest, AppendSeesWhatAnotherProgramAddedMeanwhile)
{
    const QString file = pathOf(QStringLiteral("log.txt"));
    put(file, "a\r\n");
    for (const QByteArray &theirs : {QByteArray("caf\xE9 na\xEFve\r\n"), QByteArray()}) {
        FileNumbers::open(file, Mode::Append, 1);
        FileNumbers::print(1, QStringLiteral("\u00E9"));
        FileNumbers::close(1);
        QFile other(file);
        ASSERT_TRUE(other.open(QIODevice::Append));
        other.write(theirs);
    }
    EXPECT_EQ(contentOf(file), QByteArray("a\r\n\xC3\xA9" "caf\xE9 na\xEFve\r\n\xC3\xA9"));

    // So does what we added ourselves, and the file reads as before plus what each append added.
    put(file, "caf\xE9\r\n");
    for (const QString &ours : {QStringLiteral("CAF\u00C9\u2026"), QStringLiteral("\u00E9")}) {
        FileNumbers::open(file, Mode::Append, 1);
        FileNumbers::print(1, ours);
        FileNumbers::close(1);
    }
    EXPECT_EQ(contentOf(file), QByteArray("caf\xE9\r\nCAF\xC3\x89\xE2\x80\xA6\xC3\xA9"));
    EXPECT_EQ(CodePage::decode(contentOf(file)), QStringLiteral("caf\u00E9\r\nCAF\u00C9\u2026\u00E9"));
}

// After every append the file reads as before plus what was appended: text is judged with all that
// was printed before it and goes in whichever reading keeps it and every earlier line; where none
// does, a character that the file's code page lacks, or whose bytes would change how the file
// reads, is written as "?".
TEST_F(FileNumbersTest, AnAppendNeverChangesHowTheFileReads)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        QStringList prints;
        QString readBack;     // what the prints add to what the file read as
        bool heldWhole;       // whether holds() said each print would read back as printed
    };
    const Case cases[] = {
        {"a 1252 log and a dash after an accented capital", "1 09:00:00, caf\xE9\r\n",
         {QStringLiteral("CAF\u00C9\u2013draft.rtf saved")}, QStringLiteral("CAF\u00C9\u2013draft.rtf saved"), true},
        {"pairs that would read as UTF-8 in a 1252 line go in UTF-8", "d\xE9j\xE0 \xE0\r\n",
         {QStringLiteral("\u00C2\u00AE"), QStringLiteral("\u00C7\u00A9"), QStringLiteral("\u00C4\u00B0")},
         QStringLiteral("\u00C2\u00AE\u00C7\u00A9\u00C4\u00B0"), true},
        {"a character the code page lacks goes in UTF-8", "caf\xE9\r\n", {QStringLiteral("\u65E5x")},
         QStringLiteral("\u65E5x"), true},
        {"a character the code page lacks, whose line reads as UTF-8 beside any other", "caf\xE9\r\n",
         {QStringLiteral("\u4EC5.")}, QStringLiteral("\u4EC5."), true},
        {"a letter that would make a doubtful pair on a line left open speak for UTF-8", "caf\xE9\r\nd\xE9j\xE0 CAF\xC4\x93",
         {QStringLiteral("a.")}, QStringLiteral("?."), false},
        {"a 1252 list and a dash after a sharp s", "Spa\xDF\r\n", {QStringLiteral("\u201ESpa\u00DF\u2014\u201C")},
         QStringLiteral("\u201ESpa\u00DF\u2014\u201C"), true},
        {"a dash after a sharp s on the line another program left open", "gar\xE7on\r\nSpa\xDF",
         {QStringLiteral("\u2014")}, QStringLiteral("\u2014"), true},
        {"a dash after a sharp s, another sharp s before an ellipsis", "Gru\xDF\x85 caf\xE9\r\nSpa\xDF",
         {QStringLiteral("\u2014")}, QStringLiteral("\u2014"), true},
        {"a 1252 word list that tells nothing but by its pairs", "Spa\xDF\x93\r\n", {QStringLiteral("Gru\u00DF\u2026")},
         QStringLiteral("Gru\u00DF\u2026"), true},
        {"a control character on a line of its own", "a \xC3\xA9 \xE9\r\n", {QStringLiteral("\u0092")},
         QStringLiteral("\u0092"), true},
        {"a marked file takes anything", "\xEF\xBB\xBF" "caf\xE9\r\n", {QStringLiteral("\u0092\u65E5")},
         QStringLiteral("\u0092\u65E5"), true},
        {"an accent after a 1252 line another program left open in a marked file",
         "\xEF\xBB\xBFgar\xC3\xA7on\r\n\x84Spa\xDF\x93", {QStringLiteral(" caf\u00E9")}, QStringLiteral(" caf\u00E9"), true},
    };
    const QString file = pathOf(QStringLiteral("log.txt"));
    for (const Case &c : cases) {
        put(file, c.bytes);
        const QString before = CodePage::decode(c.bytes);
        FileNumbers::open(file, Mode::Append, 1);
        bool held = true;
        for (const QString &text : c.prints) {
            held = FileNumbers::holds(1, text) && held;
            FileNumbers::print(1, text);
        }
        FileNumbers::close(1);
        EXPECT_EQ(CodePage::decode(contentOf(file)), before + c.readBack) << c.name;
        EXPECT_EQ(held, c.heldWhole) << c.name;
    }
}

// A word list or a log that this program appended to in UTF-8 and another program then in
// Windows-1252, more lines than ours: each line reads as written, and a later append of ours too.
TEST_F(FileNumbersTest, AnotherProgramsLinesChangeNoLineThisProgramWrote)
{
    const QStringList ours = {QStringLiteral("na\u00EFve"), QStringLiteral("\u00C9tat"), QStringLiteral("c\u0153ur"),
                              QStringLiteral("Caf\u00E9\u2013\u00DC\u20AC"), QStringLiteral("\u00C0 bient\u00F4t")};
    const QString file = pathOf(QStringLiteral("Custom.txt"));
    QString expected;
    FileNumbers::open(file, Mode::Append, 1);
    for (int i = 0; i < 400; ++i) {
        const QString line = ours.at(i % ours.size()) + QString::number(i);
        FileNumbers::printLine(1, line);
        expected += line + QStringLiteral("\r\n");
    }
    FileNumbers::close(1);
    QByteArray foreign;
    for (int i = 0; i < 600; ++i)
        foreign += "d\xE9j\xE0 cr\xE8me " + QByteArray::number(i) + "\r\n";
    put(file, contentOf(file) + foreign);
    expected += CodePage::decodeWindows1252(foreign);
    EXPECT_EQ(CodePage::decode(contentOf(file)), expected);

    FileNumbers::open(file, Mode::Append, 1);
    EXPECT_TRUE(FileNumbers::holds(1, ours.at(3)));
    FileNumbers::printLine(1, ours.at(3));
    FileNumbers::close(1);
    EXPECT_EQ(CodePage::decode(contentOf(file)), expected + ours.at(3) + QStringLiteral("\r\n"));
}

// A disk that fills up midway through an append (here a limit on the file's size): the part that
// went is taken back, no half line stays.
TEST_F(FileNumbersTest, AnAppendThatFailsMidwayTakesBackWhatWent)
{
    const QString file = pathOf(QStringLiteral("words.txt"));
    put(file, "kept\r\n");
    FileNumbers::open(file, Mode::Append, 1);
    int error = 0;
    {
        const FileSizeLimit limit(10);
        error = vbErrorOf([] { FileNumbers::printLine(1, QStringLiteral("a longer line")); });
    }
    EXPECT_EQ(error, VbErr::DiskFull);
    FileNumbers::close(1);
    EXPECT_EQ(contentOf(file), QByteArray("kept\r\n"));
}

// What a failed append takes back is its own bytes that nothing follows: a line another writer
// added after them, or while nothing of ours went, stays whole.
TEST_F(FileNumbersTest, AFailedAppendTakesBackOnlyItsOwnBytes)
{
    struct Case {
        const char *name;
        qint64 bytesThatGo;
        bool anotherWriter;
        QByteArray expected;
    };
    const Case cases[] = {
        {"a part went, nothing after it", 3, false, "kept\r\n"},
        {"a part went, another writer's line after it", 3, true, "kept\r\na ltheirs\r\n"},
        {"nothing went, another writer's line meanwhile", 0, true, "kept\r\ntheirs\r\n"},
    };
    const QString file = pathOf(QStringLiteral("words.txt"));
    for (const Case &c : cases) {
        put(file, "kept\r\n");
        FileNumbers::open(file, Mode::Append, 1);
        QFile other(file);
        ASSERT_TRUE(other.open(QIODevice::Append | QIODevice::Unbuffered));
        WriteFault::arm(c.bytesThatGo, [&] {
            if (c.anotherWriter)
                other.write("theirs\r\n");
        });
        EXPECT_EQ(vbErrorOf([] { FileNumbers::printLine(1, QStringLiteral("a longer line")); }), VbErr::DiskFull)
            << c.name;
        WriteFault::disarm();
        FileNumbers::close(1);
        EXPECT_EQ(contentOf(file), c.expected) << c.name;
    }
}

// Another program appends its lines while every append of ours fails: not one of its lines goes.
// The writer starts when told to and the appends go on until it has ended.
TEST_F(FileNumbersTest, FailedAppendsLeaveAnotherProgramsLinesWhole)
{
    const QString file = pathOf(QStringLiteral("log.txt"));
    put(file, "kept\r\n");
    constexpr int lines = 20000;
    QProcess writer;
    writer.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import os, sys\n"
                                 "fd = os.open(sys.argv[1], os.O_WRONLY | os.O_APPEND)\n"
                                 "os.read(0, 1)\n"
                                 "for i in range(int(sys.argv[2])):\n"
                                 "    os.write(fd, b'theirs %05d\\r\\n' % i)\n"),
                  file, QString::number(lines)});
    ASSERT_TRUE(writer.waitForStarted());
    int appends = 0;
    {
        const FileSizeLimit limit(6);
        writer.write("g");
        ASSERT_TRUE(writer.waitForBytesWritten());
        do {
            FileNumbers::open(file, Mode::Append, 1);
            EXPECT_EQ(vbErrorOf([] { FileNumbers::printLine(1, QStringLiteral("ours")); }), VbErr::DiskFull);
            FileNumbers::close(1);
            ++appends;
        } while (!writer.waitForFinished(0) && writer.state() != QProcess::NotRunning);
    }
    ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
    QByteArray expected("kept\r\n");
    for (int i = 0; i < lines; ++i)
        expected += QStringLiteral("theirs %1\r\n").arg(i, 5, 10, QLatin1Char('0')).toLatin1();
    EXPECT_EQ(contentOf(file), expected) << appends << " appends failed meanwhile";
}

// A bound on what a reading mode takes in whole: a larger file is refused before a buffer of its
// size is taken, also a sparse one of gigabytes.
TEST_F(FileNumbersTest, AReadLimitRefusesALargerFileWithErrorSeven)
{
    const QString file = pathOf(QStringLiteral("big.txt"));
    put(file, "12345");
    for (Mode mode : {Mode::Input, Mode::BinaryRead}) {
        FileNumbers::open(file, mode, 1, 5);
        EXPECT_EQ(mode == Mode::Input ? FileNumbers::lineInput(1).toUtf8() : FileNumbers::getAll(1), QByteArray("12345"));
        FileNumbers::close(1);
    }
    for (const qint64 size : {qint64(6), qint64(3) << 30}) {
        ASSERT_EQ(::truncate(QFile::encodeName(file).constData(), off_t(size)), 0);
        EXPECT_EQ(vbErrorOf([&] { FileNumbers::open(file, Mode::Input, 1, 5); }), VbErr::OutOfMemory) << size;
        EXPECT_FALSE(FileNumbers::isOpen(1));
        FileNumbers::open(file, Mode::BinaryRead, 1, 5);
        EXPECT_EQ(vbErrorOf([] { FileNumbers::getAll(1); }), VbErr::OutOfMemory) << size;
        FileNumbers::close(1);
    }
}

TEST_F(FileNumbersTest, BinaryReadsAndWritesBytesInPlace)
{
    const QByteArray bytes("a\0\xE9\r\n", 5);
    put(pathOf("data.bin"), bytes);
    FileNumbers::open(pathOf("data.bin"), Mode::Binary, 1);
    EXPECT_EQ(FileNumbers::lof(1), 5);
    EXPECT_FALSE(FileNumbers::eof(1));
    EXPECT_EQ(FileNumbers::getAll(1), bytes);
    EXPECT_TRUE(FileNumbers::eof(1));
    FileNumbers::putBytes(1, "xy");
    FileNumbers::close(1);
    EXPECT_EQ(contentOf(pathOf("data.bin")), bytes + "xy");

    FileNumbers::open(pathOf("download.bin"), Mode::Binary, 1);
    EXPECT_TRUE(FileNumbers::eof(1));
    FileNumbers::putBytes(1, "ab");
    FileNumbers::putBytes(1, "cd");
    FileNumbers::close(1);
    EXPECT_EQ(contentOf(pathOf("download.bin")), QByteArray("abcd"));
}

TEST_F(FileNumbersTest, ErrorNumbers)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    put(pathOf("file.txt"), "x");
    const QString missing = pathOf("missing.txt");
    const QString inMissingFolder = pathOf("nowhere/doc.txt");
    const QString folder = pathOf("folder");
    const QString file = pathOf("file.txt");
    FileNumbers::open(file, Mode::Input, 1);
    FileNumbers::open(pathOf("out.txt"), Mode::Output, 2);
    FileNumbers::open(pathOf("app.txt"), Mode::Append, 3);
    FileNumbers::open(pathOf("bin.dat"), Mode::Binary, 4);

    struct Case {
        const char *name;
        std::function<void()> statement;
        int error;
    };
    const Case cases[] = {
        {"input of a missing file", [&] { FileNumbers::open(missing, Mode::Input, 9); }, VbErr::FileNotFound},
        {"input of a folder", [&] { FileNumbers::open(folder, Mode::Input, 9); }, VbErr::PathFileAccessError},
        {"input in a missing folder", [&] { FileNumbers::open(inMissingFolder, Mode::Input, 9); }, VbErr::PathNotFound},
        {"output in a missing folder", [&] { FileNumbers::open(inMissingFolder, Mode::Output, 9); }, VbErr::PathNotFound},
        {"output over a folder", [&] { FileNumbers::open(folder, Mode::Output, 9); }, VbErr::PathFileAccessError},
        {"append in a missing folder", [&] { FileNumbers::open(inMissingFolder, Mode::Append, 9); }, VbErr::PathNotFound},
        {"append to a folder", [&] { FileNumbers::open(folder, Mode::Append, 9); }, VbErr::PathFileAccessError},
        {"binary on a folder", [&] { FileNumbers::open(folder, Mode::Binary, 9); }, VbErr::PathFileAccessError},
        {"number in use", [&] { FileNumbers::open(missing, Mode::Output, 1); }, VbErr::FileAlreadyOpen},
        {"number 0", [&] { FileNumbers::open(missing, Mode::Output, 0); }, VbErr::BadFileNameOrNumber},
        {"number 512", [&] { FileNumbers::open(missing, Mode::Output, 512); }, VbErr::BadFileNameOrNumber},
        {"no name", [&] { FileNumbers::open(QString(), Mode::Output, 9); }, VbErr::BadFileNameOrNumber},
        {"line input from output", [] { FileNumbers::lineInput(2); }, VbErr::BadFileMode},
        {"line input from binary", [] { FileNumbers::lineInput(4); }, VbErr::BadFileMode},
        {"print to input", [] { FileNumbers::print(1, QStringLiteral("x")); }, VbErr::BadFileMode},
        {"print to binary", [] { FileNumbers::printLine(4, QStringLiteral("x")); }, VbErr::BadFileMode},
        {"get from input", [] { FileNumbers::getAll(1); }, VbErr::BadFileMode},
        {"put to append", [] { FileNumbers::putBytes(3, "x"); }, VbErr::BadFileMode},
        {"eof of output", [] { FileNumbers::eof(2); }, VbErr::BadFileMode},
        {"line input from a number not open", [] { FileNumbers::lineInput(9); }, VbErr::BadFileNameOrNumber},
        {"lof of a number not open", [] { FileNumbers::lof(9); }, VbErr::BadFileNameOrNumber},
        {"print to a bad number", [] { FileNumbers::print(600, QString()); }, VbErr::BadFileNameOrNumber},
        {"path of a number not open", [] { FileNumbers::pathOf(9); }, VbErr::BadFileNameOrNumber},
    };
    for (const Case &c : cases)
        EXPECT_EQ(vbErrorOf(c.statement), c.error) << c.name;
    EXPECT_FALSE(FileNumbers::isOpen(9));
    EXPECT_FALSE(QFileInfo::exists(missing)) << "a failed open creates nothing";
}

// Only regular files are opened, in every mode: a device may never end and a pipe nobody reads
// from or writes to would block the open. The FIFO is never opened; the alarm ends a test that
// hangs.
TEST_F(FileNumbersTest, NoModeOpensADeviceOrAPipe)
{
    const QString fifo = pathOf("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ::alarm(30);
    for (const QString &path : {QStringLiteral("/dev/zero"), QStringLiteral("/dev/null"), fifo}) {
        for (Mode mode : {Mode::Input, Mode::BinaryRead, Mode::Append, Mode::Binary, Mode::Output}) {
            const OpenWatch watch(fifo);
            EXPECT_EQ(vbErrorOf([&] { FileNumbers::open(path, mode, 1); }), VbErr::PathFileAccessError)
                << path.toStdString() << int(mode);
            EXPECT_FALSE(watch.opened()) << path.toStdString() << int(mode);
            EXPECT_FALSE(FileNumbers::isOpen(1)) << path.toStdString() << int(mode);
            FileNumbers::close(1);
        }
    }
    ::alarm(0);
}

// BinaryRead opens for reading only: an immutable file (EPERM for any writer, root too) reads,
// and a Put is refused.
TEST_F(FileNumbersTest, AnImmutableFileReadsInBothBinaryModes)
{
    const QString file = pathOf("fixed.txt");
    put(file, "kept");
    const FileFlagScope immutable(file, FS_IMMUTABLE_FL);
    if (!immutable.set())
        GTEST_SKIP() << "needs a file system and the right to make a file immutable";
    for (Mode mode : {Mode::BinaryRead, Mode::Binary}) {
        FileNumbers::open(file, mode, 1);
        EXPECT_EQ(FileNumbers::getAll(1), QByteArray("kept")) << int(mode);
        EXPECT_NE(vbErrorOf([] { FileNumbers::putBytes(1, "x"); }), 0);
        FileNumbers::close(1);
    }
}

// A disk that fails midway: the read fails with error 57, it does not give a part of the file.
TEST_F(FileNumbersTest, AReadThatFailsMidwayRaisesTheError)
{
    put(pathOf("big.bin"), QByteArray(100000, 'x'));
    FileNumbers::open(pathOf("big.bin"), Mode::BinaryRead, 1);
    FileNumbers::failNextReadAfterBytesForTesting(70000);
    EXPECT_EQ(vbErrorOf([] { FileNumbers::getAll(1); }), VbErr::DeviceIoError);
    EXPECT_EQ(FileNumbers::getAll(1).size(), 100000);
}

TEST_F(FileNumbersTest, PermissionDenied)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may read and write any file";
    put(pathOf("locked.txt"), "x");
    ASSERT_EQ(::chmod(QFile::encodeName(pathOf("locked.txt")).constData(), 0), 0);
    for (Mode mode : {Mode::Input, Mode::Output, Mode::Append, Mode::Binary})
        EXPECT_EQ(vbErrorOf([&] { FileNumbers::open(pathOf("locked.txt"), mode, 1); }), VbErr::PermissionDenied)
            << int(mode);
}
