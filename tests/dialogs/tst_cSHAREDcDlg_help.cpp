/*
 * Tests the help members of cSHAREDcDlg and the cSHAREDcDlgMem block wrapper against a recording
 * shell, a recording help viewer and the GlobalMemory counters. ShowHelp either opens the help
 * file through the installed shell or raises an error whose source is the executable's base name
 * followed by ".cSHAREDcDlg". SetHelpPosition builds a window record in a global block, hands it
 * to the viewer and frees it, and logs an action instead when no block can be had. The memory test
 * takes one block through allocate, lock, unlock, free, replace and release, checking the block
 * and lock counts after each step.
 */
#include "dialogs/cSHAREDcDlg.h"
#include "dialogs/cSHAREDcDlgMem.h"

#include "platform/runtime/GlobalMemory.h"
#include "platform/seams/HelpViewer.h"
#include "tests/support/RecordingShell.h"
#include "tests/support/VbTestHelpers.h"
#include "tests/support/TrapCapture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <cerrno>
#include <functional>
#include <optional>

namespace {
class HelpCalls : public CapturedActions
{
protected:
    // Creates a real, non-empty help file in a fresh temporary folder, so each error case below
    // differs from it only in the path it passes.
    void SetUp() override
    {
        CapturedActions::SetUp();
        ASSERT_TRUE(folder.isValid());
        helpFile = folder.filePath(QStringLiteral("Zarnote.hlp"));
        QFile file(helpFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("help");
    }

    RecordingShell &shell() { return RecordingShell::installed(); }

    QTemporaryDir folder;
    QString helpFile;
    // Every raised help error is expected to carry this source: the executable's base name with
    // ".cSHAREDcDlg" appended.
    const QString source = cSHAREDcDlgG::exeBaseName() + QStringLiteral(".cSHAREDcDlg");
};

// The desktop's viewer, which keeps what it was handed for a window placement while its block
// is still there.
class RecordingViewer : public HelpViewer
{
public:
    RecordingViewer() { HelpViewer::install(this); }
    ~RecordingViewer() override { HelpViewer::install(nullptr); }

    int call(const QString &helpFile, uint32_t command, uintptr_t data) override
    {
        // Copies exactly the 26 bytes the record occupies, and only for a window-placement call
        // with a non-null block, before passing the call on to the base viewer.
        if (command == Command::SetWindowPosition && data)
            windowRecord = QByteArray(reinterpret_cast<const char *>(data), 26);
        return HelpViewer::call(helpFile, command, data);
    }

    QByteArray windowRecord;
};
}

TEST_F(HelpCalls, DisplayCommandsOpenTheHelpFileAndQuitDoesNothing)
{
    // Commands 3, 1 and 0x101 each open the help file once through the shell, command 2 returns
    // without opening anything, and none of them raise.
    const struct {
        int32_t command;
        bool opens;
    } cases[] = {{3, true}, {1, true}, {0x101, true}, {2, false}};
    for (const auto &c : cases) {
        // The shell's record is cleared for each case, so only that case's openings are compared.
        shell().reset();
        cSHAREDcDlg dlg;
        dlg.setHelpfile(helpFile);
        dlg.setHelpCommand(c.command);
        dlg.setHelpContext(QStringLiteral("42"));
        EXPECT_FALSE(raisedBy([&] { dlg.ShowHelp(); })) << c.command;
        EXPECT_EQ(shell().opened, c.opens ? QList<QUrl>{QUrl::fromLocalFile(helpFile)} : QList<QUrl>{}) << c.command;
    }
}

TEST_F(HelpCalls, FailedHelpCallsRaiseTheSystemsErrorWithTheWrappersSource)
{
    // Every case raises: 0x201 and 0x203 with 13705 before the shell is reached, a missing path or
    // an empty one with ENOENT, the folder itself with EISDIR, and a shell that refuses with
    // ENOTSUP, each with the system's own description text.
    const struct {
        int32_t command;
        QString file;
        bool shellWorks;
        int number;
        QString description;
    } cases[] = {
        {0x201, helpFile, true, 13705, QStringLiteral("Invalid WinHelp Command Passed to ShowHelp Function.")},
        {0x203, helpFile, true, 13705, QStringLiteral("Invalid WinHelp Command Passed to ShowHelp Function.")},
        {3, folder.filePath(QStringLiteral("missing.hlp")), true, ENOENT, QStringLiteral("No such file or directory")},
        {3, QString(), true, ENOENT, QStringLiteral("No such file or directory")},
        {3, folder.path(), true, EISDIR, QStringLiteral("Is a directory")},
        {3, helpFile, false, ENOTSUP, QStringLiteral("Operation not supported")},
    };
    for (const auto &c : cases) {
        shell().reset();
        shell().succeed = c.shellWorks;
        cSHAREDcDlg dlg;
        dlg.setHelpfile(c.file);
        dlg.setHelpCommand(c.command);
        const auto error = raisedBy([&] { dlg.ShowHelp(); });
        ASSERT_TRUE(error) << c.command << " " << c.file.toStdString();
        EXPECT_EQ(error->number(), c.number);
        EXPECT_EQ(error->description(), c.description);
        EXPECT_EQ(error->source(), source);
        if (c.number == 13705) {
            EXPECT_TRUE(shell().opened.isEmpty());
        }
    }
    // Raised errors are not also written to the action log.
    EXPECT_TRUE(actions.isEmpty());
}

TEST_F(HelpCalls, SetHelpPositionFreesItsBlockAndLogsWhenThereIsNone)
{
    RecordingViewer viewer;
    cSHAREDcDlg dlg;
    dlg.setHelpfile(helpFile);
    // Counting blocks before the call lets the check below show that the record's block was freed
    // after the viewer had it.
    const int32_t blocks = GlobalMemory::blockCount();
    dlg.SetHelpPosition(10, 20, 300, 400, 1);
    // Its size, x, y, width, height and how to show the window, 32 bits each, then no window name.
    EXPECT_EQ(viewer.windowRecord.toHex(' '), QByteArray("1a 00 00 00 0a 00 00 00 14 00 00 00 2c 01 00 00 "
                                                         "90 01 00 00 01 00 00 00 00 00"));
    EXPECT_EQ(GlobalMemory::blockCount(), blocks);
    EXPECT_TRUE(shell().opened.isEmpty());
    EXPECT_TRUE(actions.isEmpty());

    // The heap is full: one action line and no help call.
    cSHAREDcDlgMem hog;
    // This leaves only 10 bytes of capacity, fewer than the 26-byte record needs, so the
    // allocation inside SetHelpPosition fails.
    ASSERT_TRUE(hog.AllocateMemory(GlobalMemory::capacity - 10));
    viewer.windowRecord.clear();
    dlg.SetHelpPosition(10, 20, 300, 400, 1);
    EXPECT_TRUE(viewer.windowRecord.isEmpty());
    // The failure is logged under SetHelpPosition in clscDlg instead of being raised.
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0], (CapturedAction{QStringLiteral("Out of memory (7)"), QStringLiteral("SetHelpPosition"),
                                          QStringLiteral("clscDlg")}));
    // The one extra block belongs to the hog, which keeps it until the end of the test.
    EXPECT_EQ(GlobalMemory::blockCount(), blocks + 1);
}

TEST(cSHAREDcDlgMem, ABlockGoesThroughItsLifeCycle)
{
    // Every block made inside the scope below must be gone when the scope closes, so the count
    // returns to this value.
    const int32_t blocks = GlobalMemory::blockCount();
    {
        cSHAREDcDlgMem mem;
        EXPECT_EQ(mem.Pointer(), nullptr);
        EXPECT_EQ(mem.Size(), 0);
        // Locking fails while there is no block.
        EXPECT_FALSE(mem.LockMemory());

        ASSERT_TRUE(mem.AllocateMemory(100));
        EXPECT_GE(mem.Size(), 100);
        const int32_t handle = mem.Handle();
        EXPECT_EQ(GlobalMemory::lockCount(handle), 0);
        EXPECT_TRUE(mem.LockMemory());
        // A second lock on a block that is already locked returns false and leaves the lock count
        // at 1.
        EXPECT_FALSE(mem.LockMemory());
        EXPECT_EQ(GlobalMemory::lockCount(handle), 1);
        const auto *bytes = static_cast<const char *>(mem.Pointer());
        // A new block comes back zero-filled.
        EXPECT_EQ(std::count(bytes, bytes + 100, '\0'), 100);
        mem.UnlockMemory();
        EXPECT_EQ(GlobalMemory::lockCount(handle), 0);
        // Pointer() locks the block again, so the lock count goes back to 1.
        EXPECT_NE(mem.Pointer(), nullptr);
        EXPECT_EQ(GlobalMemory::lockCount(handle), 1);

        mem.FreeMemory();
        // Calling FreeMemory a second time, with no block left, does nothing.
        mem.FreeMemory();
        EXPECT_EQ(mem.Handle(), 0);
        EXPECT_EQ(GlobalMemory::size(handle), 0);
        EXPECT_EQ(GlobalMemory::blockCount(), blocks);

        // A new block in place of an old one frees the old one.
        ASSERT_TRUE(mem.AllocateMemory(10));
        const int32_t first = mem.Handle();
        ASSERT_TRUE(mem.AllocateMemory(20));
        EXPECT_EQ(GlobalMemory::size(first), 0);
        const int32_t second = mem.Handle();
        // setHandle also frees the block it replaces, so only the 30-byte block remains, one above
        // the starting count.
        mem.setHandle(GlobalMemory::alloc(GlobalMemory::ZeroInit, 30));
        EXPECT_EQ(GlobalMemory::size(second), 0);
        EXPECT_EQ(mem.Size(), 30);
        EXPECT_EQ(GlobalMemory::blockCount(), blocks + 1);

        // A request beyond capacity fails, still frees the block held before it and leaves the
        // handle at 0. A negative size fails too.
        EXPECT_FALSE(mem.AllocateMemory(GlobalMemory::capacity + 1));
        EXPECT_EQ(mem.Handle(), 0);
        EXPECT_FALSE(mem.AllocateMemory(-1));
    }
    // The destructor frees whatever block the wrapper still holds.
    EXPECT_EQ(GlobalMemory::blockCount(), blocks);

    int32_t given = 0;
    {
        cSHAREDcDlgMem mem;
        ASSERT_TRUE(mem.AllocateMemory(26));
        mem.Pointer();
        given = mem.Handle();
        // Unlocks the block and gives up its handle without freeing it, so the block outlives the
        // wrapper.
        mem.ReleaseDontFreeMemory();
        EXPECT_EQ(mem.Handle(), 0);
        EXPECT_EQ(mem.Pointer(), nullptr);
    }
    EXPECT_EQ(GlobalMemory::size(given), 26);
    EXPECT_EQ(GlobalMemory::lockCount(given), 0);
    // The caller now owns the block: the first free returns 0, and freeing the same handle again
    // returns the handle itself.
    EXPECT_EQ(GlobalMemory::free(given), 0);
    EXPECT_EQ(GlobalMemory::free(given), given);
}
