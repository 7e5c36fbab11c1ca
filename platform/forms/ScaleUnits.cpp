/*
 * Keeps a widget's scale mode as a dynamic property, twips when unset. Converts lengths by way of
 * inches, with the widget's logical DPI standing for pixels.
 */
#include "platform/forms/ScaleUnits.h"

#include <QVariant>
#include <QWidget>

namespace {
const char scaleModeProperty[] = "zarnoteScaleMode";

double unitsPerInch(ScaleUnits::Mode mode, int logicalDpi)
{
    switch (mode) {
    case ScaleUnits::Twips: return 1440.0;
    case ScaleUnits::Points: return 72.0;
    case ScaleUnits::Pixels: return logicalDpi;
    }
    // A value outside the enum reaches here and counts as twips.
    return 1440.0;
}

double convert(double value, ScaleUnits::Mode from, ScaleUnits::Mode to, int logicalDpi)
{
    if (from == to)
        return value;
    // E.g. 1440 twips to pixels at 96 DPI: 1440 * 96 / 1440 = 96.
    return value * unitsPerInch(to, logicalDpi) / unitsPerInch(from, logicalDpi);
}
}

ScaleUnits::Mode ScaleUnits::scaleMode(const QWidget *widget)
{
    const QVariant mode = widget->property(scaleModeProperty);
    // Stored as an int and cast back without a range check.
    return mode.isValid() ? Mode(mode.toInt()) : Twips;
}

void ScaleUnits::setScaleMode(QWidget *widget, Mode mode)
{
    widget->setProperty(scaleModeProperty, int(mode));
}

double ScaleUnits::scaleX(const QWidget *widget, double value, Mode from, Mode to)
{
    return convert(value, from, to, widget->logicalDpiX());
}

double ScaleUnits::scaleY(const QWidget *widget, double value, Mode from, Mode to)
{
    return convert(value, from, to, widget->logicalDpiY());
}
