#pragma once

#include "platform/runtime/VbDate.h"

#include <QString>

#include <compare>
#include <cstdint>
#include <memory>
#include <typeindex>

// The runtime's tagged value. Conversions follow the runtime: a number converts to its decimal
// text in the system locale, a boolean to "True" / "False", text to a number by the system
// locale (blanks around it allowed) or error 13; empty is 0 and empty text.
class Variant
{
public:
    enum class Type { Empty, Null, Integer, Long, Double, Currency, Date, Boolean, String, Object };

    Variant() = default;
    Variant(int16_t value);
    Variant(int32_t value);
    Variant(double value);
    Variant(bool value);          // stored as the runtime's boolean (-1 / 0)
    Variant(VbDate value);
    Variant(const QString &value);
    Variant(const char *utf8);
    static Variant null();
    static Variant currency(int64_t tenThousandths);
    template <class T>
    static Variant object(std::shared_ptr<T> value)
    {
        Variant v;
        v.m_type = Type::Object;
        v.m_object = std::move(value);
        v.m_objectType = std::type_index(typeid(T));
        return v;
    }

    Type type() const { return m_type; }
    bool isEmpty() const { return m_type == Type::Empty; }
    bool isNull() const { return m_type == Type::Null; }
    bool isNumeric() const;   // integer, long, double, currency, date, boolean
    bool isString() const { return m_type == Type::String; }
    bool isObject() const { return m_type == Type::Object; }

    // The object held, or null when the value is no object of type T.
    template <class T>
    std::shared_ptr<T> toObject() const
    {
        if (m_type != Type::Object || m_objectType != std::type_index(typeid(T)))
            return nullptr;
        return std::static_pointer_cast<T>(m_object);
    }

    // Conversions; each raises VbError 13 (type mismatch), 6 (overflow) or 94 (null) as the runtime does.
    QString toString() const;
    double toDouble() const;
    int16_t toInteger() const;   // CInt: halves to even
    int32_t toLong() const;      // CLng: halves to even
    bool toBool() const;         // nonzero is true; "True"/"False" texts read as booleans
    VbDate toDate() const;
    int16_t toVbBool() const { return toBool() ? -1 : 0; }
    int64_t toCurrency() const;  // CCur: ten-thousandths, halves to even

    // The raw payloads (no conversion).
    int64_t currencyValue() const { return m_currency; }

    // The runtime's comparison: numbers by value, texts by character code, a number against
    // text reads the text as a number (else error 13), empty equals 0 and empty text. Null has
    // no order (error 94); an object cannot be compared (error 13).
    static int compare(const Variant &a, const Variant &b);
    // A comparison in which Null takes part is Null, which a test reads as false: every
    // operator then gives false, != included.
    friend bool operator==(const Variant &a, const Variant &b) { return !eitherNull(a, b) && compare(a, b) == 0; }
    friend bool operator!=(const Variant &a, const Variant &b) { return !eitherNull(a, b) && compare(a, b) != 0; }
    friend bool operator<(const Variant &a, const Variant &b) { return !eitherNull(a, b) && compare(a, b) < 0; }
    friend bool operator>(const Variant &a, const Variant &b) { return !eitherNull(a, b) && compare(a, b) > 0; }
    friend bool operator<=(const Variant &a, const Variant &b) { return !eitherNull(a, b) && compare(a, b) <= 0; }
    friend bool operator>=(const Variant &a, const Variant &b) { return !eitherNull(a, b) && compare(a, b) >= 0; }

private:
    static bool eitherNull(const Variant &a, const Variant &b) { return a.isNull() || b.isNull(); }

    Type m_type = Type::Empty;
    union {
        int32_t m_long;
        double m_double;
        int64_t m_currency = 0;
    };
    QString m_string;
    std::shared_ptr<void> m_object;
    std::type_index m_objectType = std::type_index(typeid(void));
};
