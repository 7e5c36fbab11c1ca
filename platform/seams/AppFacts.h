#pragma once

#include <QString>

// The application object's facts: program folder, executable name, title and version numbers.
// The program folder holds the read-only resources (Help/, Dict/, Languages/); tests point it
// at a fixture folder.
namespace AppFacts {
QString programFolder();     // without a trailing "/"
QString exeName();           // without a folder
QString title();
// Where a read-only resource folder ("Help", "Languages", "Dict") lies: in the program folder, else
// in the installed share folder; the program folder's when neither has it. No trailing "/".
QString resourceFolder(const QString &name);
int versionMajor();
int versionMinor();
int versionRevision();

void setProgramFolder(const QString &folder);
void setTitle(const QString &title);
}
