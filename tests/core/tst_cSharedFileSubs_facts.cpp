#include "core/cSharedFileSubs.h"
#include "core/cSHAREDFiletype.h"

#include "tests/core/FileSubsTestSupport.h"

#include <QDateTime>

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

const QDateTime written(QDate(2024, 3, 9), QTime(14, 5, 7, 250));
}

TEST_F(FileSubsTest, DatesAndSizesOfFilesAndFolders)
{
    const cSharedFileSubs files;
    const QString file = makeFile("letter.txt", "twelve bytes");
    QDir(temp.path()).mkdir("sub");
    const QString folder = path("sub");
    setWritten(file, written);
    setWritten(folder, written.addDays(1));

    const VbDate toTheSecond = VbDate::fromDateTime(written.addMSecs(-250));
    EXPECT_EQ(files.FileDate(file), toTheSecond);
    EXPECT_EQ(files.FileSize(file), 12);
    EXPECT_EQ(files.FolderDate(folder), VbDate(toTheSecond.serial() + 1));
    EXPECT_EQ(files.FolderDate(folder + "/"), files.FolderDate(folder));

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

    // A FIFO is never opened for reading, so nothing waits for a writer.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0600), 0);
    EXPECT_EQ(files.LinesInFile(path("pipe")), 0);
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

    EXPECT_EQ(files.DiskFree(path("missing/folder")).currencyValue(), 0);
    EXPECT_EQ(files.DiskSize("").currencyValue(), 0);
    EXPECT_EQ(files.VolumeLabel(path("missing/folder")), QString());
}

TEST_F(FileSubsTest, FileRecordsOfOneFile)
{
    const cSharedFileSubs files;
    const QString file = makeFile("letter.txt", "a\r\nb");
    setWritten(file, written);
    const VbDate toTheSecond = VbDate::fromDateTime(written.addMSecs(-250));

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
}
