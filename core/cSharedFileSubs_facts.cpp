// File and disk facts and the file record of one file, of cSharedFileSubs.
#include "core/cSharedFileSubs.h"

#include "core/cSHAREDFiletype.h"
#include "core/FileNameParts.h"
#include "core/LineEndCounter.h"
#include "platform/runtime/RegularFile.h"

#include <QDateTime>
#include <QFile>
#include <QStorageInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {
// Follows links, as stat does; an empty path fails at once, without a system call.
bool statOf(const QString &path, struct stat &info)
{
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &info) == 0;
}

// A volume's space in the runtime's currency: the bytes divided by 1000, as ten-thousandths.
Variant volumeSpace(const QString &path, bool total)
{
    struct statvfs volume {};
    if (path.isEmpty() || ::statvfs(QFile::encodeName(path).constData(), &volume) != 0)
        return Variant::currency(0);
    // f_bfree also counts blocks reserved for the superuser. Example: 1000 blocks of 4096 bytes
    // are 4,096,000 bytes, and times 10 that is 40,960,000 ten-thousandths, a currency of 4096. A
    // path that cannot be examined gives 0.
    const uint64_t blocks = total ? volume.f_blocks : volume.f_bfree;
    return Variant::currency(int64_t(blocks * volume.f_frsize * 10));
}
}

// Milliseconds are dropped, as the listings and the copy compare times to the second.
VbDate cSharedFileSubs::FileTimeToDate(const struct timespec &fileTime)
{
    return VbDate::fromDateTime(QDateTime::fromSecsSinceEpoch(fileTime.tv_sec));
}

VbDate cSharedFileSubs::FileDate(const QString &Filename) const
{
    struct stat info;
    // A folder, a missing entry and an empty name all give the empty date; a link is judged by
    // what it leads to.
    if (!statOf(Filename, info) || S_ISDIR(info.st_mode))
        return {};
    return FileTimeToDate(info.st_mtim);
}

VbDate cSharedFileSubs::FolderDate(const QString &Foldername) const
{
    // A trailing slash is dropped only from names longer than one character, so "/" is still
    // looked up as the root.
    const QString folder = Foldername.size() > 1 ? RemoveSlashFromEnd(Foldername) : Foldername;
    struct stat info;
    if (!statOf(folder, info) || !S_ISDIR(info.st_mode))
        return {};
    return FileTimeToDate(info.st_mtim);
}

int64_t cSharedFileSubs::FileSize(const QString &Filename) const
{
    struct stat info;
    if (!statOf(Filename, info) || S_ISDIR(info.st_mode))
        return 0;
    // Sockets, pipes and devices count as 0 bytes, as do folders and missing entries.
    return S_ISREG(info.st_mode) ? int64_t(info.st_size) : 0;
}

int32_t cSharedFileSubs::LinesInFile(const QString &Filename) const
{
    if (Filename.isEmpty())
        return 0;
    const RegularFile file = RegularFile::open(QFile::encodeName(Filename), O_RDONLY);
    if (file.descriptor < 0)
        return 0;
    LineEndCounter counter;
    char buffer[65536];
    ssize_t got = 0;
    // The file is read in 64 KiB pieces, each fed to the counter, so a file of any size needs only
    // this buffer. A read error part way through gives 0, not a partial count.
    while ((got = ::read(file.descriptor, buffer, sizeof buffer)) > 0)
        counter.add(QByteArrayView(buffer, got));
    ::close(file.descriptor);
    return got < 0 ? 0 : counter.result();
}

QString cSharedFileSubs::VolumeLabel(const QString &Drive) const
{
    if (Drive.isEmpty())
        return {};
    // QStorageInfo finds the volume that holds the path, so any path on it serves, not only its
    // mount point; name() is that volume's label.
    const QStorageInfo volume(Drive);
    return volume.isValid() ? volume.name() : QString();
}

Variant cSharedFileSubs::DiskFree(const QString &Driveletter) const
{
    return volumeSpace(Driveletter, false);
}

Variant cSharedFileSubs::DiskSize(const QString &Driveletter) const
{
    return volumeSpace(Driveletter, true);
}

std::shared_ptr<cSHAREDFiletype> cSharedFileSubs::FileObject(const QString &Filename) const
{
    auto record = std::make_shared<cSHAREDFiletype>();
    record->strPathOnly = FileNameParts::folderOrCurrent(Filename);
    record->strFilenameOnly = FileNameParts::nameOf(Filename);
    // The path and name parts are always filled. Date and size keep their defaults when the file
    // is missing. FileExists also accepts a name holding * or ?, and then FileDate and FileSize
    // look up the name as written.
    if (FileExists(Filename)) {
        record->dFileModDate = FileDate(Filename);
        record->lFileSize = FileSize(Filename);
    }
    return record;
}
