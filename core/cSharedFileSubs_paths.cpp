// The path-string routines of cSharedFileSubs.
#include "core/cSharedFileSubs.h"

#include "platform/runtime/VbConv.h"

#include <QStringList>

namespace {
const QChar separator = QLatin1Char('/');
const QChar alternateSeparator = QLatin1Char('\\');

QString withOneSeparator(const QString &path)
{
    QString unified = path;
    unified.replace(alternateSeparator, separator);
    return unified;
}

// The position of the dot that starts the extension, or -1. Only the last path element can
// carry one: a dot in a folder name ("/home/u/my.docs/chapter") is no extension.
qsizetype extensionDot(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot > path.lastIndexOf(separator) ? dot : -1;
}

QString withTrailing(const QString &text, QChar ending)
{
    if (text.isEmpty() || text.endsWith(ending))
        return text;
    return text + ending;
}
}

QString cSharedFileSubs::PathOnly(const QString &PathPlusFile) const
{
    const QString folder = ExtractPath(PathPlusFile);
    return folder.isEmpty() ? QStringLiteral("./") : folder;
}

QString cSharedFileSubs::ExtractPath(const QString &PathPlusFile) const
{
    // The folder part keeps the separators as they were written.
    return PathPlusFile.left(withOneSeparator(PathPlusFile).lastIndexOf(separator) + 1);
}

QString cSharedFileSubs::FileOnly(const QString &PathPlusFile) const
{
    const QString unified = withOneSeparator(PathPlusFile);
    return unified.mid(unified.lastIndexOf(separator) + 1);
}

QString cSharedFileSubs::FileExPath(const QString &Filename) const
{
    return FileOnly(Filename);
}

QString cSharedFileSubs::LastFolder(const QString &StringToCheck) const
{
    const QString unified = withOneSeparator(StringToCheck);
    // A separator in last place is passed over, so a folder path gives the folder's own name.
    QString part = unified.size() <= 1 ? unified : unified.mid(unified.lastIndexOf(separator, unified.size() - 2) + 1);
    part.remove(separator);
    return part;
}

QString cSharedFileSubs::ExtOnly(const QString &Filename) const
{
    const qsizetype dot = extensionDot(Filename);
    return dot < 0 ? QString() : Filename.mid(dot + 1);
}

QString cSharedFileSubs::ExtOnlyWithDot(const QString &Filename) const
{
    const qsizetype dot = extensionDot(Filename);
    return dot < 0 ? QString() : Filename.mid(dot);
}

QString cSharedFileSubs::FileWithoutExt(const QString &Filename) const
{
    const qsizetype dot = extensionDot(Filename);
    return dot < 0 ? Filename : Filename.left(dot);
}

QString cSharedFileSubs::Fileroot(const QString &Filename) const
{
    return FileWithoutExt(Filename);
}

QString cSharedFileSubs::AddSlashIfMissing(const QString &Path) const
{
    return withTrailing(Path, separator);
}

QString cSharedFileSubs::AddForwardSlashIfMissing(const QString &Url) const
{
    return withTrailing(Url, QLatin1Char('/'));
}

QString cSharedFileSubs::RemoveSlashFromEnd(const QString &Path) const
{
    return Path.endsWith(separator) ? Path.chopped(1) : Path;
}

QString cSharedFileSubs::Combine(const QString &Path, const QString &PathOrFile) const
{
    if (Path.isEmpty())
        return PathOrFile;
    if (PathOrFile.isEmpty())
        return Path;
    qsizetype start = 0;
    while (start < PathOrFile.size() && PathOrFile.at(start) == separator)
        ++start;
    return AddSlashIfMissing(Path) + PathOrFile.mid(start);
}

void cSharedFileSubs::CleanString(QString &StringToClean) const
{
    static const QString unfit = QStringLiteral("\\/:*?<>|&,%");
    for (QChar &c : StringToClean) {
        if (unfit.contains(c))
            c = QLatin1Char(' ');
    }
    // Device names are tested before the blanks are trimmed, in upper case only.
    static const QStringList devices = {QStringLiteral("PRN"), QStringLiteral("CON"), QStringLiteral("NUL"),
                                        QStringLiteral("AUX")};
    if (devices.contains(StringToClean))
        StringToClean += QLatin1Char('1');
    StringToClean.replace(QLatin1Char('"'), QLatin1Char(' '));
    StringToClean = Vb::Trim(StringToClean);
}
