#pragma once

#include "platform/runtime/VbDate.h"

#include <QString>

// One use of the date-entry dialog in a single call.
class cSharedGetDate
{
public:
    // The date the user accepted, or the zero date when the dialog was cancelled. A zero
    // DefaultDate offers today.
    VbDate GetDate(const QString &Title, VbDate DefaultDate);
};
