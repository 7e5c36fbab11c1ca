// Copying and moving files, the file times and drive facts the copy needs, of cSharedFileSubs.
#include "core/cSharedFileSubs.h"

#include "core/FileNameParts.h"
#include "platform/runtime/RegularFile.h"
#include "core/mSharedCopyProgress.h"

#include "platform/forms/PictureBox.h"
#include "platform/runtime/ErrorTrap.h"
#include "platform/runtime/WriteFault.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStorageInfo>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <set>
#include <sys/file.h>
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

// The source, opened only when it is a regular file (RegularFile); its size, permissions and
// last-write time as they were at the open.
struct Source {
    Descriptor file;
    struct stat info {};

    explicit Source(const QString &path)
    {
        const RegularFile opened = RegularFile::open(encoded(path), O_RDONLY);
        if (opened.descriptor < 0 && opened.error != 0)
            raise(opened.error);
        if (opened.descriptor < 0)
            throw VbError(VbErr::PathFileAccessError);
        file.reset(opened.descriptor);
        info = opened.info;
    }
};

// The hidden name of a copy's file that lies beside its destination until it is whole: the
// prefix and a 64-bit random number in exactly 16 lower-case hexadecimal digits, so that a user's
// own file that merely begins alike is never taken for one.
constexpr char leftoverPrefix[] = ".zarnote-copy-";
constexpr qsizetype leftoverDigits = 16;

QByteArray leftoverName()
{
    return leftoverPrefix + QByteArray::number(QRandomGenerator::global()->generate64(), 16).rightJustified(leftoverDigits, '0');
}

bool isLeftoverName(QByteArrayView name)
{
    constexpr qsizetype prefixLength = sizeof leftoverPrefix - 1;
    if (name.size() != prefixLength + leftoverDigits || !name.startsWith(leftoverPrefix))
        return false;
    return std::all_of(name.begin() + prefixLength, name.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Removes a temporary file of a copy when no copy holds its lock any more.
void removeIfLeftOver(int folder, const char *name)
{
    struct stat named {}, opened {};
    if (::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode))
        return;
    const Descriptor file(::openat(folder, name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0 || ::fstat(file.get(), &opened) != 0 || opened.st_dev != named.st_dev
        || opened.st_ino != named.st_ino || ::flock(file.get(), LOCK_EX | LOCK_NB) != 0)
        return;
    ::unlinkat(folder, name, 0);
}

// A copy locks its temporary file for as long as it runs, so an unlocked one was left by a copy
// that was killed. Only a process that died mid-copy leaves one behind, so the first copy into a
// folder in a run sweeps it, and a tree copied into one folder does not read it again per file.
void sweepLeftovers(const QByteArray &folder)
{
    static std::set<QByteArray> swept;
    if (!swept.insert(folder).second)
        return;
    DIR *listing = ::opendir(folder.constData());
    if (!listing)
        return;
    while (const struct dirent *entry = ::readdir(listing)) {
        if (isLeftoverName(entry->d_name))
            removeIfLeftOver(::dirfd(listing), entry->d_name);
    }
    ::closedir(listing);
}

// What a new file is made for: a copy replaces its destination and takes the source's permissions
// less the umask, as cp does; a move never replaces one and keeps them as they are, as mv does.
enum class Purpose { Copy, Move };

// The new destination, written unseen and put in place only once it is whole and on disk; dropped
// (the old destination untouched) otherwise. Where the file system has unnamed files it has no
// name until then, so a copy that is killed leaves nothing; elsewhere it lies beside the
// destination under a hidden temporary name, locked while the copy runs.
class PendingFile
{
public:
    PendingFile(const QString &destination, mode_t mode, Purpose purpose)
        : m_destination(encoded(destination))
        , m_folder(encoded(FileNameParts::folderOrCurrent(destination)))
        , m_purpose(purpose)
    {
        sweepLeftovers(m_folder);
        // The open applies the umask (or the folder's default access list), as a new file's does.
        m_file.reset(::open(m_folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode & 0777));
        if (m_file.get() < 0 && (errno == EOPNOTSUPP || errno == EISDIR))
            createNamed(mode & 0777);
        if (m_file.get() < 0 && errno == ENOENT)
            throw VbError(VbErr::PathNotFound);
        if (m_file.get() < 0)
            raise(errno);
        // Also an unnamed file is locked: it gets a temporary name for a moment when it replaces a file.
        ::flock(m_file.get(), LOCK_EX);
        if (purpose == Purpose::Move)
            ::fchmod(m_file.get(), mode & 0777);
    }
    ~PendingFile()
    {
        if (!m_temporary.isEmpty())
            ::unlink(m_temporary.constData());
    }
    PendingFile(const PendingFile &) = delete;
    PendingFile &operator=(const PendingFile &) = delete;

    int get() const { return m_file.get(); }

    // The file takes the source's length (a hole at its end is never written) and its own
    // last-write time, then its place. A copy replaces: an existing destination gives way; a move
    // keeps a destination that appeared in the meantime and the commit fails with error 58.
    void commit(const struct stat &source)
    {
        const struct timespec times[2] = {{0, UTIME_OMIT}, source.st_mtim};
        if (::ftruncate(m_file.get(), source.st_size) != 0 || ::futimens(m_file.get(), times) != 0
            || ::fdatasync(m_file.get()) != 0)
            raise(errno);
        if (m_temporary.isEmpty())
            placeUnnamed();
        else
            placeNamed();
    }

private:
    // Tries make under fresh temporary names beside the destination until one is free: the name
    // taken, or empty text with errno set.
    template <class Make>
    QByteArray freshName(Make make) const
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray name = m_folder + leftoverName();
            if (make(name))
                return name;
            if (errno != EEXIST)
                return {};
        }
        return {};
    }

    void createNamed(mode_t mode)
    {
        m_temporary = freshName([&](const QByteArray &name) {
            Descriptor file(::open(name.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode));
            if (file.get() < 0)
                return false;
            ::flock(file.get(), LOCK_EX);
            // A sweep between the creation and the lock took the name away: another name then.
            struct stat opened {}, named {};
            if (::fstat(file.get(), &opened) != 0 || ::lstat(name.constData(), &named) != 0
                || opened.st_ino != named.st_ino || opened.st_dev != named.st_dev) {
                errno = EEXIST;
                return false;
            }
            m_file.reset(file.release());
            return true;
        });
    }

    bool linkUnnamed(const QByteArray &path) const
    {
        if (::linkat(m_file.get(), "", AT_FDCWD, path.constData(), AT_EMPTY_PATH) == 0)
            return true;
        if (errno == EEXIST)
            return false;
        // Without the right to link a descriptor itself: through its name under /proc.
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_file.get());
        return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, path.constData(), AT_SYMLINK_FOLLOW) == 0;
    }

    void placeUnnamed()
    {
        if (linkUnnamed(m_destination))
            return;
        if (errno != EEXIST || m_purpose == Purpose::Move)
            raise(errno);
        // An existing destination is replaced in one step: the file takes a name beside it first.
        m_temporary = freshName([&](const QByteArray &name) { return linkUnnamed(name); });
        if (m_temporary.isEmpty())
            raise(errno);
        placeNamed();
    }

    void placeNamed()
    {
        if (m_purpose == Purpose::Copy) {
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
        m_temporary.clear();
    }

    QByteArray m_destination;
    QByteArray m_folder;
    QByteArray m_temporary;   // the name the file has beside the destination, if any
    Descriptor m_file;
    Purpose m_purpose;
};

// Moves byte ranges between two descriptors at the same offsets: in the kernel where it can,
// through a fixed buffer where it cannot (another file system, an old kernel). Only the source's
// data is moved: its holes stay holes in the new file. Every write asks the write-fault seam
// first, so a full disk can be made on demand.
class Copier
{
public:
    Copier(int from, int to) : m_from(from), m_to(to) {}

    // Exactly count bytes from offset on; a source that ends sooner is error 62.
    void copy(int64_t offset, int64_t count)
    {
        while (count > 0) {
            locateData(offset);
            if (offset < m_dataFrom) {
                const int64_t hole = std::min(count, m_dataFrom - offset);
                if (m_dataFrom == noMoreData)
                    requireSourceUpTo(offset + count);
                offset += hole;
                count -= hole;
                continue;
            }
            const size_t allowed = WriteFault::allowance(size_t(std::min(count, m_dataTo - offset)));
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
    static constexpr int64_t noMoreData = std::numeric_limits<int64_t>::max();

    // The first run of data at or after offset, [m_dataFrom, m_dataTo), kept while offset lies
    // before its end. A file system that knows no holes has data everywhere.
    void locateData(int64_t offset)
    {
        if (offset >= m_searchedFrom && offset < m_dataTo)
            return;
        m_searchedFrom = offset;
        const off_t data = ::lseek(m_from, off_t(offset), SEEK_DATA);
        if (data < 0) {
            m_dataFrom = errno == ENXIO ? noMoreData : offset;
            m_dataTo = noMoreData;
            return;
        }
        const off_t hole = ::lseek(m_from, data, SEEK_HOLE);
        m_dataFrom = data;
        m_dataTo = hole < 0 ? noMoreData : int64_t(hole);
    }

    // Past the last data a hole and a source that was cut short look alike: the size tells.
    void requireSourceUpTo(int64_t end) const
    {
        struct stat info {};
        if (::fstat(m_from, &info) != 0)
            raise(errno);
        if (info.st_size < end)
            throw VbError(VbErr::InputPastEndOfFile);
    }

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
    int64_t m_searchedFrom = 0;
    int64_t m_dataFrom = 0;
    int64_t m_dataTo = 0;
    bool m_plain = false;
    std::vector<char> m_buffer;
};

bool isLink(const QString &path)
{
    struct stat entry {};
    return !path.isEmpty() && ::lstat(encoded(path).constData(), &entry) == 0 && S_ISLNK(entry.st_mode);
}

bool sameFile(const struct stat &source, const QString &destination)
{
    struct stat info {};
    return ::stat(encoded(destination).constData(), &info) == 0 && info.st_dev == source.st_dev
           && info.st_ino == source.st_ino;
}

// Copies the whole source into a new file at destination; a copy calls the chunked copy's
// progress routine. Raises the runtime's error of the failing step; the destination is then as it
// was.
void chunkedCopy(const QString &source, const QString &destination, Purpose purpose)
{
    Source from(source);
    if (sameFile(from.info, destination))
        throw VbError(VbErr::PathFileAccessError);
    PendingFile to(destination, from.info.st_mode, purpose);
    const bool withProgress = purpose == Purpose::Copy;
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
    to.commit(from.info);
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
    // A folder gets the source's own name, a "\" in it included.
    if (destination.endsWith(QLatin1Char('/')))
        destination += FileNameParts::nameOf(Sourcefilename);
    if (!FileExists(Sourcefilename)) {
        logEvent(Sourcefilename + QStringLiteral(" doesn't exist, can't copy it"));
        return VbErr::FileNotFound;
    }
    // A link is replaced by the copy, never written through: the file it leads to stays as it is.
    if (!isLink(destination) && refusedReadOnly(destination))
        return VbErr::PathFileAccessError;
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
    return 0;
}

bool cSharedFileSubs::CopyFileWithProgress(const QString &source, const QString &destination)
{
    CopyFileSize = 0;
    CopyFileProgress = 0;
    try {
        chunkedCopy(source, destination, Purpose::Copy);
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
    PendingFile to(destination, from.info.st_mode, Purpose::Copy);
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
    to.commit(from.info);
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
        chunkedCopy(Sourcefilename, DestFilename, Purpose::Move);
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
        // The listing gives real names: a "\" in one is part of the name. The file's folder, like
        // the destination, ends in "/" unless it is empty.
        const QString file = files->item(i).toString();
        const QString folder = destination + FileNameParts::folderOf(file);
        MkMissingDir(folder);
        CopyFile(base + file, folder + FileNameParts::nameOf(file));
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
