#include "editor/frmMain.h"
#include "platform/seams/AppFacts.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(AppFacts::title());
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                            .arg(AppFacts::versionMajor())
                                            .arg(AppFacts::versionMinor())
                                            .arg(AppFacts::versionRevision()));

    // The document path is the whole text after the program's name; a path with blanks may come
    // quoted (one argument) or bare (split into several, joined again here).
    const QString commandLine = QCoreApplication::arguments().mid(1).join(QLatin1Char(' '));

    frmMain window;
    window.Load(commandLine);
    window.show();
    return app.exec();
}
