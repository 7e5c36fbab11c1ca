#pragma once

#include "internet/UpdateVersionFile.h"

#include <QString>
#include <QStringList>

#include <optional>

// What one update check concluded from the server's reply, and what the checker shows and logs
// for it. The checker window only carries it out.
class UpdateCheck
{
public:
    // A version file is a few lines: a longer reply is no version file.
    static constexpr qsizetype MaximumReply = 64 * 1024;
    // The details file is release notes, a few pages: a far longer text is not shown. The bound
    // also keeps the box's layout short, which grows faster than the text for a long line.
    static constexpr qsizetype MaximumDetails = 64 * 1024;

    enum class Outcome {
        NoReply,    // empty, blanks only, an HTML page or no version on the first line
        Unreadable, // no installer's address on the second line, or a reply over MaximumReply
        UpToDate,
        Newer,
    };

    Outcome outcome = Outcome::NoReply;
    UpdateVersionFile file;
    // The offered version as shown, its letter upper-cased.
    QString offered;
    // The result line and whether it reads as good news (green) or not (red).
    QString resultText;
    bool resultIsGood = false;
    // The status line shown when the check ends; empty for a newer version.
    QString statusText;
    // Action lines for the log.
    QStringList actionLines;
    // Why a reply that came is no version file, for the log; empty for a version file and for a
    // reply over MaximumReply (its transfer said so).
    QString reason;

    // reply: the server's text, or nothing when it was longer than MaximumReply.
    // internetMissing: the transfer control is missing, which explains a missing reply.
    static UpdateCheck judge(const std::optional<QString> &reply, const UpdateVersion &running, bool internetMissing);

    // The publisher's site named in the failure texts: the host that serves the version file.
    static QString webSiteHost();
};

// Which of the checker's buttons can be pressed. A check in progress holds Check Again and Show
// Version Details back; the download buttons need an installer's address from a check.
struct UpdaterButtons {
    bool checkAgain = false;
    bool showDetail = false;
    bool download = false;
    bool downloadInstall = false;

    static UpdaterButtons forState(bool checking, const QString &installerAddress);
    friend bool operator==(const UpdaterButtons &, const UpdaterButtons &) = default;
};
