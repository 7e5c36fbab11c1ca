/*
 * Tests the existence, read-only, folder-making and erasing routines of cSharedFileSubs inside the
 * fixture's temporary folder, which makeFile and path build names in. Each routine answers -1 for
 * true and 0 for false. Failures the routines log arrive as text lines in the fixture's actions
 * list, naming the error, its number, the routine and module cFile, and sometimes the path. So
 * many tests end by checking what was logged, or that nothing was. asNobody runs a lambda with an
 * unprivileged user's rights and returns false when it cannot, and then the permission test is
 * skipped.
 */
#include "core/cSharedFileSubs.h"

#include "FileSubsTestSupport.h"

namespace {
// Read bits only, with no write or execute bit for anyone, so a routine that changes or removes
// the entry meets a read-only one.
constexpr QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
}

TEST_F(FileSubsTest, ExistenceTellsFilesFromFolders)
{
    const cSharedFileSubs files;
    const QString file = makeFile("letter.txt");
    const QString hidden = makeFile(".profile");
    QDir(temp.path()).mkdir("sub.d");
    const QString folder = path("sub.d");

    // Only existing entries that are not folders count: a hidden name and a device such as
    // /dev/null do, but a file named with a trailing "/" does not.
    EXPECT_EQ(files.FileExists(file), -1);
    EXPECT_EQ(files.FileExists(hidden), -1);
    EXPECT_EQ(files.FileExists(folder), 0);
    EXPECT_EQ(files.FileExists(path("missing.txt")), 0);
    EXPECT_EQ(files.FileExists(file + "/"), 0);
    EXPECT_EQ(files.FileExists(""), 0);
    EXPECT_EQ(files.FileExists("/dev/null"), -1);

    EXPECT_EQ(files.FolderExists(folder), -1);
    EXPECT_EQ(files.FolderExists(folder + "/"), -1);
    EXPECT_EQ(files.FolderExists("/"), -1);
    EXPECT_EQ(files.FolderExists(file), 0);
    // On Linux "\" belongs to the name, so "sub.d\" is another, missing entry, unlike the accepted
    // trailing "/".
    EXPECT_EQ(files.FolderExists(folder + "\\"), 0);
    EXPECT_EQ(files.FolderExists(path("missing")), 0);
    EXPECT_EQ(files.FolderExists(""), 0);
    EXPECT_TRUE(actions.isEmpty());
}

TEST_F(FileSubsTest, WildcardsMatchFilesOfOneFolder)
{
    const cSharedFileSubs files;
    makeFile("Chapter1.rtf");
    makeFile(".hidden.txt");
    QDir(temp.path()).mkdir("notes.rtf.d");
    QDir(temp.path()).mkdir("folder.odt");

    // "*" and "?" match within the one folder, and "*" also matches a leading dot, so "*.txt"
    // finds ".hidden.txt".
    EXPECT_EQ(files.FileExists(path("*.rtf")), -1);
    EXPECT_EQ(files.FileExists(path("Chapter?.rtf")), -1);
    EXPECT_EQ(files.FileExists(path("C*1*")), -1);
    EXPECT_EQ(files.FileExists(path("*.txt")), -1);
    EXPECT_EQ(files.FileExists(path("chapter?.rtf")), 0);   // names are case-sensitive here
    // "?" stands for exactly one character, so two of them cannot match the single "1".
    EXPECT_EQ(files.FileExists(path("Chapter??.rtf")), 0);
    EXPECT_EQ(files.FileExists(path("*.odt")), 0);          // only a folder matches
    EXPECT_EQ(files.FileExists(path("missing/*")), 0);
}

TEST_F(FileSubsTest, ReadOnlyIsTheOwnersWriteBit)
{
    const cSharedFileSubs files;
    const QString file = makeFile("letter.txt", "old", readOnly);
    QDir(temp.path()).mkdir("sub");
    const QString folder = path("sub");
    // The owner keeps execute so the folder can still be entered while its write bits are clear.
    QFile::setPermissions(folder, readOnly | QFile::ExeOwner);

    // For files and folders alike, read-only means the owner's write bit is clear.
    EXPECT_EQ(files.isReadonly(file), -1);
    EXPECT_EQ(files.isReadonly(folder), -1);
    EXPECT_EQ(files.isReadonly(path("missing")), 0);

    // MakeReadWrite takes only files and MakeFolderReadWrite only folders; the other kind, or a
    // missing name, gives 0.
    EXPECT_EQ(files.MakeReadWrite(folder), 0);   // a folder is not a file
    EXPECT_EQ(files.MakeReadWrite(file), -1);
    EXPECT_EQ(files.isReadonly(file), 0);
    // Only the owner's write bit comes back; group and others stay without write.
    EXPECT_EQ(QFile::permissions(file) & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther), QFile::WriteOwner);

    EXPECT_EQ(files.MakeFolderReadWrite(file), 0);
    EXPECT_EQ(files.MakeFolderReadWrite(folder), -1);
    EXPECT_EQ(files.isReadonly(folder), 0);
    EXPECT_EQ(files.MakeReadWrite(path("missing")), 0);
}

TEST_F(FileSubsTest, MkMissingDirCreatesEveryMissingLevel)
{
    const cSharedFileSubs files;
    // The doubled and trailing slashes are tolerated, and all three levels are made in one call.
    const QString deep = path("Data/Notes//Backups/");
    EXPECT_EQ(files.MkMissingDir(deep), -1);
    EXPECT_TRUE(QFileInfo(path("Data/Notes/Backups")).isDir());
    EXPECT_EQ(files.MkMissingDir(deep), 0);   // exists already
    // A name of blanks only gives 0 and is not logged.
    EXPECT_EQ(files.MkMissingDir("  "), 0);
    EXPECT_TRUE(actions.isEmpty());
}

TEST_F(FileSubsTest, MkMissingDirOfARelativePathNeedsItsFirstPiece)
{
    const cSharedFileSubs files;
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(temp.path()));
    EXPECT_EQ(files.MkMissingDir("Single"), -1);
    EXPECT_EQ(files.MkMissingDir("Single/Sub/Deeper"), -1);
    // A relative path whose first piece is missing makes nothing and logs 53, while
    // "Single/Sub/Deeper" succeeds once "Single" exists.
    EXPECT_EQ(files.MkMissingDir("Missing/Sub"), 0);
    // The old current folder is put back before the expectations on disk, which use absolute
    // paths.
    QDir::setCurrent(previous);

    EXPECT_TRUE(QFileInfo(path("Single/Sub/Deeper")).isDir());
    EXPECT_FALSE(QFileInfo::exists(path("Missing")));
    EXPECT_EQ(actions, QStringList({"File not found (53) in MkMissingDir of module cFile"}));
}

TEST_F(FileSubsTest, MkMissingDirStopsAtTheFirstFailure)
{
    const cSharedFileSubs files;
    makeFile("plain");
    // A plain file where a folder must go logs 58 and gives 0; the folder under /proc that cannot
    // be made logs 53.
    EXPECT_EQ(files.MkMissingDir(path("plain/sub")), 0);
    EXPECT_EQ(files.MkMissingDir("/proc/zarnote/sub"), 0);
    EXPECT_EQ(actions, QStringList({"File already exists (58) in MkMissingDir of module cFile",
                                    "File not found (53) in MkMissingDir of module cFile"}));
}

TEST_F(FileSubsTest, MkMissingDirNoRecurseReportsWhatItCreated)
{
    const cSharedFileSubs files;
    // Only the last level is made: a missing parent, an existing folder, a folder that cannot be
    // made or a blank name all give 0 and none is logged.
    EXPECT_EQ(files.MkMissingDirNoRecurse(path("one")), -1);
    EXPECT_TRUE(QFileInfo(path("one")).isDir());
    EXPECT_EQ(files.MkMissingDirNoRecurse(path("one")), 0);
    EXPECT_EQ(files.MkMissingDirNoRecurse(path("two/three")), 0);
    EXPECT_EQ(files.MkMissingDirNoRecurse("/proc/zarnote"), 0);
    EXPECT_EQ(files.MkMissingDirNoRecurse(" "), 0);
    EXPECT_TRUE(actions.isEmpty());
}

TEST_F(FileSubsTest, EraseFileClearsReadOnlyFirst)
{
    const cSharedFileSubs files;
    const QString file = makeFile("letter.txt", "old", readOnly);
    // The first call removes a file whose write bits are clear; the second finds it gone and still
    // answers -1.
    EXPECT_EQ(files.EraseFile(file), -1);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(files.EraseFile(file), -1);   // a missing file counts as erased
    EXPECT_TRUE(actions.isEmpty());
}

TEST_F(FileSubsTest, EraseFileOfALinkLeavesTheFileItPointsToAlone)
{
    const cSharedFileSubs files;
    const QString target = makeFile("kept.txt", "kept", readOnly);
    const QString link = path("link.txt");
    ASSERT_TRUE(QFile::link(target, link));
    // Only the link goes, and the target keeps its permissions, so read-only is not cleared
    // through the link.
    EXPECT_EQ(files.EraseFile(link), -1);
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    ASSERT_TRUE(QFileInfo::exists(target));
    EXPECT_FALSE(QFile::permissions(target) & QFile::WriteOwner);
}

// A link that points nowhere is erased too: left, the next whole-file write of its name would
// have followed it.
TEST_F(FileSubsTest, EraseFileOfADanglingLinkRemovesTheLink)
{
    const cSharedFileSubs files;
    const QString link = path("log.txt");
    const QString target = path("elsewhere/made.txt");
    ASSERT_TRUE(QFile::link(target, link));
    EXPECT_EQ(files.EraseFile(link), -1);
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    // The new text lands in an ordinary file at the link's old name; nothing appears under
    // "elsewhere".
    EXPECT_EQ(files.WriteTextFile(link, "new log"), -1);
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_TRUE(actions.isEmpty());
}

TEST_F(FileSubsTest, EraseFileThatCannotGoIsLoggedWithItsName)
{
    const cSharedFileSubs files;
    // The failure's line carries error 70 and the full path.
    EXPECT_EQ(files.EraseFile("/proc/self/status"), 0);
    EXPECT_EQ(actions, QStringList({"Permission denied (70) erasing /proc/self/status in EraseFile of module cFile"}));
}

TEST_F(FileSubsTest, EraseFolderRemovesOnlyEmptyFolders)
{
    const cSharedFileSubs files;
    QDir(temp.path()).mkpath("full/inner");
    QDir(temp.path()).mkdir("empty");

    // A folder with entries gives 0 without a log line; a trailing slash is accepted, and a
    // missing folder or a plain file gives 0 silently.
    EXPECT_EQ(files.EraseFolder(path("full")), 0);   // still holds entries: no line
    EXPECT_TRUE(QFileInfo(path("full")).isDir());
    EXPECT_EQ(files.EraseFolder(path("empty/")), -1);
    EXPECT_FALSE(QFileInfo::exists(path("empty")));
    EXPECT_EQ(files.EraseFolder(path("empty")), 0);
    EXPECT_EQ(files.EraseFolder(makeFile("plain")), 0);
    EXPECT_TRUE(actions.isEmpty());
}

TEST_F(FileSubsTest, PermissionFailuresAreReportedAsFalse)
{
    const cSharedFileSubs files;
    const QString file = makeFile("letter.txt", "old", readOnly);
    QDir(temp.path()).mkdir("empty");
    // Each result starts at 1, so a call that never ran inside asNobody cannot pass as 0.
    int16_t made = 1, erased = 1, folderErased = 1, created = 1, deepCreated = 1;
    if (!asNobody([&] {
            made = files.MakeReadWrite(file);
            erased = files.EraseFile(file);
            folderErased = files.EraseFolder(path("empty"));
            created = files.MkMissingDirNoRecurse(path("new"));
            deepCreated = files.MkMissingDir(path("new/sub"));
        }))
        GTEST_SKIP() << "needs root to act as an unprivileged user";

    EXPECT_EQ(made, 0);
    EXPECT_EQ(erased, 0);
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(folderErased, 0);
    EXPECT_TRUE(QFileInfo(path("empty")).isDir());
    EXPECT_EQ(created, 0);
    EXPECT_EQ(deepCreated, 0);
    // Only EraseFile and EraseFolder log the path; MkMissingDir logs 70 without it, and
    // MakeReadWrite and MkMissingDirNoRecurse log nothing.
    EXPECT_EQ(actions, QStringList({"Permission denied (70) erasing " + file + " in EraseFile of module cFile",
                                    "Permission denied (70) erasing " + path("empty") + " in EraseFolder of module cFile",
                                    "Permission denied (70) in MkMissingDir of module cFile"}));
}
