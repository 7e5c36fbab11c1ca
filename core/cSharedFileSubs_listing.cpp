// Folder listings of cSharedFileSubs.
#include "core/cSharedFileSubs.h"

#include "core/cSHAREDFiletype.h"

#include "platform/runtime/ErrorTrap.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {
const QString moduleTag = QStringLiteral("cFile");

// A name as the file system holds it: a leading U+FEFF is part of the name, not a byte-order mark.
QString decodedName(QByteArrayView raw)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder(raw);
}

// One kept entry: where its name lies in the store, whether all its bytes are below 0x80, its kind
// after links are followed, and its device and inode, which are filled only when the entry was
// examined with stat.
struct Entry {
    qsizetype offset = 0;   // of the name in the folder's name store
    qsizetype length = 0;
    bool ascii = true;
    bool folder = false;
    bool file = false;
    dev_t device = 0;
    ino_t inode = 0;
};

// What one folder holds, links followed, in name order without regard to the case of ASCII
// letters (exact order among names that differ in case only). The names lie in one store, so a
// folder of many files costs few allocations. Entries that vanish while the folder is read, links
// that lead nowhere and names that cannot be written as text are left out; the last are logged.
class FolderListing
{
public:
    // False when the folder cannot be opened. A name passed over is logged under routine.
    bool read(const QString &folder, const QString &routine, bool identifyFolders,
              std::pair<dev_t, ino_t> *folderIdentity = nullptr);

    const std::vector<Entry> &entries() const { return m_entries; }
    QString name(const Entry &entry) const { return joined(QString(), entry); }
    // prefix followed by the entry's name, built in one allocation for ASCII names.
    QString joined(const QString &prefix, const Entry &entry) const
    {
        const char *raw = m_names.constData() + entry.offset;
        if (!entry.ascii)
            return prefix + decodedName(QByteArrayView(raw, entry.length));
        // An ASCII name needs no UTF-8 decoding: each byte is appended as one Latin-1 character.
        QString text;
        text.reserve(prefix.size() + entry.length);
        text.append(prefix);
        text.append(QLatin1StringView(raw, entry.length));
        return text;
    }

private:
    void take(int descriptor, const QString &folder, const QString &routine, const char *raw, unsigned char type,
              bool identifyFolders);

    // Each kept name followed by its NUL. Entries hold offsets rather than pointers because the
    // array can move as it grows.
    QByteArray m_names;
    std::vector<Entry> m_entries;
};

void FolderListing::take(int descriptor, const QString &folder, const QString &routine, const char *raw,
                         unsigned char type, bool identifyFolders)
{
    // "." and ".." are left out, so a walk never re-enters the folder itself or its parent through
    // them.
    if (raw[0] == '.' && (raw[1] == 0 || (raw[1] == '.' && raw[2] == 0)))
        return;
    Entry entry;
    // d_type cannot tell where a link leads, some file systems report DT_UNKNOWN, and the walks
    // need a folder's device and inode to notice folders already met. Only these cases pay for a
    // stat; a DT_REG entry keeps device and inode at 0.
    const bool needStat = type == DT_LNK || type == DT_UNKNOWN || (type == DT_DIR && identifyFolders);
    if (needStat) {
        struct stat info {};
        // fstatat with flags 0 follows links relative to the open folder. A link that leads
        // nowhere, or an entry gone since it was listed, fails here and is dropped.
        if (::fstatat(descriptor, raw, &info, 0) != 0)
            return;
        // Sockets, pipes and devices become DT_UNKNOWN and are dropped just below.
        type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : DT_UNKNOWN;
        entry.device = info.st_dev;
        entry.inode = info.st_ino;
    }
    entry.folder = type == DT_DIR;
    entry.file = type == DT_REG;
    if (!entry.folder && !entry.file)
        return;
    const QByteArrayView rawName(raw);
    entry.ascii = std::all_of(rawName.begin(), rawName.end(), [](char c) { return (c & 0x80) == 0; });
    // A name that does not come back byte for byte after decoding and re-encoding could not be
    // opened again from its text, so it is logged and left out.
    if (!entry.ascii && QFile::encodeName(decodedName(rawName)) != rawName) {
        ErrorTrap::logAction(ErrorTrap::standardText(VbError(VbErr::BadFileNameOrNumber)) + QStringLiteral(" listing ")
                                 + folder + decodedName(rawName),
                             routine, moduleTag);
        return;
    }
    entry.offset = m_names.size();
    entry.length = rawName.size();
    m_names.append(rawName.data(), rawName.size() + 1);   // with its NUL, for the sort
    m_entries.push_back(entry);
}

bool FolderListing::read(const QString &folder, const QString &routine, bool identifyFolders,
                         std::pair<dev_t, ino_t> *folderIdentity)
{
    // An empty folder name reads the current folder.
    const QByteArray encoded = QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder);
    const int descriptor = ::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    if (folderIdentity) {
        struct stat info {};
        // When fstat fails, the identity keeps whatever the caller put there.
        if (::fstat(descriptor, &info) == 0)
            *folderIdentity = {info.st_dev, info.st_ino};
    }
    // The entries are read straight into a buffer on the stack: a directory stream would
    // allocate one of its own for every folder of a tree.
    alignas(struct dirent64) char buffer[32768];
    for (;;) {
        // getdents64 fills the buffer with records of varying length. A result of 0 means the end
        // and EINTR means try again. Any other error ends the read, keeps the entries taken so
        // far, and still returns true.
        const ssize_t filled = ::getdents64(descriptor, buffer, sizeof buffer);
        if (filled < 0 && errno == EINTR)
            continue;
        if (filled <= 0)
            break;
        for (ssize_t offset = 0; offset < filled;) {
            const auto *item = reinterpret_cast<const struct dirent64 *>(buffer + offset);
            // d_reclen is the record's full length with padding, so adding it steps to the next
            // record.
            offset += item->d_reclen;
            take(descriptor, folder, routine, item->d_name, item->d_type, identifyFolders);
        }
    }
    ::close(descriptor);
    // The pointer is taken only after the last name is appended, once the store can no longer
    // move.
    const char *names = m_names.constData();
    std::sort(m_entries.begin(), m_entries.end(), [names](const Entry &a, const Entry &b) {
        // Example: "b", "A", "a" sort as "A", "a", "b". "A" and "a" tie when case is ignored, and
        // strcmp then puts 'A' (65) before 'a' (97).
        const int folded = ::strcasecmp(names + a.offset, names + b.offset);
        return folded != 0 ? folded < 0 : std::strcmp(names + a.offset, names + b.offset) < 0;
    });
    return true;
}

void createWhenMissing(CollectionRef &collection)
{
    // Callers may pass an empty reference; the collection is made on first use.
    if (!collection)
        collection = std::make_shared<Collection>();
}

// True on every twentieth call: a listing pumps window messages that often.
class EveryTwentieth
{
public:
    bool operator()()
    {
        // Calls 1 to 19 give false. The 20th gives true and starts the count again.
        if (++m_counted < 20)
            return false;
        m_counted = 0;
        return true;
    }

private:
    int m_counted = 0;
};
}

struct cSharedFileSubs::ListingFilter {
    // The list text that each name's extension is looked for in; when empty, every name passes.
    QString extensions;
    // after and before choose which side of cutoff passes. records asks for file records instead
    // of path strings.
    bool after = false;
    bool before = false;
    VbDate cutoff;
    bool records = false;
    QString routine;   // the public listing, for its log lines

    // A date test or a record needs the file's facts from statx; otherwise the name alone decides.
    bool needsStat() const { return after || before || records; }

    bool passesExtension(const QString &name) const
    {
        if (extensions.isEmpty())
            return true;
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        // The extension is what follows the last dot, looked for anywhere in the list text without
        // regard to case, so "a.TXT" passes with the list "txt;doc". A name with no dot fails.
        return dot >= 0 && extensions.contains(QStringView(name).mid(dot + 1), Qt::CaseInsensitive);
    }
};

struct cSharedFileSubs::VisitedFolders {
    int countBefore = 0;   // items the collection held when the walk began
    // Device and inode of every folder entered, so a link back to an ancestor, or a folder reached
    // twice, is walked only once.
    std::set<std::pair<dev_t, ino_t>> seen;
    // True the first time a folder is met.
    bool enter(dev_t device, ino_t inode) { return seen.insert({device, inode}).second; }
};

namespace {
bool keyAddedSince(const Collection &files, const QString &key, int countBefore)
{
    // Only the items above countBefore, the ones added since the listing began, are searched,
    // newest first, with case folded as the keys compare.
    const QString folded = key.toCaseFolded();
    for (int index = files.count(); index > countBefore; --index) {
        if (files.keyAt(index).toCaseFolded() == folded)
            return true;
    }
    return false;
}

// Keys do not regard case, but a Linux folder may hold "Notes.txt" beside "notes.txt": the listing
// adds the second without a key rather than stop there, so that every file is in the list. A key
// the collection held before the listing began still fails with 457.
void addUnderKey(Collection &files, const Variant &item, const QString &key, int countBefore)
{
    try {
        files.add(item, key);
        return;
    } catch (const VbError &error) {
        // Any other error, and a clash with a key that was there before, goes on to the caller
        // unchanged.
        if (error.number() != VbErr::KeyAlreadyAssociated || !keyAddedSince(files, key, countBefore))
            throw;
    }
    // The second file of the clash is added with no key.
    files.add(item);
}

// Adds one file of the folder when it passes the filters and, where its facts are needed, is still
// there.
template <class Filter, class DateOf>
void addFile(Collection &files, const Filter &filter, const FolderListing &listing, const Entry &entry,
             const QString &folder, const QString &relative, int countBefore, DateOf dateOf)
{
    // The extension test uses the bare name, before any path is built.
    if (!filter.extensions.isEmpty() && !filter.passesExtension(listing.name(entry)))
        return;
    // The key is the path below the listing's base: "a.txt" for one folder, "sub/a.txt" inside a
    // walk.
    const QString key = listing.joined(relative, entry);
    if (!filter.needsStat()) {
        addUnderKey(files, Variant(key), key, countBefore);
        return;
    }
    struct statx info {};
    const QByteArray path = QFile::encodeName(listing.joined(folder, entry));
    // statx with flags 0 follows links, so a file gone since the listing, or a link that now leads
    // to something other than a file, is skipped. STATX_BTIME asks for the birth time, which the
    // file system may not supply.
    if (::statx(AT_FDCWD, path.constData(), 0, STATX_BASIC_STATS | STATX_BTIME, &info) != 0 || !S_ISREG(info.stx_mode))
        return;
    const VbDate written = dateOf(timespec{info.stx_mtime.tv_sec, info.stx_mtime.tv_nsec});
    // A time equal to the cutoff passes both tests. after keeps times at or after it and before
    // keeps times at or before it, both compared to the second.
    if ((filter.after && written < filter.cutoff) || (filter.before && written > filter.cutoff))
        return;
    if (!filter.records) {
        addUnderKey(files, Variant(key), key, countBefore);
        return;
    }
    auto record = std::make_shared<cSHAREDFiletype>();
    record->strFilenameOnly = listing.name(entry);
    // strPathOnly gets the full folder with its slash, and strRelativePath the part below the
    // base.
    record->strPathOnly = folder;
    record->strRelativePath = relative;
    record->lFileSize = int64_t(info.stx_size);
    record->dFileModDate = written;
    // The birth time where the file system keeps one, else the last write.
    record->dFileCreateDate = (info.stx_mask & STATX_BTIME)
        ? dateOf(timespec{info.stx_btime.tv_sec, info.stx_btime.tv_nsec})
        : written;
    addUnderKey(files, Variant::object(std::move(record)), key, countBefore);
}
}

void cSharedFileSubs::FillFolders(const QString &BasePath, CollectionRef &SubFolders)
{
    createWhenMissing(SubFolders);
    const QString base = AddSlashIfMissing(BasePath);
    FolderListing listing;
    if (!listing.read(base, QStringLiteral("FillFolders"), false))
        return;
    EveryTwentieth pumpNow;
    for (const Entry &entry : listing.entries()) {
        // Only the subfolder's own name is added, with a trailing slash ("docs/"), and no key.
        // Links that lead to folders count, since read followed them.
        if (entry.folder)
            SubFolders->add(Variant(listing.name(entry) + QLatin1Char('/')));
        // Every entry counts toward the pump, files included.
        if (pumpNow())
            m_delay.RegularDoEvents();
    }
}

void cSharedFileSubs::LocalFillFiles(const QString &BasePath, CollectionRef &AllFiles, const ListingFilter &filter)
{
    createWhenMissing(AllFiles);
    const QString base = AddSlashIfMissing(BasePath);
    FolderListing listing;
    if (!listing.read(base, filter.routine, false))
        return;
    // Items already held are counted, so that only clashes among this listing's own keys are let
    // through.
    const int countBefore = AllFiles->count();
    EveryTwentieth pumpNow;
    for (const Entry &entry : listing.entries()) {
        if (!entry.file)
            continue;
        if (pumpNow())
            m_delay.RegularDoEvents();
        addFile(*AllFiles, filter, listing, entry, base, QString(), countBefore, &cSharedFileSubs::FileTimeToDate);
    }
}

void cSharedFileSubs::FillFiles(const QString &BasePath, const QString &ValidExtensionList, CollectionRef &AllFiles)
{
    // The braces fill the filter in field order: extensions, after, before, cutoff, records,
    // routine.
    LocalFillFiles(BasePath, AllFiles, {ValidExtensionList, false, false, {}, false, QStringLiteral("FillFiles")});
}

void cSharedFileSubs::FillFilesAfterDate(const QString &BasePath, const QString &ValidExtensionList,
                                         CollectionRef &AllFiles, VbDate CutoffDate)
{
    LocalFillFiles(BasePath, AllFiles,
                   {ValidExtensionList, true, false, CutoffDate, false, QStringLiteral("FillFilesAfterDate")});
}

void cSharedFileSubs::FillFilesBeforeDate(const QString &BasePath, const QString &ValidExtensionList,
                                          CollectionRef &AllFiles, VbDate CutoffDate)
{
    LocalFillFiles(BasePath, AllFiles,
                   {ValidExtensionList, false, true, CutoffDate, false, QStringLiteral("FillFilesBeforeDate")});
}

void cSharedFileSubs::FillFileObjects(const QString &BasePath, const QString &ValidExtensionList,
                                      CollectionRef &AllFiles)
{
    LocalFillFiles(BasePath, AllFiles, {ValidExtensionList, false, false, {}, true, QStringLiteral("FillFileObjects")});
}

void cSharedFileSubs::FillFilesRecursed(const QString &BasePath, const QString &BaseFolder,
                                        const QString &ValidExtensionList, CollectionRef &AllFiles)
{
    // The stop flag is cleared so that a stop left from an earlier walk does not end this one.
    // Each folder visit checks it, so a stop set while messages are pumped ends the walk at the
    // next folder.
    StopFillFiles = false;
    // With no collection yet the count starts at 0, and the first visit creates the collection.
    VisitedFolders visited {AllFiles ? AllFiles->count() : 0, {}};
    LocalFillFilesRecursed(BasePath, BaseFolder, AllFiles,
                           {ValidExtensionList, false, false, {}, false, QStringLiteral("FillFilesRecursed")},
                           visited);
}

void cSharedFileSubs::FillFileObjectsRecursed(const QString &BasePath, const QString &BaseFolder,
                                              const QString &ValidExtensionList, CollectionRef &AllFiles)
{
    StopFillFiles = false;
    VisitedFolders visited {AllFiles ? AllFiles->count() : 0, {}};
    LocalFillFilesRecursed(BasePath, BaseFolder, AllFiles,
                           {ValidExtensionList, false, false, {}, true, QStringLiteral("FillFileObjectsRecursed")},
                           visited);
}

void cSharedFileSubs::FillFilesAfterDateRecursed(const QString &BasePath, const QString &BaseFolder,
                                                 const QString &ValidExtensionList, CollectionRef &AllFiles,
                                                 VbDate CutoffDate)
{
    StopFillFiles = false;
    VisitedFolders visited {AllFiles ? AllFiles->count() : 0, {}};
    LocalFillFilesRecursed(BasePath, BaseFolder, AllFiles,
                           {ValidExtensionList, true, false, CutoffDate, false,
                            QStringLiteral("FillFilesAfterDateRecursed")},
                           visited);
}

void cSharedFileSubs::FillFilesBeforeDateRecursed(const QString &BasePath, const QString &BaseFolder,
                                                  const QString &ValidExtensionList, CollectionRef &AllFiles,
                                                  VbDate CutoffDate)
{
    StopFillFiles = false;
    VisitedFolders visited {AllFiles ? AllFiles->count() : 0, {}};
    LocalFillFilesRecursed(BasePath, BaseFolder, AllFiles,
                           {ValidExtensionList, false, true, CutoffDate, false,
                            QStringLiteral("FillFilesBeforeDateRecursed")},
                           visited);
}

// One folder visit. The folder is read once: its subfolders not met before are walked first,
// then its own files are added.
void cSharedFileSubs::LocalFillFilesRecursed(const QString &BasePath, const QString &relative, CollectionRef &AllFiles,
                                             const ListingFilter &filter, VisitedFolders &visited)
{
    if (StopFillFiles)
        return;
    createWhenMissing(AllFiles);
    const QString base = AddSlashIfMissing(BasePath);
    const QString folderRelative = AddSlashIfMissing(relative);
    // Reports the number of items held so far, once for each folder entered.
    emit Count(AllFiles->count());
    std::pair<dev_t, ino_t> identity {};
    FolderListing listing;
    // An unreadable folder is passed over without a log line, and the walk goes on with the
    // folders beside it.
    if (!listing.read(base + folderRelative, filter.routine, true, &identity))
        return;
    // The folder's own identity is recorded so that a link inside it leading back to it is not
    // walked.
    visited.enter(identity.first, identity.second);
    EveryTwentieth pumpNow;
    for (const Entry &entry : listing.entries()) {
        // Depth first: a subfolder's whole tree is added before the next subfolder, and all of
        // them before this folder's own files.
        if (entry.folder && visited.enter(entry.device, entry.inode))
            LocalFillFilesRecursed(base, listing.joined(folderRelative, entry) + QLatin1Char('/'), AllFiles, filter,
                                   visited);
        if (pumpNow())
            m_delay.RegularDoEvents();
    }
    const QString folder = base + folderRelative;
    for (const Entry &entry : listing.entries()) {
        if (!entry.file)
            continue;
        // Here messages are pumped once per file, not once every twenty entries.
        m_delay.RegularDoEvents();
        addFile(*AllFiles, filter, listing, entry, folder, folderRelative, visited.countBefore,
                &cSharedFileSubs::FileTimeToDate);
    }
    m_delay.RegularDoEvents();
}

void cSharedFileSubs::FillFoldersRecursed(const QString &BasePath, const QString &BaseFolder, CollectionRef &AllFolders)
{
    // StopFillFiles is only read in this walk, never cleared, so a stop still set from an earlier
    // walk ends it at once.
    VisitedFolders visited;
    fillFoldersVisit(BasePath, BaseFolder, AllFolders, visited);
}

void cSharedFileSubs::fillFoldersVisit(const QString &BasePath, const QString &BaseFolder, CollectionRef &AllFolders,
                                       VisitedFolders &visited)
{
    if (StopFillFiles)
        return;
    const QString base = AddSlashIfMissing(BasePath);
    std::pair<dev_t, ino_t> identity {};
    FolderListing listing;
    const bool readable = listing.read(base + BaseFolder, QStringLiteral("FillFoldersRecursed"), true, &identity);
    // Messages are pumped whether or not the folder could be read.
    m_delay.RegularDoEvents();
    if (!readable)
        return;
    visited.enter(identity.first, identity.second);
    ErrorTrap trap(QStringLiteral("FillFoldersRecursed"), moduleTag);
    for (const Entry &entry : listing.entries()) {
        // Each subfolder is added before its own subfolders, so parents come before children:
        // "a/", "a/x/", "b/".
        if (!entry.folder || !visited.enter(entry.device, entry.inode))
            continue;
        const QString folder = listing.joined(BaseFolder, entry) + QLatin1Char('/');
        // A missing collection is not created here. Each add then raises ObjectVariableNotSet
        // inside the trap, and the walk still goes down into the folder.
        trap([&] {
            if (!AllFolders)
                throw VbError(VbErr::ObjectVariableNotSet);
            AllFolders->add(Variant(folder));
        });
        fillFoldersVisit(base, folder, AllFolders, visited);
    }
}
