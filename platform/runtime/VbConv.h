#pragma once

#include "platform/runtime/Variant.h"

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
// Str: the decimal text with "." as decimal point, no zero before it between -1 and 1, and a
// leading blank when not negative: Str(500) is " 500", Str(0.5) is " .5".
QString Str(double value);
// How Print # writes a number: Str's text with the system locale's decimal separator, followed
// by one blank (" 500 ", "-2 ", " ,5 " in de_DE).
QString printNumber(double value);
// The runtime's text of a double (CStr): up to 15 significant digits; the exponent form
// ("1E+15", "3.33333333333333E-04") from 1E15 up and where a small number needs more than 15
// decimals.
QString numberText(double value, QChar decimalPoint = QLatin1Char('.'));
// Format with the pictures the system uses: date pictures (d dd ddd dddd m mm mmm mmmm yy yyyy
// h hh n nn s ss, "mm" after an hour field is minutes, "/" and ":" the locale's separators) and
// number pictures (0 # . , % and literal text, quoted or after a backslash). Rounds halves to even. A
// text reads as a number or date by the system locale and comes back unchanged when it reads as
// none; Null gives empty text, an empty picture the general text of the value. A date outside
// the runtime's range (years 100 to 9999, after rounding to the millisecond) raises error 6, and
// so does a number that is NaN or infinite.
QString Format(const Variant &value, const QString &picture);
// Rounds halves to even, as the runtime does.
double roundHalfEven(double value);

// Trim: blanks (code 32) off both ends; tabs and line ends stay. RTrim: off the end only.
QString Trim(const QString &text);
QString RTrim(const QString &text);
}
