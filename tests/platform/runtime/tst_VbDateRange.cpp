/*
 * Checks the range of date serials the runtime can format. Serials from the first day of year 100
 * to the last day of 9999 format through a date picture, and anything outside that range,
 * non-finite, or rounding past the end raises overflow. For negative serials the integer part
 * picks the day and the fraction's magnitude the time. A second test joins a calendar day and a
 * clock time into a serial with no time-zone shift, so a local time skipped by summer time is kept
 * as written.
 */
#include "platform/runtime/VbConv.h"
#include "platform/runtime/VbDate.h"

#include "tests/support/SystemLocaleScope.h"
#include "tests/support/TimeZoneScope.h"
#include "tests/support/TrapCapture.h"
#include "tests/support/VbTestHelpers.h"

#include <gtest/gtest.h>

#include <limits>

TEST(VbDateRange, DatePicturesFormatTheWholeRangeAndRaiseBeyondIt)
{
    SystemLocaleScope locale(QStringLiteral("en_US"));
    // Whole days count in the serial's integer part and the time of day in its fraction, so this
    // is the first serial of the last formattable day.
    const double lastDay = 2958465;   // 31 December 9999
    struct Case {
        double serial;
        const char *text;   // nullptr: error 6
    };
    // Traced with a one-minute picture, 2958465.999 is 86313.6 seconds into the day and shows
    // 23:58. On the last day, 86399.9994 seconds stays within it, while 86399.9996 rounds to the
    // next midnight, which past 9999 is an overflow. Also, -657434.75 shows 18:00 because the time
    // comes from the fraction's magnitude.
    const Case cases[] = {
        {-657434.0, "01/01/100 00:00"},
        {-657434.75, "01/01/100 18:00"},
        {-18000.5, "09/18/1850 12:00"},
        {2958465.999, "12/31/9999 23:58"},
        {lastDay + 86399.9994 / 86400, "12/31/9999 23:59"},
        // A time that rounds up to midnight is the next day, also before the epoch.
        {-1 - 86399.9996 / 86400, "12/30/1899 00:00"},
        {-86399.9996 / 86400, "12/31/1899 00:00"},
        {-657434 - 86399.9996 / 86400, "01/02/100 00:00"},
        {-657435.0, nullptr},
        {2958466.0, nullptr},
        {lastDay + 86399.9996 / 86400, nullptr},
        {1e300, nullptr},
        {-1e300, nullptr},
        {std::numeric_limits<double>::quiet_NaN(), nullptr},
        {std::numeric_limits<double>::infinity(), nullptr},
    };
    for (const Case &c : cases) {
        const Variant date{VbDate(c.serial)};
        if (c.text) {
            EXPECT_EQ(Vb::Format(date, QStringLiteral("MM/DD/YYYY HH:MM")), QString::fromLatin1(c.text)) << c.serial;
        } else {
            // Out-of-range cases are tried with a day-only picture on the date Variant and then a
            // year-only picture on the raw double, so the overflow comes from the serial itself
            // and not from one field or one argument type.
            EXPECT_EQ(vbErrorOf([&] { Vb::Format(date, QStringLiteral("DD")); }), VbErr::Overflow) << c.serial;
            EXPECT_EQ(vbErrorOf([&] { Vb::Format(c.serial, QStringLiteral("YYYY")); }), VbErr::Overflow) << c.serial;
        }
    }
}

TEST(VbDateRange, DayAndTimeJoinWithoutATimeZone)
{
    // 18:00 is three quarters of a day, so day 37250 becomes 37250.75. Before the epoch the time's
    // fraction takes the day's sign, so 06:00 on day -1 is -1.25.
    EXPECT_EQ(VbDate::fromDateAndTime(QDate(2001, 12, 25), QTime(18, 0)).serial(), 37250.75);
    EXPECT_EQ(VbDate::fromDateAndTime(QDate(1899, 12, 29), QTime(6, 0)).serial(), -1.25);
    // 02:30 on the morning the clocks go forward in Europe stays 02:30.
    TimeZoneScope zone(TimeZoneScope::summerTimeZone);
    // The scope installs a zone with summer time, so any conversion through local time would shift
    // this nonexistent clock time.
    const VbDate skipped = VbDate::fromDateAndTime(QDate(2026, 3, 29), QTime(2, 30));
    EXPECT_EQ(skipped.time(), QTime(2, 30));
}
