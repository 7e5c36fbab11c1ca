#pragma once

#include <QString>

#include <cstdint>
#include <functional>

// File and folder utilities: path strings, existence and write permission, folder creation,
// erasing, whole text files, runtime file numbers and running files.
//
// Paths use "/". The splitters PathOnly, ExtractPath, FileOnly, FileExPath and LastFolder also
// take "\" as a separator; every other routine knows "/" alone. Folder paths built here end in
// "/". Results that the system passes on as booleans are the runtime's -1 / 0.
//
// Trapped errors are logged as action lines through ErrorTrap under the routine's name and the
// module tag "cFile". The class does not know the logger: the logger keeps a private instance of
// it and connects itself to ErrorTrap and to setEventLogger.
class cSharedFileSubs
{
public:
    // Path strings: they touch no file.
    QString PathOnly(const QString &PathPlusFile) const;
    QString ExtractPath(const QString &PathPlusFile) const;
    QString FileOnly(const QString &PathPlusFile) const;
    QString FileExPath(const QString &Filename) const;
    QString LastFolder(const QString &StringToCheck) const;
    QString ExtOnly(const QString &Filename) const;
    QString ExtOnlyWithDot(const QString &Filename) const;
    QString FileWithoutExt(const QString &Filename) const;
    QString Fileroot(const QString &Filename) const;
    QString AddSlashIfMissing(const QString &Path) const;
    QString AddForwardSlashIfMissing(const QString &Url) const;
    QString RemoveSlashFromEnd(const QString &Path) const;
    QString Combine(const QString &Path, const QString &PathOrFile) const;
    void CleanString(QString &StringToClean) const;

    // Files and folders. Read-only is the owner's write bit; making writable adds it. Hidden
    // is a leading dot in the name.
    // A name part with "*" or "?" is a pattern over its one folder: true when any entry that is
    // not a folder matches.
    int16_t FileExists(const QString &Filename) const;
    int16_t FolderExists(const QString &Foldername) const;
    int16_t isReadonly(const QString &Filename) const;
    int16_t MakeReadWrite(const QString &Filename) const;
    int16_t MakeFolderReadWrite(const QString &Foldername) const;
    // An absolute path is created level by level from the root; of a relative path with "/" the
    // first piece must exist already.
    int16_t MkMissingDir(const QString &Foldername) const;
    int16_t MkMissingDirNoRecurse(const QString &Foldername) const;
    int16_t EraseFile(const QString &Filename) const;
    int16_t EraseFolder(const QString &Foldername) const;

    // Whole text files. Bytes are read as UTF-8 when they are valid UTF-8, else as Windows-1252,
    // and written as UTF-8. A whole-file write replaces the file only once every byte is on disk,
    // so a failed write leaves the old file whole.
    // False when the file is missing (TextString becomes empty) or cannot be read (unchanged);
    // a device, a pipe or a socket is refused unread.
    int16_t LoadTextFile(const QString &Filename, QString &TextString) const;
    int16_t ReadTextFile(const QString &Filename, QString &TextString) const;
    // The file's bytes as they are, for formats that name their own code page (RTF).
    int16_t LoadBinaryFile(const QString &Filename, QByteArray &Bytes) const;
    // False when nothing was written; adds no line end.
    int16_t WriteTextFile(const QString &Filename, const QString &TextString) const;
    int16_t SaveTextFile(const QString &Filename, const QString &TextString) const;
    // Appends the text and CR LF; a missing file is created.
    void AppendToTextFile(const QString &Filename, const QString &TextString) const;

    // Runtime file numbers (FileNumbers), or -1 when no file was opened. The caller writes or
    // reads through the number and closes it.
    int16_t CreateOutputFile(const QString &Filename) const;
    int16_t OpenOutputFile(const QString &Filename) const;
    int16_t OpenFile(const QString &Filename) const;
    int16_t OpenAppendFile(const QString &Filename) const;

    // Running files through the Shell: a program (a file we may execute) is started, any other
    // file is opened with the user's program for it. A relative name is taken from Path when
    // given. The result is above 32 when something started; otherwise 2 (no such file) or 31
    // (nothing could open it).
    int32_t RunFile(const QString &Filename, const QString &Path = {}) const;
    // Param is split into arguments as a command line is, without a shell; it is passed to a
    // program only. A started program has no show state to receive here, so Hidden changes nothing.
    int32_t RunFileWithParam(const QString &Filename, const QString &Param, const QString &Path, bool Hidden) const;
    void RunFileHidden(const QString &Filename, const QString &Path = {}) const;

    // Where the immediate log lines of this class go (a read-only file that cannot be made
    // writable): the logger connects its LogEvent here. Until it does, lines go to qWarning.
    using EventLogger = std::function<void(const QString &message)>;
    static void setEventLogger(EventLogger logger);

private:
    static void logEvent(const QString &message);
    bool refusedReadOnly(const QString &Filename) const;
    bool loadBytes(const QString &Filename, QByteArray &Bytes, const QString &routine) const;
};

// The program-wide instance, created on first use and never destroyed.
cSharedFileSubs &gSharedFileSubs();
