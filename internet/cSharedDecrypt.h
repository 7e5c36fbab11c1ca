#pragma once

#include <QString>

// Reads the stored proxy password back (see cSharedEncrypt). A value whose first code is 128 or
// less is a password typed into the settings file by hand and is taken as it stands.
class cSharedDecrypt
{
public:
    // The first character's code less StrideBase is Unobfusicate's stride.
    static constexpr int StrideBase = 64;

    // Never raises; errors are logged.
    QString Decrypt(const QString &StringToDecrypt);
    // Every stride-th character, the stride read from the first character. Error 5 for empty
    // text or a stride of 0, error 6 past position 32,767.
    QString Unobfusicate(const QString &MangledString);
};

cSharedDecrypt &gSharedDecrypt();
