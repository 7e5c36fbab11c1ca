#include "platform/runtime/AtomicFile.h"

#include "platform/runtime/VbError.h"

#include <QFile>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <climits>
#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::atomic<qint64> failAfterBytes{-1};

[[noreturn]] void raise(int errnoValue)
{
    throw VbError::fromErrno(errnoValue);
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return path.left(slash);
}

// The file a write lands in: a symbolic link to a file is followed, so the link itself stays a
// link. A link that points nowhere is replaced itself: following it would create a file
// wherever the link says, which nobody asked for.
QByteArray resolveLinks(const QByteArray &given)
{
    QByteArray path = given;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st;
        if (::lstat(path.constData(), &st) != 0)
            return hop == 0 || errno != ENOENT ? path : given;
        if (!S_ISLNK(st.st_mode))
            return path;
        QByteArray link(PATH_MAX, Qt::Uninitialized);
        const ssize_t length = ::readlink(path.constData(), link.data(), link.size());
        if (length < 0)
            raise(errno);
        link.truncate(length);
        path = link.startsWith('/') ? link : folderOf(path) + '/' + link;
    }
    raise(ELOOP);
}

QByteArray temporaryStem(const QByteArray &targetName)
{
    // Hidden, next to the target, short enough for any name the target may have.
    return '.' + targetName.left(200) + '.';
}

// The part between the stem and ".tmp": our mark and a 64-bit random number in exactly 16
// lower-case hexadecimal digits. A user's own hidden file such as ".notes.old.tmp" never has it.
const QByteArray randomMark = QByteArrayLiteral("zarnote-");
constexpr qsizetype randomDigits = 16;

QByteArray randomPart()
{
    return randomMark + QByteArray::number(QRandomGenerator::global()->generate64(), 16).rightJustified(randomDigits, '0');
}

// The name of a temporary file of ours: the stem of a target's name, the random part and
// ".tmp". With a target name, only that target's.
bool isTemporaryName(const QByteArray &name, const QByteArray &targetName = {})
{
    const qsizetype randomLength = randomMark.size() + randomDigits;
    if (!name.startsWith('.') || !name.endsWith(".tmp") || name.size() < 3 + randomLength + 4)
        return false;
    const QByteArray body = name.chopped(4);
    const QByteArray random = body.right(randomLength);
    const QByteArray stem = body.chopped(randomLength);
    if (!random.startsWith(randomMark) || !stem.endsWith('.'))
        return false;
    for (const char c : random.mid(randomMark.size())) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return targetName.isEmpty() || stem == temporaryStem(targetName);
}

// A writer holds its temporary file locked from its creation to its rename; a file that is not
// locked and was last written a while ago belongs to a write that was killed.
constexpr time_t staleAfterSeconds = 10;

void removeIfStale(const QByteArray &path)
{
    // Only a regular file is opened: a FIFO of that name would release a writer waiting on it.
    struct stat named;
    if (::lstat(path.constData(), &named) != 0 || !S_ISREG(named.st_mode))
        return;
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_mtime + staleAfterSeconds < ::time(nullptr)
        && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
        ::unlink(path.constData());
    ::close(fd);
}

void sweep(const QByteArray &folder, const QByteArray &targetName = {})
{
    DIR *listing = ::opendir(folder.constData());
    if (!listing)
        return;
    const QByteArray base = folder.endsWith('/') ? folder : folder + '/';
    while (const dirent *entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (isTemporaryName(name, targetName))
            removeIfStale(base + name);
    }
    ::closedir(listing);
}

mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        while (!status.atEnd()) {
            const QByteArray line = status.readLine();
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask);
            }
        }
    }
    // Without /proc the mask can only be read by setting it; the program has one window thread.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

mode_t modeOf(QFileDevice::Permissions permissions)
{
    mode_t mode = 0;
    if (permissions & (QFileDevice::ReadOwner | QFileDevice::ReadUser))
        mode |= S_IRUSR;
    if (permissions & (QFileDevice::WriteOwner | QFileDevice::WriteUser))
        mode |= S_IWUSR;
    if (permissions & (QFileDevice::ExeOwner | QFileDevice::ExeUser))
        mode |= S_IXUSR;
    if (permissions & QFileDevice::ReadGroup)
        mode |= S_IRGRP;
    if (permissions & QFileDevice::WriteGroup)
        mode |= S_IWGRP;
    if (permissions & QFileDevice::ExeGroup)
        mode |= S_IXGRP;
    if (permissions & QFileDevice::ReadOther)
        mode |= S_IROTH;
    if (permissions & QFileDevice::WriteOther)
        mode |= S_IWOTH;
    if (permissions & QFileDevice::ExeOther)
        mode |= S_IXOTH;
    return mode;
}

// The temporary file; removed again unless it was renamed over the target.
struct TemporaryFile
{
    QByteArray path;
    int fd = -1;
    bool renamed = false;

    ~TemporaryFile()
    {
        if (fd >= 0)
            ::close(fd);
        if (!path.isEmpty() && !renamed)
            ::unlink(path.constData());
    }

    void create(const QByteArray &folder, const QByteArray &targetName)
    {
        const QByteArray stem = (folder.endsWith('/') ? folder : folder + '/') + temporaryStem(targetName);
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray candidate = stem + randomPart() + ".tmp";
            fd = ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd >= 0) {
                path = candidate;
                // Marks the file as being written, so a sweep of stale files leaves it alone.
                ::flock(fd, LOCK_EX);
                return;
            }
            if (errno == ENOENT) // the folder exists but takes no new files (/proc and the like)
                throw VbError(VbErr::PathFileAccessError);
            if (errno != EEXIST)
                raise(errno);
        }
        raise(EEXIST);
    }

    void writeAll(const QByteArray &bytes)
    {
        qint64 size = bytes.size();
        const qint64 limit = failAfterBytes.exchange(-1);
        if (limit >= 0)
            size = qMin(size, limit);
        const char *data = bytes.constData();
        while (size > 0) {
            const ssize_t written = ::write(fd, data, size_t(size));
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                raise(errno);
            }
            data += written;
            size -= written;
        }
        if (limit >= 0)
            raise(ENOSPC);
    }

    void finish(mode_t mode)
    {
        // The final mode before the sync, so the synced file has it.
        if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)
            raise(errno);
        const int closing = fd;
        fd = -1;
        if (::close(closing) != 0)
            raise(errno);
    }
};

void syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        raise(errno);
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL; // EINVAL: the file system cannot sync folders
    const int syncError = errno;
    ::close(fd);
    if (!synced)
        raise(syncError);
}

// What a write would find before it writes anything: the file it lands in, its folder and the
// mode the new content gets.
struct Target
{
    QByteArray path;
    QByteArray folder;
    mode_t mode = 0;
};

Target examine(const QString &path, std::optional<QFileDevice::Permissions> newFilePermissions)
{
    if (path.isEmpty())
        throw VbError(VbErr::BadFileNameOrNumber);
    Target target;
    target.path = resolveLinks(QFile::encodeName(path));
    target.folder = folderOf(target.path);

    struct stat st;
    if (::stat(target.folder.constData(), &st) != 0)
        raise(errno == ENOENT ? ENOTDIR : errno);
    if (!S_ISDIR(st.st_mode))
        raise(ENOTDIR);
    if (::faccessat(AT_FDCWD, target.folder.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        raise(errno);

    if (::stat(target.path.constData(), &st) == 0) {
        // Renaming over a folder, a device or a pipe would destroy it rather than write into it.
        if (!S_ISREG(st.st_mode))
            throw VbError(VbErr::PathFileAccessError);
        // A read-only file stays unwritten, as an open for writing would leave it.
        if (::faccessat(AT_FDCWD, target.path.constData(), W_OK, AT_EACCESS) != 0)
            raise(errno);
        target.mode = st.st_mode & 07777;
    } else if (errno == ENOENT) {
        target.mode = newFilePermissions ? modeOf(*newFilePermissions) : (0666 & ~currentUmask());
    } else {
        raise(errno);
    }
    return target;
}
}

namespace AtomicFile {

void write(const QString &path, const QByteArray &bytes, std::optional<QFileDevice::Permissions> newFilePermissions)
{
    const Target target = examine(path, newFilePermissions);
    const QByteArray name = target.path.mid(target.path.lastIndexOf('/') + 1);
    TemporaryFile temporary;
    temporary.create(target.folder, name);
    temporary.writeAll(bytes);
    temporary.finish(target.mode);
    if (::rename(temporary.path.constData(), target.path.constData()) != 0)
        raise(errno);
    temporary.renamed = true;
    syncFolder(target.folder);
    // What an earlier, killed write of this file left beside it.
    sweep(target.folder, name);
}

void writeNew(const QString &path, const QByteArray &bytes, std::optional<QFileDevice::Permissions> newFilePermissions)
{
    struct stat st;
    if (!path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &st) == 0)
        raise(EEXIST);
    const Target target = examine(path, newFilePermissions);
    TemporaryFile temporary;
    temporary.create(target.folder, target.path.mid(target.path.lastIndexOf('/') + 1));
    temporary.writeAll(bytes);
    temporary.finish(target.mode);
    // A hard link fails when the name is taken, however many writers race for it.
    if (::link(temporary.path.constData(), target.path.constData()) != 0)
        raise(errno);
    syncFolder(target.folder);
}

void removeStaleTemporaries(const QString &folder)
{
    sweep(QFile::encodeName(folder));
}

void checkWritable(const QString &path)
{
    examine(path, std::nullopt);
}

void failNextWriteAfterBytesForTesting(qint64 bytes)
{
    failAfterBytes = bytes;
}

}
