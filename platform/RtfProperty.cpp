/*
 * Converts twips (1440 per inch) to pixels and back at the primary screen's logical DPI, or at 96
 * when there is no GUI application or screen. At 96 DPI, 15 pixels is 225 twips.
 */
#include "RtfProperty.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace {
double logicalDpi()
{
    const QScreen *screen = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    return screen ? screen->logicalDotsPerInch() : 96.0;
}
}

double RtfProperty::twipsToPixels(int twips)
{
    return twips * logicalDpi() / 1440.0;
}

int RtfProperty::pixelsToTwips(double pixels)
{
    return int(std::nearbyint(pixels * 1440.0 / logicalDpi()));
}
