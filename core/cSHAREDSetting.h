#pragma once

#include "platform/runtime/Variant.h"

#include <QString>

// One setting of the settings store: its name, in the form in which it was first stored, and
// its value.
class cSHAREDSetting
{
public:
    QString KeyName;
    Variant KeyValue;
};
