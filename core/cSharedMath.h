#pragma once

#include "platform/runtime/Variant.h"

#include <QString>

#include <cstdint>

class cSharedDateSubs;

// Numeric routines over the runtime's variant values: a maximum and a minimum that pass over Null,
// the lower of two values that is not zero, two percentage forms, money text read as currency and
// a fixed-decimal format, the last two with the locale's decimal comma taken into account.
//
// Comparisons follow the runtime: one with Null in it is false, values of kinds that cannot be
// compared raise error 13. A NaN has no order: SetToMax, SetToMin and LowestNonZero give it back
// whichever side it is on (Null still passed over). Trapped errors are logged under the
// routine's name and "cMath".
class cSharedMath
{
public:
    // The locale facts say whether the locale writes decimals with a comma.
    explicit cSharedMath(cSharedDateSubs &localeFacts);
    cSharedMath();   // the shared locale facts

    // The larger value; Null passed over, two Nulls give 0, equal values the second.
    Variant SetToMax(const Variant &FirstValue, const Variant &SecondValue);
    // The lower value that is not zero; Empty when a Null took part. Errors reach the caller.
    Variant LowestNonZero(const Variant &One, const Variant &Two);
    // The smaller value; Null and a zero first value passed over, two Nulls give 0.
    Variant SetToMin(const Variant &FirstValue, const Variant &SecondValue);
    // FirstFig / SecondFig - 1 (0.5 for a rise of half); -1 when SecondFig is 0 or the quotient fails.
    float Percentage(const Variant &FirstFig, const Variant &SecondFig);
    // 100 x SecondFig / FirstFig; 0 when FirstFig is 0 or the quotient fails.
    float RealPercent(const Variant &FirstFig, const Variant &SecondFig);
    // The money text as currency, "," read as the decimal point where the locale writes decimals
    // with a comma; 0 beyond the currency range.
    Variant fCur(const QString &Value);
    // Value with Decimals (at most 4) digits after the locale's decimal separator; empty text,
    // logged as an overflow, for a NaN or an infinity.
    QString fFormat(const Variant &Value, int16_t Decimals);

private:
    cSharedDateSubs &m_localeFacts;
};

// The program-wide instance, created on first use and never destroyed.
cSharedMath &gSharedMath();
