#include "platform/runtime/FileNumbers.h"

#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/CodePageTally.h"
#include "platform/runtime/RegularFile.h"
#include "platform/runtime/VbError.h"
#include "platform/runtime/WriteFault.h"

#include <QFile>

#include <array>
#include <atomic>
#include <cerrno>
#include <initializer_list>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
using FileNumbers::Mode;

struct OpenFile
{
    Mode mode = Mode::Input;
    QString path;
    int fd = -1;            // Input, Append, Binary
    QString text;           // Input: the whole file, decoded at the open
    CodePageTally tally;    // Append: how the file's bytes read, those we added included
    qint64 openedSize = 0;  // Append: the bytes the tally counted at the open
    qint64 added = 0;       // Append: the bytes our prints added since
    qint64 readLimit = -1;  // Binary, BinaryRead: the most bytes Get reads, when not negative
    qint64 position = 0;    // Input: the next character; Binary: the next byte
    QByteArray pending;     // Output: written over the target at the close

    ~OpenFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

using Table = std::array<std::unique_ptr<OpenFile>, FileNumbers::maxFileNumber + 1>;

// Process-wide, like the runtime's numbers; the window thread is the only user.
Table &table()
{
    static auto *files = new Table;
    return *files;
}

[[noreturn]] void raise(int errnoValue)
{
    throw VbError::fromErrno(errnoValue);
}

void checkNumber(int fileNumber)
{
    if (fileNumber < 1 || fileNumber > FileNumbers::maxFileNumber)
        throw VbError(VbErr::BadFileNameOrNumber);
}

OpenFile &fileIn(int fileNumber, std::initializer_list<Mode> modes)
{
    checkNumber(fileNumber);
    OpenFile *file = table()[fileNumber].get();
    if (!file)
        throw VbError(VbErr::BadFileNameOrNumber);
    for (Mode mode : modes) {
        if (file->mode == mode)
            return *file;
    }
    throw VbError(VbErr::BadFileMode);
}

bool folderExists(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
    struct stat st;
    return ::stat(folder.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A missing file in a missing folder is "path not found", not "file not found".
[[noreturn]] void raiseOpenError(int errnoValue, const QByteArray &path)
{
    if (errnoValue == ENOENT && !folderExists(path))
        raise(ENOTDIR);
    raise(errnoValue);
}

qint64 sizeOf(const OpenFile &file)
{
    struct stat st;
    if (::fstat(file.fd, &st) != 0)
        raise(errno);
    return st.st_size;
}

void writeAllAt(int fd, const QByteArray &bytes, qint64 position)
{
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::pwrite(fd, data, size_t(left), off_t(position));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            raise(errno);
        }
        data += written;
        left -= written;
        position += written;
    }
}

std::atomic<qint64> failReadAfterBytes{-1};

[[noreturn]] void raiseTooLarge()
{
    throw VbError(VbErr::OutOfMemory);
}

// Every byte from the position to the end, read straight into one buffer of the file's size:
// a large document is read once, without copies along the way. A file that grows meanwhile is
// read on to its new end. With a read limit, a file of more bytes fails with error 7 before a
// buffer of its size is taken, also when it grows past the limit while it is read.
QByteArray readFrom(int fd, qint64 position, qint64 readLimit)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        raise(errno);
    const qint64 size = qMax<qint64>(st.st_size - position, 0);
    if (readLimit >= 0 && size > readLimit)
        raiseTooLarge();
    qint64 limit = failReadAfterBytes.exchange(-1);
    QByteArray bytes(size + 1, Qt::Uninitialized);
    qint64 got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (readLimit >= 0 && got > readLimit)
                raiseTooLarge();
            bytes.resize(readLimit >= 0 ? qMin(bytes.size() * 2, readLimit + 1) : bytes.size() * 2);
        }
        qint64 wanted = bytes.size() - got;
        if (limit >= 0) {
            if (got >= limit)
                raise(EIO);
            wanted = qMin(wanted, limit - got);
        }
        const ssize_t read = ::pread(fd, bytes.data() + got, size_t(wanted), off_t(position + got));
        if (read < 0) {
            if (errno == EINTR)
                continue;
            raise(errno);
        }
        if (read == 0) {
            bytes.truncate(got);
            return bytes;
        }
        got += read;
    }
}

// How the file's first bytes read, up to its size at the open, told from small pieces: the
// file's size never sets an allocation. A file that cannot be read (write-only, replaced since it
// was opened, or failing midway) is taken for one of ours, in UTF-8.
CodePageTally tallyOf(const QByteArray &path, const struct stat &appended)
{
    const RegularFile reader = RegularFile::open(path, O_RDONLY);
    if (reader.descriptor < 0)
        return {};
    CodePageTally tally;
    if (reader.info.st_dev == appended.st_dev && reader.info.st_ino == appended.st_ino) {
        constexpr qsizetype pieceSize = 64 * 1024;
        QByteArray piece(pieceSize, Qt::Uninitialized);
        for (qint64 at = 0; at < appended.st_size;) {
            const ssize_t read = ::pread(reader.descriptor, piece.data(),
                                         size_t(qMin<qint64>(pieceSize, appended.st_size - at)), off_t(at));
            if (read < 0 && errno == EINTR)
                continue;
            if (read <= 0) {
                tally = {};
                break;
            }
            tally.add(piece.constData(), read);
            at += read;
        }
    }
    ::close(reader.descriptor);
    return tally;
}

// The file appended to last, as our own close left it: the log is appended to in many small
// batches, and reading it whole for each would make a long run's log ever slower to write.
struct AppendedFile
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{};
    timespec changed{};
    CodePageTally tally;
};

AppendedFile &lastAppended()
{
    static AppendedFile known;
    return known;
}

bool sameTime(const timespec &a, const timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Text appended to a file goes so that the file reads as before followed by the text: the bytes
// already there are never rewritten.
void takeCodePage(OpenFile &file, const QByteArray &path)
{
    struct stat st;
    if (::fstat(file.fd, &st) != 0)
        raise(errno);
    file.openedSize = st.st_size;
    const AppendedFile &known = lastAppended();
    if (st.st_size == 0)
        file.tally = {};
    else if (known.device == st.st_dev && known.inode == st.st_ino && known.size == st.st_size
             && sameTime(known.modified, st.st_mtim) && sameTime(known.changed, st.st_ctim))
        file.tally = known.tally;
    else
        file.tally = tallyOf(path, st);
}

// Only a file that nobody else wrote to while it was open holds what its tally counted.
void rememberAppended(const OpenFile &file)
{
    struct stat st;
    if (::fstat(file.fd, &st) != 0 || st.st_size != file.openedSize + file.added) {
        lastAppended() = {};
        return;
    }
    lastAppended() = {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim, file.tally};
}

// A device, a pipe or a socket is no file to read whole or to add lines to (a read may never end,
// an open for writing waits for a reader), and opening a FIFO would release a writer waiting on
// it: only a regular file is opened, else error 75 at once.
void take(OpenFile &file, const RegularFile &regular, const QByteArray &path)
{
    if (regular.descriptor >= 0) {
        file.fd = regular.descriptor;
        return;
    }
    if (regular.error != 0)
        raiseOpenError(regular.error, path);
    if (S_ISDIR(regular.info.st_mode))
        raise(EISDIR);
    throw VbError(VbErr::PathFileAccessError);
}

void openFd(OpenFile &file, const QByteArray &path)
{
    switch (file.mode) {
    case Mode::Input:
    case Mode::BinaryRead:
        take(file, RegularFile::open(path, O_RDONLY), path);
        return;
    case Mode::Append:
        take(file, RegularFile::open(path, O_WRONLY | O_APPEND | O_CREAT), path);
        return;
    case Mode::Binary: {
        RegularFile regular = RegularFile::open(path, O_RDWR | O_CREAT);
        // A file we may only read still opens, for reading; a Put then fails with error 75.
        // EPERM: an immutable or append-only file.
        if (regular.error == EACCES || regular.error == EROFS || regular.error == EPERM) {
            const RegularFile readOnly = RegularFile::open(path, O_RDONLY);
            if (readOnly.descriptor >= 0)
                regular = readOnly;
        }
        take(file, regular, path);
        return;
    }
    case Mode::Output:
        return;
    }
}

// Writes at the end of the file. With O_APPEND each part lands at the end as it is at that moment
// and the offset then follows it: that is where our bytes are. A write that fails midway (a full
// disk) takes back what of it went, so no half line stays behind to be read as a word or a
// translation of its own; but only bytes of ours that nothing follows, so another writer's lines
// after them stay (and ours before those).
void appendBytes(int fd, const QByteArray &bytes)
{
    off_t runStart = -1; // our last run of bytes in the file, [runStart, runEnd)
    off_t runEnd = -1;
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    try {
        while (left > 0) {
            const size_t allowed = WriteFault::allowance(size_t(left));
            if (allowed == 0)
                raise(ENOSPC);
            const ssize_t written = ::write(fd, data, allowed);
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                raise(errno);
            }
            WriteFault::wrote(size_t(written));
            // A part that does not go on from the one before has another writer's bytes before
            // it. Where the offset is not known (negative), nothing is taken back.
            const off_t end = ::lseek(fd, 0, SEEK_CUR);
            if (end - written != runEnd)
                runStart = end - written;
            runEnd = end;
            data += written;
            left -= written;
        }
    } catch (const VbError &) {
        // The write's error is the one raised; a file that cannot be cut keeps the part. The
        // look at the end comes right before the cut: no call cuts only a file of a given size.
        struct stat st;
        if (runStart >= 0 && ::fstat(fd, &st) == 0 && st.st_size == runEnd) {
            [[maybe_unused]] const int cut = ::ftruncate(fd, runStart);
        }
        throw;
    }
}

void printText(int fileNumber, const QString &text, bool lineEnd)
{
    OpenFile &file = fileIn(fileNumber, {Mode::Output, Mode::Append});
    const QString line = lineEnd ? text + QStringLiteral("\r\n") : text;
    if (file.mode == Mode::Output) {
        file.pending.append(CodePage::encode(line));
        return;
    }
    const QByteArray bytes = file.tally.bytesFor(line);
    appendBytes(file.fd, bytes);
    file.tally.add(bytes.constData(), bytes.size());
    file.added += bytes.size();
}
}

namespace FileNumbers {

int freeFile()
{
    for (int n = 1; n <= maxFileNumber; ++n) {
        if (!table()[n])
            return n;
    }
    throw VbError(VbErr::TooManyFiles);
}

void open(const QString &path, Mode mode, int fileNumber, qint64 readLimit)
{
    checkNumber(fileNumber);
    if (table()[fileNumber])
        throw VbError(VbErr::FileAlreadyOpen);
    if (path.isEmpty())
        throw VbError(VbErr::BadFileNameOrNumber);

    auto file = std::make_unique<OpenFile>();
    file->mode = mode;
    file->path = path;
    file->readLimit = readLimit;
    if (mode == Mode::Output) {
        AtomicFile::checkWritable(path);
    } else {
        const QByteArray native = QFile::encodeName(path);
        openFd(*file, native);
        if (mode == Mode::Input)
            file->text = CodePage::decode(readFrom(file->fd, 0, readLimit));
        else if (mode == Mode::Append)
            takeCodePage(*file, native);
    }
    table()[fileNumber] = std::move(file);
}

void close(int fileNumber)
{
    if (fileNumber < 1 || fileNumber > maxFileNumber || !table()[fileNumber])
        return;
    // The number is free again whatever the close reports.
    const std::unique_ptr<OpenFile> file = std::move(table()[fileNumber]);
    if (file->mode == Mode::Output) {
        AtomicFile::write(file->path, file->pending);
        return;
    }
    if (file->mode == Mode::Append)
        rememberAppended(*file);
    const int fd = file->fd;
    file->fd = -1;
    if (::close(fd) != 0)
        raise(errno);
}

void closeAll()
{
    std::optional<VbError> firstError;
    for (int n = 1; n <= maxFileNumber; ++n) {
        try {
            close(n);
        } catch (const VbError &error) {
            if (!firstError)
                firstError = error;
        }
    }
    if (firstError)
        throw *firstError;
}

bool isOpen(int fileNumber)
{
    return fileNumber >= 1 && fileNumber <= maxFileNumber && table()[fileNumber];
}

QString pathOf(int fileNumber)
{
    return fileIn(fileNumber, {Mode::Input, Mode::Output, Mode::Append, Mode::Binary, Mode::BinaryRead}).path;
}

void printLine(int fileNumber, const QString &text)
{
    printText(fileNumber, text, true);
}

void print(int fileNumber, const QString &text)
{
    printText(fileNumber, text, false);
}

bool holds(int fileNumber, const QString &text)
{
    const OpenFile &file = fileIn(fileNumber, {Mode::Output, Mode::Append});
    return file.mode == Mode::Output || file.tally.holds(text);
}

QString lineInput(int fileNumber)
{
    OpenFile &file = fileIn(fileNumber, {Mode::Input});
    const QString &text = file.text;
    const qsizetype start = file.position;
    if (start >= text.size())
        throw VbError(VbErr::InputPastEndOfFile);
    qsizetype end = start;
    while (end < text.size() && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
        ++end;
    qsizetype next = end;
    if (next < text.size()) {
        const bool crLf = text[next] == QLatin1Char('\r') && next + 1 < text.size()
                          && text[next + 1] == QLatin1Char('\n');
        next += crLf ? 2 : 1;
    }
    file.position = next;
    return text.mid(start, end - start);
}

bool eof(int fileNumber)
{
    const OpenFile &file = fileIn(fileNumber, {Mode::Input, Mode::Binary, Mode::BinaryRead});
    if (file.mode == Mode::Input)
        return file.position >= file.text.size();
    return file.position >= sizeOf(file);
}

qint64 lof(int fileNumber)
{
    const OpenFile &file = fileIn(fileNumber, {Mode::Input, Mode::Output, Mode::Append, Mode::Binary, Mode::BinaryRead});
    return file.mode == Mode::Output ? file.pending.size() : sizeOf(file);
}

QByteArray getAll(int fileNumber)
{
    OpenFile &file = fileIn(fileNumber, {Mode::Binary, Mode::BinaryRead});
    QByteArray bytes = readFrom(file.fd, 0, file.readLimit);
    file.position = bytes.size();
    return bytes;
}

void failNextReadAfterBytesForTesting(qint64 bytes)
{
    failReadAfterBytes = bytes;
}

void putBytes(int fileNumber, const QByteArray &bytes)
{
    OpenFile &file = fileIn(fileNumber, {Mode::Binary});
    writeAllAt(file.fd, bytes, file.position);
    file.position += bytes.size();
}

}
