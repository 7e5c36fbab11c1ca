#pragma once

#include "platform/runtime/VbError.h"

#include <QString>

// Shows an error to the user in the error reporter, one fresh form a showing; the caller waits
// until the user leaves it.
class cSHAREDShowError
{
public:
    void ShowErr(const QString &ErrorMessage, const QString &HelpPage = {});
    // "Error <number> - <description> in <vSubname> of <vModule>".
    void ShowErrObj(const VbError &oErr, const QString &vSubname, const QString &vModule, const QString &HelpPage = {});

private:
    void show(const QString &routine, const QString &ErrorMessage, const QString &HelpPage);
};

cSHAREDShowError &gSHAREDShowError();
