/*
 * Tests AtomicFile's writing of a whole file through a temporary file. Each test gets its own
 * fresh QTemporaryDir and checks the content and permission bits of new and replaced files, a
 * failure injected midway, symbolic links, writeNew's refusal to replace, the sweeping of stale
 * temporary files, and the VbError number each bad path gives. The fixture reads modes with stat
 * and lists every entry, hidden ones included, so a leftover temporary file fails the test. It
 * also turns a thrown VbError into its number. The failure hook is static state in AtomicFile, so
 * TearDown resets it after every test.
 */
#include "platform/runtime/AtomicFile.h"

#include "platform/runtime/VbError.h"

#include "tests/support/OpenWatch.h"
#include "tests/support/TestFiles.h"
#include "tests/support/VbTestHelpers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

using TestFiles::contentOf;
using TestFiles::put;

namespace {
class AtomicFileTest : public testing::Test
{
protected:
    // Passing -1 resets the static hook, so a hook a test armed but never spent cannot fail a
    // write in a later test.
    void TearDown() override { AtomicFile::failNextWriteAfterBytesForTesting(-1); }

    QString pathOf(const QString &name) const { return dir.filePath(name); }

    static mode_t modeOf(const QString &path)
    {
        struct stat st;
        // Keeps only the permission, setuid, setgid and sticky bits, so file-type bits never enter
        // a comparison. A failed stat gives 0, which matches no expected mode.
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
    }

    // Everything in the folder, hidden files included: a temporary file left behind shows here.
    QStringList entries() const
    {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                          QDir::Name);
    }

    // Gives 0 when the write succeeds, so a case that expects an error fails by comparison instead
    // of through an uncaught exception. The default content is a single byte.
    static int errorOf(const QString &path, const QByteArray &bytes = "x")
    {
        try {
            AtomicFile::write(path, bytes);
        } catch (const VbError &error) {
            return error.number();
        }
        return 0;
    }

    // Created empty for each test and removed with the fixture, so entries() starts from nothing.
    QTemporaryDir dir;
};
}

TEST_F(AtomicFileTest, WritesANewFileWithTheDefaultPermissions)
{
    // The umask can only be read by setting it, so the old mask goes straight back. With the usual
    // 022, the expected mode below is 0666 & ~022 = 0644.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    AtomicFile::write(pathOf("new.txt"), QByteArray("a\r\nb"));
    EXPECT_EQ(contentOf(pathOf("new.txt")), QByteArray("a\r\nb"));
    EXPECT_EQ(modeOf(pathOf("new.txt")), 0666 & ~mask);
    // Only the target is listed, so no temporary file was left behind.
    EXPECT_EQ(entries(), QStringList({"new.txt"}));

    // Empty content still creates the file, with size 0.
    AtomicFile::write(pathOf("empty.txt"), QByteArray());
    EXPECT_EQ(QFileInfo(pathOf("empty.txt")).size(), 0);
}

TEST_F(AtomicFileTest, ANewFileGetsTheAskedPermissions)
{
    // Asked permissions apply to a file that does not exist yet: owner read and write give 0600.
    AtomicFile::write(pathOf("settings.ini"), "secret", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(modeOf(pathOf("settings.ini")), mode_t(0600));
}

TEST_F(AtomicFileTest, ReplacesAndKeepsTheModeOfTheOldFile)
{
    put(pathOf("doc.txt"), "old content that is longer");
    ASSERT_EQ(::chmod(QFile::encodeName(pathOf("doc.txt")).constData(), 0640), 0);
    // The asked ReadOwner (0400) is ignored because the file exists, and its 0640 is carried over.
    // A shorter write checks that the old bytes go: writing over the old file in place without
    // truncating would leave "new content that is longer".
    AtomicFile::write(pathOf("doc.txt"), "new", QFileDevice::ReadOwner);
    EXPECT_EQ(contentOf(pathOf("doc.txt")), QByteArray("new"));
    EXPECT_EQ(modeOf(pathOf("doc.txt")), mode_t(0640));
    EXPECT_EQ(entries(), QStringList({"doc.txt"}));
}

TEST_F(AtomicFileTest, AFailureMidwayKeepsTheOldFileWhole)
{
    put(pathOf("doc.txt"), "old");
    // Arms a one-shot failure after 2 bytes. The write must report DiskFull, leave "old" intact
    // and remove its temporary file.
    AtomicFile::failNextWriteAfterBytesForTesting(2);
    EXPECT_EQ(errorOf(pathOf("doc.txt"), "new content"), VbErr::DiskFull);
    EXPECT_EQ(contentOf(pathOf("doc.txt")), QByteArray("old"));
    EXPECT_EQ(entries(), QStringList({"doc.txt"}));

    // The hook is spent: the next write goes through.
    AtomicFile::write(pathOf("doc.txt"), "new content");
    EXPECT_EQ(contentOf(pathOf("doc.txt")), QByteArray("new content"));
}

TEST_F(AtomicFileTest, WritesThroughASymbolicLink)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("real"));
    put(pathOf("real/doc.txt"), "old");
    // A relative link target resolves from the link's own folder, so this link reaches
    // real/doc.txt.
    ASSERT_EQ(::symlink("real/doc.txt", QFile::encodeName(pathOf("link.txt")).constData()), 0);
    ASSERT_EQ(::symlink("real/later.txt", QFile::encodeName(pathOf("dangling.txt")).constData()), 0);

    AtomicFile::write(pathOf("link.txt"), "new");
    // The link itself survives as a link, and the file it points to receives the content.
    EXPECT_TRUE(QFileInfo(pathOf("link.txt")).isSymLink());
    EXPECT_EQ(contentOf(pathOf("real/doc.txt")), QByteArray("new"));

    // A link that points nowhere is replaced itself: the write never creates the file it names.
    AtomicFile::write(pathOf("dangling.txt"), "made");
    EXPECT_FALSE(QFileInfo(pathOf("dangling.txt")).isSymLink());
    EXPECT_EQ(contentOf(pathOf("dangling.txt")), QByteArray("made"));
    // Only doc.txt is in real: nothing was created at the dangling link's target, and no temporary
    // file was left there.
    EXPECT_EQ(QDir(pathOf("real")).entryList(QDir::Files | QDir::Hidden), QStringList({"doc.txt"}));
}

TEST_F(AtomicFileTest, WriteNewNeverReplacesAnything)
{
    put(pathOf("taken.txt"), "first");
    ASSERT_EQ(::symlink("nowhere", QFile::encodeName(pathOf("link.txt")).constData()), 0);
    // An existing file and a link that points nowhere both count as taken.
    EXPECT_EQ(vbErrorOf([&] { AtomicFile::writeNew(pathOf("taken.txt"), "second"); }), VbErr::FileAlreadyExists);
    EXPECT_EQ(vbErrorOf([&] { AtomicFile::writeNew(pathOf("link.txt"), "second"); }), VbErr::FileAlreadyExists);
    AtomicFile::writeNew(pathOf("free.txt"), "second");
    EXPECT_EQ(contentOf(pathOf("taken.txt")), QByteArray("first"));
    EXPECT_EQ(contentOf(pathOf("free.txt")), QByteArray("second"));
    // The dangling link is still there, untouched by the refused write.
    EXPECT_EQ(entries(), QStringList({"free.txt", "link.txt", "taken.txt"}));
}

// What a killed write left: our own temporary files that nobody holds and that are not fresh
// go, at the next write of their target or when a folder is swept; nothing else is touched, a
// user's own hidden file that merely looks like a temporary one least of all, and a FIFO of such a
// name is not even opened.
TEST_F(AtomicFileTest, StaleTemporaryFilesAreSwept)
{
    // Sets both the access and modification times an hour back, which makes a temporary file old
    // enough to be swept. The untouched `fresh` file counts as new.
    const auto makeOld = [&](const QString &name) {
        const struct timeval times[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
        ASSERT_EQ(::utimes(QFile::encodeName(pathOf(name)).constData(), times), 0);
    };
    const auto old = [&](const QString &name) {
        put(pathOf(name), "left over");
        makeOld(name);
    };
    // Our temporary names are a dot, the target name, a dash-joined mark, 16 lower-case hex digits
    // and ".tmp". Each entry in notOurs breaks exactly one of these rules, as its comment says.
    const QString docs = ".doc.rtf.zarnote-00000000000003e9.tmp";
    const QString notes = ".notes.txt.zarnote-0123456789abcdef.tmp";
    const QString settings = ".settings.ini.zarnote-fedcba9876543210.tmp";
    const QStringList notOurs = {
        ".doc.rtf.k3x9.tmp",                       // a user's own hidden files
        ".doc.rtf.old.tmp",
        ".mynotes.old.tmp",
        ".doc.rtf.zarnote-0123456789ABCDEF.tmp",   // upper case
        ".doc.rtf.zarnote-0123456789abcde.tmp",    // one digit short
        ".doc.rtf.zarnote-0123456789abcdefa.tmp",  // one digit over
        ".doc.rtf.zarnote-0123456789abcdeg.tmp",   // not hexadecimal
        ".doc.rtf.copy-0123456789abcdef.tmp",      // not our mark
        "doc.rtf.zarnote-0123456789abcdef.tmp",    // not hidden
        ".zarnote-0123456789abcdef.tmp",           // no target name
        ".doc.tmp",
    };
    for (const QString &name : QStringList{docs, notes, settings} + notOurs)
        old(name);
    const QString fresh = ".doc.rtf.zarnote-1111111111111111.tmp";
    // Its current time keeps it, even though its name matches the pattern.
    put(pathOf(fresh), "being written right now");
    const QString pipe = ".doc.rtf.zarnote-2222222222222222.tmp";
    // Opening a FIFO with no writer blocks, so the sweep must not open it; the watch checks that
    // it never was.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pathOf(pipe)).constData(), 0600), 0);
    makeOld(pipe);
    const auto sorted = [](QStringList names) {
        names.sort();
        return names;
    };

    const OpenWatch watch(pathOf(pipe));
    // Writing doc.rtf sweeps only doc.rtf's own temporaries: `docs` goes, while the old
    // temporaries of notes.txt and settings.ini stay.
    AtomicFile::write(pathOf("doc.rtf"), "saved");
    EXPECT_FALSE(watch.opened());
    EXPECT_EQ(entries(), sorted(notOurs + QStringList{notes, settings, fresh, pipe, "doc.rtf"}));

    // One a writer holds stays, however old.
    const int held = ::open(QFile::encodeName(pathOf(notes)).constData(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    AtomicFile::removeStaleTemporaries(dir.path());
    ::close(held);
    EXPECT_EQ(entries(), sorted(notOurs + QStringList{notes, fresh, pipe, "doc.rtf"}));
}

TEST_F(AtomicFileTest, ErrorNumbers)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    put(pathOf("file.txt"), "old");
    ASSERT_EQ(::symlink("loop", QFile::encodeName(pathOf("loop")).constData()), 0);
    // The process id makes the name unlikely to exist. /proc refuses new files.
    const QString unwritable = QStringLiteral("/proc/zarnote-%1.txt").arg(QCoreApplication::applicationPid());
    struct Case {
        const char *name;
        QString path;
        int error;
    };
    // Some errors depend on who runs the test: a non-root user is refused before any temporary
    // file exists.
    const Case cases[] = {
        {"missing folder", pathOf("missing/doc.txt"), VbErr::PathNotFound},
        {"a file where a folder should be", pathOf("file.txt/doc.txt"), VbErr::PathNotFound},
        {"a folder in the way", pathOf("folder"), VbErr::PathFileAccessError},
        // Only root gets as far as trying to create the temporary file there.
        {"a folder that takes no files", unwritable,
         ::geteuid() == 0 ? VbErr::PathFileAccessError : VbErr::PermissionDenied},
        {"missing folder under /proc", QStringLiteral("/proc/zarnote-missing/doc.txt"), VbErr::PathNotFound},
        {"a link to itself", pathOf("loop"), VbErr::PathFileAccessError},
        {"no name", QString(), VbErr::BadFileNameOrNumber},
    };
    for (const Case &c : cases)
        EXPECT_EQ(errorOf(c.path), c.error) << c.name;
    // A refused write under /proc left no file behind.
    EXPECT_FALSE(QFileInfo::exists(unwritable));
    EXPECT_EQ(contentOf(pathOf("file.txt")), QByteArray("old"));
    // None of the failed writes changed file.txt or left a temporary file.
    EXPECT_EQ(entries(), QStringList({"file.txt", "folder", "loop"}));
}

TEST_F(AtomicFileTest, AReadOnlyFileIsNotReplaced)
{
    // Root bypasses permission bits, so the refusal can only be seen for other users.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    put(pathOf("doc.txt"), "old");
    ASSERT_EQ(::chmod(QFile::encodeName(pathOf("doc.txt")).constData(), 0444), 0);
    // Renaming over a file in a writable folder would succeed whatever the file's own mode. The
    // write still refuses a 0444 file with PermissionDenied and keeps its content.
    EXPECT_EQ(errorOf(pathOf("doc.txt")), VbErr::PermissionDenied);
    EXPECT_EQ(contentOf(pathOf("doc.txt")), QByteArray("old"));
}
