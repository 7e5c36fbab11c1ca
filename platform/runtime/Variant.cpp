#include "platform/runtime/Variant.h"

#include "platform/runtime/SystemLocale.h"
#include "platform/runtime/VbConv.h"
#include "platform/runtime/VbError.h"

#include <cmath>
#include <limits>

namespace {
[[noreturn]] void raise(int number)
{
    throw VbError(number);
}

// A number in range of T after rounding halves to even, else error 6.
template <class T>
T roundedInto(double value)
{
    const double rounded = Vb::roundHalfEven(value);
    // Written as a negated range test so that NaN also fails and overflows. Example for int16_t:
    // 32767.5 rounds to 32768 and overflows, while 2.5 rounds to 2.
    if (!(rounded >= double(std::numeric_limits<T>::min()) && rounded <= double(std::numeric_limits<T>::max())))
        raise(VbErr::Overflow);
    return T(rounded);
}

QString currencyText(int64_t tenThousandths)
{
    const bool negative = tenThousandths < 0;
    // Negated in unsigned arithmetic so that even the most negative value has a magnitude.
    // Example: 12345 splits into "1" and "2345" and shows as 1.2345 with the locale's point. 15000
    // shows as 1.5, and 10000 as 1 with no point.
    const uint64_t magnitude = negative ? 0 - uint64_t(tenThousandths) : uint64_t(tenThousandths);
    QString text = QString::number(magnitude / 10000);
    QString fraction = QStringLiteral("%1").arg(uint(magnitude % 10000), 4, 10, QLatin1Char('0'));
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (!fraction.isEmpty())
        text += SystemLocale::decimalPoint() + fraction;
    return negative ? QLatin1Char('-') + text : text;
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QString withoutBlanksAround(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isBlank(text.at(first)))
        ++first;
    while (last > first && isBlank(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
}
}

Variant::Variant(int16_t value) : m_type(Type::Integer), m_long(value) {}
Variant::Variant(int32_t value) : m_type(Type::Long), m_long(value) {}
Variant::Variant(double value) : m_type(Type::Double), m_double(value) {}
Variant::Variant(bool value) : m_type(Type::Boolean), m_long(value ? -1 : 0) {}
Variant::Variant(VbDate value) : m_type(Type::Date), m_double(value.serial()) {}
Variant::Variant(const QString &value) : m_type(Type::String), m_string(value) {}
Variant::Variant(const char *utf8) : m_type(Type::String), m_string(QString::fromUtf8(utf8)) {}

Variant Variant::null()
{
    Variant v;
    v.m_type = Type::Null;
    return v;
}

Variant Variant::currency(int64_t tenThousandths)
{
    Variant v;
    v.m_type = Type::Currency;
    v.m_currency = tenThousandths;
    return v;
}

bool Variant::isNumeric() const
{
    switch (m_type) {
    case Type::Integer:
    case Type::Long:
    case Type::Double:
    case Type::Currency:
    case Type::Date:
    case Type::Boolean:
        return true;
    default:
        return false;
    }
}

QString Variant::toString() const
{
    switch (m_type) {
    case Type::Empty:
        return {};
    // raise never returns, so no case falls into the next.
    case Type::Null:
        raise(VbErr::InvalidUseOfNull);
    case Type::Integer:
    case Type::Long:
        return QString::number(m_long);
    case Type::Double:
        return Vb::numberText(m_double, SystemLocale::decimalPoint());
    case Type::Currency:
        return currencyText(m_currency);
    case Type::Date: {
        const VbDate date(m_double);
        const QLocale locale = SystemLocale::current();
        QString text = locale.toString(date.date(), SystemLocale::shortDateFormat());
        if (date.hasTime())
            text += QLatin1Char(' ') + locale.toString(date.time(), SystemLocale::timeFormat());
        return text;
    }
    case Type::Boolean:
        return m_long ? QStringLiteral("True") : QStringLiteral("False");
    case Type::String:
        return m_string;
    case Type::Object:
        break;
    }
    raise(VbErr::TypeMismatch);
}

double Variant::toDouble() const
{
    switch (m_type) {
    case Type::Empty:
        return 0.0;
    case Type::Null:
        raise(VbErr::InvalidUseOfNull);
    case Type::Integer:
    case Type::Long:
    case Type::Boolean:
        return m_long;
    case Type::Double:
    case Type::Date:
        return m_double;
    case Type::Currency:
        return double(m_currency) / 10000.0;
    case Type::String:
        // Text is read by readNumber in the system locale. Text that does not read as a number
        // falls through to error 13 below.
        if (const std::optional<double> number = Vb::readNumber(m_string))
            return *number;
        break;
    case Type::Object:
        break;
    }
    raise(VbErr::TypeMismatch);
}

int16_t Variant::toInteger() const
{
    if (m_type == Type::Integer || m_type == Type::Boolean)
        return int16_t(m_long);
    return roundedInto<int16_t>(toDouble());
}

int32_t Variant::toLong() const
{
    if (m_type == Type::Integer || m_type == Type::Long || m_type == Type::Boolean)
        return m_long;
    return roundedInto<int32_t>(toDouble());
}

int64_t Variant::toCurrency() const
{
    if (m_type == Type::Currency)
        return m_currency;
    // The currency range, about 9.22E14 either way.
    const double scaled = Vb::roundHalfEven(toDouble() * 10000.0);
    // The limit is 2 to the 63rd as a double. The strict test keeps the conversion below in range
    // and also rejects NaN. Example: 1.23456 scales to 12345.6 and rounds to 12346.
    if (!(std::fabs(scaled) < 9.2233720368547758e18))
        raise(VbErr::Overflow);
    return int64_t(scaled);
}

bool Variant::toBool() const
{
    if (m_type == Type::String) {
        // Only spaces and tabs around the text are ignored, and letter case does not matter. Any
        // other text must read as a number, else error 13, and its value decides.
        const QString text = withoutBlanksAround(m_string);
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
    }
    // The exact integer is tested, with no scaling through a double.
    if (m_type == Type::Currency)
        return m_currency != 0;
    return toDouble() != 0.0;
}

VbDate Variant::toDate() const
{
    switch (m_type) {
    case Type::Empty:
        return VbDate();
    case Type::Null:
        raise(VbErr::InvalidUseOfNull);
    case Type::String:
        if (const std::optional<VbDate> date = VbDate::fromText(m_string))
            return *date;
        raise(VbErr::TypeMismatch);
    case Type::Object:
        raise(VbErr::TypeMismatch);
    default:
        // Numbers, booleans and currency become the date whose serial is their value as a double.
        return VbDate(toDouble());
    }
}

int Variant::compare(const Variant &a, const Variant &b)
{
    if (a.isNull() || b.isNull())
        raise(VbErr::InvalidUseOfNull);
    if (a.isObject() || b.isObject())
        raise(VbErr::TypeMismatch);
    // Empty takes the side of text only against text, so Empty against "" is equal. Two Empty
    // values, or Empty against a number, compare as 0.
    const bool aText = a.isString() || (a.isEmpty() && b.isString());
    const bool bText = b.isString() || (b.isEmpty() && a.isString());
    if (aText && bText) {
        const int order = a.toString().compare(b.toString(), Qt::CaseSensitive);
        return (order > 0) - (order < 0);
    }
    // Two currencies compare as exact integers, since doubles lose digits above 2^53.
    if (a.m_type == Type::Currency && b.m_type == Type::Currency)
        return (a.m_currency > b.m_currency) - (a.m_currency < b.m_currency);
    // Numbers by value; a text against a number must read as one (toDouble raises 13).
    const double x = a.toDouble();
    const double y = b.toDouble();
    // Each result is reduced to -1, 0 or 1.
    return (x > y) - (x < y);
}
