#include "editor/CommandLine.h"
#include "editor/frmMain.h"
#include "platform/seams/AppFacts.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // Everything after the program's name is the document's path, taken as bytes before Qt
    // sees it: Qt would read a document named "-reverse" as an option of its own, and would
    // decode a name that is not valid in the file-name encoding into another name.
    const CommandLine commandLine = CommandLine::fromArguments(argc, argv);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName(AppFacts::title());
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                            .arg(AppFacts::versionMajor())
                                            .arg(AppFacts::versionMinor())
                                            .arg(AppFacts::versionRevision()));

    frmMain window;
    window.Load(commandLine);
    window.show();
    return app.exec();
}
