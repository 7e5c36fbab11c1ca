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
// it and connects itself to ErrorTrap.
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
};

// The program-wide instance, created on first use and never destroyed.
cSharedFileSubs &gSharedFileSubs();
