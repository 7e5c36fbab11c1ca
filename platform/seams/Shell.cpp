/*
 * Implements the desktop shell over a launcher program, with Qt's desktop services as the
 * fallback, and starts programs detached. The seam hands out a DesktopShell with the default
 * launcher unless another shell is installed.
 */
#include "platform/seams/Shell.h"

#include "platform/seams/Seam.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace {
using ShellSeam = Seam<Shell, DesktopShell>;
}

DesktopShell::DesktopShell(const QString &launcher, int answerMilliseconds)
    : m_launcher(launcher)
    , m_answerMilliseconds(answerMilliseconds)
{
}

bool DesktopShell::open(const QUrl &target)
{
    // A launcher containing a slash is used as a path; a bare name is looked up on PATH, and an
    // empty result falls back to Qt.
    const QString launcher = m_launcher.contains(QLatin1Char('/')) ? m_launcher
                                                                    : QStandardPaths::findExecutable(m_launcher);
    if (launcher.isEmpty())
        return QDesktopServices::openUrl(target);
    auto *process = new QProcess;
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(launcher, {target.isLocalFile() ? target.toLocalFile() : QString::fromUtf8(target.toEncoded())});
    // A launcher that cannot start counts as not opened.
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    // Inside the wait, the exit status decides; a nonzero code means the launcher found no
    // program.
    if (process->waitForFinished(m_answerMilliseconds)) {
        const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
        delete process;
        return opened;
    }
    // Kept until it ends by itself: ending it would close the program it opened.
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    return true;
}

bool DesktopShell::start(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
    return QProcess::startDetached(program, arguments, workingFolder);
}

Shell &Shell::instance()
{
    return ShellSeam::instance();
}

void Shell::install(Shell *shell)
{
    ShellSeam::install(shell);
}
