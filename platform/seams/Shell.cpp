#include "platform/seams/Shell.h"

#include "platform/seams/Seam.h"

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

using ShellSeam = Seam<Shell, DesktopShell>;
}

Shell &Shell::instance()
{
    return ShellSeam::instance();
}

void Shell::install(Shell *shell)
{
    ShellSeam::install(shell);
}
