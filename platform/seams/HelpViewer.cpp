/*
 * Stands in for the help engine. Quit and SetWindowPosition succeed without touching anything.
 * Every other command checks the file and opens it through whichever Shell is installed. The
 * seam's default is this base class itself.
 */
#include "platform/seams/HelpViewer.h"

#include "platform/seams/Seam.h"
#include "platform/seams/Shell.h"

#include <QFileInfo>
#include <QUrl>

#include <cerrno>

namespace {
using HelpViewerSeam = Seam<HelpViewer, HelpViewer>;
}

int HelpViewer::call(const QString &helpFile, uint32_t command, uintptr_t)
{
    if (command == Command::Quit || command == Command::SetWindowPosition)
        return 0;
    const QFileInfo file(helpFile);
    if (helpFile.isEmpty() || !file.exists())
        return ENOENT;
    if (file.isDir())
        return EISDIR;
    // A relative help path is made absolute against the working folder; a shell that opens nothing
    // becomes ENOTSUP.
    return Shell::instance().open(QUrl::fromLocalFile(file.absoluteFilePath())) ? 0 : ENOTSUP;
}

HelpViewer &HelpViewer::instance()
{
    return HelpViewerSeam::instance();
}

void HelpViewer::install(HelpViewer *viewer)
{
    HelpViewerSeam::install(viewer);
}
