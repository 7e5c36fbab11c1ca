/*
 * Converts between twips and pixels with the logical DPI of the given paint device, else of the
 * primary screen, else 96 when there is no screen.
 */
#include "platform/forms/Twips.h"

#include <QGuiApplication>
#include <QPaintDevice>
#include <QScreen>

#include <cmath>

namespace {
double dpiX(const QPaintDevice *device)
{
    if (device)
        return device->logicalDpiX();
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}

double dpiY(const QPaintDevice *device)
{
    if (device)
        return device->logicalDpiY();
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}
}

namespace Twips {
int toPixelsX(double twips, const QPaintDevice *device)
{
    // nearbyint rounds halves to even under the default rounding mode. At 96 DPI, 7.5 twips is 0.5
    // pixel and gives 0, while 22.5 twips is 1.5 and gives 2.
    return int(std::nearbyint(twips * dpiX(device) / perInch));
}

int toPixelsY(double twips, const QPaintDevice *device)
{
    return int(std::nearbyint(twips * dpiY(device) / perInch));
}

double pixelsPerTwipX(const QPaintDevice *device)
{
    return dpiX(device) / perInch;
}

double pixelsPerTwipY(const QPaintDevice *device)
{
    return dpiY(device) / perInch;
}

double fromPixelsX(int pixels, const QPaintDevice *device)
{
    // Left unrounded, so 1 pixel at 96 DPI comes back as exactly 15.0 twips.
    return pixels * perInch / dpiX(device);
}

double fromPixelsY(int pixels, const QPaintDevice *device)
{
    return pixels * perInch / dpiY(device);
}
}
