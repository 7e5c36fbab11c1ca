#pragma once

#include "platform/runtime/Collection.h"

#include <QString>

// One-call file and folder pickers. Each call runs a selector of its own, shown without an owner
// window so the program's other windows stay usable; a cancelled or failed dialog gives the
// picker's empty result (the given folder for GetPath) and never an error. Failures are logged
// under the member's name and the module tag "mSHAREDFileSelect".
class cSharedFileSelect
{
public:
    // A folder chosen by the user (without a trailing "/"), or PathString after a cancel.
    QString GetPath(const QString &PathString);
    // The full path of one file (a typed name need not exist), or "".
    QString GetFile(const QString &DefaultPath, const QString &FileMask = {});
    // The full path of a name typed or picked in an open dialog titled Prompt, or "".
    QString AskForFilename(const QString &Prompt, const QString &DefaultFile,
                           const QString &DefaultExtension = QStringLiteral("*.*"));
    // The full path to write to, or "". The pattern, upper-cased, is the dialog's filter; ".EXT"
    // of the pattern is appended when the name's own extension (ExtOnly) is not "ext" in any case.
    // An existing file of the returned name is replaced only once the user agreed.
    QString GetOutputFilename(const QString &Prompt, const QString &DefaultPath, const QString &DefaultFile,
                              const QString &Filepattern);
    // The full paths of the chosen files in the dialog's order; empty after a cancel.
    CollectionRef GetFiles(const QString &Directory, const QString &FileMask = {});
};

cSharedFileSelect &gSharedFileSelect();
