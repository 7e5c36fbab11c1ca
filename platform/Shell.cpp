/*
 * Hands out the program-wide Shell: the installed one if set, else a desktop one made on first
 * need. It opens URLs through the desktop's handlers and starts programs detached in the given
 * folder, returning whether each call succeeded.
 */
#include "platform/Shell.h"

#include <QDesktopServices>
#include <QProcess>

namespace {
class DesktopShell final : public Shell
{
public:
    bool open(const QUrl &target) override { return QDesktopServices::openUrl(target); }
    bool start(const QString &program, const QStringList &arguments, const QString &workingFolder) override
    {
        return QProcess::startDetached(program, arguments, workingFolder);
    }
};

Shell *&installed()
{
    static Shell *shell = nullptr;
    return shell;
}
}

Shell &Shell::instance()
{
    if (Shell *shell = installed())
        return *shell;
    static DesktopShell *desktop = new DesktopShell;
    return *desktop;
}

void Shell::install(Shell *shell)
{
    installed() = shell;
}
