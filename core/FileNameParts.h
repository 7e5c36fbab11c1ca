#pragma once

#include <QString>

// The folder and the name of a real file's path. "\" is an ordinary character of a Linux name, so
// these split at "/" alone, where the path-string routines take "\" for a separator as well.
namespace FileNameParts {
// The folder with its final "/"; empty when the path has none.
inline QString folderOf(const QString &path)
{
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// As folderOf, but "./" for a bare name, as the file records have it.
inline QString folderOrCurrent(const QString &path)
{
    const QString folder = folderOf(path);
    return folder.isEmpty() ? QStringLiteral("./") : folder;
}

inline QString nameOf(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}
}
