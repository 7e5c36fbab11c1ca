/*
 * The default control ends the Qt event loop with the exit code; instance and install hand through
 * to Seam<AppControl, QtAppControl>.
 */
#include "platform/seams/AppControl.h"

#include "platform/seams/Seam.h"

#include <QCoreApplication>

namespace {
class QtAppControl final : public AppControl
{
public:
    void endProgram(int exitCode) override { QCoreApplication::exit(exitCode); }
};

using AppControlSeam = Seam<AppControl, QtAppControl>;
}

AppControl &AppControl::instance()
{
    return AppControlSeam::instance();
}

void AppControl::install(AppControl *control)
{
    AppControlSeam::install(control);
}
