#pragma once

#include "core/cSHAREDSettings.h"
#include "platform/runtime/Variant.h"

#include <QString>

// The stored form of the proxy password: its special characters as HTML entities, then every
// character code (Windows-1252) raised by ScrambleOffset. No key: it keeps the password out of
// plain sight in the settings file, nothing more.
class cSharedEncrypt
{
public:
    // Lifts every printable code (32 to 126) above 128 and keeps it within a byte; a settings
    // file written with one offset cannot be read with another.
    static constexpr int ScrambleOffset = cSHAREDSettings::StoredPasswordOffset;

    // The stored form. "&" is written "&amp;" first, so entity text typed into a password reads
    // back as typed. A password that has no stored form (a code that would pass 255, more than
    // 32,767 characters) raises the error after logging it.
    QString Encrypt(QString StringToEnCrypt);
    // Does nothing; an empty variant.
    Variant Obfusicate(const QString &StringtoMangle);
};

cSharedEncrypt &gSharedEncrypt();
