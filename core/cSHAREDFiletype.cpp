/*
 * Fills a file record from its path: names split at the last "/", the file utilities' date in both
 * date fields, the size from stat, and optionally the whole text.
 */
#include "core/cSHAREDFiletype.h"

#include "core/FileNameParts.h"
#include "core/cSharedFileSubs.h"

#include "platform/runtime/VbError.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>

void cSHAREDFiletype::ReadFile(const QString &Filename)
{
    cSharedFileSubs &files = gSharedFileSubs();
    strFilenameOnly = FileNameParts::nameOf(Filename);
    strPathOnly = FileNameParts::folderOrCurrent(Filename);
    dFileCreateDate = files.FileDate(Filename);
    dFileModDate = dFileCreateDate;
    // The runtime's file length: a missing file is an error for the caller.
    struct stat info {};
    if (Filename.isEmpty() || ::stat(QFile::encodeName(Filename).constData(), &info) != 0)
        throw VbError::fromErrno(Filename.isEmpty() ? ENOENT : errno);
    // A folder or other non-regular file gets size 0 rather than its stat size.
    lFileSize = S_ISREG(info.st_mode) ? int64_t(info.st_size) : 0;
}

void cSHAREDFiletype::ReadFileWithContent(const QString &Filename)
{
    ReadFile(Filename);
    gSharedFileSubs().ReadTextFile(Filename, strContent);
}
