/*
 * Checks the date formatting of cSharedDateSubs and the $token$ substitution of ConvertMyDateVar
 * against a fixed clock. The fixture installs an en_US system locale, a log capture and a
 * FakeClock set to 25 Dec 2001 14:05:09. Every expected text comes from that moment unless a test
 * moves the clock or switches the locale. Tests that switch the locale build a fresh
 * cSharedDateSubs after SystemLocale::set. Log checks read only the lines that arrived since the
 * last newLogLines() call.
 */
#include "core/cSharedDateSubs.h"

#include "tests/core/SharedLogCapture.h"
#include "platform/runtime/SystemLocale.h"
#include "tests/support/FakeClock.h"
#include "tests/support/SystemLocaleScope.h"
#include "tests/support/TimeZoneScope.h"
#include "tests/support/TrapCapture.h"
#include "tests/support/VbTestHelpers.h"

#include <gtest/gtest.h>

namespace {
const QDateTime christmas(QDate(2001, 12, 25), QTime(14, 5, 9));

class DateFormattingTest : public testing::Test
{
protected:
    // The lines that reached the log since the last call, one a line.
    QString newLogLines()
    {
        const QStringList texts = log.texts();
        const QString lines = texts.mid(m_seen).join(QLatin1Char('\n'));
        m_seen = int(texts.size());
        return lines;
    }

    // This is the locale for tests that never call SystemLocale::set; the other tests switch it
    // part-way through.
    SystemLocaleScope locale {QStringLiteral("en_US")};
    SharedLogCapture log;
    // Every expected 20011225 or 14.05.09 in the token tests comes from this fixed moment, unless
    // setNow moves it.
    FakeClock clock {christmas};

private:
    int m_seen = 0;
};

// A clock that moves on by a fifth of a second every time it is read.
class RunningClock : public Clock
{
public:
    // Installing itself replaces the fixture's FakeClock for the rest of the test. The destructor
    // installs nullptr, not the clock it replaced.
    explicit RunningClock(QDateTime start) : m_now(std::move(start)) { Clock::install(this); }
    ~RunningClock() override { Clock::install(nullptr); }
    QDateTime now() const override
    {
        // Returns the value from before the step. Starting at 23:59:59.900, the first read gives
        // that time and the second gives 00:00:00.100 of the next day.
        const QDateTime read = m_now;
        m_now = m_now.addMSecs(200);
        return read;
    }
    double monotonicSeconds() const override { return 0.0; }

private:
    // This is mutable because now() is const yet must advance on every read.
    mutable QDateTime m_now;
};
}

TEST_F(DateFormattingTest, FormatsInTheLocalesPictures)
{
    struct Case {
        const char *locale, *full, *plusTime, *shortForm, *before1900;
    };
    const Case cases[] = {
        {"en_US", "25/Dec/2001", "25/Dec/2001 14:05", "12/25/2001", "07/04/1850"},
        {"de_DE", "25.Dez.2001", "25.Dez.2001 14:05", "25.12.2001", "04.07.1850"},
        {"fr_FR", "25/déc./2001", "25/déc./2001 14:05", "25/12/2001", "04/07/1850"},
    };
    // Built once, because only the locale varies across the rows.
    const VbDate date = VbDate::fromDateTime(christmas);
    for (const Case &c : cases) {
        SystemLocale::set(QLocale(QString::fromLatin1(c.locale)));
        // A fresh instance for each locale, made after that locale is set.
        cSharedDateSubs subs;
        EXPECT_EQ(subs.FormatDate(date), QString::fromUtf8(c.full)) << c.locale;
        EXPECT_EQ(subs.FormatDatePlusTime(date), QString::fromUtf8(c.plusTime)) << c.locale;
        EXPECT_EQ(subs.ShortFormatDate(date), QString::fromUtf8(c.shortForm)) << c.locale;
        // The short form follows each locale's day-month order for a year before 1900 as well: 4
        // Jul 1850 gives 07/04 in en_US and 04.07 in de_DE.
        EXPECT_EQ(subs.ShortFormatDate(vbDateOf(1850, 7, 4, 8, 30)), QString::fromUtf8(c.before1900)) << c.locale;
    }
}

TEST_F(DateFormattingTest, ADateBeyondTheRuntimesRangeIsLoggedAndGivesEmptyText)
{
    cSharedDateSubs subs;
    // Called before the log is cleared, so any line it writes is dropped by the next newLogLines()
    // and not counted below.
    subs.DateFormatString();
    newLogLines();
    // A date past the upper end, a date below the lower end and NaN each give empty text instead
    // of an error. Each call writes one log line that names the method.
    EXPECT_EQ(subs.FormatDate(VbDate(3000000.0)), QString());
    EXPECT_EQ(subs.ShortFormatDate(VbDate(-700000.0)), QString());
    EXPECT_EQ(subs.FormatDatePlusTime(VbDate(std::numeric_limits<double>::quiet_NaN())), QString());
    EXPECT_EQ(newLogLines(), QStringLiteral("Overflow (6) in FormatDate of module cDateSubs\n"
                                            "Overflow (6) in ShortFormatDate of module cDateSubs\n"
                                            "Overflow (6) in FormatDatePlusTime of module cDateSubs"));
    // The first and last days of the range still format.
    EXPECT_EQ(subs.ShortFormatDate(VbDate(2958465.5)), QStringLiteral("12/31/9999"));
    // 1 Jan 100 is the lowest date the runtime still formats.
    EXPECT_EQ(subs.ShortFormatDate(VbDate(-657434.0)), QStringLiteral("01/01/100"));
}

TEST_F(DateFormattingTest, RemoveSecondsCutsThemOff)
{
    struct Case {
        VbDate in, out;
    };
    // Seconds and milliseconds are cut, never rounded. 23:59:59.999 stays at 23:59 on 31 Dec
    // instead of rolling into the next year.
    const Case cases[] = {
        {vbDateOf(2001, 12, 25, 14, 5, 59), vbDateOf(2001, 12, 25, 14, 5)},
        {VbDate::fromDateAndTime(QDate(2001, 12, 31), QTime(23, 59, 59, 999)), vbDateOf(2001, 12, 31, 23, 59)},
        {vbDateOf(2001, 12, 25), vbDateOf(2001, 12, 25)},
        // Before the epoch the time is a positive fraction of a negative day count.
        {VbDate::fromDateAndTime(QDate(1899, 12, 29), QTime(6, 0, 30)), VbDate(-1.25)},
    };
    cSharedDateSubs subs;
    for (const Case &c : cases)
        EXPECT_EQ(subs.RemoveSeconds(c.in).serial(), c.out.serial()) << c.in.serial();
    // A serial far outside the range surfaces as a VbErr::Overflow error instead of a result.
    EXPECT_EQ(vbErrorOf([&] { subs.RemoveSeconds(VbDate(1e300)); }), VbErr::Overflow);
}

TEST_F(DateFormattingTest, ConvertMyDateVarReplacesTokensInAnyCase)
{
    struct Case {
        const char *locale, *in, *out;
    };
    // Tokens match in any letter case, and text between dollar signs that is no token stays as it
    // is. $DATE$ and $TIME$ keep their digit layout in every locale, while $TODAY$ and the month
    // names follow the locale.
    const Case cases[] = {
        {"en_US", "Backup $date$ $Time$", "Backup 20011225 14.05.09"},
        {"en_US", "No tokens here, $ only $", "No tokens here, $ only $"},
        {"en_US", "$DD$-$MM$-$YY$ $yyyy$ $Year$", "25-12-01 2001 2001"},
        {"en_US", "$MMM$ $MONTH$ $MmM$", "Dec December Dec"},
        {"en_US", "$WEEKDAY$/$day$", "Tue/Tue"},
        {"en_US", "$TODAY$ $7daysago$", "12/25/2001 12/18/2001"},
        {"en_US", "$DATE$$DATE$", "2001122520011225"},
        {"de_DE", "$TODAY$ $MMM$ $MONTH$ $TIME$", "25.12.2001 Dez Dezember 14.05.09"},
        {"fr_FR", "$TODAY$ $MONTH$ $DATE$", "25/12/2001 décembre 20011225"},
    };
    for (const Case &c : cases) {
        SystemLocale::set(QLocale(QString::fromLatin1(c.locale)));
        cSharedDateSubs subs;
        EXPECT_EQ(subs.ConvertMyDateVar(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.locale << " " << c.in;
    }
}

TEST_F(DateFormattingTest, SevenDaysAgoCrossesTheYear)
{
    // Seven days before 3 Jan 2002 is 27 Dec 2001, so the day, month and year all roll back.
    clock.setNow(QDateTime(QDate(2002, 1, 3), QTime(9, 0)));
    for (const auto &[name, expected] : {std::pair{"en_US", "12/27/2001"}, {"de_DE", "27.12.2001"}, {"fr_FR", "27/12/2001"}}) {
        SystemLocale::set(QLocale(QString::fromLatin1(name)));
        cSharedDateSubs subs;
        EXPECT_EQ(subs.ConvertMyDateVar(QStringLiteral("$7DAYSAGO$")), QString::fromLatin1(expected)) << name;
    }
}

TEST_F(DateFormattingTest, TokensTakeTheLocalTimeInAZoneWithSummerTime)
{
    TimeZoneScope zone(TimeZoneScope::summerTimeZone);
    cSharedDateSubs subs;
    // Half past midnight of summer time is 22:30 of the day before in UTC; the repeated hour at
    // the end of summer time stays as the clock shows it.
    const struct {
        QDateTime now;
        const char *out;
    } cases[] = {
        {QDateTime(QDate(2026, 7, 1), QTime(0, 30, 5)), "20260701 00.30.05 07/01/2026 01 Wed"},
        {QDateTime(QDate(2026, 10, 25), QTime(2, 30)), "20261025 02.30.00 10/25/2026 25 Sun"},
    };
    for (const auto &c : cases) {
        // Each row moves the shared FakeClock; one subs instance serves both rows.
        clock.setNow(c.now);
        EXPECT_EQ(subs.ConvertMyDateVar(QStringLiteral("$DATE$ $TIME$ $TODAY$ $DD$ $WEEKDAY$")), QString::fromLatin1(c.out));
    }
}

TEST_F(DateFormattingTest, OnlyTheWeekdayTokenWritesALogLine)
{
    cSharedDateSubs subs;
    subs.DateFormatString();
    newLogLines();
    // Two weekday tokens in one text still give a single log line.
    subs.ConvertMyDateVar(QStringLiteral("$WEEKDAY$ and $weekday$"));
    EXPECT_EQ(newLogLines(), QStringLiteral("Mirrorly replacing %DAY% with Tue"));
    subs.ConvertMyDateVar(QStringLiteral("$DATE$ $TIME$ $YEAR$"));
    // Tokens other than the weekday log nothing.
    EXPECT_EQ(newLogLines(), QString());
}

TEST_F(DateFormattingTest, OneCallReadsTheClockOnceAcrossMidnight)
{
    cSharedDateSubs subs;
    subs.DateFormatString();
    // Reads come 200 ms apart. A second read would land on 26 Dec and turn $TODAY$ into
    // 12/26/2001, so the expected text proves a single read.
    RunningClock running(QDateTime(QDate(2001, 12, 25), QTime(23, 59, 59, 900)));
    EXPECT_EQ(subs.ConvertMyDateVar(QStringLiteral("$DATE$ $TIME$ $TODAY$")), QStringLiteral("20011225 23.59.59 12/25/2001"));
}

TEST_F(DateFormattingTest, ALargeTextWithThousandsOfTokensConvertsWhole)
{
    cSharedDateSubs subs;
    QString in;
    QString out;
    // 4,000 rounds of 250 filler characters plus a token make an input of 1,024,000 characters.
    // Every occurrence, the last included, must be replaced.
    const QString filler(250, QLatin1Char('x'));
    for (int i = 0; i < 4000; ++i) {
        in += filler + QStringLiteral("$date$");
        out += filler + QStringLiteral("20011225");
    }
    EXPECT_EQ(subs.ConvertMyDateVar(in), out);
}
