#pragma once

#include <QDateTime>

#include <optional>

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
    // The day and the time of day as given, with no time zone in between (a time that a clock
    // change skips stays as it is).
    static VbDate fromDateAndTime(const QDate &date, const QTime &time);
    QDateTime toDateTime() const;
    QDate date() const;
    QTime time() const;
    bool hasTime() const;

    // The runtime's dates run from 1 January 100 to 31 December 9999, taken to the nearest
    // millisecond as date() and time() take them.
    bool inRange() const;
    // The date itself; error 6 (overflow) outside that range, as the runtime's conversion raises.
    VbDate checked() const;

    // Reads a date as the runtime reads one under the system locale: day, month and year in the
    // order of the locale's short date (a year of four digits first reads as year, month, day), any
    // of "/", "-", ".", "," and blanks between them, month names in English or the locale's
    // language, an optional time "h:mm[:ss]" with AM / PM. No year means this year; a year below
    // 100 reads 0 to 29 as 2000 to 2029 and 30 to 99 as 1930 to 1999. Nothing when it is no date.
    static std::optional<VbDate> fromText(const QString &text);

    friend constexpr bool operator==(VbDate a, VbDate b) { return a.m_serial == b.m_serial; }
    friend constexpr auto operator<=>(VbDate a, VbDate b) { return a.m_serial <=> b.m_serial; }

private:
    double m_serial = 0.0;
};
