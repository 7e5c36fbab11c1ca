#pragma once

#include <QLocale>
#include <QString>

// The locale that the runtime's conversions of numbers and dates to and from text follow
// (the "system locale"). Tests set it to en_US, de_DE or fr_FR.
namespace SystemLocale {
QLocale current();
void set(const QLocale &locale);

QChar decimalPoint();
QChar groupSeparator();
// The short date as the desktop writes it: the locale's short date with a four-digit year
// ("M/d/yyyy", "dd.MM.yyyy").
QString shortDateFormat();
// The time of day with seconds ("h:mm:ss AP", "HH:mm:ss").
QString timeFormat();
// The separators of those two forms ("/" and ":" in en_US, "." and ":" in de_DE).
QString dateSeparator();
QString timeSeparator();
}
