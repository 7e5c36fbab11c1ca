// Copying and moving files, the file times and drive facts the copy needs, of cSharedFileSubs.
#include "core/cSharedFileSubs.h"

#include "core/mSharedCopyProgress.h"

#include "platform/forms/PictureBox.h"
#include "platform/runtime/ErrorTrap.h"
#include "platform/runtime/WriteFault.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
const QString moduleTag = QStringLiteral("cFile");

// The block copy's block, and the bytes between two of its progress reports (six blocks).
constexpr int64_t blockSize = 256000;
constexpr int64_t reportInterval = 1500000;
// The chunk after which the chunked copy reports.
constexpr int64_t chunkSize = 1 << 20;
constexpr int64_t writeBackStep = 8 << 20;

[[noreturn]] void raise(int errnoValue)
{
    throw VbError::fromErrno(errnoValue);
}

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }
    void reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

// The source, opened without waiting (a FIFO never holds the copy) and only when it is a regular
// file; its size and permissions as they were at the open.
struct Source {
    Descriptor file;
    struct stat info {};

    explicit Source(const QString &path)
        : file(::open(encoded(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC))
    {
        if (file.get() < 0)
            raise(errno);
        if (::fstat(file.get(), &info) != 0)
            raise(errno);
        if (!S_ISREG(info.st_mode))
            throw VbError(VbErr::PathFileAccessError);
        ::fcntl(file.get(), F_SETFL, ::fcntl(file.get(), F_GETFL) & ~O_NONBLOCK);
    }
};

// The new destination, written beside the old one under a temporary name and renamed over it
// only once it is whole and on disk; dropped (the old destination untouched) otherwise.
class PendingFile
{
public:
    PendingFile(const QString &destination, mode_t mode)
        : m_destination(encoded(destination))
    {
        const qsizetype slash = destination.lastIndexOf(QLatin1Char('/'));
        m_temporary = encoded(destination.left(slash + 1)) + ".zarnote-copy-XXXXXX";
        m_file.reset(::mkostemp(m_temporary.data(), O_CLOEXEC));
        if (m_file.get() < 0 && errno == ENOENT)
            throw VbError(VbErr::PathNotFound);
        if (m_file.get() < 0)
            raise(errno);
        m_open = true;
        ::fchmod(m_file.get(), mode & 0777);
    }
    ~PendingFile()
    {
        if (m_open)
            ::unlink(m_temporary.constData());
    }
    PendingFile(const PendingFile &) = delete;
    PendingFile &operator=(const PendingFile &) = delete;

    int get() const { return m_file.get(); }

    // Replacing: an existing destination gives way; otherwise a destination that appeared in the
    // meantime is kept and the commit fails with error 58.
    void commit(bool replace)
    {
        if (::fdatasync(m_file.get()) != 0 || ::close(m_file.release()) != 0)
            raise(errno);
        if (replace) {
            if (::rename(m_temporary.constData(), m_destination.constData()) != 0)
                raise(errno);
        } else if (::renameat2(AT_FDCWD, m_temporary.constData(), AT_FDCWD, m_destination.constData(), RENAME_NOREPLACE)
                   != 0) {
            // File systems without the no-replace rename: a hard link refuses an existing name too.
            if (errno != EINVAL && errno != ENOSYS)
                raise(errno);
            if (::link(m_temporary.constData(), m_destination.constData()) != 0)
                raise(errno);
            ::unlink(m_temporary.constData());
        }
        m_open = false;
    }

private:
    QByteArray m_destination;
    QByteArray m_temporary;
    Descriptor m_file;
    bool m_open = false;
};

// Moves byte ranges between two descriptors at the same offsets: in the kernel where it can,
// through a fixed buffer where it cannot (another file system, an old kernel). Every write asks
// the write-fault seam first, so a full disk can be made on demand.
class Copier
{
public:
    Copier(int from, int to) : m_from(from), m_to(to) {}

    // Exactly count bytes from offset on; a source that ends sooner is error 62.
    void copy(int64_t offset, int64_t count)
    {
        while (count > 0) {
            const size_t allowed = WriteFault::allowance(size_t(count));
            if (allowed == 0)
                raise(ENOSPC);
            const ssize_t moved = step(offset, allowed);
            if (moved < 0 && errno == EINTR)
                continue;
            if (moved < 0)
                raise(errno);
            if (moved == 0)
                throw VbError(VbErr::InputPastEndOfFile);
            WriteFault::wrote(size_t(moved));
            offset += moved;
            count -= moved;
            startWriteBack(offset);
        }
    }

private:
    // The new file is synced before it replaces the old one; starting the disk writes as the copy
    // goes lets them run beside the copying instead of all at the end.
    void startWriteBack(int64_t copiedTo)
    {
        if (copiedTo - m_writeBackFrom < writeBackStep)
            return;
        ::sync_file_range(m_to, m_writeBackFrom, copiedTo - m_writeBackFrom, SYNC_FILE_RANGE_WRITE);
        m_writeBackFrom = copiedTo;
    }

    ssize_t step(int64_t offset, size_t wanted)
    {
        if (!m_plain) {
            off_t in = off_t(offset), out = off_t(offset);
            const ssize_t moved = ::copy_file_range(m_from, &in, m_to, &out, wanted, 0);
            if (moved >= 0 || (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP
                               && errno != EPERM && errno != EBADF))
                return moved;
            m_plain = true;
            m_buffer.resize(size_t(chunkSize));
        }
        const ssize_t got = ::pread(m_from, m_buffer.data(), std::min(wanted, m_buffer.size()), off_t(offset));
        if (got <= 0)
            return got;
        ssize_t written = 0;
        while (written < got) {
            const ssize_t put = ::pwrite(m_to, m_buffer.data() + written, size_t(got - written), off_t(offset + written));
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0)
                return -1;
            written += put;
        }
        return written;
    }

    int m_from;
    int m_to;
    int64_t m_writeBackFrom = 0;
    bool m_plain = false;
    std::vector<char> m_buffer;
};

bool sameFile(const struct stat &source, const QString &destination)
{
    struct stat info {};
    return ::stat(encoded(destination).constData(), &info) == 0 && info.st_dev == source.st_dev
           && info.st_ino == source.st_ino;
}

// Copies the whole source into a new file at destination; the chunked copy's progress routine is
// called when asked. Raises the runtime's error of the failing step; the destination is then as
// it was.
void chunkedCopy(const QString &source, const QString &destination, bool replace, bool withProgress)
{
    Source from(source);
    if (sameFile(from.info, destination))
        throw VbError(VbErr::PathFileAccessError);
    PendingFile to(destination, from.info.st_mode);
    const int64_t size = from.info.st_size;
    if (withProgress)
        mSharedCopyProgress::CopyProgressCallback(size, 0, size, 0, 1, mSharedCopyProgress::streamSwitch,
                                                  from.file.get(), to.get(), nullptr);
    Copier copier(from.file.get(), to.get());
    for (int64_t done = 0; done < size;) {
        const int64_t chunk = std::min(chunkSize, size - done);
        copier.copy(done, chunk);
        done += chunk;
        if (withProgress)
            mSharedCopyProgress::CopyProgressCallback(size, done, size, done, 1, mSharedCopyProgress::chunkFinished,
                                                      from.file.get(), to.get(), nullptr);
    }
    to.commit(replace);
}

QDateTime wholeSecondsOf(VbDate date)
{
    const QDateTime local = date.toDateTime();
    return QDateTime::fromSecsSinceEpoch(int64_t(std::nearbyint(double(local.toMSecsSinceEpoch()) / 1000)));
}
}

double cSharedFileSubs::ReadCopyFileSize() const
{
    return CopyFileSize;
}

double cSharedFileSubs::ReadCopyFileProgress() const
{
    return CopyFileProgress;
}

int32_t cSharedFileSubs::CopyFileWithRetCode(const QString &Sourcefilename, const QString &DestFilename,
                                             PictureBox *StatusBar)
{
    m_statusBar = StatusBar;
    QString destination = DestFilename;
    if (FileOnly(destination).isEmpty() && !destination.isEmpty())
        destination = AddSlashIfMissing(destination) + FileOnly(Sourcefilename);
    if (!FileExists(Sourcefilename)) {
        logEvent(Sourcefilename + QStringLiteral(" doesn't exist, can't copy it"));
        return VbErr::FileNotFound;
    }
    if (refusedReadOnly(destination))
        return VbErr::PathFileAccessError;
    const VbDate written = FileDate(Sourcefilename);
    if (m_osInfo.IsWindowsNT()) {
        if (!CopyFileWithProgress(Sourcefilename, destination))
            return 1;
    } else {
        try {
            blockCopy(Sourcefilename, destination);
        } catch (const VbError &error) {
            return error.number();
        }
    }
    SetFileDateTime(destination, written);
    return 0;
}

bool cSharedFileSubs::CopyFileWithProgress(const QString &source, const QString &destination)
{
    CopyFileSize = 0;
    CopyFileProgress = 0;
    try {
        chunkedCopy(source, destination, true, true);
        return true;
    } catch (const VbError &) {
        return false;
    }
}

void cSharedFileSubs::blockCopy(const QString &source, const QString &destination)
{
    CopyFileSize = 0;
    CopyFileProgress = 0;
    Source from(source);
    if (sameFile(from.info, destination))
        throw VbError(VbErr::PathFileAccessError);
    const int64_t size = from.info.st_size;
    CopyFileSize = double(size);
    PendingFile to(destination, from.info.st_mode);
    Copier copier(from.file.get(), to.get());
    int64_t remaining = size, done = 0, since = 0;
    while (remaining > blockSize) {
        copier.copy(done, blockSize);
        remaining -= blockSize;
        done += blockSize;
        since += blockSize;
        CopyFileProgress = double(done);
        if (since >= reportInterval) {
            emit Progress(destination, done, size);
            if (m_statusBar)
                m_progress.ShowProgressString(m_statusBar, double(done), double(size), source);
            m_delay.RegularDoEvents();
            since = 0;
        }
    }
    if (remaining > 0)
        copier.copy(done, remaining);
    to.commit(true);
}

int16_t cSharedFileSubs::CopyFile(const QString &Sourcefilename, const QString &DestFilename, PictureBox *StatusBar)
{
    int16_t copied = 0;
    ErrorTrap trap(QStringLiteral("CopyFile"), moduleTag);
    trap([&] { copied = CopyFileWithRetCode(Sourcefilename, DestFilename, StatusBar) == 0 ? -1 : 0; });
    return copied;
}

int16_t cSharedFileSubs::CopyFileIfNewer(const QString &Sourcefilename, const QString &DestFilename)
{
    int16_t copied = 0;
    ErrorTrap trap(QStringLiteral("CopyFileIfNewer"), moduleTag);
    trap([&] {
        if (FileDate(Sourcefilename) > FileDate(DestFilename))
            copied = CopyFile(Sourcefilename, DestFilename);
    });
    return copied;
}

// Never over an existing destination. Across file systems the file is copied whole first and the
// source removed only then.
int16_t cSharedFileSubs::MoveFile(const QString &Sourcefilename, const QString &DestFilename)
{
    int16_t moved = 0;
    ErrorTrap trap(QStringLiteral("MoveFile"), moduleTag);
    trap([&] {
        if (Sourcefilename.isEmpty() || DestFilename.isEmpty())
            return;
        const QByteArray from = encoded(Sourcefilename), to = encoded(DestFilename);
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) {
            moved = -1;
            return;
        }
        if (errno == EINVAL || errno == ENOSYS) {
            // No no-replace rename here: a link refuses an existing name, then the old name goes.
            if (::link(from.constData(), to.constData()) == 0 && ::unlink(from.constData()) == 0)
                moved = -1;
            return;
        }
        // Across file systems: an existing destination is refused before any copying.
        struct stat existing {};
        if (errno != EXDEV || ::lstat(to.constData(), &existing) == 0)
            return;
        const VbDate written = FileDate(Sourcefilename);
        chunkedCopy(Sourcefilename, DestFilename, false, false);
        SetFileDateTime(DestFilename, written);
        if (::unlink(from.constData()) != 0)
            raise(errno);
        moved = -1;
    });
    return moved;
}

void cSharedFileSubs::CopyFolder(const QString &SourceFolder, const QString &DestFolder, const QString &ExtensionList,
                                 VbDate AfterDate)
{
    const QString base = AddSlashIfMissing(SourceFolder);
    const QString destination = AddSlashIfMissing(DestFolder);
    CollectionRef files;
    if (ExtensionList.isEmpty() && AfterDate.isZero())
        FillFilesRecursed(base, QString(), QString(), files);
    else
        FillFilesAfterDateRecursed(base, QString(), ExtensionList, files, AfterDate);
    const int count = files->count();
    for (int i = 1; i <= count; ++i) {
        const QString file = files->item(i).toString();
        QString folder = destination;
        if (file.contains(QLatin1Char('/')))
            folder += PathOnly(file);
        folder = AddSlashIfMissing(folder);
        MkMissingDir(folder);
        CopyFile(base + file, folder + FileOnly(file));
    }
    files.reset();
}

int16_t cSharedFileSubs::SetFileDateTime(const QString &Filename, VbDate TheDate) const
{
    if (!FileExists(Filename))
        return 0;
    // The local date is read with the offset in force on that date, not today's.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(wholeSecondsOf(TheDate).toSecsSinceEpoch()), 0}};
    return ::utimensat(AT_FDCWD, encoded(Filename).constData(), times, 0) == 0 ? -1 : 0;
}

QString cSharedFileSubs::GetShortName(const QString &sLongFileName) const
{
    return FileExists(sLongFileName) || FolderExists(sLongFileName) ? sLongFileName : QString();
}

int32_t cSharedFileSubs::DriveType(const QString &Path) const
{
    if (Path.isEmpty())
        throw VbError(VbErr::InvalidProcedureCall);
    if (!FileExists(Path) && !FolderExists(Path))
        return DriveNoRootDir;
    const QStorageInfo volume(Path);
    if (!volume.isValid())
        return DriveUnknown;
    const QByteArray type = volume.fileSystemType();
    static const QList<QByteArray> network = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "9p", "afs", "ceph"};
    if (network.contains(type))
        return DriveRemote;
    if (type == "iso9660" || type == "udf")
        return DriveCdrom;
    if (type == "tmpfs" || type == "ramfs")
        return DriveRamdisk;
    // A block device the kernel marks removable (USB sticks, card readers), or one of its partitions.
    const QString device = QFile::decodeName(volume.device());
    if (device.startsWith(QStringLiteral("/dev/"))) {
        const QString block = QDir(QStringLiteral("/sys/class/block/") + QFileInfo(device).fileName()).canonicalPath();
        for (const QString &folder : {block, QFileInfo(block).path()}) {
            QFile removable(folder + QStringLiteral("/removable"));
            if (!block.isEmpty() && removable.open(QIODevice::ReadOnly) && removable.read(1) == "1")
                return DriveRemovable;
        }
    }
    return DriveFixed;
}
