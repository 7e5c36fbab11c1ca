#pragma once

#include "internet/UpdateVersion.h"

#include <QString>

// The version file on the update server, its lines ended by CR LF, LF or CR:
//   1. the newest version, "1.0.4b";
//   2. the installer's address, in which every "@@@" stands for the compact version ("104b");
//   3. optionally "sha256=" and the installer's SHA-256 digest in 64 hexadecimal digits.
// Readers that know only the first two lines ignore the third, so the format stays as it was.
class UpdateVersionFile
{
public:
    UpdateVersion version;
    // Whether the first line was read as a version (three "." parts at least).
    bool versionRead = false;
    QString downloadUrl;
    // The installer's digest in lower-case hexadecimal, or empty when the file gives none.
    QString sha256;

    // Fewer than two lines: nothing read, everything empty.
    static UpdateVersionFile read(const QString &DataString);

    // A reply that tells nothing: empty, blanks only, an HTML page ("<html" in any case) or a
    // first line that is no version.
    static bool isNoReply(const QString &reply);
    // Which of those it is, for the log ("the reply is an HTML page"); empty for any other reply.
    static QString whyNoReply(const QString &reply);
};
