#pragma once

#include <QString>

// The user's documents, local application-data and desktop folders and the system temporary
// folder, each ending in "/", or empty text when the system knows no such folder.
class cSharedGetSpecialFolder
{
public:
    QString LocalAppsFolder() const;
    QString MyDocsFolder() const;
    QString SystemTempFolder() const;
    QString DesktopFolder() const;
};

// The program-wide instance, created on first use and never destroyed.
cSharedGetSpecialFolder &gSharedGetSpecialFolder();
