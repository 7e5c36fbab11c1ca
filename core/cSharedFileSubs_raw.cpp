// Raw file access through file descriptors, of cSharedFileSubs.
#include "core/cSharedFileSubs.h"

#include "platform/runtime/RegularFile.h"

#include "platform/runtime/ErrorTrap.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString moduleTag = QStringLiteral("cFile");

void logFailure(const QString &routine, int errnoValue)
{
    ErrorTrap::logAction(ErrorTrap::standardText(VbError::fromErrno(errnoValue)), routine, moduleTag);
}

// The bytes that may move: never past the caller's buffer, nothing for a negative request.
size_t clampedBlock(int32_t BlockSize, const QByteArray &Data)
{
    if (Data.isEmpty())
        throw VbError(VbErr::SubscriptOutOfRange);
    return BlockSize <= 0 ? 0 : std::min(size_t(BlockSize), size_t(Data.size()));
}

// Runs a positioned transfer to its end (a short count is retried) and gives the bytes that
// moved; a failure is logged under the routine. A negative position moves nothing.
template <class Transfer>
int32_t transferAll(const QString &routine, int64_t Position, size_t wanted, Transfer transfer)
{
    if (Position < 0) {
        logFailure(routine, EINVAL);
        return 0;
    }
    size_t moved = 0;
    while (moved < wanted) {
        const ssize_t step = transfer(moved, wanted - moved, off_t(Position + int64_t(moved)));
        if (step < 0 && errno == EINTR)
            continue;
        if (step < 0) {
            logFailure(routine, errno);
            break;
        }
        if (step == 0)
            break;
        moved += size_t(step);
    }
    return int32_t(moved);
}
}

void cSharedFileSubs::API_OpenFile(const QString &Filename, int32_t &FileNumber, int64_t &FileSize) const
{
    // Only a regular file is handed out; anything else is never opened.
    FileNumber = Filename.isEmpty() ? -1 : RegularFile::open(QFile::encodeName(Filename), O_RDWR).descriptor;
    if (FileNumber >= 0)
        API_FileSize(FileNumber, FileSize);
}

void cSharedFileSubs::API_FileSize(int32_t FileNumber, int64_t &FileSize) const
{
    struct stat info {};
    FileSize = ::fstat(FileNumber, &info) == 0 ? int64_t(info.st_size) : 0;
}

void cSharedFileSubs::API_ReadFile(int32_t FileNumber, int64_t Position, int32_t &BlockSize, QByteArray &Data) const
{
    const size_t wanted = clampedBlock(BlockSize, Data);
    char *bytes = Data.data();
    BlockSize = transferAll(QStringLiteral("API_ReadFile"), Position, wanted, [&](size_t done, size_t left, off_t at) {
        return ::pread(FileNumber, bytes + done, left, at);
    });
}

void cSharedFileSubs::API_WriteFile(int32_t FileNumber, int64_t Position, int32_t &BlockSize,
                                    const QByteArray &Data) const
{
    const size_t wanted = clampedBlock(BlockSize, Data);
    const char *bytes = Data.constData();
    BlockSize = transferAll(QStringLiteral("API_WriteFile"), Position, wanted, [&](size_t done, size_t left, off_t at) {
        return ::pwrite(FileNumber, bytes + done, left, at);
    });
}

void cSharedFileSubs::API_CloseFile(int32_t FileNumber) const
{
    if (FileNumber >= 0)
        ::close(FileNumber);
}

void cSharedFileSubs::API_SetEndOfFile(int32_t FileNumber, int64_t Position) const
{
    if (::ftruncate(FileNumber, off_t(Position)) != 0)
        logFailure(QStringLiteral("API_SetEndOfFile"), errno);
}
