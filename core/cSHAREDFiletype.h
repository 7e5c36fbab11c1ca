#pragma once

#include "platform/runtime/VbDate.h"

#include <QString>

#include <cstdint>

// One file as the folder listings and FileObject give it. Folder fields end in "/" when not
// empty; the size is the file's whole 64-bit length.
class cSHAREDFiletype
{
public:
    QString strFilenameOnly;
    QString strPathOnly;
    QString strRelativePath;   // relative to the base of a recursive listing; empty otherwise
    VbDate dFileCreateDate;
    VbDate dFileModDate;
    int64_t lFileSize = 0;
    QString strContent;        // filled by ReadFileWithContent only

    QString PathPlusFile() const { return strPathOnly + strFilenameOnly; }
    QString RelativePathPlusFile() const { return strRelativePath + strFilenameOnly; }

    // The name, folder (split at the last "/"; "./" for a bare name), last-modified time (in both
    // dates) and size of the file. For a missing file error 53 is raised after the names and the
    // zero create date are set. strRelativePath and strContent stay as they were.
    void ReadFile(const QString &Filename);
    // ReadFile, then the whole file as text into strContent.
    void ReadFileWithContent(const QString &Filename);
};
