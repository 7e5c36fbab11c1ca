/*
 * Turns the update server's reply into one check's conclusion, the outcome and the texts the
 * checker shows and logs, and decides which checker buttons can be pressed. judge tests, in order,
 * a reply that tells nothing, one without an installer's address, then the offered version against
 * the running one, and returns at the first that applies.
 */
#include "internet/UpdateCheck.h"

#include "BuildConfig.h"
#include "dialogs/cSharedLang.h"

#include <QUrl>

namespace {
QString translated(const QString &text)
{
    return gSharedLang().GetTranslation(text);
}
}

QString UpdateCheck::webSiteHost()
{
    return QUrl(QString::fromUtf8(BuildConfig::updateHost)).host();
}

UpdateCheck UpdateCheck::judge(const std::optional<QString> &reply, const UpdateVersion &running, bool internetMissing)
{
    UpdateCheck check;
    // A reply that came but tells nothing; a missing reply (over MaximumReply) skips this and, its
    // file left empty, ends as Unreadable with no reason.
    if (reply && UpdateVersionFile::isNoReply(*reply)) {
        const QString host = webSiteHost();
        check.outcome = Outcome::NoReply;
        check.reason = UpdateVersionFile::whyNoReply(*reply);
        check.actionLines << QStringLiteral("Could not retrieve information from the update server.");
        if (internetMissing) {
            check.actionLines << QStringLiteral("MSINET control is missing or outdated");
            check.statusText = QStringLiteral("The internet control (MSINET.OCX) is missing or outdated. Visit the Runtimes page on ")
                               + host + QStringLiteral(" to download an updated version.");
        } else {
            check.actionLines << QStringLiteral("Please visit ") + host + QStringLiteral(" to see if an update is available.");
            check.statusText = translated(QStringLiteral("Update check failed. Visit ") + host
                                          + QStringLiteral(" to update this program manually."));
        }
        check.resultText = translated(QStringLiteral("Could not retrieve update status"));
        return check;
    }
    if (reply)
        check.file = UpdateVersionFile::read(*reply);
    // Also reached by a reply of fewer than two lines, which read leaves with an empty address.
    if (check.file.downloadUrl.isEmpty()) {
        check.outcome = Outcome::Unreadable;
        if (reply)
            check.reason = QStringLiteral("the reply's second line names no installer");
        check.resultText = QStringLiteral("Could not read update status from file");
        check.statusText = QStringLiteral("Update check failed, could not read download filename");
        return check;
    }
    // The letter is upper-cased for display: "1.0.4b" shows as "1.0.4B".
    check.offered = check.file.version.text().toUpper();
    if (check.file.version.isNewerThan(running)) {
        check.outcome = Outcome::Newer;
        check.resultText = QStringLiteral("Version ") + check.offered + QStringLiteral(" is available!");
        check.resultIsGood = true;
    } else {
        // Equal versions and an older one on the server both count as up to date.
        check.outcome = Outcome::UpToDate;
        check.resultText = translated(QStringLiteral("You're up to date!"));
        check.statusText = translated(QStringLiteral("Latest available version is")) + u' ' + check.offered;
    }
    return check;
}

UpdaterButtons UpdaterButtons::forState(bool checking, const QString &installerAddress)
{
    const bool canDownload = !installerAddress.isEmpty();
    // checking true with an address gives {false, false, true, true}: the download buttons follow
    // the address alone, even during a check.
    return {!checking, !checking, canDownload, canDownload};
}
