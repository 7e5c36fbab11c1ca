/*
 * Tests cSharedLogging. Actions are held in a buffer and written oldest first, each with the time
 * it was added, when WriteActionsToLog runs or a 21st action arrives; events and errors go to the
 * file at once. Each line starts with the runtime file number the log was opened under, followed
 * by the time of a FakeClock. Each fixture test gets a logger of its own, wired to ErrorTrap and
 * to cSharedFileSubs's event logger, so failures the file routines report land back in it. The
 * shared-logger tests use SharedLogCapture instead.
 */
#include "core/cSharedLogging.h"

#include "FileSubsTestSupport.h"
#include "SharedLogCapture.h"
#include "core/cSHAREDSubs.h"
#include "core/cSharedOSInfo.h"
#include "platform/seams/AppFacts.h"
#include "platform/runtime/FileNumbers.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/WriteFault.h"
#include "tests/support/EncodedTextFiles.h"
#include "tests/support/FakeClock.h"
#include "tests/support/VbTestHelpers.h"

#include <QDir>
#include <QFileInfo>

namespace {
// A logger of its own for each test, wired to the trap helper as the shared one is, writing into
// a temporary folder; the program folder is a folder of the test.
class cSharedLoggingTest : public FileSubsTest
{
protected:
    void SetUp() override
    {
        FileSubsTest::SetUp();
        // Trapped errors become actions of this test's logger, not of the shared one.
        ErrorTrap::setActionLogger([this](const QString &text, const QString &routine, const QString &tag) {
            log.AddAction(text, routine, tag);
        });
        // Events the file routines raise, such as a read-only file left alone, go to the same
        // logger.
        cSharedFileSubs::setEventLogger([this](const QString &message) { log.LogEvent(message); });
        QDir(temp.path()).mkdir(QStringLiteral("program"));
        // At startup the program folder is written into the header as its App path.
        AppFacts::setProgramFolder(path(QStringLiteral("program")));
    }
    void TearDown() override
    {
        AppFacts::setProgramFolder({});
        FileSubsTest::TearDown();
        // SetUp replaced the shared logger's hooks, and this puts them back after the fixture's
        // own teardown.
        cSharedLogging::connectErrorTrap();
    }

    // The file's lines, each of which must end with CR LF.
    static QStringList linesOf(const QString &file)
    {
        const QByteArray bytes = TestFiles::contentOf(file);
        // A missing file reads as "<missing>", so it counts as no lines, just as an empty file
        // does.
        if (bytes.isEmpty() || bytes == "<missing>")
            return {};
        EXPECT_TRUE(bytes.endsWith("\r\n")) << bytes.constData();
        QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
        // Splitting after the final CR LF leaves an empty last element, which is removed here.
        lines.removeLast();
        return lines;
    }

    // All times start at 14:03:22 and move only when a test advances the clock.
    FakeClock clock {QDateTime(QDate(2024, 3, 5), QTime(14, 3, 22))};
    cSharedLogging log;
    const QString logFile = path(QStringLiteral("log.txt"));
};

// The default prefix is file number 1 followed by the clock's start time.
QStringList numbered(const QStringList &texts, const QString &prefix = QStringLiteral("1 14:03:22, "))
{
    QStringList lines;
    for (const QString &text : texts)
        lines << prefix + text;
    return lines;
}
}

TEST_F(cSharedLoggingTest, StartupRecreatesTheLogWithItsHeader)
{
    makeFile(QStringLiteral("log.txt"), "1 09:00:00, yesterday\r\n");
    log.OverrideLogFilename(logFile);
    // The true argument marks program startup: the old log is erased and recreated with the header
    // lines before the event.
    log.LogEvent(QStringLiteral("Program startup"), true);

    EXPECT_EQ(linesOf(logFile), numbered({
                                    "Log file created ",
                                    "Operating System: " + cSharedOSInfo().fOSName(),
                                    "App: " + QFileInfo(AppFacts::exeName()).completeBaseName(),
                                    "Version: " + cSHAREDSubs().AppVersion(),
                                    "Curdir: " + QDir::currentPath(),
                                    "App path: " + path(QStringLiteral("program")),
                                    "Program startup",
                                }));
    // The header and the event go to the file directly, so no action is left in the buffer.
    EXPECT_EQ(log.CurrentAction(), QString());
}

TEST_F(cSharedLoggingTest, TheTwentyFirstActionWritesAllOldestFirst)
{
    log.OverrideLogFilename(logFile);
    QStringList expected;
    for (int i = 1; i <= 20; ++i) {
        log.AddAction(QStringLiteral("action %1").arg(i));
        // The clock moves one second per action, so action 1 is at 14:03:22 and action 20 at
        // 14:03:41.
        expected << QStringLiteral("1 %1, action %2").arg(clock.now().toString(QStringLiteral("HH:mm:ss"))).arg(i);
        clock.advance(1);
    }
    // Twenty actions fit in the buffer, so nothing is written yet.
    EXPECT_FALSE(QFileInfo::exists(logFile));
    EXPECT_EQ(log.CurrentAction(), QStringLiteral("action 20"));

    // The 21st action, at 14:03:42, writes all 21 and empties the buffer.
    log.AddAction(QStringLiteral("action 21"));
    expected << QStringLiteral("1 14:03:42, action 21");
    EXPECT_EQ(linesOf(logFile), expected);   // each with the time it was added
    EXPECT_EQ(log.CurrentAction(), QString());
}

TEST_F(cSharedLoggingTest, ActionTextsCarryRoutineAndModuleWhenGiven)
{
    struct Case {
        bool debug;
        const char *text, *routine, *tag, *buffered;
    };
    // The routine goes after " in " and the module after " of module ", each only when it is not
    // empty. Debug texts get "DBG: " in front.
    const Case cases[] = {
        {false, "Disk full (61)", "WriteTextFile", "cFile", "Disk full (61) in WriteTextFile of module cFile"},
        {false, "Disk full (61)", "", "cFile", "Disk full (61) of module cFile"},
        {false, "Disk full (61)", "WriteTextFile", "", "Disk full (61) in WriteTextFile"},
        {false, "Disk full (61)", "", "", "Disk full (61)"},
        {true, "proxy set", "SetProxy", "fSHAREDInternet", "DBG: proxy set in SetProxy of module fSHAREDInternet"},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromLatin1(c.text), routine = QString::fromLatin1(c.routine),
                      tag = QString::fromLatin1(c.tag);
        c.debug ? log.AddDebug(text, routine, tag) : log.AddAction(text, routine, tag);
        EXPECT_EQ(log.CurrentAction(), QString::fromLatin1(c.buffered));
    }
}

TEST_F(cSharedLoggingTest, ImmediateLinesGoFirstAndActionsKeepTheirTimes)
{
    log.OverrideLogFilename(logFile);
    log.AddAction(QStringLiteral("pending"));
    clock.advance(5);
    log.LogEvent(QStringLiteral("now"));
    // The event is written at once, while the earlier action stays in the buffer.
    EXPECT_EQ(linesOf(logFile), QStringList({"1 14:03:27, now"}));

    log.WriteActionsToLog();
    // The flushed action keeps its own earlier time, 14:03:22, and comes after the event at
    // 14:03:27.
    EXPECT_EQ(linesOf(logFile), QStringList({"1 14:03:27, now", "1 14:03:22, pending"}));

    clock.advance(1);
    log.AddAction(QStringLiteral("older"));
    // LogError writes its own line, in a format of its own, and then the buffered actions.
    log.LogError(VbError(VbErr::FileNotFound), QStringLiteral("LoadDict"), QStringLiteral("cSpell"));
    EXPECT_EQ(linesOf(logFile).mid(2), QStringList({"1 14:03:28, Error 53 (File not found) in LoadDict of cSpell",
                                                    "1 14:03:28, older"}));
}

// Nothing is ever written beside the program: without a file in an existing folder the lines
// wait, and reach the first file the log is given.
TEST_F(cSharedLoggingTest, WithoutAFileInAnExistingFolderTheLinesWait)
{
    // No log name is set at first.
    EXPECT_EQ(log.CurrentLogFilename(), QString());
    log.LogEvent(QStringLiteral("first"));
    log.AddAction(QStringLiteral("second"));
    log.WriteActionsToLog();
    const struct {
        QString given, taken;
    } cases[] = {
        {QStringLiteral("log.txt"), QString()},
        {path(QStringLiteral("missing/other.txt")), QString()},
        {logFile, logFile},
    };
    for (const auto &c : cases) {
        log.OverrideLogFilename(c.given);
        EXPECT_EQ(log.CurrentLogFilename(), c.taken) << qPrintable(c.given);
    }
    EXPECT_FALSE(QFileInfo::exists(logFile));   // naming touches no file
    // The program folder stays empty, showing that nothing was written beside the program while
    // there was no name.
    EXPECT_TRUE(QDir(path(QStringLiteral("program"))).isEmpty());

    log.WriteActionsToLog();
    // The event and the action that waited are written in the order they were given.
    EXPECT_EQ(linesOf(logFile), QStringList({"1 14:03:22, first", "1 14:03:22, second"}));
}

TEST_F(cSharedLoggingTest, NoLoggingWritesAndBuffersNothing)
{
    log.OverrideLogFilename(logFile);
    log.AddAction(QStringLiteral("before"));
    // From here on nothing is logged or buffered, and flushing writes nothing.
    log.setNOLOGGING(true);
    log.AddAction(QStringLiteral("during"));
    log.AddDebug(QStringLiteral("during"));
    log.LogEvent(QStringLiteral("during"), true);
    log.LogToFile(logFile, QStringLiteral("during"));
    log.LogError(VbError(VbErr::FileNotFound), QStringLiteral("a"), QStringLiteral("b"));
    log.WriteActionsToLog();
    EXPECT_FALSE(QFileInfo::exists(logFile));
    // The action from before is still in the buffer, and it is written once logging is turned on
    // again.
    EXPECT_EQ(log.CurrentAction(), QStringLiteral("before"));

    log.setNOLOGGING(false);
    log.WriteActionsToLog();
    EXPECT_EQ(linesOf(logFile), QStringList({"1 14:03:22, before"}));
}

TEST_F(cSharedLoggingTest, LinesStartWithTheFileNumberOfTheLog)
{
    log.OverrideLogFilename(logFile);
    // Another file takes number 1, so the log is opened under 2 and its lines start with 2.
    const int other = FileNumbers::freeFile();
    FileNumbers::open(path(QStringLiteral("other.txt")), FileNumbers::Mode::Output, other);
    log.LogEvent(QStringLiteral("event"));
    log.AddAction(QStringLiteral("action"));
    log.WriteActionsToLog();
    FileNumbers::close(other);
    EXPECT_EQ(other, 1);
    EXPECT_EQ(linesOf(logFile), QStringList({"2 14:03:22, event", "2 14:03:22, action"}));
}

TEST_F(cSharedLoggingTest, ALogThatCannotBeErasedIsAppendedToWithoutHeader)
{
    // Others may write the file, but the folder is not theirs, so an unprivileged user cannot
    // erase the log at startup.
    const QString file = makeFile(QStringLiteral("log.txt"), "1 09:00:00, yesterday\r\n",
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther);
    log.OverrideLogFilename(file);
    if (!asNobody([&] { log.LogEvent(QStringLiteral("Program startup"), true); }))   // the folder is not theirs
        GTEST_SKIP() << "needs root to act as an unprivileged user";

    // The old line stays, the startup line is appended, and no header is written.
    EXPECT_EQ(linesOf(file), QStringList({"1 09:00:00, yesterday", "1 14:03:22, Program startup"}));
    // The failed erase is reported as a buffered action.
    EXPECT_EQ(log.CurrentAction(), "Permission denied (70) erasing " + file + " in EraseFile of module cFile");
}

// A log that was not recreated (it could not be erased, or another program's file was named) keeps
// one encoding: immediate lines and flushed actions go in the code page it is read in. A line
// naming a file in Chinese, whose UTF-8 Windows-1252 would read as well, goes in UTF-8 to a log of
// UTF-8 lines, with or without the mark.
TEST_F(cSharedLoggingTest, LinesAppendedToAnOldLogReadBackInItsEncoding)
{
    const QString text = QString::fromUtf8("na\xC3\xAFve");
    // Each case has the old bytes and the text they decode to. appended gives the bytes the new
    // lines must become in that file's encoding.
    for (const EncodedTextFiles::Case &c : EncodedTextFiles::cases) {
        makeFile(QStringLiteral("log.txt"), c.bytes);
        // The log is named again before each case, because makeFile replaced the file itself.
        log.OverrideLogFilename(logFile);
        log.LogEvent(text);
        log.AddAction(text);
        log.WriteActionsToLog();
        const QString line = QStringLiteral("1 14:03:22, ") + text;
        EXPECT_EQ(TestFiles::contentOf(logFile), c.bytes + EncodedTextFiles::appended(c, line + "\r\n" + line + "\r\n"))
            << c.name;
        EXPECT_TRUE(CodePage::decode(TestFiles::contentOf(logFile)).endsWith(line + "\r\n" + line + "\r\n")) << c.name;
    }
    const QString chinese = QString::fromUtf8("/home/wen/\xE4\xBB\x85.txt saved");
    // Two old logs of UTF-8 lines: one without a mark and one with it.
    for (const QByteArray &bytes : {QByteArray("1 09:00:00, d\xE1\xBB\x97\r\n"), QByteArray("\xEF\xBB\xBF" "1 09:00:00, x\r\n")}) {
        makeFile(QStringLiteral("log.txt"), bytes);
        log.OverrideLogFilename(logFile);
        log.LogEvent(chinese);
        const QString line = QStringLiteral("1 14:03:22, ") + chinese + QStringLiteral("\r\n");
        // In both cases the line goes in as UTF-8.
        EXPECT_EQ(TestFiles::contentOf(logFile), bytes + line.toUtf8());
        EXPECT_EQ(CodePage::decode(TestFiles::contentOf(logFile)), CodePage::decode(bytes) + line);
    }
}

// Another program's lines in the log change none of ours, nor how the error report reads them.
TEST_F(cSharedLoggingTest, AnotherProgramsLinesInTheLogChangeNoneOfOurs)
{
    const QString folder = QStringLiteral("Curdir: /home/u/Caf\u00E9\u2013\u00DC\u20AC");
    log.OverrideLogFilename(logFile);
    log.LogEvent(folder);
    // Three lines from another program, not valid UTF-8, are put straight into the file.
    TestFiles::put(logFile, TestFiles::contentOf(logFile) + QByteArray("d\xE9j\xE0 vu, cr\xE8me br\xFBl\xE9" "e\r\n").repeated(3));
    log.LogEvent(QStringLiteral("\u00C9tat: \u00C4nderung gespeichert"));
    QString text;
    // The file is read back with the log's own size limit.
    ASSERT_TRUE(gSharedFileSubs().LoadTextFile(logFile, text, cSharedLogging::maxReadBytes));
    // Our lines before and after the foreign ones read back as logged. The last empty element
    // comes from the final CR LF.
    EXPECT_EQ(text.split(QStringLiteral("\r\n")),
              QStringList({QStringLiteral("1 14:03:22, ") + folder,
                           QStringLiteral("d\u00E9j\u00E0 vu, cr\u00E8me br\u00FBl\u00E9e"),
                           QStringLiteral("d\u00E9j\u00E0 vu, cr\u00E8me br\u00FBl\u00E9e"),
                           QStringLiteral("d\u00E9j\u00E0 vu, cr\u00E8me br\u00FBl\u00E9e"),
                           QStringLiteral("1 14:03:22, \u00C9tat: \u00C4nderung gespeichert"), QString()}));
}

TEST_F(cSharedLoggingTest, AFailedFlushKeepsEveryLineAndDoesNotStartAnother)
{
    log.AddAction(QStringLiteral("kept"));
    // Without a name, the action stays in the buffer.
    log.WriteActionsToLog();   // no name yet: nothing can be opened

    // The folder of the log goes away while the program runs.
    const QString folder = path(QStringLiteral("data"));
    QDir(temp.path()).mkdir(QStringLiteral("data"));
    log.OverrideLogFilename(folder + QStringLiteral("/log.txt"));
    // The folder is removed after the log name was taken.
    QDir(folder).removeRecursively();
    for (int i = 1; i <= 21; ++i)
        log.AddAction(QStringLiteral("action %1").arg(i));   // the 21st flush fails; its report is buffered
    // The report of the failed create is now the latest action in the buffer.
    EXPECT_TRUE(log.CurrentAction().endsWith(QStringLiteral(" in CreateOutputFile of module cFile")))
        << qPrintable(log.CurrentAction());

    // With the folder back, the waiting lines are written in order.
    QDir(temp.path()).mkdir(QStringLiteral("data"));
    log.WriteActionsToLog();
    const QStringList lines = linesOf(folder + QStringLiteral("/log.txt"));
    // At least 23 lines are expected: "kept", the 21 actions and the report.
    ASSERT_GE(lines.size(), 23);
    EXPECT_EQ(lines.first(), QStringLiteral("1 14:03:22, kept"));
    EXPECT_TRUE(lines.contains(QStringLiteral("1 14:03:22, action 21")));
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral(" in CreateOutputFile of module cFile"))) << qPrintable(lines.last());
    EXPECT_EQ(log.CurrentAction(), QString());
}

// A device or a pipe is refused at once: an append to a FIFO would wait for a reader.
TEST_F(cSharedLoggingTest, WriteErrorsReachTheCallerWithTheFileClosed)
{
    const QString fifo = path(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Each case names a file and the runtime error LogToFile must raise for it: a missing folder,
    // a write that fails as a full disk, a device, and a FIFO.
    const struct {
        QString file;
        int error;
        bool diskFull;
    } cases[] = {
        {path(QStringLiteral("missing/log.txt")), VbErr::PathNotFound, false},
        {logFile, VbErr::DiskFull, true},
        {QStringLiteral("/dev/full"), VbErr::PathFileAccessError, false},
        {fifo, VbErr::PathFileAccessError, false},
    };
    ::alarm(30);
    for (const auto &c : cases) {
        if (c.diskFull)
            WriteFault::arm(0);
        // vbErrorOf runs the call and gives the number of the error it raised.
        EXPECT_EQ(vbErrorOf([&] { log.LogToFile(c.file, QStringLiteral("line")); }), c.error) << qPrintable(c.file);
        WriteFault::disarm();
        // Whatever failed, the log's file number has been closed again.
        EXPECT_FALSE(FileNumbers::isOpen(1)) << qPrintable(c.file);
    }

    // Nor do the flushed actions wait for a reader of a FIFO; they stay for a log that takes them.
    log.OverrideLogFilename(fifo);
    log.AddAction(QStringLiteral("kept"));
    log.WriteActionsToLog();
    ::alarm(0);
    // The refused flush leaves the action in the buffer. The alarm set above ends the process if
    // an open of the FIFO blocks for 30 seconds.
    EXPECT_EQ(log.CurrentAction(), QStringLiteral("kept"));
}

TEST(cSharedLoggingShared, TrappedErrorsBecomeActionsOfTheSharedLog)
{
    // Captures what the shared logger writes, so that its buffer and its file can be checked.
    SharedLogCapture log;
    EXPECT_EQ(&gSharedLogging(), &gSharedLogging());
    ErrorTrap trap(QStringLiteral("LoadSettings"), QStringLiteral("cSHAREDSettings"));
    // The trap catches the error and adds it as an action carrying the routine and the module.
    trap([] { throw VbError(VbErr::FileNotFound); });
    EXPECT_EQ(gSharedLogging().CurrentAction(), QStringLiteral("File not found (53) in LoadSettings of module cSHAREDSettings"));
    EXPECT_EQ(log.texts(), QStringList({"File not found (53) in LoadSettings of module cSHAREDSettings"}));
}

TEST(cSharedLoggingShared, AnUnwritableLogDoesNotStopTheRoutineThatReports)
{
    // Appending to the device is refused; it must not be taken for a missing file, which would be
    // created in its place.
    ASSERT_TRUE(cSharedFileSubs().FileExists(QStringLiteral("/dev/full")));
    SharedLogCapture log;
    gSharedLogging().OverrideLogFilename(QStringLiteral("/dev/full"));
    // Twenty actions are buffered, so the next one triggers a flush to the device.
    for (int i = 1; i <= 20; ++i)
        gSharedLogging().AddAction(QStringLiteral("action %1").arg(i));

    ErrorTrap trap(QStringLiteral("SaveSettings"), QStringLiteral("cSHAREDSettings"));
    bool carriedOn = false;
    trap([] { throw VbError(VbErr::PermissionDenied); });   // the 21st: its flush fails
    // The trap let the next call run, so the failed flush did not throw through it.
    trap([&] { carriedOn = true; });
    EXPECT_TRUE(carriedOn);
    EXPECT_FALSE(FileNumbers::isOpen(1));
    // The failed flush keeps the buffer, and the latest action is still the trapped error.
    EXPECT_EQ(gSharedLogging().CurrentAction(), QStringLiteral("Permission denied (70) in SaveSettings of module cSHAREDSettings"));

    // All 21 texts are still there once the log points at the capture file: the 20 actions and the
    // trapped error.
    gSharedLogging().OverrideLogFilename(log.file());   // nothing was lost
    const QStringList texts = log.texts();
    ASSERT_EQ(texts.size(), 21);
    EXPECT_EQ(texts.first(), QStringLiteral("action 1"));
    EXPECT_EQ(texts.last(), QStringLiteral("Permission denied (70) in SaveSettings of module cSHAREDSettings"));
}
