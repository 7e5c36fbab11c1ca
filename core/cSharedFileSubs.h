#pragma once

#include "core/cSHAREDDelay.h"
#include "core/cSharedOSInfo.h"
#include "core/cSharedProgress.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/Collection.h"
#include "platform/runtime/VbDate.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>

class PictureBox;
class cSHAREDFiletype;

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
class cSharedFileSubs : public QObject
{
    Q_OBJECT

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

    // Whole text files. Bytes are read line by line as each line's bytes tell (UTF-8, UTF-8 with
    // stray Windows-1252 bytes, or Windows-1252: CodePage::readingOf) and written as UTF-8 without a
    // byte-order mark. A whole-file write replaces the file only once every byte is on disk, so a
    // failed write leaves the old file whole.
    // False when the file is missing (TextString becomes empty) or cannot be read (unchanged);
    // a device, a pipe or a socket is refused unread. A MaxBytes that is not negative bounds the
    // file: a larger one is not read (error 7, logged) and gives false too.
    // The lines of Field (a scrambled password) read by its alphabet where that tells.
    int16_t LoadTextFile(const QString &Filename, QString &TextString, qint64 MaxBytes = -1,
                         const CodePage::Field &Field = {}) const;
    int16_t ReadTextFile(const QString &Filename, QString &TextString, qint64 MaxBytes = -1,
                         const CodePage::Field &Field = {}) const;
    // The file's bytes as they are, for formats that name their own code page (RTF).
    int16_t LoadBinaryFile(const QString &Filename, QByteArray &Bytes) const;
    // False when nothing was written; adds no line end.
    int16_t WriteTextFile(const QString &Filename, const QString &TextString) const;
    int16_t SaveTextFile(const QString &Filename, const QString &TextString) const;
    // Appends the text and CR LF in the code page most of the file's lines read in (Windows-1252
    // for a legacy file), so that the file reads as before followed by them: a character that
    // would not read back, or whose bytes would change how the file reads, is written as "?". A missing file
    // is created. A device, a pipe or a socket is refused unopened, and nothing is written.
    void AppendToTextFile(const QString &Filename, const QString &TextString) const;

    // Runtime file numbers (FileNumbers), or -1 when no file was opened. The caller writes or
    // reads through the number and closes it.
    int16_t CreateOutputFile(const QString &Filename) const;
    int16_t OpenOutputFile(const QString &Filename) const;
    // Input reads the file whole at the open: a MaxBytes that is not negative bounds it, and a
    // larger file gives -1.
    int16_t OpenFile(const QString &Filename, qint64 MaxBytes = -1) const;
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

    // File and disk facts: one stat a call, nothing read. Sizes are 64-bit byte counts; dates are
    // local, whole seconds, the zero date when there is none. A volume is named by any path on it;
    // its space is the runtime's currency holding the bytes divided by 1000 (0 when unknown).
    VbDate FileDate(const QString &Filename) const;
    VbDate FolderDate(const QString &Foldername) const;
    int64_t FileSize(const QString &Filename) const;
    // Lines end at CR, LF or CR LF; a last line without an end counts. 0 for anything that is no
    // regular file (a FIFO is never opened).
    int32_t LinesInFile(const QString &Filename) const;
    QString VolumeLabel(const QString &Drive) const;
    Variant DiskFree(const QString &Driveletter) const;
    Variant DiskSize(const QString &Driveletter) const;
    // A new record with the folder and name (split at the last "/": a "\" is part of the name),
    // and the date and size of an existing file.
    std::shared_ptr<cSHAREDFiletype> FileObject(const QString &Filename) const;

    // Folder listings into the caller's collection, created when the caller passes none. A folder
    // that is missing or unreadable adds nothing. Names are taken as the file system gives them
    // (never trimmed), each folder's entries in name order without regard to the case of ASCII
    // letters. File listings take regular files (also through links); FIFOs, sockets and devices
    // are passed over. A name that is not valid UTF-8 cannot be named again through a text: it is
    // passed over with an action line under the listing's own name. A leading U+FEFF is part of a
    // name. Collection errors (457 for a key already present) reach the caller.
    //
    // The extension filter: an empty list passes every file; otherwise a file passes when its name
    // holds a "." and the text after the last one occurs anywhere in the list, in any case.
    void FillFolders(const QString &BasePath, CollectionRef &SubFolders);
    void FillFiles(const QString &BasePath, const QString &ValidExtensionList, CollectionRef &AllFiles);
    void FillFilesAfterDate(const QString &BasePath, const QString &ValidExtensionList, CollectionRef &AllFiles,
                            VbDate CutoffDate);
    void FillFilesBeforeDate(const QString &BasePath, const QString &ValidExtensionList, CollectionRef &AllFiles,
                             VbDate CutoffDate);
    void FillFileObjects(const QString &BasePath, const QString &ValidExtensionList, CollectionRef &AllFiles);
    // Recursive listings: the subtrees of a folder before its own files, keys relative to
    // BasePath. Every folder is entered once (by device and inode), so a link to a parent folder
    // ends the walk there. Each starts by clearing StopFillFiles and raises Count on every folder.
    void FillFilesRecursed(const QString &BasePath, const QString &BaseFolder, const QString &ValidExtensionList,
                           CollectionRef &AllFiles);
    void FillFileObjectsRecursed(const QString &BasePath, const QString &BaseFolder,
                                 const QString &ValidExtensionList, CollectionRef &AllFiles);
    void FillFilesAfterDateRecursed(const QString &BasePath, const QString &BaseFolder,
                                    const QString &ValidExtensionList, CollectionRef &AllFiles, VbDate CutoffDate);
    void FillFilesBeforeDateRecursed(const QString &BasePath, const QString &BaseFolder,
                                     const QString &ValidExtensionList, CollectionRef &AllFiles, VbDate CutoffDate);
    // Every folder below, in pre-order, relative to BasePath. Does not clear StopFillFiles and
    // does not create AllFolders: its errors are logged and the walk goes on.
    void FillFoldersRecursed(const QString &BasePath, const QString &BaseFolder, CollectionRef &AllFolders);
    // True stops the recursive listings at the next folder.
    bool StopFillFiles = false;

    // Raw access through a file descriptor with 64-bit positions. FileNumber is -1 when the file
    // cannot be opened. BlockSize goes in as the bytes wanted and comes back as the bytes moved;
    // it never reaches past Data, and a failed transfer moves nothing, gives 0 and is logged. An
    // empty Data raises error 9.
    void API_OpenFile(const QString &Filename, int32_t &FileNumber, int64_t &FileSize) const;
    void API_FileSize(int32_t FileNumber, int64_t &FileSize) const;
    void API_ReadFile(int32_t FileNumber, int64_t Position, int32_t &BlockSize, QByteArray &Data) const;
    void API_WriteFile(int32_t FileNumber, int64_t Position, int32_t &BlockSize, const QByteArray &Data) const;
    void API_CloseFile(int32_t FileNumber) const;
    void API_SetEndOfFile(int32_t FileNumber, int64_t Position) const;

    // Copying and moving. A copy writes a new file unseen and puts it in the destination's place
    // only once it is whole, so a failed copy leaves the old destination as it was and a killed one
    // leaves nothing (where the file system has no unnamed files, a hidden leftover, which the
    // first copy into that folder in each run removes). A read-only destination is replaced; so is
    // a link, never the file it leads to. The copy takes the source's permissions less the umask
    // (as cp does), the source's own last-write time and its holes (only data is copied). Names
    // split at "/" alone: a "\" is part of a name. The NT platform family (cSharedOSInfo) copies
    // in chunks and reports through mSharedCopyProgress, in units of 1000 bytes into the
    // program-wide instance; the other family copies in blocks of 256,000 bytes, writing these two
    // in bytes, raising Progress and drawing the bar on the picture box after every sixth block.
    double CopyFileSize = 0;
    double CopyFileProgress = 0;
    double ReadCopyFileSize() const;
    double ReadCopyFileProgress() const;
    // A destination ending in "/" is a folder: the source's name is appended. 0 copied; 53 no
    // source; 75 a read-only destination that cannot be made writable, or source and destination
    // the same file; 1 the chunked copy failed; else the runtime's error that stopped the block copy.
    int32_t CopyFileWithRetCode(const QString &Sourcefilename, const QString &DestFilename,
                                PictureBox *StatusBar = nullptr);
    int16_t CopyFile(const QString &Sourcefilename, const QString &DestFilename, PictureBox *StatusBar = nullptr);
    // Copies when the source was written later than the destination (a missing file is oldest).
    int16_t CopyFileIfNewer(const QString &Sourcefilename, const QString &DestFilename);
    // Never replaces an existing destination; across file systems the source goes only once the
    // copy is whole, and the moved file keeps its permissions as they are.
    int16_t MoveFile(const QString &Sourcefilename, const QString &DestFilename);
    // Every file of the tree into the same places below DestFolder, folders created as needed;
    // an extension list or a date limits the files as the listings do. A file that fails is
    // passed over.
    void CopyFolder(const QString &SourceFolder, const QString &DestFolder, const QString &ExtensionList,
                    VbDate AfterDate);
    // Sets the last-write time from a local date, read with the offset in force on that date.
    int16_t SetFileDateTime(const QString &Filename, VbDate TheDate) const;
    // There are no short names here: the path itself when it exists, else empty.
    QString GetShortName(const QString &sLongFileName) const;
    // The kind of volume a path lies on, from the mount table; error 5 for empty text.
    enum DriveKind : int32_t {
        DriveUnknown = 0,
        DriveNoRootDir = 1,
        DriveRemovable = 2,
        DriveFixed = 3,
        DriveRemote = 4,
        DriveCdrom = 5,
        DriveRamdisk = 6,
    };
    int32_t DriveType(const QString &Path) const;

signals:
    // At the start of every folder of a recursive file listing: the items listed so far.
    void Count(int32_t lCount);
    // During a block copy, every sixth block: the destination, the bytes copied and the size.
    void Progress(const QString &Filename, int64_t DoneSoFar, int64_t Total);

private:
    struct ListingFilter;
    struct VisitedFolders;
    void LocalFillFiles(const QString &BasePath, CollectionRef &AllFiles, const ListingFilter &filter);
    void LocalFillFilesRecursed(const QString &BasePath, const QString &relative, CollectionRef &AllFiles,
                                const ListingFilter &filter, VisitedFolders &visited);
    void fillFoldersVisit(const QString &BasePath, const QString &BaseFolder, CollectionRef &AllFolders,
                          VisitedFolders &visited);
    static VbDate FileTimeToDate(const struct timespec &fileTime);
    cSHAREDDelay m_delay;

    bool CopyFileWithProgress(const QString &source, const QString &destination);
    void blockCopy(const QString &source, const QString &destination);
    QPointer<PictureBox> m_statusBar;
    cSharedProgress m_progress;
    cSharedOSInfo m_osInfo;

    static void logEvent(const QString &message);
    bool refusedReadOnly(const QString &Filename) const;
    bool loadBytes(const QString &Filename, QByteArray &Bytes, const QString &routine, qint64 maxBytes = -1) const;
};

// The program-wide instance, created on first use and never destroyed.
cSharedFileSubs &gSharedFileSubs();
