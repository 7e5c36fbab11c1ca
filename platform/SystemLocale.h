#pragma once

#include <QLocale>

// The locale that the runtime's conversions of numbers and dates to and from text follow
// (the "system locale"). Tests set it to en_US, de_DE or fr_FR.
namespace SystemLocale {
QLocale current();
void set(const QLocale &locale);
}
