/*
 * Tests the cSharedFileSubs routines that fill a Collection with file names, folder names or
 * cSHAREDFiletype records, one folder deep or over a whole tree. ListingTest builds Base/a.txt,
 * Base/S/b.txt and Base/S/T/c.txt before each test and owns one cSharedFileSubs. Its Count signal
 * and StopFillFiles flag let a test watch a walk and halt it. itemsOf and keysOf read a collection
 * back in order, so every expectation checks both which entries were listed and their order. A
 * duplicate key throws VbError out of the listing; other failures only add lines to the fixture's
 * actions log and the listing goes on.
 */
#include "core/cSharedFileSubs.h"
#include "core/cSHAREDFiletype.h"

#include "tests/core/FileSubsTestSupport.h"

#include <QDateTime>
#include <QScopeGuard>

#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>

namespace {
// Collection positions run from 1 to count(); a null collection gives an empty list because the
// loop condition tests it first.
QStringList itemsOf(const CollectionRef &collection)
{
    QStringList items;
    for (int i = 1; collection && i <= collection->count(); ++i)
        items << collection->item(i).toString();
    return items;
}

// An item added without a key reads back as an empty string here.
QStringList keysOf(const CollectionRef &collection)
{
    QStringList keys;
    for (int i = 1; collection && i <= collection->count(); ++i)
        keys << collection->keyAt(i);
    return keys;
}

void setWritten(const QString &path, const QDateTime &local)
{
    // Whole seconds: the microseconds are zero, so dates compare exactly to the second.
    const timeval at {local.toSecsSinceEpoch(), 0};
    const timeval times[2] = {at, at};
    ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0);
}

// Base/a.txt, Base/S/b.txt, Base/S/T/c.txt
class ListingTest : public FileSubsTest
{
protected:
    void SetUp() override
    {
        FileSubsTest::SetUp();
        ASSERT_TRUE(QDir(temp.path()).mkpath("Base/S/T"));
        makeFile("Base/a.txt");
        makeFile("Base/S/b.txt");
        makeFile("Base/S/T/c.txt");
        // base has no trailing slash; tests add "/" themselves where both forms must agree.
        base = path("Base");
    }
    cSharedFileSubs files;
    QString base;
};
}

TEST_F(ListingTest, RecursiveListingsGiveSubtreesFirst)
{
    QList<int32_t> counts;
    // This walk visits three folders and emits Count three times, each time with 0.
    QObject::connect(&files, &cSharedFileSubs::Count, [&](int32_t count) { counts << count; });
    CollectionRef all;
    files.FillFilesRecursed(base, "", "", all);
    // Each subfolder's tree comes before the folder's own files; items are paths relative to base
    // and serve as their own keys.
    EXPECT_EQ(itemsOf(all), QStringList({"S/T/c.txt", "S/b.txt", "a.txt"}));
    EXPECT_EQ(keysOf(all), itemsOf(all));
    EXPECT_EQ(counts, QList<int32_t>({0, 0, 0}));

    CollectionRef below;
    // The second argument names the subfolder to start from, relative to base, and stays in each
    // item.
    files.FillFilesRecursed(base + "/", "S/", "", below);
    EXPECT_EQ(itemsOf(below), QStringList({"S/T/c.txt", "S/b.txt"}));

    // The folder walk needs an existing collection; a null one is not created for it.
    CollectionRef folders = std::make_shared<Collection>();
    files.FillFoldersRecursed(base, "", folders);
    // Folders come parent first with a trailing "/" and are added without keys.
    EXPECT_EQ(itemsOf(folders), QStringList({"S/", "S/T/"}));
    EXPECT_EQ(keysOf(folders), QStringList({"", ""}));

    CollectionRef records;
    files.FillFileObjectsRecursed(base, "", "", records);
    ASSERT_EQ(records->count(), 3);
    // Records are keyed by the relative path; strPathOnly is absolute with a trailing "/", and
    // strRelativePath holds only the part below base.
    const auto deepest = records->item("S/T/c.txt").toObject<cSHAREDFiletype>();
    ASSERT_TRUE(deepest);
    EXPECT_EQ(deepest->strPathOnly, base + "/S/T/");
    EXPECT_EQ(deepest->strRelativePath, QStringLiteral("S/T/"));
    EXPECT_EQ(deepest->PathPlusFile(), path("Base/S/T/c.txt"));
    EXPECT_EQ(deepest->RelativePathPlusFile(), QStringLiteral("S/T/c.txt"));
    EXPECT_TRUE(actions.isEmpty());
}

TEST_F(ListingTest, OneLevelListingsAndTheExtensionFilter)
{
    for (const char *name : {"B.TXT", "c.text", "noext", "ends.", "short.tx", ".hidden", "name with blank "})
        makeFile(QStringLiteral("Base/") + name);
    const struct {
        QString list;
        QStringList expected;
    } cases[] = {
        {"", {".hidden", "a.txt", "B.TXT", "c.text", "ends.", "name with blank ", "noext", "short.tx"}},
        {".txt", {"a.txt", "B.TXT", "ends.", "short.tx"}},   // "tx" and "" lie inside ".txt"
        {"rtf;TEXT", {"c.text", "ends."}},
    };
    for (const auto &c : cases) {
        // The folder with or without a trailing "/" gives the same listing.
        for (const QString &folder : {base, base + "/"}) {
            CollectionRef names;
            files.FillFiles(folder, c.list, names);
            EXPECT_EQ(itemsOf(names), c.expected) << c.list.toStdString();
        }
    }
    // The name with its trailing blank is the file's own name.
    CollectionRef names;
    files.FillFiles(base, "", names);
    // The item is the name unchanged, so it rebuilds a path to the real file.
    EXPECT_TRUE(files.FileExists(base + "/" + names->item("name with blank ").toString()));

    CollectionRef folders;
    files.FillFolders(base, folders);
    EXPECT_EQ(itemsOf(folders), QStringList({"S/"}));

    // The same folder twice into one collection: 457 at the first file, nothing more added.
    try {
        files.FillFiles(base, "", names);
        ADD_FAILURE() << "no error raised";
    } catch (const VbError &error) {
        EXPECT_EQ(error.number(), VbErr::KeyAlreadyAssociated);
    }
    EXPECT_EQ(names->count(), 8);

    CollectionRef none;
    // A missing folder still leaves a new, empty collection and throws nothing.
    files.FillFiles(path("missing"), "", none);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->count(), 0);
}

// Names that differ only in case would share a key: every file is still listed, the second
// without a key, in one folder and across folders.
TEST_F(ListingTest, NamesThatDifferOnlyInCaseAreAllListed)
{
    ASSERT_TRUE(QDir(base).mkpath("s"));
    makeFile("Base/A.txt");
    makeFile("Base/s/b.txt");
    CollectionRef names;
    files.FillFiles(base, "", names);
    EXPECT_EQ(itemsOf(names), QStringList({"A.txt", "a.txt"}));
    // Keys ignore case, so "a.txt" collides with "A.txt" and is added without a key rather than
    // dropped.
    EXPECT_EQ(keysOf(names), QStringList({"A.txt", ""}));

    CollectionRef all;
    files.FillFilesRecursed(base, "", "", all);
    EXPECT_EQ(itemsOf(all), QStringList({"S/T/c.txt", "S/b.txt", "s/b.txt", "A.txt", "a.txt"}));
    EXPECT_EQ(keysOf(all), QStringList({"S/T/c.txt", "S/b.txt", "", "A.txt", ""}));

    // A key the collection held before still stops the listing.
    try {
        files.FillFilesRecursed(base, "", "", all);
        ADD_FAILURE() << "no error raised";
    } catch (const VbError &error) {
        EXPECT_EQ(error.number(), VbErr::KeyAlreadyAssociated);
    }
    // The count stays at 5, so the clash with a key already held threw before anything more was
    // added.
    EXPECT_EQ(all->count(), 5);
}

TEST_F(ListingTest, DateLimitsIncludeTheCutoffSecond)
{
    const QString older = makeFile("Base/older.txt"), newer = makeFile("Base/newer.txt");
    // Each zone sets the times anew, since the cutoff is a local moment compared with local file
    // times.
    for (const char *zone : fileTimeZones) {
        const TimeZoneScope inZone(zone);
        const QDateTime noon(QDate(2024, 5, 1), QTime(12, 0, 0));
        setWritten(path("Base/a.txt"), noon);
        setWritten(older, noon.addSecs(-1));
        setWritten(newer, noon.addSecs(1));
        setWritten(path("Base/S/b.txt"), noon);
        setWritten(path("Base/S/T/c.txt"), noon.addDays(-3));
        const VbDate cutoff = VbDate::fromDateAndTime(QDate(2024, 5, 1), QTime(12, 0, 0));

        CollectionRef after, before, afterTree, beforeTree;
        files.FillFilesAfterDate(base, "", after, cutoff);
        files.FillFilesBeforeDate(base, "", before, cutoff);
        files.FillFilesAfterDateRecursed(base, "", "txt", afterTree, cutoff);
        files.FillFilesBeforeDateRecursed(base, "", "txt", beforeTree, cutoff);
        EXPECT_EQ(itemsOf(after), QStringList({"a.txt", "newer.txt"})) << zone;
        // a.txt, written exactly at the cutoff second, is in both lists; c.txt, three days older,
        // only in the lists before it.
        EXPECT_EQ(itemsOf(before), QStringList({"a.txt", "older.txt"})) << zone;
        EXPECT_EQ(itemsOf(afterTree), QStringList({"S/b.txt", "a.txt", "newer.txt"})) << zone;
        EXPECT_EQ(itemsOf(beforeTree), QStringList({"S/T/c.txt", "S/b.txt", "a.txt", "older.txt"})) << zone;
    }
}

TEST_F(ListingTest, RecordsCarryWholeSizesAndDates)
{
    const QString big = makeFile("Base/big.bin", "");
    const int64_t threeGiB = int64_t(3) << 30;
    // truncate makes a sparse 3 GiB file, so the size needs more than 32 bits without using disk
    // space.
    ASSERT_EQ(::truncate(QFile::encodeName(big).constData(), threeGiB), 0);
    const TimeZoneScope inZone("Europe/Berlin");
    setWritten(big, QDateTime(QDate(2023, 10, 2), QTime(8, 30, 15)));

    CollectionRef records;
    files.FillFileObjects(base, ".bin", records);
    ASSERT_EQ(records->count(), 1);
    const auto record = records->item("big.bin").toObject<cSHAREDFiletype>();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->lFileSize, threeGiB);
    EXPECT_EQ(record->dFileModDate, VbDate::fromDateAndTime(QDate(2023, 10, 2), QTime(8, 30, 15)));
    // One-level records still carry a creation date, but no relative path and no content.
    EXPECT_FALSE(record->dFileCreateDate.isZero());
    EXPECT_EQ(record->strPathOnly, base + "/");
    EXPECT_EQ(record->strRelativePath, QString());
    EXPECT_EQ(record->strContent, QString());
}

TEST_F(ListingTest, ALinkToAParentFolderIsWalkedOnce)
{
    ASSERT_EQ(::symlink("..", QFile::encodeName(path("Base/S/T/up")).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(path("Base/S")).constData(), QFile::encodeName(path("Base/side")).constData()), 0);
    CollectionRef all;
    files.FillFilesRecursed(base, "", "", all);
    // Neither link adds entries: "up" leads from T back to S and "side" to S, yet each file
    // appears once and the walk ends.
    EXPECT_EQ(itemsOf(all), QStringList({"S/T/c.txt", "S/b.txt", "a.txt"}));

    CollectionRef folders = std::make_shared<Collection>();
    files.FillFoldersRecursed(base, "", folders);
    EXPECT_EQ(itemsOf(folders), QStringList({"S/", "S/T/"}));

    // One level deep, a link to a folder is a folder like any other.
    CollectionRef level;
    files.FillFolders(base, level);
    EXPECT_EQ(itemsOf(level), QStringList({"S/", "side/"}));
}

TEST_F(ListingTest, LinksToFilesAreListedAsFiles)
{
    ASSERT_EQ(::symlink("a.txt", QFile::encodeName(path("Base/link.txt")).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(path("Base/S/T/c.txt")).constData(),
                        QFile::encodeName(path("Base/S/far.txt")).constData()),
              0);
    CollectionRef names, dated, tree, records;
    files.FillFiles(base, "", names);
    // A zero date as the cutoff lets every file through.
    files.FillFilesAfterDate(base, "", dated, VbDate());
    files.FillFilesRecursed(base, "", "", tree);
    files.FillFileObjects(base, "", records);
    EXPECT_EQ(itemsOf(names), QStringList({"a.txt", "link.txt"}));
    EXPECT_EQ(itemsOf(dated), QStringList({"a.txt", "link.txt"}));
    EXPECT_EQ(itemsOf(tree), QStringList({"S/T/c.txt", "S/b.txt", "S/far.txt", "a.txt", "link.txt"}));
    ASSERT_EQ(records->count(), 2);
    // A record for a link carries the target's size.
    EXPECT_EQ(records->item("link.txt").toObject<cSHAREDFiletype>()->lFileSize, 3);   // the size of "old"
}

TEST_F(ListingTest, OddEntriesArePassedOver)
{
    // A FIFO, a socket, a dangling link and a name that is not UTF-8 beside the ordinary files.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("Base/pipe")).constData(), 0600), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = QFile::encodeName(path("Base/sock"));
    // The path must be shorter than sun_path, so the zeroed address keeps a terminating zero after
    // memcpy.
    ASSERT_LT(size_t(socketPath.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.constData(), socketPath.size());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(::symlink("nowhere", QFile::encodeName(path("Base/dangling")).constData()), 0);
    // Qt cannot name these two to remove them with the temporary folder.
    const QByteArray latin1Name = QFile::encodeName(path("Base/")) + "caf\xe9.txt";
    const QByteArray bomName = QFile::encodeName(path("Base/")) + "\xef\xbb\xbfnote.txt";
    // The guard closes the socket and removes both raw-byte files even when a later ASSERT returns
    // early.
    const auto cleanUp = qScopeGuard([&] {
        ::close(sock);
        ::unlink(latin1Name.constData());
        ::unlink(bomName.constData());
    });
    for (const QByteArray &name : {latin1Name, bomName}) {
        // The names are passed to open as raw bytes, since a QString cannot carry the Latin-1 one.
        const int file = ::open(name.constData(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(file, 0);
        ::close(file);
    }

    // A name that begins with U+FEFF is valid UTF-8 and an ordinary name.
    const QString bom = QChar(0xfeff) + QStringLiteral("note.txt");
    CollectionRef names, records;
    files.FillFiles(base, "", names);
    files.FillFileObjects(base, "", records);
    // The FIFO, the socket, the dangling link and the Latin-1 name are all dropped without error.
    EXPECT_EQ(itemsOf(names), QStringList({"a.txt", bom}));
    ASSERT_EQ(records->count(), 2);
    EXPECT_EQ(records->item(bom).toObject<cSHAREDFiletype>()->PathPlusFile(), base + "/" + bom);
    EXPECT_TRUE(files.FileExists(base + "/" + bom));

    // The name that is not UTF-8 is logged under the listing that met it.
    CollectionRef tree, folders, dated;
    files.FillFilesRecursed(base, "", "", tree);
    files.FillFolders(base, folders);
    files.FillFilesBeforeDate(base, "", dated, VbDate(1e6));
    // The recursive listing meets the bad name only in Base, and logs it once.
    EXPECT_EQ(itemsOf(tree), QStringList({"S/T/c.txt", "S/b.txt", "a.txt", bom}));
    const QStringList routines = {"FillFiles", "FillFileObjects", "FillFilesRecursed", "FillFolders",
                                  "FillFilesBeforeDate"};
    // One line per listing call, in call order; FillFileObjects logs under its own name, not under
    // FillFiles.
    ASSERT_EQ(actions.size(), routines.size());
    for (qsizetype i = 0; i < routines.size(); ++i) {
        EXPECT_TRUE(actions.at(i).startsWith("Bad file name or number (52) listing " + base + "/caf")) << i;
        EXPECT_TRUE(actions.at(i).endsWith(" in " + routines.at(i) + " of module cFile")) << actions.at(i).toStdString();
    }
}

TEST_F(ListingTest, AnUnreadableFolderInTheTreeIsPassedOver)
{
    ASSERT_TRUE(QDir(temp.path()).mkpath("Base/S/locked"));
    makeFile("Base/S/locked/secret.txt");
    // Without execute the folder's names can be read but its files cannot be reached, so the file
    // walk lists none of them while the folder walk still lists the folder.
    QFile::setPermissions(path("Base/S/locked"), QFile::ReadOwner | QFile::WriteOwner);
    CollectionRef all;
    CollectionRef folders = std::make_shared<Collection>();
    const auto walk = [&] {
        files.FillFilesRecursed(base, "", "", all);
        files.FillFoldersRecursed(base, "", folders);
    };
    // Root passes permission checks, so the walk runs as an unprivileged user to meet the locked
    // folder.
    if (::geteuid() == 0) {
        if (!asNobody(walk))
            GTEST_SKIP() << "the rights of an ordinary user cannot be taken";
    } else {
        walk();
    }
    // Execute is given back before the expectations so the temporary folder can be removed
    // afterwards.
    QFile::setPermissions(path("Base/S/locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(itemsOf(all), QStringList({"S/T/c.txt", "S/b.txt", "a.txt"}));
    EXPECT_EQ(itemsOf(folders), QStringList({"S/", "S/locked/", "S/T/"}));
}

TEST_F(ListingTest, StopEndsTheWalkAtTheNextFolder)
{
    // The first Count signal raises the flag, so only the walk already under way in the base
    // folder finishes.
    QObject::connect(&files, &cSharedFileSubs::Count, [&] { files.StopFillFiles = true; });
    CollectionRef all;
    files.FillFilesRecursed(base, "", "", all);
    // The base folder's visit was under way: its own files are still listed.
    EXPECT_EQ(itemsOf(all), QStringList({"a.txt"}));
    // The walk leaves the flag set; nothing clears it but the caller.
    EXPECT_TRUE(files.StopFillFiles);

    CollectionRef folders = std::make_shared<Collection>();
    files.FillFoldersRecursed(base, "", folders);
    // A later walk that starts with the flag still set adds nothing at all.
    EXPECT_EQ(folders->count(), 0);
    files.StopFillFiles = false;
    files.FillFoldersRecursed(base, "", folders);
    EXPECT_EQ(folders->count(), 2);
}

TEST_F(ListingTest, FoldersRecursedLogsEachFailedAdditionAndWalksOn)
{
    CollectionRef none;
    // Given a null collection, the routine logs 91 once for each folder it would have added (S/
    // and S/T/) and keeps walking.
    files.FillFoldersRecursed(base, "", none);
    EXPECT_FALSE(none);
    EXPECT_EQ(actions, QStringList(2, "Object variable or With block variable not set (91) in FillFoldersRecursed of module cFile"));
}
