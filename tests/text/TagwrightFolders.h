#pragma once

#include "text/TagwrightLibrary.h"

#include <QTemporaryDir>

// The test program runs from the build's tests folder, not beside the library: the tests load
// the library that the build put beside the program.
inline QString builtLibraryFolder()
{
    return QStringLiteral(ZARNOTE_BUILD_DIR "/app");
}

// For its lifetime the library is looked for in an empty folder only, so every call fails.
class MissingLibrary
{
public:
    MissingLibrary() { TagwrightLibrary::instance().setFolders({m_empty.path()}); }
    ~MissingLibrary() { TagwrightLibrary::instance().setFolders({builtLibraryFolder()}); }
    MissingLibrary(const MissingLibrary &) = delete;
    MissingLibrary &operator=(const MissingLibrary &) = delete;

private:
    QTemporaryDir m_empty;
};
