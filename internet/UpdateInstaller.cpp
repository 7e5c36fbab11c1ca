#include "internet/UpdateInstaller.h"

#include "core/cSharedFileSubs.h"
#include "core/cSharedLogging.h"
#include "platform/runtime/RegularFile.h"
#include "platform/seams/Shell.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>

namespace {
const QString moduleTag = QStringLiteral("fSharedUpdater");

bool digestMatches(const QString &path, const QString &sha256)
{
    return !sha256.isEmpty() && UpdateInstaller::sha256Of(path) == sha256.toLower();
}

// A FIFO, a device or a socket put in the download's place is no download, and is never opened:
// the open of a FIFO waits for a writer, and a device's bytes may never end.
bool otherThanAFile(const QString &path)
{
    struct stat entry;
    return ::stat(QFile::encodeName(path).constData(), &entry) == 0 && !S_ISREG(entry.st_mode);
}

UpdateInstaller::Verdict erased(const QString &path, UpdateInstaller::Verdict verdict)
{
    gSharedFileSubs().EraseFile(path);
    return verdict;
}
}

UpdateInstaller::Verdict UpdateInstaller::judge(const QString &path, bool transferOk, int32_t declaredSize,
                                               const QString &sha256)
{
    // A link planted at the installer's place would have its target judged, and started later.
    if (QFileInfo(path).isSymLink()) {
        QFile::remove(path);
        return Verdict::Failed;
    }
    if (!transferOk || otherThanAFile(path))
        return erased(path, Verdict::Failed);
    const qint64 size = QFileInfo(path).size();
    if (declaredSize > 0 && declaredSize != size)
        return erased(path, Verdict::Incomplete);
    if (size < MinimumSize) {
        QFile file(path);
        if (RegularFile::open(file, O_RDONLY) && file.readAll().toLower().contains("<html"))
            return erased(path, Verdict::NotFound);
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    if (size < MinimumSize)
        return Verdict::TooShort;
    return digestMatches(path, sha256) ? Verdict::Verified : Verdict::Unverified;
}

QString UpdateInstaller::sha256Of(const QString &path)
{
    QFile file(path);
    if (!RegularFile::open(file, O_RDONLY))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

bool UpdateInstaller::startVerified(const QString &path, const QString &sha256)
{
    // Through a link, the file checked and the file started could be two different files.
    if (QFileInfo(path).isSymLink() || !digestMatches(path, sha256)) {
        gSharedLogging().AddAction(QStringLiteral("The installer ") + path
                                       + QStringLiteral(" does not match its published digest; it was not started"),
                                   QStringLiteral("startVerified"), moduleTag);
        return false;
    }
    const QFileInfo file(path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return Shell::instance().start(file.absoluteFilePath(), {}, file.absolutePath());
}
