/*
 * Exercises the whole-file text routines and the file openers of cSharedFileSubs inside the
 * FileSubsTest fixture. The fixture's temporary folder holds the files, and its actions and events
 * lists collect what the routines log. Loading and writing give -1 for success and 0 for failure,
 * and openers give a runtime file number or -1. Several tests check that number 1 is closed
 * afterwards, which shows that no routine kept its file. Tests that need a user without rights run
 * their calls through asNobody and are skipped when it returns false, and RecordingShell catches
 * what RunFile would open or start.
 */
#include "core/cSharedFileSubs.h"

#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/FileNumbers.h"
#include "platform/runtime/WriteFault.h"
#include "tests/support/EncodedTextFiles.h"
#include "tests/support/RecordingShell.h"

#include "FileSubsTestSupport.h"

#include <QUrl>

#include <functional>

namespace {
// Read bits for everyone and no write bit at all.
constexpr QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
// The event line that follows the file name when a read-only file could not be made writable. The
// leading space joins it to the name.
const QString readOnlyMessage = QStringLiteral(" is read only, can't change it to read write, can't update it");
}

TEST_F(FileSubsTest, LoadTextFileGivesTheWholeFile)
{
    const cSharedFileSubs files;
    // The explicit length 19 keeps the NUL and the text behind it, which the char-pointer
    // constructor would cut off. The last row is not valid UTF-8, and its expectation shows it
    // read in a single-byte code page.
    const QList<std::pair<QByteArray, QString>> cases = {
        {"", ""},
        {"a\r\nb", "a\r\nb"},
        {QByteArray("Zo\xc3\xab \xe2\x80\x94 \xf0\x9f\x98\x80\0end\r\n", 19), QString::fromUtf8("Zoë — 😀") + QChar(0) + "end\r\n"},
        {"caf\xe9 \x93quoted\x94", QString::fromUtf8("café “quoted”")},
    };
    for (const auto &[bytes, expected] : cases) {
        const QString file = makeFile("doc.txt", bytes);
        // Seeded so that a successful load is seen to replace the text.
        QString text = "before";
        EXPECT_EQ(files.LoadTextFile(file, text), -1);
        EXPECT_EQ(text, expected) << bytes.toHex().toStdString();
        EXPECT_EQ(files.ReadTextFile(file, text), -1);
        EXPECT_EQ(text, expected);
    }
    QString text = "before";
    // A missing file gives 0 and an empty text and is not logged. By contrast, the unreadable file
    // in the next test leaves the text as it was.
    EXPECT_EQ(files.LoadTextFile(path("missing.txt"), text), 0);
    EXPECT_EQ(text, "");
    EXPECT_TRUE(actions.isEmpty());
    EXPECT_FALSE(FileNumbers::isOpen(1));
}

TEST_F(FileSubsTest, LoadTextFileOfAnUnreadableFileIsFalse)
{
    const cSharedFileSubs files;
    const QString file = makeFile("secret.txt", "hidden", QFile::ReadOwner | QFile::WriteOwner);
    QString text = "unchanged";
    int16_t loaded = 1;
    // Reading the owner-only file as an unprivileged user fails with permission denied.
    if (!asNobody([&] { loaded = files.LoadTextFile(file, text); }))
        GTEST_SKIP() << "needs root to act as an unprivileged user";
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(text, "unchanged");
    EXPECT_EQ(actions, QStringList({"Permission denied (70) in LoadTextFile of module cFile"}));
    EXPECT_FALSE(FileNumbers::isOpen(1));
}

TEST_F(FileSubsTest, WriteTextFileReplacesTheFileExactly)
{
    const cSharedFileSubs files;
    const QString file = makeFile("doc.txt", "a much longer old content\r\n");
    // The whole old content goes and none of its longer tail stays. The text's CR LF and its
    // missing final line end are written as given.
    EXPECT_EQ(files.WriteTextFile(file, QString::fromUtf8("Zoë\r\nno line end")), -1);
    EXPECT_EQ(TestFiles::contentOf(file), QByteArray("Zo\xc3\xab\r\nno line end"));
    // An empty text leaves a file of zero bytes.
    EXPECT_EQ(files.SaveTextFile(file, ""), -1);
    EXPECT_EQ(TestFiles::contentOf(file), QByteArray());
    EXPECT_EQ(QFileInfo(file).size(), 0);

    const QString fresh = path("new.txt");
    EXPECT_EQ(files.WriteTextFile(fresh, "x"), -1);
    EXPECT_EQ(TestFiles::contentOf(fresh), "x");
    EXPECT_TRUE(actions.isEmpty());
    EXPECT_FALSE(FileNumbers::isOpen(1));
}

// What is written reads back as written: a text that begins with U+FEFF keeps it, behind the mark
// that the reading drops; others are written without one. So too a line that begins a file, new or
// empty, that the text is appended to.
TEST_F(FileSubsTest, WhatWriteTextFileWritesReadsBackAsWritten)
{
    const cSharedFileSubs files;
    const QString file = path("doc.txt");
    // The marked rows start with U+FEFF, which the loader drops as a mark, so the file must get
    // the three mark bytes in front of it. A U+FEFF later in the text needs none.
    const struct {
        QString text;
        bool marked;
    } cases[] = {
        {QStringLiteral("\uFEFFa zero-width no-break space first"), true},
        {QStringLiteral("\uFEFF"), true},
        {QStringLiteral("Zo\u00EB\r\n\uFEFFline"), false},
        {QStringLiteral("d\u1ED7 (\u65E0)\r\nps \u0085 \u0092"), false},
    };
    const struct {
        const char *name;
        std::function<void(const QString &)> write;
        // AppendToTextFile ends what it adds with CR LF, while WriteTextFile adds nothing.
        QString lineEnd;
    } ways[] = {
        {"WriteTextFile", [&](const QString &text) { ASSERT_EQ(files.WriteTextFile(file, text), -1); }, QString()},
        {"AppendToTextFile to a new file",
         [&](const QString &text) {
             QFile::remove(file);
             files.AppendToTextFile(file, text);
         },
         QStringLiteral("\r\n")},
        {"AppendToTextFile to an empty file",
         [&](const QString &text) {
             // Starts from an existing empty file, in contrast with the case above where no file
             // is in the way.
             ASSERT_EQ(files.WriteTextFile(file, QString()), -1);
             files.AppendToTextFile(file, text);
         },
         QStringLiteral("\r\n")},
    };
    for (const auto &way : ways) {
        for (const auto &c : cases) {
            way.write(c.text);
            const QString written = c.text + way.lineEnd;
            EXPECT_EQ(TestFiles::contentOf(file), (c.marked ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + written.toUtf8())
                << way.name;
            QString text;
            // -1 passes ASSERT_TRUE, as any nonzero value does.
            ASSERT_TRUE(files.LoadTextFile(file, text));
            EXPECT_EQ(text.toStdU16String(), written.toStdU16String()) << way.name;
        }
    }
    EXPECT_TRUE(actions.isEmpty());
}

TEST_F(FileSubsTest, WriteTextFileMakesAReadOnlyFileWritable)
{
    const cSharedFileSubs files;
    // The file is owned by the user the test runs as, so WriteTextFile can change it to writable.
    const QString file = makeFile("doc.txt", "old", readOnly);
    EXPECT_EQ(files.WriteTextFile(file, "new"), -1);
    EXPECT_EQ(TestFiles::contentOf(file), "new");
    EXPECT_EQ(files.isReadonly(file), 0);
    // Making the file writable logs nothing.
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(FileSubsTest, ReadOnlyFileThatStaysReadOnlyIsLeftAlone)
{
    const cSharedFileSubs files;
    const QString file = makeFile("doc.txt", "old", readOnly);
    int16_t written = 1, created = 1, appending = 1;
    // The file belongs to the test's user, so nobody cannot change its mode. Each of the four
    // calls logs one event, and none of them writes.
    if (!asNobody([&] {
            written = files.WriteTextFile(file, "new");
            created = files.CreateOutputFile(file);
            appending = files.OpenAppendFile(file);
            files.AppendToTextFile(file, "more");
        }))
        GTEST_SKIP() << "needs root to act as an unprivileged user";
    EXPECT_EQ(written, 0);
    // The openers give -1 here, while WriteTextFile gives 0.
    EXPECT_EQ(created, -1);
    EXPECT_EQ(appending, -1);
    EXPECT_EQ(TestFiles::contentOf(file), "old");
    EXPECT_EQ(events, QStringList(4, file + readOnlyMessage));
    EXPECT_TRUE(actions.isEmpty());
}

TEST_F(FileSubsTest, FailedWriteKeepsTheOldFileAndReportsFalse)
{
    const cSharedFileSubs files;
    const QString file = makeFile("doc.txt", "the old content");
    // The next atomic write fails after 4 bytes. The call with -1 turns the fault off so that
    // later writes in the process are unaffected.
    AtomicFile::failNextWriteAfterBytesForTesting(4);
    EXPECT_EQ(files.WriteTextFile(file, "a new content, longer than four bytes"), 0);
    AtomicFile::failNextWriteAfterBytesForTesting(-1);
    EXPECT_EQ(TestFiles::contentOf(file), "the old content");
    // Hidden files are listed too, so this shows that the failed write left no temporary file
    // behind.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"doc.txt"}));
    EXPECT_EQ(actions, QStringList({"Disk full (61) writing " + file + " in WriteTextFile of module cFile"}));
    EXPECT_FALSE(FileNumbers::isOpen(1));
}

TEST_F(FileSubsTest, FileThatCannotBeCreatedGivesMinusOne)
{
    const cSharedFileSubs files;
    // OpenOutputFile reports under the name CreateOutputFile.
    EXPECT_EQ(files.OpenOutputFile(path("missing/doc.txt")), -1);
    EXPECT_EQ(actions, QStringList({"Path not found (76) in CreateOutputFile of module cFile"}));

    // Root may open in /proc but not put a file there; anybody else is refused at the open.
    actions.clear();
    // Running as root, the open succeeds and the write fails, which logs a different line.
    EXPECT_EQ(files.WriteTextFile("/proc/zarnote.txt", "x"), 0);
    EXPECT_EQ(actions, QStringList({::geteuid() == 0
                                        ? "Path/File access error (75) writing /proc/zarnote.txt in WriteTextFile of module cFile"
                                        : "Permission denied (70) in CreateOutputFile of module cFile"}));
}

TEST_F(FileSubsTest, AppendToTextFileAddsALine)
{
    const cSharedFileSubs files;
    const QString file = path("words.txt");
    files.AppendToTextFile(file, "first");
    EXPECT_EQ(TestFiles::contentOf(file), "first\r\n");
    // An empty line still gets its CR LF, so "first\r\n" is followed by a bare "\r\n".
    files.AppendToTextFile(file, "");
    files.AppendToTextFile(file, QString::fromUtf8("zoë"));
    EXPECT_EQ(TestFiles::contentOf(file), "first\r\n\r\nzo\xc3\xab\r\n");
    EXPECT_TRUE(actions.isEmpty());
}

// Every caller's line reads back as written, whatever encoding the file was in.
TEST_F(FileSubsTest, AppendToTextFileWritesInTheCodePageTheFileIsReadIn)
{
    const cSharedFileSubs files;
    const QString file = path("list.txt");
    const QString added = QString::fromUtf8("na\xC3\xAFve");
    // For each encoding, appended gives the bytes the added text must become in that file. The old
    // bytes stay untouched and the whole file reads back in one decoding.
    for (const EncodedTextFiles::Case &c : EncodedTextFiles::cases) {
        TestFiles::put(file, c.bytes);
        files.AppendToTextFile(file, added);
        EXPECT_EQ(TestFiles::contentOf(file), c.bytes + EncodedTextFiles::appended(c, added) + "\r\n") << c.name;
        QString text;
        files.LoadTextFile(file, text);
        EXPECT_EQ(text, c.text + added + "\r\n") << c.name;
    }
    EXPECT_TRUE(actions.isEmpty());
}

// A log of an older program in Windows-1252: a line whose accented capital before a dash is valid
// UTF-8 in that code page reads back as logged, and so does every line after it.
TEST_F(FileSubsTest, ALineAppendedToALegacyLogReadsBackAsLogged)
{
    const cSharedFileSubs files;
    const QString file = path("log.txt");
    // Only this first line is in the old code page. The test checks that the UTF-8 lines added
    // after it do not change how the file is decoded.
    TestFiles::put(file, "1 09:00:00, caf\xE9 ouvert\r\n");
    const QStringList lines = {QString::fromUtf8("1 09:00:01, CAF\xC3\x89\xE2\x80\x93" "draft.rtf saved"),
                               QString::fromUtf8("1 09:00:02, \xC3\xA9t\xC3\xA9")};
    for (const QString &line : lines)
        files.AppendToTextFile(file, line);
    QString text;
    files.LoadTextFile(file, text);
    EXPECT_EQ(text, QString::fromUtf8("1 09:00:00, caf\xC3\xA9 ouvert\r\n") + lines.join("\r\n") + "\r\n");
    EXPECT_TRUE(actions.isEmpty());
}

TEST_F(FileSubsTest, ABoundedReadRefusesALargerFileAndLogsIt)
{
    const cSharedFileSubs files;
    const QString file = makeFile("big.txt", "12345");
    QString text = "kept";
    // A limit equal to the size, 5 bytes, is allowed.
    EXPECT_TRUE(files.LoadTextFile(file, text, 5));
    EXPECT_EQ(text, "12345");
    // Makes the file 3 GiB long without writing data, far over the 5-byte limit.
    ASSERT_EQ(::truncate(QFile::encodeName(file).constData(), off_t(3) << 30), 0);
    EXPECT_FALSE(files.ReadTextFile(file, text, 5));
    EXPECT_EQ(text, "12345");
    EXPECT_EQ(files.OpenFile(file, 5), -1);
    // Exactly one line is logged, and it is named LoadTextFile even though ReadTextFile was
    // called. OpenFile's refusal adds none.
    EXPECT_EQ(actions, QStringList({"Out of memory (7) in LoadTextFile of module cFile"}));
}

// A write that fails is logged; a device is refused at the open, which logs nothing, and
// nothing is written to it.
TEST_F(FileSubsTest, AppendToAFullDiskIsLogged)
{
    const cSharedFileSubs files;
    const QString file = makeFile("list.txt", "kept\r\n");
    // Makes the append's write fail. The file keeps its old bytes, so nothing partial is left
    // behind.
    WriteFault::arm(0);
    files.AppendToTextFile(file, "line");
    WriteFault::disarm();
    EXPECT_EQ(actions, QStringList({"Disk full (61) in AppendToTextFile of module cFile"}));
    EXPECT_EQ(TestFiles::contentOf(file), "kept\r\n");
    EXPECT_FALSE(FileNumbers::isOpen(1));

    actions.clear();
    files.AppendToTextFile("/dev/full", "line");
    EXPECT_EQ(actions, QStringList());
    EXPECT_FALSE(FileNumbers::isOpen(1));
}

TEST_F(FileSubsTest, OpenersHandOutTheLowestFreeNumber)
{
    const cSharedFileSubs files;
    const QString lines = makeFile("lines.txt", "one\r\ntwo");
    // Numbers start at 1 and each opener takes the lowest free one: 1 for reading, then 2 for
    // appending.
    const int16_t reading = files.OpenFile(lines);
    const int16_t appending = files.OpenAppendFile(path("new.txt"));
    ASSERT_EQ(reading, 1);
    ASSERT_EQ(appending, 2);
    EXPECT_EQ(FileNumbers::lineInput(reading), "one");
    EXPECT_EQ(FileNumbers::lineInput(reading), "two");
    FileNumbers::close(reading);

    // Number 1 was closed above, so it is handed out again.
    const int16_t output = files.CreateOutputFile(path("out.txt"));
    EXPECT_EQ(output, 1);
    FileNumbers::print(output, "written by the caller");
    FileNumbers::printLine(appending, "appended");
    FileNumbers::close(output);
    FileNumbers::close(appending);
    // print writes no line end, while printLine adds CR LF.
    EXPECT_EQ(TestFiles::contentOf(path("out.txt")), "written by the caller");
    EXPECT_EQ(TestFiles::contentOf(path("new.txt")), "appended\r\n");

    EXPECT_EQ(files.OpenFile(path("missing.txt")), -1);
    // A folder is refused just as a missing file is, and neither logs.
    EXPECT_EQ(files.OpenFile(temp.path()), -1);
    EXPECT_TRUE(actions.isEmpty());
    EXPECT_FALSE(FileNumbers::isOpen(1));
}

TEST_F(FileSubsTest, OpenFileOfAnUnreadableFileIsMinusOneWithoutALine)
{
    const cSharedFileSubs files;
    const QString file = makeFile("secret.txt", "hidden", QFile::ReadOwner | QFile::WriteOwner);
    int16_t reading = 1, appending = 1;
    if (!asNobody([&] {
            reading = files.OpenFile(file);
            appending = files.OpenAppendFile(file);
        }))
        GTEST_SKIP() << "needs root to act as an unprivileged user";
    // Unlike LoadTextFile, an unreadable file gives -1 here with no action and no event.
    EXPECT_EQ(reading, -1);
    EXPECT_EQ(appending, -1);
    EXPECT_TRUE(actions.isEmpty());
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(FileSubsTest, RunFileOpensDocumentsAndStartsPrograms)
{
    const cSharedFileSubs files;
    RecordingShell &shell = RecordingShell::installed();
    const QString document = makeFile("log.txt");
    const QString program = makeFile("setup.sh", "#!/bin/sh\n", readOnly | QFile::ExeOwner);

    // A result above 32 means success. With a working folder given, a relative name is opened from
    // it, so both calls open the same file.
    EXPECT_GT(files.RunFile(document), 32);
    EXPECT_GT(files.RunFile("log.txt", temp.path()), 32);
    EXPECT_EQ(shell.opened, QList<QUrl>({QUrl::fromLocalFile(document), QUrl::fromLocalFile(document)}));

    // The parameter string is split as a shell would split it. The double quotes group two words
    // and are dropped, and the lone apostrophe stays in its word.
    EXPECT_GT(files.RunFileWithParam(program, R"(--mode "two words" it's)", temp.path(), true), 32);
    files.RunFileHidden(program);
    ASSERT_EQ(shell.started.size(), 2);
    EXPECT_EQ(shell.started[0].program, program);
    EXPECT_EQ(shell.started[0].arguments, QStringList({"--mode", "two words", "it's"}));
    EXPECT_EQ(shell.started[0].workingFolder, temp.path());
    // RunFileHidden passes no arguments and no working folder.
    EXPECT_EQ(shell.started[1].arguments, QStringList());
    EXPECT_EQ(shell.started[1].workingFolder, "");

    // A name is taken as it stands: quotes are characters of it.
    EXPECT_EQ(files.RunFile('"' + document + '"'), 2);
    EXPECT_EQ(files.RunFile(""), 2);
    shell.succeed = false;
    // With the shell failing, the result is 31. The open was still attempted, as the third entry
    // in opened shows.
    EXPECT_EQ(files.RunFile(document), 31);
    EXPECT_EQ(shell.opened.size(), 3);
    EXPECT_EQ(shell.started.size(), 2);
}
