/*
 * Splits a download address into an encoded server URL, a remote folder and a file name. It skips
 * the scheme, cuts the user part off at the last "@" before the host's "/", and hands the rest to
 * the shared file helpers.
 */
#include "internet/FtpAddress.h"

#include "core/cSharedFileSubs.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

std::optional<FtpAddress> FtpAddress::parse(const QString &address)
{
    static const QRegularExpression slash(QStringLiteral("[/\\\\]"));
    qsizetype start = 0;
    if (address.left(4).toUpper() != QLatin1String("FTP.")) {
        const qsizetype first = address.indexOf(slash);
        start = first < 0 ? address.size() : first + 2;
    }
    const qsizetype at = address.left(address.indexOf(QLatin1Char('/'), start)).lastIndexOf(QLatin1Char('@'));
    const qsizetype hostStart = std::max(start, at + 1);
    const QString userPart = at < start ? QString() : address.mid(start, at - start);
    const qsizetype p = address.indexOf(slash, hostStart);
    // A host with no separator after it is either empty or names no file.
    if (p <= hostStart || userPart.contains(QLatin1Char('?')) || userPart.contains(QLatin1Char('#')))
        return std::nullopt;
    QUrl server;
    server.setScheme(QStringLiteral("ftp"));
    server.setAuthority(address.mid(hostStart, p - hostStart));
    // A port that is no number leaves no address: the user name set next would hide that.
    if (!server.isValid() || server.host().isEmpty())
        return std::nullopt;
    // The user name runs to the user part's first ":", the password after it.
    if (at >= start) {
        const qsizetype colon = userPart.indexOf(u':');
        server.setUserName(userPart.left(colon), QUrl::TolerantMode);
        if (colon >= 0)
            server.setPassword(userPart.mid(colon + 1), QUrl::TolerantMode);
    }
    // Backslashes in the path become slashes, so the file helpers can split it into folder and
    // name.
    const QString remotePath = address.mid(p).replace(QLatin1Char('\\'), QLatin1Char('/'));
    return FtpAddress{server.toString(QUrl::FullyEncoded), gSharedFileSubs().PathOnly(remotePath),
                      gSharedFileSubs().FileOnly(remotePath)};
}
