/*
 * Hands out the program-wide AppControl: the installed one if set, else a Qt one made on first
 * need, which ends the running event loop with the exit code.
 */
#include "platform/AppControl.h"

#include <QCoreApplication>

namespace {
class QtAppControl final : public AppControl
{
public:
    void endProgram(int exitCode) override { QCoreApplication::exit(exitCode); }
};

AppControl *&installed()
{
    static AppControl *control = nullptr;
    return control;
}
}

AppControl &AppControl::instance()
{
    if (AppControl *control = installed())
        return *control;
    static QtAppControl *real = new QtAppControl;
    return *real;
}

void AppControl::install(AppControl *control)
{
    installed() = control;
}
