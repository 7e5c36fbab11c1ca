/*
 * Checks VbDate, which holds a day count from serial 0 (midnight of 1899-12-30) with the time of
 * day as its fraction. The tests build it from local QDate, QTime and QDateTime values, convert it
 * back, and read date text by the system locale. Each serial must round-trip to the same local
 * date-time in every zone tried. Text reading runs under a FakeClock, so text with no year takes
 * the year of the fixed now.
 */
#include "platform/runtime/VbDate.h"

#include "tests/support/FakeClock.h"
#include "tests/support/SystemLocaleScope.h"
#include "tests/support/TimeZoneScope.h"

#include <gtest/gtest.h>

TEST(VbDateTest, SerialsFromLocalDateAndTime)
{
    // Before day zero the integer part still names the day and the fraction adds the time. So
    // -1.25 is day -1 at 06:00, not day -2 plus three quarters.
    struct Case {
        QDate date;
        QTime time;
        double serial;
    } cases[] = {
        {QDate(2026, 12, 15), QTime(0, 0), 46371},
        {QDate(2026, 12, 15), QTime(12, 0), 46371.5},
        {QDate(2026, 7, 1), QTime(0, 30), 46204 + 0.5 / 24},   // summer time, where there is one
        {QDate(1899, 12, 30), QTime(0, 0), 0},
        {QDate(1899, 12, 30), QTime(18, 0), 0.75},
        {QDate(1900, 1, 1), QTime(0, 0), 2},
        {QDate(1899, 12, 29), QTime(6, 0), -1.25},    // time stays a positive fraction
        {QDate(1899, 12, 28), QTime(0, 0), -2},
        {QDate(2001, 12, 25), QTime(14, 5, 9), 37250 + (14 * 3600 + 5 * 60 + 9) / 86400.0},
    };
    // The serials are local time: the same in a zone with summer time as in UTC.
    for (const char *zone : {"UTC0", TimeZoneScope::summerTimeZone}) {
        TimeZoneScope scope(zone);
        for (const Case &c : cases) {
            const QDateTime local(c.date, c.time);
            const VbDate date = VbDate::fromDateTime(local);
            EXPECT_DOUBLE_EQ(date.serial(), c.serial) << zone << " " << local.toString().toStdString();
            EXPECT_EQ(VbDate(c.serial).toDateTime(), local) << zone << " " << c.serial;
            EXPECT_EQ(VbDate(c.serial).date(), c.date);
            // hasTime holds only for a serial with a fraction, meaning any row that is not at
            // midnight.
            EXPECT_EQ(VbDate(c.serial).hasTime(), c.time != QTime(0, 0));
        }
    }
    // fromDate gives midnight as a whole serial, the default VbDate is the zero date, and dates
    // order like their serials.
    EXPECT_EQ(VbDate::fromDate(QDate(2026, 12, 15)), VbDate(46371));
    EXPECT_TRUE(VbDate().isZero());
    EXPECT_LT(VbDate(1), VbDate(2));

    // A point in time given in UTC becomes the local time of the zone: in central European
    // summer time 22:30 UTC is half past midnight of the next day.
    TimeZoneScope scope(TimeZoneScope::summerTimeZone);
    const QDateTime utc(QDate(2026, 6, 30), QTime(22, 30), Qt::UTC);
    EXPECT_DOUBLE_EQ(VbDate::fromDateTime(utc).serial(), 46204 + 0.5 / 24);
    EXPECT_EQ(VbDate::fromDateTime(utc).toDateTime().toUTC(), utc);
}

TEST(VbDateTest, ReadsTextByTheSystemLocale)
{
    FakeClock clock;
    clock.setNow(QDateTime(QDate(2026, 6, 1), QTime(9, 0)));
    // Rows with an invalid expected value must give no date. A two-digit year of 26 reads as 2026
    // and 30 as 1930. Text that cannot be month-first is read day-first, and a time alone lands on
    // day zero. A day past the month's end, hour 25, a fourth part or trailing punctuation each
    // make the text unreadable.
    struct Case {
        const char *locale;
        const char *text;
        QDateTime expected;   // invalid: no date
    } cases[] = {
        {"en_US", "12/15/2026", QDateTime(QDate(2026, 12, 15), QTime(0, 0))},
        {"en_US", " 12-15-26 ", QDateTime(QDate(2026, 12, 15), QTime(0, 0))},
        {"en_US", "25/12/2001", QDateTime(QDate(2001, 12, 25), QTime(0, 0))},   // no 25th month
        {"en_US", "2026-12-15", QDateTime(QDate(2026, 12, 15), QTime(0, 0))},
        {"en_US", "Dec 25, 2001", QDateTime(QDate(2001, 12, 25), QTime(0, 0))},
        {"en_US", "25/Dec/2001", QDateTime(QDate(2001, 12, 25), QTime(0, 0))},
        {"en_US", "12/25", QDateTime(QDate(2026, 12, 25), QTime(0, 0))},
        {"en_US", "1/2/30", QDateTime(QDate(1930, 1, 2), QTime(0, 0))},
        {"en_US", "12/25/2001 2:05:09 PM", QDateTime(QDate(2001, 12, 25), QTime(14, 5, 9))},
        {"en_US", "14:05", QDateTime(QDate(1899, 12, 30), QTime(14, 5))},
        {"de_DE", "15.12.2026", QDateTime(QDate(2026, 12, 15), QTime(0, 0))},
        {"de_DE", "25.Dez.2001 14:05", QDateTime(QDate(2001, 12, 25), QTime(14, 5))},
        {"de_DE", "1.2.2001", QDateTime(QDate(2001, 2, 1), QTime(0, 0))},
        {"fr_FR", "01/02/2001", QDateTime(QDate(2001, 2, 1), QTime(0, 0))},
        {"fr_FR", "25 déc. 2001", QDateTime(QDate(2001, 12, 25), QTime(0, 0))},
        {"en_US", "", {}},
        {"en_US", "someday", {}},
        {"en_US", "2/30/2001", {}},
        {"en_US", "12/15/2026 25:00", {}},
        {"en_US", "1/2/3/4", {}},
        {"en_US", "12/15/2026!", {}},
    };
    for (const Case &c : cases) {
        SystemLocaleScope locale(QString::fromLatin1(c.locale));
        const std::optional<VbDate> date = VbDate::fromText(QString::fromUtf8(c.text));
        // ASSERT_EQ ends the test at the first case whose presence differs, before its value is
        // compared.
        ASSERT_EQ(date.has_value(), c.expected.isValid()) << c.locale << " " << c.text;
        if (date) {
            EXPECT_EQ(date->toDateTime(), c.expected) << c.locale << " " << c.text;
        }
    }
}
