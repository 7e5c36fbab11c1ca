#include "core/cSharedFileSubs.h"
#include "core/cSHAREDFiletype.h"
#include "core/LineEndCounter.h"

#include "tests/core/FileSubsTestSupport.h"

#include <QDateTime>
#include <QScopeGuard>

#include <limits>
#include <sys/statvfs.h>
#include <sys/time.h>

namespace {
// Sets a file's last-write time to a local moment (with milliseconds, which the facts drop).
void setWritten(const QString &path, const QDateTime &local)
{
    const qint64 ms = local.toMSecsSinceEpoch();
    const timeval times[2] = {{ms / 1000, (ms % 1000) * 1000}, {ms / 1000, (ms % 1000) * 1000}};
    ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0);
}

// Made in the zone of the moment: a winter and a summer time.
QDateTime winterTime()
{
    return QDateTime(QDate(2024, 3, 9), QTime(14, 5, 7, 250));
}

QDateTime summerTime()
{
    return QDateTime(QDate(2024, 7, 9), QTime(14, 5, 7, 250));
}
}

TEST_F(FileSubsTest, DatesAndSizesOfFilesAndFolders)
{
    const cSharedFileSubs files;
    const QString file = makeFile("letter.txt", "twelve bytes");
    QDir(temp.path()).mkdir("sub");
    const QString folder = path("sub");
    for (const char *zone : fileTimeZones) {
        const TimeZoneScope inZone(zone);
        setWritten(file, winterTime());
        setWritten(folder, summerTime());
        EXPECT_EQ(files.FileDate(file), VbDate::fromDateAndTime(QDate(2024, 3, 9), QTime(14, 5, 7))) << zone;
        EXPECT_EQ(files.FolderDate(folder), VbDate::fromDateAndTime(QDate(2024, 7, 9), QTime(14, 5, 7))) << zone;
        EXPECT_EQ(files.FolderDate(folder + "/"), files.FolderDate(folder));
    }
    EXPECT_EQ(files.FileSize(file), 12);

    // Missing names, folders given as files and files given as folders have no facts.
    EXPECT_TRUE(files.FileDate(path("missing")).isZero());
    EXPECT_TRUE(files.FileDate(folder).isZero());
    EXPECT_EQ(files.FileSize(path("missing")), 0);
    EXPECT_EQ(files.FileSize(folder), 0);
    EXPECT_TRUE(files.FolderDate(file).isZero());
    EXPECT_TRUE(files.FolderDate("").isZero());
    EXPECT_TRUE(files.FileDate("").isZero());
    EXPECT_TRUE(actions.isEmpty());
}

TEST_F(FileSubsTest, SizesAboveFourGibibytesAreWhole)
{
    const cSharedFileSubs files;
    const QString file = makeFile("sparse.bin", "");
    const int64_t fiveGiB = int64_t(5) << 30;
    ASSERT_EQ(::truncate(QFile::encodeName(file).constData(), fiveGiB), 0);
    EXPECT_EQ(files.FileSize(file), fiveGiB);
    EXPECT_EQ(files.FileObject(file)->lFileSize, fiveGiB);
    cSHAREDFiletype record;
    record.ReadFile(file);
    EXPECT_EQ(record.lFileSize, fiveGiB);
}

TEST_F(FileSubsTest, LinesEndAtCrOrLfOrCrLf)
{
    const cSharedFileSubs files;
    const struct {
        QByteArray bytes;
        int32_t lines;
    } cases[] = {
        {"", 0},
        {"a", 1},
        {"a\r\nb", 2},
        {"a\r\nb\r\n", 2},
        {"a\nb\n", 2},          // Linux text files
        {"a\rb\r", 2},
        {"a\r\n\r\nb", 3},      // an empty line between
        {"\n\n", 2},
        {"a\r\r\nb", 3},        // CR, then CR LF
    };
    for (const auto &c : cases)
        EXPECT_EQ(files.LinesInFile(makeFile("lines.txt", c.bytes)), c.lines) << c.bytes.toStdString();
    EXPECT_EQ(files.LinesInFile(path("missing.txt")), 0);

    // Every CR LF straddles a multiple of 4096, so one straddles the end of any read of 4 KiB to
    // 1 MiB: each still ends one line.
    QByteArray straddling(4095, 'a');
    for (int line = 1; line < 600; ++line)
        straddling += "\r\n" + QByteArray(4094, 'a');
    EXPECT_EQ(files.LinesInFile(makeFile("long.txt", straddling)), 600);

    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0600), 0);
    EXPECT_EQ(files.LinesInFile(path("pipe")), 0);
}

// Opening a FIFO would release a writer that waits on it, or wait for a reader: every routine that
// reads or writes a file looks at its type first. The alarm ends a test that hangs.
TEST_F(FileSubsTest, NothingOpensAFifo)
{
    cSharedFileSubs files;
    const auto restoreFamily = qScopeGuard([] { cSharedOSInfo::setPlatformFamily(std::nullopt); });
    const QString pipe = path("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const struct {
        const char *routine;
        std::function<void()> step;
    } cases[] = {
        {"LinesInFile", [&] { EXPECT_EQ(files.LinesInFile(pipe), 0); }},
        {"API_OpenFile",
         [&] {
             int32_t number = 0;
             int64_t size = 0;
             files.API_OpenFile(pipe, number, size);
             EXPECT_EQ(number, -1);
         }},
        {"OpenFile", [&] { EXPECT_EQ(files.OpenFile(pipe), -1); }},
        {"LoadTextFile",
         [&] {
             QString text;
             files.LoadTextFile(pipe, text);
         }},
        {"block copy",
         [&] {
             cSharedOSInfo::setPlatformFamily(1);
             EXPECT_NE(files.CopyFileWithRetCode(pipe, path("copy")), 0);
         }},
        {"chunked copy",
         [&] {
             cSharedOSInfo::setPlatformFamily(2);
             EXPECT_NE(files.CopyFileWithRetCode(pipe, path("copy")), 0);
         }},
        {"AppendToTextFile", [&] { files.AppendToTextFile(pipe, QStringLiteral("line")); }},
        {"OpenAppendFile", [&] { EXPECT_EQ(files.OpenAppendFile(pipe), -1); }},
        {"CreateOutputFile", [&] { EXPECT_EQ(files.CreateOutputFile(pipe), -1); }},
        {"WriteTextFile", [&] { EXPECT_EQ(files.WriteTextFile(pipe, QStringLiteral("text")), 0); }},
    };
    ::alarm(30);
    for (const auto &c : cases) {
        const OpenWatch watch(pipe);
        c.step();
        EXPECT_FALSE(watch.opened()) << c.routine;
    }
    ::alarm(0);
    EXPECT_FALSE(QFile::exists(path("copy")));
}

// Past 2^31 line ends the count is the runtime's overflow, which LinesInFile gives as 0.
TEST(LineEndCounterTest, CountsPastThirtyTwoBits)
{
    const int64_t limit = std::numeric_limits<int32_t>::max();
    LineEndCounter counter;
    counter.ended = limit - 2;
    counter.add("a\r");
    counter.add("\nb");
    EXPECT_EQ(counter.lines(), limit);
    EXPECT_EQ(counter.result(), int32_t(limit));
    counter.add("\n\n");
    EXPECT_EQ(counter.lines(), limit + 1);
    EXPECT_EQ(counter.result(), 0);
}

TEST_F(FileSubsTest, VolumesAreNamedByAnyPathOnThem)
{
    const cSharedFileSubs files;
    const QString file = makeFile("on-the-volume.txt");
    struct statvfs volume {};
    ASSERT_EQ(::statvfs(QFile::encodeName(temp.path()).constData(), &volume), 0);

    const Variant size = files.DiskSize(file);
    EXPECT_EQ(size.type(), Variant::Type::Currency);
    EXPECT_EQ(size.currencyValue(), int64_t(volume.f_blocks * volume.f_frsize) * 10);
    EXPECT_DOUBLE_EQ(size.toDouble(), double(volume.f_blocks * volume.f_frsize) / 1000);
    EXPECT_GT(files.DiskFree(temp.path()).currencyValue(), 0);
    EXPECT_LE(files.DiskFree(temp.path()).currencyValue(), size.currencyValue());

    // The whole volume's free space, also what only root may fill: read while the volume holds
    // still (other programs write to it too).
    for (int attempt = 0;; ++attempt) {
        struct statvfs before {}, after {};
        ::statvfs(QFile::encodeName(temp.path()).constData(), &before);
        const int64_t free = files.DiskFree(temp.path()).currencyValue();
        ::statvfs(QFile::encodeName(temp.path()).constData(), &after);
        if (before.f_bfree == after.f_bfree) {
            EXPECT_EQ(free, int64_t(before.f_bfree * before.f_frsize) * 10);
            break;
        }
        if (attempt == 50)
            GTEST_SKIP() << "the volume never held still";
    }

    EXPECT_EQ(files.DiskFree(path("missing/folder")).currencyValue(), 0);
    EXPECT_EQ(files.DiskSize("").currencyValue(), 0);
    EXPECT_EQ(files.VolumeLabel(path("missing/folder")), QString());
}

TEST_F(FileSubsTest, FileRecordsOfOneFile)
{
    const TimeZoneScope inZone("Europe/Berlin");
    const cSharedFileSubs files;
    const QString file = makeFile("letter.txt", "a\r\nb");
    setWritten(file, summerTime());
    const VbDate toTheSecond = VbDate::fromDateAndTime(QDate(2024, 7, 9), QTime(14, 5, 7));

    const auto missing = files.FileObject(path("missing.txt"));
    EXPECT_EQ(missing->strPathOnly, temp.path() + "/");
    EXPECT_EQ(missing->strFilenameOnly, QStringLiteral("missing.txt"));
    EXPECT_TRUE(missing->dFileModDate.isZero());
    EXPECT_EQ(missing->lFileSize, 0);

    const auto present = files.FileObject(file);
    EXPECT_EQ(present->PathPlusFile(), file);
    EXPECT_EQ(present->dFileModDate, toTheSecond);
    EXPECT_TRUE(present->dFileCreateDate.isZero());
    EXPECT_EQ(present->lFileSize, 4);

    cSHAREDFiletype record;
    record.strRelativePath = "kept/";
    record.ReadFileWithContent(file);
    EXPECT_EQ(record.dFileCreateDate, toTheSecond);
    EXPECT_EQ(record.dFileModDate, toTheSecond);
    EXPECT_EQ(record.strContent, QStringLiteral("a\r\nb"));
    EXPECT_EQ(record.RelativePathPlusFile(), QStringLiteral("kept/letter.txt"));

    // A bare name lies in the current folder; a missing one raises 53 after the names are set.
    cSHAREDFiletype bare;
    bare.lFileSize = 7;
    try {
        bare.ReadFile("no-such-file.txt");
        ADD_FAILURE() << "no error raised";
    } catch (const VbError &error) {
        EXPECT_EQ(error.number(), VbErr::FileNotFound);
    }
    EXPECT_EQ(bare.strPathOnly, QStringLiteral("./"));
    EXPECT_EQ(bare.strFilenameOnly, QStringLiteral("no-such-file.txt"));
    EXPECT_EQ(bare.lFileSize, 7);

    // "\" is part of a Linux name, no separator.
    const QString backslashed = makeFile("notes\\b.txt", "abc");
    cSHAREDFiletype named;
    named.ReadFile(backslashed);
    for (const auto &record : {*files.FileObject(backslashed), named}) {
        EXPECT_EQ(record.strFilenameOnly, QStringLiteral("notes\\b.txt"));
        EXPECT_EQ(record.strPathOnly, temp.path() + "/");
        EXPECT_EQ(record.lFileSize, 3);
    }
}
