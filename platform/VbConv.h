#pragma once

#include "platform/Variant.h"

#include <QString>

#include <cstdint>
#include <optional>

// The runtime's number conversions and formatting.
namespace Vb {
// Val: blanks, tabs and line feeds are skipped anywhere; reading stops at the first character that
// cannot continue the number; "." is the decimal point whatever the locale; an exponent (E or D)
// and the &H / &O prefixes are read. Val("1 500") is 1500, Val("1,500") is 1.
double Val(const QString &text);
// CInt / CLng: halves to even; out of range raises error 6; text reads by the system locale.
int16_t CInt(const Variant &value);
int32_t CLng(const Variant &value);
double CDbl(const Variant &value);
// CCur: the value in ten-thousandths, halves to even; out of range raises error 6.
int64_t CCur(const Variant &value);
// A text read as a number the way the system locale writes one: blanks around it, a sign, the
// locale's group separators in the whole part, its decimal separator, an exponent (E or D) and
// the &H / &O prefixes. Nothing when the text is no number; error 6 beyond the double range.
std::optional<double> readNumber(const QString &text);
// Str: the decimal text with a leading blank when not negative ("." as decimal point).
QString Str(double value);
// How Print # writes a number: Str's text with the system locale's decimal separator, followed
// by one blank (" 500 ", "-2 ", " ,5 " in de_DE).
QString printNumber(double value);
// The runtime's text of a double (up to 15 significant digits, no exponent below 1E15).
QString numberText(double value, QChar decimalPoint = QLatin1Char('.'));
// Format with the pictures the system uses: date pictures (d dd ddd dddd m mm mmm mmmm yy yyyy
// h hh n nn s ss, "mm" after an hour field is minutes, "/" and ":" the locale's separators) and
// number pictures (0 # . , % and literal text).
QString Format(const Variant &value, const QString &picture);
// Rounds halves to even, as the runtime does.
double roundHalfEven(double value);
}
