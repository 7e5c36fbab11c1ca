// Existence, write permission, folder creation and erasing of cSharedFileSubs.
#include "core/cSharedFileSubs.h"

#include "platform/runtime/ErrorTrap.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString moduleTag = QStringLiteral("cFile");

int16_t vbBool(bool value)
{
    // Truth in the runtime's form, -1 or 0, so the results still read as true and false in && and
    // !.
    return value ? -1 : 0;
}

bool statOf(const QString &path, struct stat &info)
{
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &info) == 0;
}

bool isBlank(const QString &text)
{
    // An empty text is blank too, as 0 spaces equal a size of 0; "  " is blank, " a" is not.
    return text.count(QLatin1Char(' ')) == text.size();
}

void raiseLastError()
{
    // Reads errno of the call that just failed, so it must run before any other call can change
    // errno.
    throw VbError::fromErrno(errno);
}

bool createFolder(const QString &path)
{
    // The process umask narrows 0777. The call fails when the folder exists or its parent is
    // missing.
    return ::mkdir(QFile::encodeName(path).constData(), 0777) == 0;
}

void makeFolder(const QString &path)
{
    if (!createFolder(path))
        raiseLastError();
}

bool addOwnerWrite(const QString &path)
{
    struct stat info;
    // Only the owner's write bit is added and the other mode bits are kept. stat and chmod follow
    // links, so a link's target is changed.
    return statOf(path, info) && ::chmod(QFile::encodeName(path).constData(), info.st_mode | S_IWUSR) == 0;
}

// "*" stands for any run of characters, "?" for one; everything else matches itself.
bool wildcardMatch(QStringView pattern, QStringView name)
{
    // starAt holds the last "*" met and resumeAt the name position it has covered up to; on a
    // mismatch the "*" takes one more character. Example, "a*c" against "abc": "a" matches, "*" is
    // noted at n=1, "c" fails on "b", so the star takes "b" and "c" then matches "c". Case counts:
    // "*.TXT" does not match "a.txt".
    qsizetype p = 0, n = 0, starAt = -1, resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == QLatin1Char('?') || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starAt = p++;
            resumeAt = n;
        } else if (starAt >= 0) {
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    // Stars left at the end match the empty rest, so "ab*" matches "ab".
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

bool anyFileMatches(const QString &folder, const QString &pattern)
{
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    // Hidden and system files count; folders never do.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (wildcardMatch(pattern, name))
            return true;
    }
    return false;
}
}

int16_t cSharedFileSubs::FileExists(const QString &Filename) const
{
    // Only the last path part may hold wildcards. The folder part keeps its trailing slash, and a
    // name with no slash searches the current folder.
    const qsizetype cut = Filename.lastIndexOf(QLatin1Char('/')) + 1;
    const QString name = Filename.mid(cut);
    if (name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?')))
        return vbBool(anyFileMatches(Filename.left(cut), name));
    struct stat info;
    // A link counts when it leads to a file; a folder never counts.
    return vbBool(statOf(Filename, info) && !S_ISDIR(info.st_mode));
}

int16_t cSharedFileSubs::FolderExists(const QString &Foldername) const
{
    const QString folder = Foldername.size() > 1 ? RemoveSlashFromEnd(Foldername) : Foldername;
    struct stat info;
    return vbBool(statOf(folder, info) && S_ISDIR(info.st_mode));
}

int16_t cSharedFileSubs::isReadonly(const QString &Filename) const
{
    struct stat info;
    // Only the owner's write bit is read, and folders are judged the same way as files.
    return vbBool(statOf(Filename, info) && !(info.st_mode & S_IWUSR));
}

int16_t cSharedFileSubs::MakeReadWrite(const QString &Filename) const
{
    // The -1 from FileExists is true in &&.
    return vbBool(FileExists(Filename) && addOwnerWrite(Filename));
}

int16_t cSharedFileSubs::MakeFolderReadWrite(const QString &Foldername) const
{
    return vbBool(FolderExists(Foldername) && addOwnerWrite(Foldername));
}

int16_t cSharedFileSubs::MkMissingDir(const QString &Foldername) const
{
    // Gives 0 both for a blank name and for a folder that is already there.
    if (isBlank(Foldername) || FolderExists(Foldername))
        return 0;
    ErrorTrap trap(QStringLiteral("MkMissingDir"), moduleTag);
    const bool created = trap([&] {
        const QChar separator = QLatin1Char('/');
        if (!Foldername.contains(separator)) {
            makeFolder(Foldername);
            return;
        }
        // Of a relative path the first piece is taken as given, never created.
        const QStringList pieces = Foldername.split(separator);
        // Example "/a/b": the pieces are "", "a" and "b", so built starts as "/" and then "/a/"
        // and "/a/b/" are each made when missing. Empty pieces from doubled slashes are skipped.
        QString built = pieces.first() + separator;
        for (qsizetype i = 1; i < pieces.size(); ++i) {
            if (pieces.at(i).isEmpty())
                continue;
            built += pieces.at(i) + separator;
            if (!FolderExists(built))
                makeFolder(built);
        }
    });
    return vbBool(created);
}

int16_t cSharedFileSubs::MkMissingDirNoRecurse(const QString &Foldername) const
{
    if (isBlank(Foldername) || FolderExists(Foldername))
        return 0;
    // Only the last level is made; when a parent is missing mkdir fails and the answer is 0.
    return vbBool(createFolder(Foldername));
}

int16_t cSharedFileSubs::EraseFile(const QString &Filename) const
{
    // Erasing a link removes the link, also one that points nowhere; making it writable would
    // change the file it points to.
    struct stat entry {};
    const bool link = !Filename.isEmpty() && ::lstat(QFile::encodeName(Filename).constData(), &entry) == 0
                      && S_ISLNK(entry.st_mode);
    // A file that is not there counts as erased and gives -1.
    if (!link && !FileExists(Filename))
        return -1;
    if (!link)
        MakeReadWrite(Filename);
    ErrorTrap trap(QStringLiteral("EraseFile"), moduleTag);
    return vbBool(trap.run(
        [&] {
            if (::unlink(QFile::encodeName(Filename).constData()) != 0)
                raiseLastError();
        },
        [&](const VbError &error) { return ErrorTrap::standardText(error) + QStringLiteral(" erasing ") + Filename; }));
}

int16_t cSharedFileSubs::EraseFolder(const QString &Foldername) const
{
    if (!FolderExists(Foldername))
        return 0;
    ErrorTrap trap(QStringLiteral("EraseFolder"), moduleTag);
    // A true result from quietly means rmdir succeeded, which happens only for an empty folder,
    // and gives -1.
    if (trap.quietly([&] {
            if (::rmdir(QFile::encodeName(Foldername).constData()) != 0)
                raiseLastError();
        }))
        return -1;
    // A folder that still holds entries (error 75) is an expected answer, not worth a log line.
    if (trap.lastError()->number() != VbErr::PathFileAccessError)
        ErrorTrap::logAction(ErrorTrap::standardText(*trap.lastError()) + QStringLiteral(" erasing ") + Foldername,
                             trap.routine(), trap.moduleTag());
    // Every failure gives 0, whether it was logged or not.
    return 0;
}
