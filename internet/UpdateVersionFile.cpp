/*
 * Parses the server's version file and tells why a reply is none: whyNoReply returns the first
 * reason it finds, and isNoReply is true just when there is one.
 */
#include "internet/UpdateVersionFile.h"

#include <QRegularExpression>

namespace {
// A server may write its lines with CR LF, LF or CR.
QStringList linesOf(const QString &reply)
{
    // CR LF is tried first so it splits once, not into a line and an empty one.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    return reply.split(lineEnd);
}
}

UpdateVersionFile UpdateVersionFile::read(const QString &DataString)
{
    UpdateVersionFile file;
    const QStringList lines = linesOf(DataString);
    if (lines.size() < 2)
        return file;
    file.versionRead = UpdateVersion::read(lines.at(0).trimmed(), file.version);
    file.downloadUrl = lines.at(1).trimmed();
    // Version 1.0.4b turns "setup@@@.exe" into "setup104b.exe"; an unread first line leaves 0.0.0,
    // giving "000".
    file.downloadUrl.replace(QStringLiteral("@@@"), file.version.compact());
    if (lines.size() > 2) {
        static const QRegularExpression digestLine(QStringLiteral("^sha256=([0-9A-Fa-f]{64})$"));
        const QRegularExpressionMatch match = digestLine.match(lines.at(2).trimmed());
        if (match.hasMatch())
            file.sha256 = match.captured(1).toLower();
    }
    return file;
}

bool UpdateVersionFile::isNoReply(const QString &reply)
{
    return !whyNoReply(reply).isEmpty();
}

QString UpdateVersionFile::whyNoReply(const QString &reply)
{
    if (reply.trimmed().isEmpty())
        return QStringLiteral("the reply is empty");
    if (reply.contains(QStringLiteral("<html"), Qt::CaseInsensitive))
        return QStringLiteral("the reply is an HTML page");
    // split always yields one element at least, so the first line exists.
    if (!UpdateVersion::isVersionText(linesOf(reply).constFirst()))
        return QStringLiteral("the reply's first line is no version");
    return {};
}
