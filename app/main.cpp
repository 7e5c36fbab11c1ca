#include <QApplication>
#include <QMainWindow>

#include "platform/AppFacts.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(AppFacts::title());
    QMainWindow window;
    window.setWindowTitle(AppFacts::title());
    window.resize(800, 600);
    window.show();
    return app.exec();
}
