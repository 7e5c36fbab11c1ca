#include "internet/UpdateVersionFile.h"

#include <QRegularExpression>

namespace {
QString withoutCr(QString line)
{
    return line.remove(u'\r');
}
}

UpdateVersionFile UpdateVersionFile::read(const QString &DataString)
{
    UpdateVersionFile file;
    const QStringList lines = DataString.split(u'\n');
    if (lines.size() < 2)
        return file;
    file.versionRead = UpdateVersion::read(withoutCr(lines.at(0)).trimmed(), file.version);
    file.downloadUrl = withoutCr(lines.at(1)).trimmed();
    file.downloadUrl.replace(QStringLiteral("@@@"), file.version.compact());
    if (lines.size() > 2) {
        static const QRegularExpression digestLine(QStringLiteral("^sha256=([0-9A-Fa-f]{64})$"));
        const QRegularExpressionMatch match = digestLine.match(withoutCr(lines.at(2)).trimmed());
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
    if (!UpdateVersion::isVersionText(reply.section(u'\n', 0, 0)))
        return QStringLiteral("the reply's first line is no version");
    return {};
}
