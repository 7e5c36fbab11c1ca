// Folder listings of cSharedFileSubs.
#include "core/cSharedFileSubs.h"

#include "core/cSHAREDFiletype.h"

#include "platform/runtime/ErrorTrap.h"

#include <QFile>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {
const QString moduleTag = QStringLiteral("cFile");

struct Entry {
    QString name;
    bool folder = false;
    bool file = false;
    dev_t device = 0;
    ino_t inode = 0;
};

// What one folder holds, links followed, in name order without regard to case (exact order
// among names that differ in case only). Entries that vanish while the folder is read, links that
// lead nowhere and names that cannot be written as text are left out; the last are logged.
// Nothing when the folder cannot be opened.
std::optional<std::vector<Entry>> readFolder(const QString &folder, bool identifyFolders,
                                             std::pair<dev_t, ino_t> *folderIdentity = nullptr)
{
    const QByteArray encoded = QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder);
    const int descriptor = ::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    if (folderIdentity) {
        struct stat info {};
        if (::fstat(descriptor, &info) == 0)
            *folderIdentity = {info.st_dev, info.st_ino};
    }
    DIR *stream = ::fdopendir(descriptor);
    if (!stream) {
        ::close(descriptor);
        return std::nullopt;
    }
    std::vector<Entry> entries;
    while (const dirent *item = ::readdir(stream)) {
        const char *raw = item->d_name;
        if (raw[0] == '.' && (raw[1] == 0 || (raw[1] == '.' && raw[2] == 0)))
            continue;
        Entry entry;
        unsigned char type = item->d_type;
        struct stat info {};
        const bool needStat = type == DT_LNK || type == DT_UNKNOWN || (type == DT_DIR && identifyFolders);
        if (needStat) {
            if (::fstatat(descriptor, raw, &info, 0) != 0)
                continue;
            type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : DT_UNKNOWN;
            entry.device = info.st_dev;
            entry.inode = info.st_ino;
        }
        entry.folder = type == DT_DIR;
        entry.file = type == DT_REG;
        if (!entry.folder && !entry.file)
            continue;
        entry.name = QFile::decodeName(raw);
        if (QFile::encodeName(entry.name) != QByteArrayView(raw)) {
            ErrorTrap::logAction(ErrorTrap::standardText(VbError(VbErr::BadFileNameOrNumber)) + QStringLiteral(" listing ")
                                     + folder + entry.name,
                                 QStringLiteral("FillFiles"), moduleTag);
            continue;
        }
        entries.push_back(std::move(entry));
    }
    ::closedir(stream);
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        const int folded = a.name.compare(b.name, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.name < b.name;
    });
    return entries;
}

void createWhenMissing(CollectionRef &collection)
{
    if (!collection)
        collection = std::make_shared<Collection>();
}

// True on every twentieth call: a listing pumps window messages that often.
class EveryTwentieth
{
public:
    bool operator()()
    {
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
    QString extensions;
    bool after = false;
    bool before = false;
    VbDate cutoff;
    bool records = false;

    bool needsStat() const { return after || before || records; }

    bool passesExtension(const QString &name) const
    {
        if (extensions.isEmpty())
            return true;
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        return dot >= 0 && extensions.contains(QStringView(name).mid(dot + 1), Qt::CaseInsensitive);
    }
};

struct cSharedFileSubs::VisitedFolders {
    std::set<std::pair<dev_t, ino_t>> seen;
    // True the first time a folder is met.
    bool enter(dev_t device, ino_t inode) { return seen.insert({device, inode}).second; }
};

namespace {
// Adds one file that passed the extension filter; false when the date filter refuses it or the
// file is gone.
template <class Filter, class DateOf>
bool addFile(Collection &files, const Filter &filter, const QString &folder, const QString &relative,
             const QString &name, DateOf dateOf)
{
    const QString key = relative + name;
    if (!filter.needsStat()) {
        files.add(Variant(key), key);
        return true;
    }
    struct stat info {};
    if (::stat(QFile::encodeName(folder + name).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    const VbDate written = dateOf(info.st_mtim);
    if ((filter.after && written < filter.cutoff) || (filter.before && written > filter.cutoff))
        return false;
    if (!filter.records) {
        files.add(Variant(key), key);
        return true;
    }
    auto record = std::make_shared<cSHAREDFiletype>();
    record->strFilenameOnly = name;
    record->strPathOnly = folder;
    record->strRelativePath = relative;
    record->lFileSize = int64_t(info.st_size);
    record->dFileModDate = written;
    // The birth time where the file system keeps one, else the last change of the file's data.
    struct statx born {};
    const bool hasBirth = ::statx(AT_FDCWD, QFile::encodeName(folder + name).constData(), 0, STATX_BTIME, &born) == 0
                          && (born.stx_mask & STATX_BTIME);
    const struct timespec created = hasBirth ? timespec{born.stx_btime.tv_sec, born.stx_btime.tv_nsec} : info.st_mtim;
    record->dFileCreateDate = dateOf(created);
    files.add(Variant::object(std::move(record)), key);
    return true;
}
}

void cSharedFileSubs::FillFolders(const QString &BasePath, CollectionRef &SubFolders)
{
    createWhenMissing(SubFolders);
    const QString base = AddSlashIfMissing(BasePath);
    const std::optional<std::vector<Entry>> entries = readFolder(base, false);
    if (!entries)
        return;
    EveryTwentieth pumpNow;
    for (const Entry &entry : *entries) {
        if (entry.folder)
            SubFolders->add(Variant(entry.name + QLatin1Char('/')));
        if (pumpNow())
            m_delay.RegularDoEvents();
    }
}

void cSharedFileSubs::LocalFillFiles(const QString &BasePath, CollectionRef &AllFiles, const ListingFilter &filter)
{
    createWhenMissing(AllFiles);
    const QString base = AddSlashIfMissing(BasePath);
    const std::optional<std::vector<Entry>> entries = readFolder(base, false);
    if (!entries)
        return;
    EveryTwentieth pumpNow;
    for (const Entry &entry : *entries) {
        if (!entry.file)
            continue;
        if (pumpNow())
            m_delay.RegularDoEvents();
        if (filter.passesExtension(entry.name))
            addFile(*AllFiles, filter, base, QString(), entry.name, &cSharedFileSubs::FileTimeToDate);
    }
}

void cSharedFileSubs::FillFiles(const QString &BasePath, const QString &ValidExtensionList, CollectionRef &AllFiles)
{
    LocalFillFiles(BasePath, AllFiles, {ValidExtensionList, false, false, {}, false});
}

void cSharedFileSubs::FillFilesAfterDate(const QString &BasePath, const QString &ValidExtensionList,
                                         CollectionRef &AllFiles, VbDate CutoffDate)
{
    LocalFillFiles(BasePath, AllFiles, {ValidExtensionList, true, false, CutoffDate, false});
}

void cSharedFileSubs::FillFilesBeforeDate(const QString &BasePath, const QString &ValidExtensionList,
                                          CollectionRef &AllFiles, VbDate CutoffDate)
{
    LocalFillFiles(BasePath, AllFiles, {ValidExtensionList, false, true, CutoffDate, false});
}

void cSharedFileSubs::FillFileObjects(const QString &BasePath, const QString &ValidExtensionList,
                                      CollectionRef &AllFiles)
{
    LocalFillFiles(BasePath, AllFiles, {ValidExtensionList, false, false, {}, true});
}

void cSharedFileSubs::FillFilesRecursed(const QString &BasePath, const QString &BaseFolder,
                                        const QString &ValidExtensionList, CollectionRef &AllFiles)
{
    StopFillFiles = false;
    VisitedFolders visited;
    LocalFillFilesRecursed(BasePath, BaseFolder, AllFiles, {ValidExtensionList, false, false, {}, false}, visited);
}

void cSharedFileSubs::FillFileObjectsRecursed(const QString &BasePath, const QString &BaseFolder,
                                              const QString &ValidExtensionList, CollectionRef &AllFiles)
{
    StopFillFiles = false;
    VisitedFolders visited;
    LocalFillFilesRecursed(BasePath, BaseFolder, AllFiles, {ValidExtensionList, false, false, {}, true}, visited);
}

void cSharedFileSubs::FillFilesAfterDateRecursed(const QString &BasePath, const QString &BaseFolder,
                                                 const QString &ValidExtensionList, CollectionRef &AllFiles,
                                                 VbDate CutoffDate)
{
    StopFillFiles = false;
    VisitedFolders visited;
    LocalFillFilesRecursed(BasePath, BaseFolder, AllFiles, {ValidExtensionList, true, false, CutoffDate, false}, visited);
}

void cSharedFileSubs::FillFilesBeforeDateRecursed(const QString &BasePath, const QString &BaseFolder,
                                                  const QString &ValidExtensionList, CollectionRef &AllFiles,
                                                  VbDate CutoffDate)
{
    StopFillFiles = false;
    VisitedFolders visited;
    LocalFillFilesRecursed(BasePath, BaseFolder, AllFiles, {ValidExtensionList, false, true, CutoffDate, false}, visited);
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
    emit Count(AllFiles->count());
    std::pair<dev_t, ino_t> identity {};
    const std::optional<std::vector<Entry>> entries = readFolder(base + folderRelative, true, &identity);
    if (!entries)
        return;
    visited.enter(identity.first, identity.second);
    EveryTwentieth pumpNow;
    for (const Entry &entry : *entries) {
        if (entry.folder && visited.enter(entry.device, entry.inode))
            LocalFillFilesRecursed(base, folderRelative + entry.name + QLatin1Char('/'), AllFiles, filter, visited);
        if (pumpNow())
            m_delay.RegularDoEvents();
    }
    const QString folder = base + folderRelative;
    for (const Entry &entry : *entries) {
        if (!entry.file)
            continue;
        m_delay.RegularDoEvents();
        if (filter.passesExtension(entry.name))
            addFile(*AllFiles, filter, folder, folderRelative, entry.name, &cSharedFileSubs::FileTimeToDate);
    }
    m_delay.RegularDoEvents();
}

void cSharedFileSubs::FillFoldersRecursed(const QString &BasePath, const QString &BaseFolder, CollectionRef &AllFolders)
{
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
    const std::optional<std::vector<Entry>> entries = readFolder(base + BaseFolder, true, &identity);
    m_delay.RegularDoEvents();
    if (!entries)
        return;
    visited.enter(identity.first, identity.second);
    ErrorTrap trap(QStringLiteral("FillFoldersRecursed"), moduleTag);
    for (const Entry &entry : *entries) {
        if (!entry.folder || !visited.enter(entry.device, entry.inode))
            continue;
        const QString folder = BaseFolder + entry.name + QLatin1Char('/');
        trap([&] {
            if (!AllFolders)
                throw VbError(VbErr::ObjectVariableNotSet);
            AllFolders->add(Variant(folder));
        });
        fillFoldersVisit(base, folder, AllFolders, visited);
    }
}
