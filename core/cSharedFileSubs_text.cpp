// Whole text files, runtime file numbers and running files of cSharedFileSubs.
#include "core/cSharedFileSubs.h"

#include "platform/runtime/CodePage.h"
#include "platform/runtime/ErrorTrap.h"
#include "platform/runtime/FileNumbers.h"
#include "platform/seams/Shell.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {
using FileNumbers::Mode;

const QString moduleTag = QStringLiteral("cFile");

// What the shell answers, as callers test it: above 32 means started.
constexpr int32_t shellStarted = 33;
constexpr int32_t shellFileNotFound = 2;
constexpr int32_t shellNoProgram = 31;

cSharedFileSubs::EventLogger &eventLogger()
{
    static cSharedFileSubs::EventLogger logger;
    return logger;
}

ErrorTrap::TextOf writingText(const QString &Filename)
{
    return [Filename](const VbError &error) { return ErrorTrap::standardText(error) + QStringLiteral(" writing ") + Filename; };
}

// A text that begins a new file with U+FEFF would lose it to the reading, which takes it for the
// mark: the mark goes before it. An append to a file that is there finds the same in the file's
// tally.
void printMarkBefore(int16_t fileNumber, const QString &text)
{
    if (text.startsWith(QChar(CodePage::byteOrderMark)))
        FileNumbers::print(fileNumber, QString(QChar(CodePage::byteOrderMark)));
}

// Opens a file under a fresh number; -1 when it fails, whatever the reason.
int16_t openQuietly(const QString &Filename, Mode mode, qint64 readLimit = -1)
{
    int16_t fileNumber = -1;
    ErrorTrap(QStringLiteral("OpenFile"), moduleTag).quietly([&] {
        const int number = FileNumbers::freeFile();
        FileNumbers::open(Filename, mode, number, readLimit);
        fileNumber = int16_t(number);
    });
    return fileNumber;
}
}

void cSharedFileSubs::setEventLogger(EventLogger logger)
{
    eventLogger() = std::move(logger);
}

void cSharedFileSubs::logEvent(const QString &message)
{
    if (eventLogger())
        eventLogger()(message);
    else
        qWarning().noquote() << message;
}

// A read-only file that may be replaced or extended is made writable first; true (and the
// immediate log line) when that fails.
bool cSharedFileSubs::refusedReadOnly(const QString &Filename) const
{
    if (!FileExists(Filename) || !isReadonly(Filename) || MakeReadWrite(Filename))
        return false;
    logEvent(Filename + QStringLiteral(" is read only, can't change it to read write, can't update it"));
    return true;
}

int16_t cSharedFileSubs::LoadTextFile(const QString &Filename, QString &TextString, qint64 MaxBytes,
                                      const CodePage::Field &Field) const
{
    QByteArray bytes;
    if (!loadBytes(Filename, bytes, QStringLiteral("LoadTextFile"), MaxBytes)) {
        if (!FileExists(Filename))
            TextString.clear();
        return 0;
    }
    TextString = CodePage::decode(bytes, Field);
    return -1;
}

int16_t cSharedFileSubs::LoadBinaryFile(const QString &Filename, QByteArray &Bytes) const
{
    return loadBytes(Filename, Bytes, QStringLiteral("LoadBinaryFile")) ? -1 : 0;
}

bool cSharedFileSubs::loadBytes(const QString &Filename, QByteArray &Bytes, const QString &routine, qint64 maxBytes) const
{
    if (!FileExists(Filename)) {
        Bytes.clear();
        return false;
    }
    ErrorTrap trap(routine, moduleTag);
    int fileNumber = 0;
    QByteArray bytes;
    // The bytes present at the open are the file; a step that fails ends the reading. Opened
    // for reading only: an immutable or append-only file reads like any other.
    bool read = trap([&] {
        fileNumber = FileNumbers::freeFile();
        FileNumbers::open(Filename, Mode::BinaryRead, fileNumber, maxBytes);
    });
    read = read && trap([&] { bytes = FileNumbers::getAll(fileNumber); });
    if (FileNumbers::isOpen(fileNumber))
        read = trap([&] { FileNumbers::close(fileNumber); }) && read;
    if (read)
        Bytes = bytes;
    return read;
}

int16_t cSharedFileSubs::ReadTextFile(const QString &Filename, QString &TextString, qint64 MaxBytes,
                                      const CodePage::Field &Field) const
{
    return LoadTextFile(Filename, TextString, MaxBytes, Field);
}

int16_t cSharedFileSubs::WriteTextFile(const QString &Filename, const QString &TextString) const
{
    const int16_t fileNumber = CreateOutputFile(Filename);
    if (fileNumber <= 0)
        return 0;
    ErrorTrap trap(QStringLiteral("WriteTextFile"), moduleTag);
    trap.run([&] {
        printMarkBefore(fileNumber, TextString);
        FileNumbers::print(fileNumber, TextString);
    }, writingText(Filename));
    // The close puts the text in place of the old file; a failure there leaves the old file.
    trap.run([&] { FileNumbers::close(fileNumber); }, writingText(Filename));
    return trap.failed() ? 0 : -1;
}

int16_t cSharedFileSubs::SaveTextFile(const QString &Filename, const QString &TextString) const
{
    return WriteTextFile(Filename, TextString);
}

void cSharedFileSubs::AppendToTextFile(const QString &Filename, const QString &TextString) const
{
    const bool created = !FileExists(Filename);
    const int16_t fileNumber = OpenAppendFile(Filename);
    if (fileNumber <= 0)
        return;
    ErrorTrap trap(QStringLiteral("AppendToTextFile"), moduleTag);
    trap([&] {
        if (created)
            printMarkBefore(fileNumber, TextString);
        FileNumbers::printLine(fileNumber, TextString);
    });
    trap([&] { FileNumbers::close(fileNumber); });
}

int16_t cSharedFileSubs::CreateOutputFile(const QString &Filename) const
{
    if (refusedReadOnly(Filename))
        return -1;
    int16_t fileNumber = -1;
    ErrorTrap(QStringLiteral("CreateOutputFile"), moduleTag)([&] {
        const int number = FileNumbers::freeFile();
        FileNumbers::open(Filename, Mode::Output, number);
        fileNumber = int16_t(number);
    });
    return fileNumber;
}

int16_t cSharedFileSubs::OpenOutputFile(const QString &Filename) const
{
    return CreateOutputFile(Filename);
}

int16_t cSharedFileSubs::OpenFile(const QString &Filename, qint64 MaxBytes) const
{
    return FileExists(Filename) ? openQuietly(Filename, Mode::Input, MaxBytes) : int16_t(-1);
}

int16_t cSharedFileSubs::OpenAppendFile(const QString &Filename) const
{
    if (!FileExists(Filename))
        return CreateOutputFile(Filename);
    if (refusedReadOnly(Filename))
        return -1;
    return openQuietly(Filename, Mode::Append);
}

int32_t cSharedFileSubs::RunFile(const QString &Filename, const QString &Path) const
{
    return RunFileWithParam(Filename, QString(), Path, false);
}

int32_t cSharedFileSubs::RunFileWithParam(const QString &Filename, const QString &Param, const QString &Path, bool Hidden) const
{
    const QFileInfo file(Path.isEmpty() ? QDir::current() : QDir(Path), Filename);
    if (Filename.isEmpty() || !file.exists())
        return shellFileNotFound;
    Shell &shell = Shell::instance();
    const bool started = file.isFile() && file.isExecutable()
                             ? shell.start(file.absoluteFilePath(), QProcess::splitCommand(Param), Path)
                             : shell.open(QUrl::fromLocalFile(file.absoluteFilePath()));
    return started ? shellStarted : shellNoProgram;
}

void cSharedFileSubs::RunFileHidden(const QString &Filename, const QString &Path) const
{
    RunFileWithParam(Filename, QString(), Path, true);
}
