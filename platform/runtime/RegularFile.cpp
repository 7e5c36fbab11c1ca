/*
 * Opens a path only after checking, before and after the open, that it names a regular file. The
 * descriptor is handed back either raw or inside a QFile. The raw open reports its outcome in the
 * returned struct, and the QFile overload turns that outcome into an error text.
 */
#include "platform/runtime/RegularFile.h"

#include "platform/runtime/VbError.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

RegularFile RegularFile::open(const QByteArray &path, int flags)
{
    RegularFile file;
    if (::stat(path.constData(), &file.info) != 0) {
        file.error = errno;
        // A missing file goes on to the open only when O_CREAT asks for it, and its ENOENT is then
        // cleared.
        if (file.error != ENOENT || !(flags & O_CREAT))
            return file;
        file.error = 0;
    } else if (!S_ISREG(file.info.st_mode)) {
        // Any other file type returns with no descriptor and error 0, while info keeps what stat
        // found.
        return file;
    }
    // Without waiting, should a FIFO have taken the file's place since the look.
    const int descriptor = ::open(path.constData(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        file.error = errno;
        return file;
    }
    const bool looked = ::fstat(descriptor, &file.info) == 0;
    if (!looked || !S_ISREG(file.info.st_mode)) {
        file.error = looked ? 0 : errno;
        ::close(descriptor);
        return file;
    }
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    file.descriptor = descriptor;
    return file;
}

bool RegularFile::open(QFile &file, int flags, QString *reason)
{
    const RegularFile regular = open(QFile::encodeName(file.fileName()), flags);
    if (regular.descriptor >= 0) {
        const int access = flags & O_ACCMODE;
        const QIODevice::OpenMode mode = access == O_RDONLY   ? QIODevice::ReadOnly
                                         : access == O_WRONLY ? QIODevice::WriteOnly
                                                              : QIODevice::ReadWrite;
        if (file.open(regular.descriptor, mode, QFileDevice::AutoCloseHandle))
            return true;
        ::close(regular.descriptor);
        if (reason)
            *reason = file.errorString();
        return false;
    }
    if (reason) {
        // With no errno the look found a file that is not regular. A directory then reads as
        // EISDIR, and any other type as the runtime's path/file access error.
        if (regular.error != 0)
            *reason = qt_error_string(regular.error);
        else if (S_ISDIR(regular.info.st_mode))
            *reason = qt_error_string(EISDIR);
        else
            *reason = VbError::describe(VbErr::PathFileAccessError);
    }
    return false;
}
