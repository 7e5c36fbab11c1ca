/*
 * Answers the four special-folder questions from QStandardPaths' writable locations, each passed
 * through one helper that adds a closing "/". The shared instance is created once, on first call.
 */
#include "core/cSharedGetSpecialFolder.h"

#include <QStandardPaths>

namespace {
QString folderOf(QStandardPaths::StandardLocation location)
{
    QString folder = QStandardPaths::writableLocation(location);
    // An empty answer stays empty rather than becoming a lone "/", so callers can tell that the
    // system knows no such folder.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}
}

// The shared data folder of the user's programs, not one of this program's own.
QString cSharedGetSpecialFolder::LocalAppsFolder() const
{
    return folderOf(QStandardPaths::GenericDataLocation);
}

QString cSharedGetSpecialFolder::MyDocsFolder() const
{
    return folderOf(QStandardPaths::DocumentsLocation);
}

QString cSharedGetSpecialFolder::SystemTempFolder() const
{
    return folderOf(QStandardPaths::TempLocation);
}

QString cSharedGetSpecialFolder::DesktopFolder() const
{
    return folderOf(QStandardPaths::DesktopLocation);
}

cSharedGetSpecialFolder &gSharedGetSpecialFolder()
{
    static auto *p = new cSharedGetSpecialFolder;
    return *p;
}
