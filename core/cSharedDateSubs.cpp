/*
 * Learns how the locale writes dates, numbers and booleans by passing fixed values through the
 * runtime's conversions: 25 December 2001, the first day of each month of 2001, "2.29", true and
 * false. InitDateSubs runs these steps once, and every getter calls it before answering. The date
 * pictures it derives drive FormatDate and the other formatters, and ConvertMyDateVar fills date
 * tokens from one reading of the clock.
 */
#include "core/cSharedDateSubs.h"

#include "core/cSharedLogging.h"
#include "platform/runtime/ErrorTrap.h"
#include "platform/runtime/Variant.h"
#include "platform/runtime/VbConv.h"
#include "platform/runtime/VbDate.h"
#include "platform/seams/Clock.h"

#include <QDate>

namespace {
const QString moduleTag = QStringLiteral("cDateSubs");

// Indexed by month - 1; InitDateSubs copies them into entries 1 to 12 of the name arrays.
const char *const englishMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                     "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
const char *const fullEnglishMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};

// Position from 1 of what in text; 0 when it is not there.
int16_t positionOf(const QString &text, const QString &what)
{
    // indexOf gives -1 when what is absent, so the result is 0; a match at the first character
    // gives 1.
    return int16_t(text.indexOf(what) + 1);
}

// A picture written with "/" takes the probe's "." and then its "-".
QString withProbeSeparators(QString picture, const QString &probe)
{
    // The checks run in turn, so once "." has replaced every "/" the "-" check has none left: a
    // probe of "25.12.2001" turns "DD/MM/YYYY" into "DD.MM.YYYY".
    if (probe.contains(QLatin1Char('.')))
        picture.replace(QLatin1Char('/'), QLatin1Char('.'));
    if (probe.contains(QLatin1Char('-')))
        picture.replace(QLatin1Char('/'), QLatin1Char('-'));
    return picture;
}
}

QString cSharedDateSubs::probeDate() const
{
    // Year, month and day have different digits (2001, 12, 25), so fLocalDateFormatString can
    // locate each field by its text.
    return Variant(VbDate::fromDate(QDate(2001, 12, 25))).toString();
}

cSharedDateSubs &gSharedDateSubs()
{
    static auto *p = new cSharedDateSubs;
    return *p;
}

// Every property getter runs InitDateSubs first, so the first read of any of them fills all the
// fields.
int16_t cSharedDateSubs::CommaThousandSeparator()
{
    InitDateSubs();
    return m_commaThousandSeparator;
}

int16_t cSharedDateSubs::SysDateYearField()
{
    InitDateSubs();
    return m_sysDateYearField;
}

int16_t cSharedDateSubs::SysDateMonthField()
{
    InitDateSubs();
    return m_sysDateMonthField;
}

int16_t cSharedDateSubs::SysDateDayField()
{
    InitDateSubs();
    return m_sysDateDayField;
}

QString cSharedDateSubs::TrueStr()
{
    InitDateSubs();
    return m_trueStr;
}

QString cSharedDateSubs::FalseStr()
{
    InitDateSubs();
    return m_falseStr;
}

QString cSharedDateSubs::DateFormatString()
{
    InitDateSubs();
    return m_dateFormatString;
}

QString cSharedDateSubs::FullDateFormatString()
{
    InitDateSubs();
    return m_fullDateFormatString;
}

QString cSharedDateSubs::FullDateFormatPlusTimeString()
{
    InitDateSubs();
    return m_fullDateFormatPlusTimeString;
}

QString cSharedDateSubs::DateSeparator()
{
    InitDateSubs();
    return m_dateSeparator;
}

int16_t cSharedDateSubs::TranslateMonthNames()
{
    InitDateSubs();
    return m_translateMonthNames;
}

QString cSharedDateSubs::ShortMonthNames(int16_t Index)
{
    return monthName(m_shortMonthNames, Index);
}

QString cSharedDateSubs::EnglishMonthNames(int16_t Index)
{
    return monthName(m_englishMonthNames, Index);
}

QString cSharedDateSubs::FullEnglishMonthNames(int16_t Index)
{
    return monthName(m_fullEnglishMonthNames, Index);
}

QString cSharedDateSubs::LocalDateFormat()
{
    return DateFormatString();
}

QString cSharedDateSubs::monthName(const MonthNames &names, int16_t index)
{
    InitDateSubs();
    // The arrays have 14 entries, so index 0 and index 13 pass this check and give empty text.
    if (index < 0 || index >= int16_t(names.size()))
        throw VbError(VbErr::SubscriptOutOfRange);
    return names[size_t(index)];
}

void cSharedDateSubs::InitDateSubs()
{
    if (m_initialised)
        return;

    // Any failure of a step sets the comma flag, logs nothing and goes on with the next step.
    ErrorTrap trap(QStringLiteral("InitDateSubs"), moduleTag);
    const auto step = [&](const std::function<void()> &statement) {
        if (!trap.quietly(statement))
            m_commaThousandSeparator = -1;
    };

    // A locale that reads "." as a thousands separator makes 229 of "2.29".
    step([&] { m_commaThousandSeparator = Vb::CDbl(Variant(QStringLiteral("2.29"))) == 229.0 ? -1 : 0; });
    // Entries 0 and 13 are never filled and stay empty.
    step([&] {
        for (int month = 1; month <= 12; ++month) {
            m_fullEnglishMonthNames[size_t(month)] = QString::fromLatin1(fullEnglishMonths[month - 1]);
            m_englishMonthNames[size_t(month)] = QString::fromLatin1(englishMonths[month - 1]);
        }
    });
    // Uses the English names from the step before. Each month's first day is formatted as an
    // abbreviated name and upper-cased; one name that differs sets the flag, and nothing here
    // clears it.
    step([&] {
        for (int month = 1; month <= 12; ++month) {
            const Variant firstOfMonth(VbDate::fromDate(QDate(2001, month, 1)));
            m_shortMonthNames[size_t(month)] = Vb::Format(firstOfMonth, QStringLiteral("mmm")).toUpper();
            if (m_shortMonthNames[size_t(month)] != m_englishMonthNames[size_t(month)])
                m_translateMonthNames = -1;
        }
    });
    // This step also records the year, month and day field positions.
    step([&] { m_dateFormatString = fLocalDateFormatString(); });
    step([&] { m_fullDateFormatString = fLocalFullDateFormat(); });
    // Built from the full format of the step before, so these two steps must run in this order.
    step([&] { m_fullDateFormatPlusTimeString = m_fullDateFormatString + QStringLiteral(" HH:MM"); });
    step([&] { m_dateSeparator = fDateSeparator(); });
    step([&] {
        m_trueStr = Variant(true).toString().toUpper();
        m_falseStr = Variant(false).toString().toUpper();
    });
    step([&] {
        cSharedLogging &log = gSharedLogging();
        log.AddAction(QStringLiteral("Date format: ") + m_dateFormatString);
        log.AddAction(QStringLiteral("Full date format: ") + m_fullDateFormatString);
        log.AddAction(QStringLiteral("Full date format plus time: ") + m_fullDateFormatPlusTimeString);
        log.AddAction(QStringLiteral("Date separator: ") + m_dateSeparator);
        log.AddAction(QStringLiteral("True string: ") + m_trueStr + QStringLiteral(" False string: ") + m_falseStr);
    });
    m_initialised = -1;
}

QString cSharedDateSubs::fDateSeparator()
{
    // A probe that fails leaves probe empty, so no separator is found and "/" is returned.
    QString probe;
    ErrorTrap trap(QStringLiteral("fDateSeparator"), moduleTag);
    trap([&] { probe = probeDate(); });
    for (const QString &separator : {QStringLiteral("/"), QStringLiteral("."), QStringLiteral("-")}) {
        if (probe.contains(separator))
            return separator;
    }
    return QStringLiteral("/");
}

QString cSharedDateSubs::fLocalDateFormatString()
{
    QString probe;
    ErrorTrap trap(QStringLiteral("fLocalDateFormatString"), moduleTag);
    trap([&] { probe = probeDate(); });

    // A four-digit year is looked for first; without one, "01" is taken as a two-digit year.
    int16_t year = positionOf(probe, QStringLiteral("2001"));
    const bool shortYears = year == 0;
    if (shortYears)
        year = positionOf(probe, QStringLiteral("01"));
    const int16_t month = positionOf(probe, QStringLiteral("12"));
    const int16_t day = positionOf(probe, QStringLiteral("25"));

    QString picture;
    // With the year first, a day after the month gives year-month-day and a day before the month
    // gives year-day-month. When neither holds, as when the month is not found, picture stays
    // empty and the month and day fields keep their earlier values.
    if (year == 1) {
        m_sysDateYearField = 1;
        if (month > year && day > month) {
            picture = QStringLiteral("YYYY/MM/DD");
            m_sysDateMonthField = 2;
            m_sysDateDayField = 3;
        } else if (day < month) {
            picture = QStringLiteral("YYYY/DD/MM");
            m_sysDateMonthField = 3;
            m_sysDateDayField = 2;
        }
    } else {
        // Any year that is not first, including one not found, is taken as last. "25/12/2001" puts
        // the day at 1 and the month at 4, giving DD/MM/YYYY; "12/25/2001" gives MM/DD/YYYY.
        m_sysDateYearField = 3;
        if (month > day) {
            picture = QStringLiteral("DD/MM/YYYY");
            m_sysDateMonthField = 2;
            m_sysDateDayField = 1;
        } else {
            picture = QStringLiteral("MM/DD/YYYY");
            m_sysDateMonthField = 1;
            m_sysDateDayField = 2;
        }
    }
    picture = withProbeSeparators(picture, probe);
    // For "25.12.01" the year is found through "01" at 7, the month at 4 and the day at 1:
    // DD/MM/YYYY becomes DD.MM.YYYY and then DD.MM.YY.
    if (shortYears)
        picture.replace(QStringLiteral("YYYY"), QStringLiteral("YY"));
    return picture;
}

QString cSharedDateSubs::fLocalFullDateFormat()
{
    QString probe;
    ErrorTrap trap(QStringLiteral("fLocalFullDateFormat"), moduleTag);
    trap([&] { probe = probeDate(); });
    // Only the separator comes from the locale; the order is always day, abbreviated month, year.
    return withProbeSeparators(QStringLiteral("DD/MMM/YYYY"), probe);
}

VbDate cSharedDateSubs::RemoveSeconds(VbDate DateOfTrade)
{
    const VbDate date = DateOfTrade.checked();
    const QTime time = date.time();
    // QTime(hour, minute) has zero seconds and milliseconds, so 10:15:59.9 becomes 10:15.
    return VbDate::fromDateAndTime(date.date(), QTime(time.hour(), time.minute()));
}

QString cSharedDateSubs::formatTrapped(VbDate date, const QString &picture, const QString &routine)
{
    QString text;
    ErrorTrap trap(routine, moduleTag);
    // On failure text stays empty; the trap carries the public routine's name.
    trap([&] { text = Vb::Format(Variant(date), picture); });
    return text;
}

QString cSharedDateSubs::FormatDate(VbDate DateToFormat)
{
    return formatTrapped(DateToFormat, FullDateFormatString(), QStringLiteral("FormatDate"));
}

QString cSharedDateSubs::FormatDatePlusTime(VbDate DateToFormat)
{
    return formatTrapped(DateToFormat, FullDateFormatPlusTimeString(), QStringLiteral("FormatDatePlusTime"));
}

QString cSharedDateSubs::ShortFormatDate(VbDate DateToFormat)
{
    return formatTrapped(DateToFormat, DateFormatString(), QStringLiteral("ShortFormatDate"));
}

QString cSharedDateSubs::ConvertMyDateVar(const QString &ConvString)
{
    InitDateSubs();
    const VbDate now = VbDate::fromDateTime(Clock::instance().now());
    const Variant nowValue(now);
    // Every token is formatted from this one value of now.
    const auto formatted = [&](const char *picture) { return Vb::Format(nowValue, QString::fromLatin1(picture)); };
    // QString::replace finds every occurrence in one pass over the text.
    QString text = ConvString;
    const auto replace = [&](const char *token, const QString &value) {
        text.replace(QString::fromLatin1(token), value, Qt::CaseInsensitive);
    };

    // Aliases are first rewritten into the tokens they stand for, so the replacements below handle
    // them too.
    replace("$WEEKDAY$", QStringLiteral("$DAY$"));
    replace("$YYYY$", QStringLiteral("$YEAR$"));
    // The weekday is formatted and logged only when the text asks for it.
    if (text.contains(QLatin1String("$DAY$"), Qt::CaseInsensitive)) {
        const QString weekday = formatted("ddd");
        gSharedLogging().AddAction(QStringLiteral("Mirrorly replacing %DAY% with ") + weekday);
        replace("$DAY$", weekday);
    }
    replace("$DATE$", formatted("YYYYMMDD"));
    replace("$MMM$", formatted("MMM"));
    replace("$DD$", formatted("DD"));
    replace("$MM$", formatted("MM"));
    replace("$MONTH$", formatted("MMMM"));
    replace("$YY$", formatted("YY"));
    replace("$YEAR$", formatted("YYYY"));
    // "$TODAY$" uses the locale's short date picture, unlike the fixed pictures above.
    replace("$TODAY$", ShortFormatDate(now));
    // The date a week before now, taken from the date serial minus 7 and written as the short
    // date.
    replace("$7DAYSAGO$", ShortFormatDate(VbDate(now.serial() - 7.0)));
    replace("$TIME$", formatted("HH.MM.SS"));
    return text;
}
