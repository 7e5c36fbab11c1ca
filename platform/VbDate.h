#pragma once

#include <QDateTime>

// The runtime's date: days since 30 December 1899, the time of day as the fraction.
// The zero date stands for an absent date (or a cancelled date dialog).
class VbDate
{
public:
    constexpr VbDate() = default;
    constexpr explicit VbDate(double serial) : m_serial(serial) {}

    constexpr double serial() const { return m_serial; }
    constexpr bool isZero() const { return m_serial == 0.0; }

    // Local time both ways. Before the epoch the runtime keeps the time as a positive fraction
    // of a negative day count (-1.25 is 29 December 1899, 06:00).
    static VbDate fromDateTime(const QDateTime &localTime);
    static VbDate fromDate(const QDate &date);
    QDateTime toDateTime() const;
    QDate date() const;
    QTime time() const;

    friend constexpr bool operator==(VbDate a, VbDate b) { return a.m_serial == b.m_serial; }
    friend constexpr auto operator<=>(VbDate a, VbDate b) { return a.m_serial <=> b.m_serial; }

private:
    double m_serial = 0.0;
};
