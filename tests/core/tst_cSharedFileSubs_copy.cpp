/*
 * Exercises the copying, moving, folder copying, file times, short names and drive types of
 * cSharedFileSubs inside the temporary folder of FileSubsTest. Most copy tests run under both
 * platform families, forced through cSharedOSInfo::setPlatformFamily. The two families differ in
 * return codes and in where progress goes: the first reports through the Progress signal and its
 * own counters, the second through the counters of gSharedFileSubs(). WriteFault::arm makes writes
 * fail part-way, as on a full disk, and TearDown resets it and the family after every test. Checks
 * on failed copies also assert that the old destination and the folder's names are unchanged.
 */
#include "core/cSharedFileSubs.h"

#include "tests/core/FileSubsTestSupport.h"

#include "platform/forms/PictureBox.h"
#include "platform/runtime/WriteFault.h"

#include <QDateTime>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStorageInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>

namespace {
constexpr int32_t windows95Family = 1;
constexpr int32_t ntFamily = 2;
// Read for owner, group and others, with no write bit at all (mode 0444).
constexpr QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;

QByteArray patterned(int64_t size)
{
    // Leaving the bytes uninitialized is fine here, because the loop below writes every byte.
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7 + i / 256000) & 0xff);
    return bytes;
}

struct ProgressReport {
    QString file;
    int64_t done;
    int64_t total;
    // Defaulted so that a QList of reports compares field by field in one EXPECT_EQ.
    bool operator==(const ProgressReport &) const = default;
};

// The platform family is a fact every test here sets, and gives back; a full disk is disarmed.
class CopyTest : public FileSubsTest
{
protected:
    void TearDown() override
    {
        // The forced family and the write fault are cleared before the base teardown, so a test
        // that fails mid-way leaves neither behind for the next test.
        cSharedOSInfo::setPlatformFamily(std::nullopt);
        WriteFault::disarm();
        FileSubsTest::TearDown();
    }
    // The folder's names, so that a test sees that no temporary file was left behind.
    QStringList namesIn(const QString &folder = {}) const
    {
        // Hidden is included because temporary copy files start with a dot. Sorting by name keeps
        // the expected lists in a fixed order.
        return QDir(folder.isEmpty() ? temp.path() : folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // A per-test instance, separate from the program-wide gSharedFileSubs().
    cSharedFileSubs files;
};
}

TEST_F(CopyTest, BlockCopyReportsEverySixthBlock)
{
    cSharedOSInfo::setPlatformFamily(windows95Family);
    QList<ProgressReport> reports;
    // Records every Progress emission for comparison with the expected rows.
    QObject::connect(&files, &cSharedFileSubs::Progress, [&](const QString &file, int64_t done, int64_t total) {
        reports.append({file, done, total});
    });
    const struct {
        int64_t size;
        QList<int64_t> reportedAt;
        // Blocks are 256,000 bytes, and a report goes out after each sixth full block. The
        // progress counter ends at the bytes before the final block, whether that block is short
        // or the only one. For example, 1,000,000 is three full blocks (768,000) plus a last block
        // of 232,000, so the counter ends at 768,000.
        double progressAtEnd;
    } cases[] = {
        {1600000, {1536000}, 1536000},         // six full blocks, a report, a last block of 64,000
        {1000000, {}, 768000},                 // three full blocks, a last block of 232,000
        {256000, {}, 0},                       // one last block only
        {0, {}, 0},
        {3200000, {1536000, 3072000}, 3072000},
    };
    for (const auto &c : cases) {
        // Cleared per row, so each row sees only its own reports.
        reports.clear();
        const QString source = makeFile("source.bin", patterned(c.size));
        const QString destination = path("copy.bin");
        EXPECT_EQ(files.CopyFileWithRetCode(source, destination), 0) << c.size;
        EXPECT_EQ(TestFiles::contentOf(destination), patterned(c.size)) << c.size;
        QList<ProgressReport> expected;
        for (int64_t done : c.reportedAt)
            expected.append({destination, done, c.size});
        EXPECT_EQ(reports, expected) << c.size;
        // The size counter holds the whole byte count as a double, 0 for an empty file.
        EXPECT_EQ(files.ReadCopyFileSize(), double(c.size));
        EXPECT_EQ(files.ReadCopyFileProgress(), c.progressAtEnd);
    }
    // After all the rows only the two named files remain, so no temporary file was left behind.
    EXPECT_EQ(namesIn(), QStringList({"copy.bin", "source.bin"}));
}

TEST_F(CopyTest, BlockCopyDrawsTheBarOnTheBox)
{
    cSharedOSInfo::setPlatformFamily(windows95Family);
    PictureBox box;
    box.resize(200, 20);
    const QString source = makeFile("source.bin", patterned(1600000));
    // Passing the box makes the copy draw the bar as reports arrive. The only report for 1,600,000
    // bytes comes at 1,536,000.
    EXPECT_EQ(files.CopyFileWithRetCode(source, path("copy.bin"), &box), 0);
    // 1,536,000 of 1,600,000: the bar covers 96 % of the box.
    EXPECT_EQ(box.canvas().pixelColor(5, 2), cSharedProgress::defaultBarColour());
    EXPECT_EQ(box.canvas().pixelColor(180, 2), cSharedProgress::defaultBarColour());
    EXPECT_NE(box.canvas().pixelColor(197, 2), cSharedProgress::defaultBarColour());
}

TEST_F(CopyTest, ChunkedCopyReportsIntoTheProgramWideInstance)
{
    cSharedOSInfo::setPlatformFamily(ntFamily);
    // Set to -1 first, so only values written by this copy can match.
    gSharedFileSubs().CopyFileSize = -1;
    gSharedFileSubs().CopyFileProgress = -1;
    const QString source = makeFile("source.bin", patterned(1234567));
    EXPECT_EQ(files.CopyFileWithRetCode(source, path("copy.bin")), 0);
    EXPECT_EQ(TestFiles::contentOf(path("copy.bin")), patterned(1234567));
    // These counters are in thousands of bytes: 1,234,567 bytes read as 1234.567.
    EXPECT_DOUBLE_EQ(gSharedFileSubs().ReadCopyFileSize(), 1234.567);
    EXPECT_DOUBLE_EQ(gSharedFileSubs().ReadCopyFileProgress(), 1234.567);
    // The instance that did the copy keeps zeros in this family.
    EXPECT_EQ(files.ReadCopyFileSize(), 0);
    EXPECT_EQ(files.ReadCopyFileProgress(), 0);
}

TEST_F(CopyTest, BothFamiliesKeepTheOldDestinationWhenTheDiskFills)
{
    // The block family returns DiskFull and the other family returns 1. Both must leave the
    // destination as it was.
    for (const auto &[family, code] : {std::tuple{windows95Family, VbErr::DiskFull}, std::tuple{ntFamily, 1}}) {
        cSharedOSInfo::setPlatformFamily(family);
        const QString source = makeFile("source.bin", patterned(1600000));
        const QString destination = makeFile("copy.bin", "the old destination");
        // Arms a write failure part-way through the 1,600,000-byte copy. It is disarmed right
        // after, so no later write in the loop fails.
        WriteFault::arm(700000);
        EXPECT_EQ(files.CopyFileWithRetCode(source, destination), code) << family;
        WriteFault::disarm();
        EXPECT_EQ(TestFiles::contentOf(destination), QByteArray("the old destination")) << family;
        EXPECT_EQ(namesIn(), QStringList({"copy.bin", "source.bin"})) << family;
    }
}

TEST_F(CopyTest, ASourceChangedDuringTheCopy)
{
    cSharedOSInfo::setPlatformFamily(windows95Family);
    const QString source = makeFile("source.bin", patterned(3200000));
    const QString destination = makeFile("copy.bin", "the old destination");

    // Replaced by another file at the first report: the copy is the file as it was opened.
    const QString other = makeFile("other.bin", "another file");
    // At the first report another file is renamed onto the source's name. The copy keeps reading
    // the file it opened, so the destination gets the full 3,200,000-byte pattern.
    auto replace = QObject::connect(&files, &cSharedFileSubs::Progress, [&] {
        ::rename(QFile::encodeName(other).constData(), QFile::encodeName(source).constData());
    });
    EXPECT_EQ(files.CopyFileWithRetCode(source, destination), 0);
    // Dropped so that the second half's handler is the only one.
    QObject::disconnect(replace);
    EXPECT_EQ(TestFiles::contentOf(destination), patterned(3200000));
    EXPECT_EQ(TestFiles::contentOf(source), QByteArray("another file"));

    // Cut short at the first report: fewer bytes than it had, so no copy, the old one stays.
    makeFile("source.bin", patterned(3200000));
    // The rename left source.bin holding the other file's text, so both files are written again.
    makeFile("copy.bin", "the old destination");
    QObject::connect(&files, &cSharedFileSubs::Progress, [&] {
        // Shortening the source to 100 bytes after the first six blocks makes the next read come
        // up short, which is reported as InputPastEndOfFile.
        ASSERT_EQ(::truncate(QFile::encodeName(source).constData(), 100), 0);
    });
    EXPECT_EQ(files.CopyFileWithRetCode(source, destination), VbErr::InputPastEndOfFile);
    EXPECT_EQ(TestFiles::contentOf(destination), QByteArray("the old destination"));
    // The renamed other.bin is gone and the failed copy left nothing, so only the two names
    // remain.
    EXPECT_EQ(namesIn(), QStringList({"copy.bin", "source.bin"}));
}

TEST_F(CopyTest, WhereACopyGoesAndWhatItRefuses)
{
    for (int32_t family : {windows95Family, ntFamily}) {
        cSharedOSInfo::setPlatformFamily(family);
        // Cleared per family, so the missing-source check sees exactly one line.
        events.clear();
        const QString source = makeFile("a.txt", "new text");
        QDir(temp.path()).mkdir("Backup");

        // A destination ending in "/" is a folder.
        EXPECT_EQ(files.CopyFileWithRetCode(source, path("Backup/")), 0);
        EXPECT_EQ(TestFiles::contentOf(path("Backup/a.txt")), QByteArray("new text"));

        // A missing source: 53, one line, the destination untouched.
        const QString kept = makeFile("kept.txt", "kept");
        EXPECT_EQ(files.CopyFileWithRetCode(path("missing.txt"), kept), VbErr::FileNotFound);
        EXPECT_EQ(events, QStringList(path("missing.txt") + " doesn't exist, can't copy it"));
        EXPECT_EQ(TestFiles::contentOf(kept), QByteArray("kept"));

        // A file onto itself, by its name or through a hard link: refused, the file whole.
        EXPECT_EQ(files.CopyFileWithRetCode(source, source), family == ntFamily ? 1 : VbErr::PathFileAccessError);
        ASSERT_EQ(::link(QFile::encodeName(source).constData(), QFile::encodeName(path("linked.txt")).constData()), 0);
        EXPECT_NE(files.CopyFileWithRetCode(source, path("linked.txt")), 0);
        EXPECT_EQ(TestFiles::contentOf(source), QByteArray("new text"));
        QFile::remove(path("linked.txt"));

        // A folder that does not exist.
        EXPECT_EQ(files.CopyFileWithRetCode(source, path("nowhere/a.txt")), family == ntFamily ? 1 : VbErr::PathNotFound);
        EXPECT_FALSE(QFile::exists(path("nowhere")));

        // A read-only destination is replaced; the copy has the source's permissions.
        const QString readOnly = makeFile("readonly.txt", "old", QFile::ReadOwner | QFile::ReadGroup);
        // CopyFile returns -1 on success, as SetFileDateTime, MoveFile and CopyFileIfNewer do in
        // these tests.
        EXPECT_EQ(files.CopyFile(source, readOnly), -1);
        EXPECT_EQ(TestFiles::contentOf(readOnly), QByteArray("new text"));
        EXPECT_EQ(QFile::permissions(readOnly), QFile::permissions(source));
        // Removed together with Backup, so the next family starts from the same folder.
        QFile::remove(readOnly);
        QDir(path("Backup")).removeRecursively();
    }
}

TEST_F(CopyTest, AReadOnlyDestinationThatCannotBeMadeWritableIsKept)
{
    const QString source = makeFile("a.txt", "new text");
    const QString destination = makeFile("theirs.txt", "theirs", QFile::ReadOwner | QFile::ReadOther);
    ::chmod(QFile::encodeName(temp.path()).constData(), 0777);
    // The folder was just opened to every user so the other user could write there, yet the
    // refusal below still keeps the file.
    int32_t code = 0;
    // asNobody runs the copy as another user and returns false when that cannot be done, which
    // skips the test.
    if (!asNobody([&] { code = files.CopyFileWithRetCode(source, destination); }))
        GTEST_SKIP() << "needs root to act as another user";
    // The destination belongs to the test user, so the other user cannot make it writable. The
    // copy gives PathFileAccessError and writes one event line.
    EXPECT_EQ(code, VbErr::PathFileAccessError);
    EXPECT_EQ(events, QStringList(destination + " is read only, can't change it to read write, can't update it"));
    EXPECT_EQ(TestFiles::contentOf(destination), QByteArray("theirs"));
}

TEST_F(CopyTest, TheCopyTakesTheSourcesTimeAndNewerCopiesOnlyNewer)
{
    // Repeated in each zone, so file times must not depend on the local offset.
    for (const char *zone : fileTimeZones) {
        const TimeZoneScope inZone(zone);
        QFile::remove(path("copy.txt"));
        QFile::remove(path("newer.txt"));
        const QString source = makeFile("a.txt", "new");
        const VbDate written = VbDate::fromDateAndTime(QDate(2021, 7, 14), QTime(9, 30, 5));
        // Returns -1 on success and 0 for a missing file.
        ASSERT_EQ(files.SetFileDateTime(source, written), -1);
        EXPECT_EQ(files.FileDate(source), written);
        EXPECT_EQ(files.SetFileDateTime(path("missing"), written), 0);

        EXPECT_EQ(files.CopyFileIfNewer(source, path("copy.txt")), -1);   // a missing destination is oldest
        EXPECT_EQ(files.FileDate(path("copy.txt")), written);
        EXPECT_EQ(files.CopyFileIfNewer(source, path("copy.txt")), 0);     // the same time is not newer

        const QString newer = makeFile("newer.txt", "newest");
        // newer.txt was just written, later than the 2021 source, so nothing is copied and 0 is
        // returned.
        EXPECT_EQ(files.CopyFileIfNewer(source, newer), 0);
        EXPECT_EQ(TestFiles::contentOf(newer), QByteArray("newest"));
        // A missing source copies nothing and creates no destination.
        EXPECT_EQ(files.CopyFileIfNewer(path("missing"), path("other.txt")), 0);
        EXPECT_FALSE(QFile::exists(path("other.txt")));

        // A winter date on a summer day: the offset of that date, not of today.
        const VbDate winter = VbDate::fromDateAndTime(QDate(2021, 1, 14), QTime(9, 30, 5));
        ASSERT_EQ(files.SetFileDateTime(source, winter), -1);
        EXPECT_EQ(files.FileDate(source), winter);
    }
}

TEST_F(CopyTest, MoveNeverReplaces)
{
    const QString source = makeFile("a.txt", "moving");
    const QString existing = makeFile("b.txt", "staying", QFile::ReadOwner);
    // Moving onto an existing file returns 0 and changes neither file. The read-only target is not
    // made writable.
    EXPECT_EQ(files.MoveFile(source, existing), 0);
    EXPECT_EQ(TestFiles::contentOf(source), QByteArray("moving"));
    EXPECT_EQ(TestFiles::contentOf(existing), QByteArray("staying"));
    EXPECT_EQ(QFile::permissions(existing) & QFile::WriteOwner, QFile::Permissions());

    EXPECT_EQ(files.MoveFile(source, path("c.txt")), -1);
    EXPECT_FALSE(QFile::exists(source));
    EXPECT_EQ(TestFiles::contentOf(path("c.txt")), QByteArray("moving"));
    // A missing source returns 0.
    EXPECT_EQ(files.MoveFile(path("missing"), path("d.txt")), 0);
    // The fixture's actions list stays empty for these moves.
    EXPECT_TRUE(actions.isEmpty());
}

TEST_F(CopyTest, MoveAcrossFileSystemsCopiesWholeThenRemoves)
{
    QTemporaryDir other(QStringLiteral("/dev/shm/zarnote-move-XXXXXX"));
    struct stat here {}, there {};
    // The move must cross devices, so the test is skipped unless /dev/shm gives a folder on
    // another file system.
    if (!other.isValid() || ::stat(QFile::encodeName(temp.path()).constData(), &here) != 0
        || ::stat(QFile::encodeName(other.path()).constData(), &there) != 0 || here.st_dev == there.st_dev)
        GTEST_SKIP() << "needs a second file system at /dev/shm";
    // A umask of 022 with a 0777 source shows that the moved file keeps the source's mode. The
    // guard restores the umask even when an assertion ends the test.
    const mode_t umaskBefore = ::umask(022);
    const auto restore = qScopeGuard([&] { ::umask(umaskBefore); });
    const QString source = makeFile("a.txt", patterned(300000));
    ASSERT_EQ(::chmod(QFile::encodeName(source).constData(), 0777), 0);
    const VbDate written = VbDate::fromDateTime(QDateTime(QDate(2020, 2, 2), QTime(2, 2, 2)));
    files.SetFileDateTime(source, written);

    const QString taken = makeFile("taken.txt", "there first");
    QFile::copy(taken, other.filePath("taken.txt"));
    // A name already taken across file systems is refused too, and the source stays in place.
    EXPECT_EQ(files.MoveFile(source, other.filePath("taken.txt")), 0);
    EXPECT_EQ(TestFiles::contentOf(other.filePath("taken.txt")), QByteArray("there first"));
    EXPECT_TRUE(QFile::exists(source));

    EXPECT_EQ(files.MoveFile(source, other.filePath("a.txt")), -1);
    EXPECT_FALSE(QFile::exists(source));
    EXPECT_EQ(TestFiles::contentOf(other.filePath("a.txt")), patterned(300000));
    // The move across devices keeps the content, the write time and the mode.
    EXPECT_EQ(files.FileDate(other.filePath("a.txt")), written);
    struct stat moved {};
    ASSERT_EQ(::stat(QFile::encodeName(other.filePath("a.txt")).constData(), &moved), 0);
    EXPECT_EQ(moved.st_mode & 07777, mode_t(0777));   // as mv keeps them, the umask aside

    // A full disk on the way: the source stays, nothing is left at the destination.
    const QString second = makeFile("b.txt", patterned(300000));
    // Writes fail soon after the move starts. The move returns 0, keeps the source and leaves no
    // partial file at the destination.
    WriteFault::arm(1000);
    EXPECT_EQ(files.MoveFile(second, other.filePath("b.txt")), 0);
    WriteFault::disarm();
    EXPECT_EQ(TestFiles::contentOf(second), patterned(300000));
    EXPECT_EQ(QDir(other.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"a.txt", "taken.txt"}));
    // The failed move adds exactly one entry to actions.
    EXPECT_EQ(actions.size(), 1);
}

TEST_F(CopyTest, CopyFolderRebuildsTheTree)
{
    ASSERT_TRUE(QDir(temp.path()).mkpath("Tree/S/T"));
    makeFile("Tree/a.txt", "a");
    makeFile("Tree/S/b.txt", "b");
    makeFile("Tree/S/T/c.rtf", "c");
    // A link pointing back at Tree itself; the copy must neither follow it nor copy it.
    ASSERT_EQ(::symlink("../..", QFile::encodeName(path("Tree/S/T/loop")).constData()), 0);

    // An empty filter and a default VbDate copy every file of the tree.
    files.CopyFolder(path("Tree"), path("Copy"), QString(), VbDate());
    EXPECT_EQ(TestFiles::contentOf(path("Copy/a.txt")), QByteArray("a"));
    EXPECT_EQ(TestFiles::contentOf(path("Copy/S/b.txt")), QByteArray("b"));
    EXPECT_EQ(TestFiles::contentOf(path("Copy/S/T/c.rtf")), QByteArray("c"));
    EXPECT_FALSE(QFile::exists(path("Copy/S/T/loop")));

    // Trailing slashes are accepted, and with the filter only .txt files are copied, down into S.
    files.CopyFolder(path("Tree/"), path("OnlyText/"), QStringLiteral(".txt"), VbDate());
    EXPECT_TRUE(QFile::exists(path("OnlyText/S/b.txt")));
    EXPECT_FALSE(QFile::exists(path("OnlyText/S/T/c.rtf")));
}

TEST_F(CopyTest, ShortNamesAndDriveTypes)
{
    const QString file = makeFile("a long name.txt");
    // An existing file or folder comes back unchanged, and a missing one comes back as empty text.
    EXPECT_EQ(files.GetShortName(file), file);
    EXPECT_EQ(files.GetShortName(temp.path()), temp.path());
    EXPECT_EQ(files.GetShortName(path("missing")), QString());

    EXPECT_EQ(files.DriveType(path("missing")), cSharedFileSubs::DriveNoRootDir);
    // An empty path throws VbError instead of returning a type.
    EXPECT_THROW(files.DriveType(QString()), VbError);
    const int32_t here = files.DriveType(temp.path());
    // The real type of the temporary folder varies by machine, so only the range is checked.
    EXPECT_GE(here, cSharedFileSubs::DriveRemovable);
    EXPECT_LE(here, cSharedFileSubs::DriveRamdisk);
    // Checked only where /dev/shm really is tmpfs.
    if (QStorageInfo(QStringLiteral("/dev/shm")).fileSystemType() == "tmpfs") {
        EXPECT_EQ(files.DriveType(QStringLiteral("/dev/shm")), cSharedFileSubs::DriveRamdisk);
    }
}

// "\" is an ordinary character of a Linux name: no copy splits a name at it.
TEST_F(CopyTest, ABackslashIsPartOfAName)
{
    ASSERT_TRUE(QDir(temp.path()).mkpath("Tree"));
    ASSERT_TRUE(QDir(temp.path()).mkpath("One"));
    makeFile("Tree/notes\\b.txt", "notes");
    makeFile("Tree/a\\b.txt", "a");
    makeFile("Tree/x\\y.txt", "xy");
    ASSERT_TRUE(QDir(temp.path()).mkpath("Copy"));
    // Had a\b.txt been split at the backslash, it would have landed on this b.txt, which must stay
    // untouched.
    makeFile("Copy/b.txt", "the user's own");

    files.CopyFolder(path("Tree"), path("Copy"), QString(), VbDate());
    EXPECT_EQ(QDir(path("Copy")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
              QStringList({"a\\b.txt", "b.txt", "notes\\b.txt", "x\\y.txt"}));
    EXPECT_EQ(TestFiles::contentOf(path("Copy/b.txt")), QByteArray("the user's own"));
    EXPECT_EQ(TestFiles::contentOf(path("Copy/notes\\b.txt")), QByteArray("notes"));
    EXPECT_EQ(TestFiles::contentOf(path("Copy/a\\b.txt")), QByteArray("a"));

    // A folder as the destination of one file takes the file's whole name.
    EXPECT_EQ(files.CopyFileWithRetCode(path("Tree/notes\\b.txt"), path("One/")), 0);
    EXPECT_EQ(files.CopyFileIfNewer(path("Tree/a\\b.txt"), path("One/")), -1);
    // Both copies into One/ keep the backslash in the name.
    EXPECT_EQ(namesIn(path("One")), QStringList({"a\\b.txt", "notes\\b.txt"}));
}

TEST_F(CopyTest, ACopyTakesTheUmask)
{
    // With a umask of 022, a 0777 source copies as 0755, for both families.
    const mode_t before = ::umask(022);
    const auto restore = qScopeGuard([&] { ::umask(before); });
    const QString source = makeFile("open.sh", "#!/bin/sh\n");
    ASSERT_EQ(::chmod(QFile::encodeName(source).constData(), 0777), 0);
    for (int32_t family : {windows95Family, ntFamily}) {
        cSharedOSInfo::setPlatformFamily(family);
        // An existing read-only copy.sh is replaced, and its mode is not kept.
        const QString copy = makeFile("copy.sh", "older", QFile::ReadOwner);
        EXPECT_EQ(files.CopyFileWithRetCode(source, copy), 0) << family;
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode_t(0755)) << family;   // as cp gives it
    }
}

// A destination that is a link is replaced by the copy; the file it leads to is never touched,
// its read-only mode included.
TEST_F(CopyTest, ALinkAsDestinationIsReplacedNotItsFile)
{
    const QString source = makeFile("a.txt", "new text");
    for (int32_t family : {windows95Family, ntFamily}) {
        cSharedOSInfo::setPlatformFamily(family);
        const QString theirs = makeFile("theirs.txt", "theirs", readOnly);
        const QString link = path("link.txt");
        // link.txt points at the read-only theirs.txt.
        ASSERT_EQ(::symlink("theirs.txt", QFile::encodeName(link).constData()), 0);
        EXPECT_EQ(files.CopyFileWithRetCode(source, link), 0) << family;
        EXPECT_EQ(TestFiles::contentOf(theirs), QByteArray("theirs")) << family;
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(theirs).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode_t(0444)) << family;
        // The link itself is replaced by a regular file holding the copy.
        EXPECT_FALSE(QFileInfo(link).isSymLink()) << family;
        EXPECT_EQ(TestFiles::contentOf(link), QByteArray("new text")) << family;
        QFile::remove(link);
        QFile::setPermissions(theirs, readOnly | QFile::WriteOwner);
        QFile::remove(theirs);
    }
    // Neither family writes an event line.
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(CopyTest, HolesStayHoles)
{
    constexpr int64_t mib = 1 << 20;
    const struct {
        QList<int64_t> dataAt;
        int64_t size;
    } cases[] = {
        {{0, 12 * mib}, 24 * mib},   // a hole between the data and one at the end
        {{16 * mib - 6}, 16 * mib},  // a hole first
        {{}, 8 * mib},               // a hole only
    };
    for (int32_t family : {windows95Family, ntFamily}) {
        cSharedOSInfo::setPlatformFamily(family);
        for (const auto &c : cases) {
            const QString source = makeFile("sparse.bin", "");
            const QByteArray name = QFile::encodeName(source);
            // truncate makes a file of the full size with no data. The writes below put six bytes
            // at each offset, and the rest stays as holes.
            ASSERT_EQ(::truncate(name.constData(), c.size), 0);
            const int file = ::open(name.constData(), O_WRONLY);
            for (int64_t at : c.dataAt)
                ASSERT_EQ(::pwrite(file, "pieces", 6, at), 6);
            ::close(file);
            struct stat original {}, copied {};
            ASSERT_EQ(::stat(name.constData(), &original), 0);
            // st_blocks counts 512-byte units. If the source has a megabyte or more allocated, the
            // file system filled the holes and the check cannot be made.
            if (original.st_blocks * 512 >= mib)
                GTEST_SKIP() << "the temporary folder's file system keeps no holes";

            const QString copy = path("copy.bin");
            EXPECT_EQ(files.CopyFileWithRetCode(source, copy), 0);
            ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &copied), 0);
            EXPECT_EQ(copied.st_size, c.size) << family;
            // The copy must also allocate under 1 MiB, which shows its holes were kept and not
            // written as zeros.
            EXPECT_LT(copied.st_blocks * 512, mib) << family << " " << c.size;
            EXPECT_EQ(TestFiles::contentOf(copy), TestFiles::contentOf(source)) << family << " " << c.size;
        }
    }
}

// The copy's last-write time is the source's own, never read through local time: the repeated
// hour at the end of summer time, years outside 32-bit times and the nanoseconds all stay.
TEST_F(CopyTest, TheCopyHasTheSourcesOwnTime)
{
    const TimeZoneScope inZone("Europe/Berlin");
    const struct timespec times[] = {
        {1635643800, 0},             // 31 Oct 2021 02:30 CET, the second 02:30 of that night
        {-2208988800, 0},            // 1 Jan 1900
        {13569465600, 0},            // 1 Jan 2400
        {1700000000, 123456789},
    };
    QTemporaryDir other(QStringLiteral("/dev/shm/zarnote-time-XXXXXX"));
    // Three routines: the block copy, the other family's copy and a move to /dev/shm. The move
    // routine reports success without moving when /dev/shm gave no folder.
    const std::function<bool(const QString &, const QString &)> routines[] = {
        [&](const QString &from, const QString &to) {
            cSharedOSInfo::setPlatformFamily(windows95Family);
            return files.CopyFileWithRetCode(from, to) == 0;
        },
        [&](const QString &from, const QString &to) {
            cSharedOSInfo::setPlatformFamily(ntFamily);
            return files.CopyFileWithRetCode(from, to) == 0;
        },
        [&](const QString &from, const QString &) {   // across file systems where there is a second
            return !other.isValid() || files.MoveFile(from, other.filePath("moved.txt")) == -1;
        },
    };
    for (const timespec &time : times) {
        for (const auto &routine : routines) {
            const QString source = makeFile("a.txt", "dated");
            const struct timespec set[2] = {time, time};
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(source).constData(), set, 0), 0);
            // What the file system keeps of it (some keep no time before 1901).
            struct stat kept {};
            // Compared with what stat reads back, not with the requested time, since the file
            // system may keep less.
            ASSERT_EQ(::stat(QFile::encodeName(source).constData(), &kept), 0);
            QFile::remove(other.filePath("moved.txt"));
            ASSERT_TRUE(routine(source, path("copy.txt")));
            // The move leaves no copy.txt, so its result is looked for under /dev/shm.
            const QString result = QFile::exists(path("copy.txt")) ? path("copy.txt") : other.filePath("moved.txt");
            struct stat info {};
            // When neither file exists, as with no /dev/shm folder, the row is skipped.
            if (::stat(QFile::encodeName(result).constData(), &info) != 0)
                continue;
            EXPECT_EQ(info.st_mtim.tv_sec, kept.st_mtim.tv_sec) << result.toStdString();
            EXPECT_EQ(info.st_mtim.tv_nsec, kept.st_mtim.tv_nsec) << result.toStdString();
            // Removed so that the next routine's result is not mistaken for this one.
            QFile::remove(path("copy.txt"));
        }
    }
}

// A copy killed part-way leaves nothing in the destination folder; leftovers of copies killed
// before go at the next copy into that folder, but never the file of a copy still running.
TEST_F(CopyTest, NoLeftoversOfKilledCopies)
{
    cSharedOSInfo::setPlatformFamily(windows95Family);
    ASSERT_TRUE(QDir(temp.path()).mkpath("Dest"));
    const QString source = makeFile("source.bin", patterned(3200000));
    const QString destination = path("Dest/copy.bin");
    // The copy runs in a child process, so it can be ended mid-way without ending the test
    // process.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Calling _exit at the first report ends the child with no cleanup at all.
        QObject::connect(&files, &cSharedFileSubs::Progress, [] { ::_exit(3); });
        files.CopyFileWithRetCode(source, destination);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);   // ended at the first report
    // Where the file system has unnamed files, the killed copy's file never had a name.
    const int unnamed = ::open(QFile::encodeName(path("Dest")).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (unnamed >= 0) {
        ::close(unnamed);
        EXPECT_EQ(namesIn(path("Dest")), QStringList());
    }

    // A leftover name: the prefix followed by 16 lowercase hex digits.
    makeFile("Dest/.zarnote-copy-0123456789abcdef", "partial");
    const QString live = makeFile("Dest/.zarnote-copy-00000000000000ff", "being written");
    // A user's own files that only begin like ours.
    for (const char *own : {".zarnote-copy-notes", ".zarnote-copy-0123456789abcdef.old", ".zarnote-copy-0123456789ABCDEF"})
        makeFile(QStringLiteral("Dest/") + QLatin1String(own), "mine");
    // The exclusive lock marks this file as belonging to a copy still running, so it must survive.
    const int held = ::open(QFile::encodeName(live).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    EXPECT_EQ(files.CopyFileWithRetCode(source, destination), 0);
    ::close(held);
    // Only the unlocked leftover with an exact name is gone. The locked file, and the names with
    // other endings or uppercase hex, remain beside the new copy.
    EXPECT_EQ(namesIn(path("Dest")), QStringList({".zarnote-copy-00000000000000ff", ".zarnote-copy-0123456789ABCDEF",
                                                  ".zarnote-copy-0123456789abcdef.old", ".zarnote-copy-notes", "copy.bin"}));
}

// Bare names are in the current folder: a new destination and one that is replaced.
TEST_F(CopyTest, BareNamesCopyInTheCurrentFolder)
{
    const QString previous = QDir::currentPath();
    // Bare names resolve against the current folder. The guard restores the folder even when an
    // assertion ends the test.
    ASSERT_TRUE(QDir::setCurrent(temp.path()));
    const auto restore = qScopeGuard([&] { QDir::setCurrent(previous); });
    makeFile("a.txt", "new text");
    for (int32_t family : {windows95Family, ntFamily}) {
        cSharedOSInfo::setPlatformFamily(family);
        // Removed so that each family's first copy creates copy.txt, while older.txt covers
        // replacing an existing file.
        QFile::remove(path("copy.txt"));
        EXPECT_EQ(files.CopyFileWithRetCode("a.txt", "copy.txt"), 0) << family;
        makeFile("older.txt", "older");
        EXPECT_EQ(files.CopyFileWithRetCode("a.txt", "older.txt"), 0) << family;
        EXPECT_EQ(TestFiles::contentOf(path("copy.txt")), QByteArray("new text")) << family;
        EXPECT_EQ(TestFiles::contentOf(path("older.txt")), QByteArray("new text")) << family;
        EXPECT_EQ(namesIn(), QStringList({"a.txt", "copy.txt", "older.txt"})) << family;
    }
}
