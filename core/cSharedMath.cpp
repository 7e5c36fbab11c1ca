#include "core/cSharedMath.h"

#include "core/cSharedDateSubs.h"
#include "platform/runtime/ErrorTrap.h"
#include "platform/runtime/VbConv.h"
#include "platform/runtime/VbError.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {
const QString moduleTag = QStringLiteral("cMath");
const Variant zero(int16_t(0));

// The runtime's "/" on two variants: Null in gives Null out, error 94 once it is stored; a zero
// divisor raises 11 and a quotient beyond the double range 6.
double quotient(const Variant &dividend, const Variant &divisor)
{
    if (dividend.isNull() || divisor.isNull())
        throw VbError(VbErr::InvalidUseOfNull);
    const double below = divisor.toDouble();
    const double above = dividend.toDouble();
    if (below == 0.0)
        throw VbError(VbErr::DivisionByZero);
    const double result = above / below;
    if (!std::isfinite(result))
        throw VbError(VbErr::Overflow);
    return result;
}

// Two Nulls give 0 and one Null the other value; nothing when neither is Null.
std::optional<Variant> passOverNull(const Variant &first, const Variant &second)
{
    if (first.isNull() && second.isNull())
        return zero;
    if (first.isNull())
        return second;
    if (second.isNull())
        return first;
    return std::nullopt;
}

// A NaN has no order: whichever side it is on, it is the answer of a comparing routine.
std::optional<Variant> notANumber(const Variant &first, const Variant &second)
{
    for (const Variant *value : {&first, &second}) {
        if (value->type() == Variant::Type::Double && std::isnan(value->toDouble()))
            return *value;
    }
    return std::nullopt;
}

// A double stored in a single: error 6 beyond its range.
float toSingle(double value)
{
    if (std::fabs(value) > double(std::numeric_limits<float>::max()))
        throw VbError(VbErr::Overflow);
    return float(value);
}
}

cSharedMath::cSharedMath(cSharedDateSubs &localeFacts) : m_localeFacts(localeFacts) {}

cSharedMath::cSharedMath() : cSharedMath(gSharedDateSubs()) {}

cSharedMath &gSharedMath()
{
    static auto *p = new cSharedMath;
    return *p;
}

Variant cSharedMath::SetToMax(const Variant &FirstValue, const Variant &SecondValue)
{
    if (const std::optional<Variant> passed = passOverNull(FirstValue, SecondValue))
        return *passed;
    if (const std::optional<Variant> nan = notANumber(FirstValue, SecondValue))
        return *nan;
    // A comparison that fails carries on into its first branch.
    bool firstIsLarger = true;
    ErrorTrap trap(QStringLiteral("SetToMax"), moduleTag);
    trap([&] { firstIsLarger = FirstValue > SecondValue; });
    return firstIsLarger ? FirstValue : SecondValue;
}

Variant cSharedMath::SetToMin(const Variant &FirstValue, const Variant &SecondValue)
{
    if (const std::optional<Variant> passed = passOverNull(FirstValue, SecondValue))
        return *passed;
    if (const std::optional<Variant> nan = notANumber(FirstValue, SecondValue))
        return *nan;
    // As in SetToMax, a comparison that fails carries on into its first branch.
    ErrorTrap trap(QStringLiteral("SetToMin"), moduleTag);
    bool firstIsZero = true;
    trap([&] { firstIsZero = FirstValue == zero; });
    if (firstIsZero)
        return SecondValue;
    bool firstIsSmaller = true;
    trap([&] { firstIsSmaller = FirstValue < SecondValue; });
    return firstIsSmaller ? FirstValue : SecondValue;
}

Variant cSharedMath::LowestNonZero(const Variant &One, const Variant &Two)
{
    if (const std::optional<Variant> nan = notANumber(One, Two))
        return *nan;
    // The rules are tried in order and the first that holds answers. Both sides of a rule's And
    // are worked out, as the runtime does, so a mismatch raises even where the first side is false.
    const auto holds = [](const auto &left, const auto &right) {
        const bool first = left();
        const bool second = right();
        return first && second;
    };
    if (holds([&] { return One != zero; }, [&] { return One < Two; }))
        return One;
    if (holds([&] { return Two != zero; }, [&] { return Two < One; }))
        return Two;
    if (holds([&] { return One != zero; }, [&] { return Two == zero; }))
        return One;
    if (holds([&] { return Two != zero; }, [&] { return One == zero; }))
        return Two;
    if (One == Two)
        return One;
    return {};
}

float cSharedMath::Percentage(const Variant &FirstFig, const Variant &SecondFig)
{
    float r = 0.0f;
    ErrorTrap trap(QStringLiteral("Percentage"), moduleTag);
    trap([&] {
        if (!(SecondFig == zero))
            r = toSingle(100.0 * quotient(FirstFig, SecondFig));
    });
    r = r - 100.0f;
    return r / 100.0f;
}

float cSharedMath::RealPercent(const Variant &FirstFig, const Variant &SecondFig)
{
    float result = 0.0f;
    ErrorTrap trap(QStringLiteral("RealPercent"), moduleTag);
    trap([&] {
        if (!(FirstFig == zero))
            result = toSingle(100.0 * quotient(SecondFig, FirstFig));
    });
    return result;
}

Variant cSharedMath::fCur(const QString &Value)
{
    Variant result = Variant::currency(0);
    ErrorTrap trap(QStringLiteral("fCur"), moduleTag);
    trap([&] {
        QString text = Value;
        if (m_localeFacts.CommaThousandSeparator())
            text.replace(QLatin1Char(','), QLatin1Char('.'));
        result = Variant::currency(Variant(Vb::Val(text)).toCurrency());
    });
    return result;
}

QString cSharedMath::fFormat(const Variant &Value, int16_t Decimals)
{
    const int16_t places = std::min<int16_t>(Decimals, 4);
    QString picture;
    QString result;
    ErrorTrap trap(QStringLiteral("fFormat"), moduleTag);
    // A negative count of zeros fails and leaves the picture empty: the general form follows.
    trap([&] {
        if (places < 0)
            throw VbError(VbErr::InvalidProcedureCall);
        picture = QStringLiteral("0.") + QString(places, QLatin1Char('0'));
    });
    trap([&] {
        if (Value.isNull())
            throw VbError(VbErr::InvalidUseOfNull);
        result = Vb::Format(Value, picture);
    });
    if (m_localeFacts.CommaThousandSeparator())
        result.replace(QLatin1Char('.'), QLatin1Char(','));
    return result;
}
