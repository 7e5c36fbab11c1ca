/*
 * Converts between the runtime's serial dates and Qt's QDate, QTime and QDateTime, and reads dates
 * from text. Every reading of a serial goes through split, which rounds the fraction to the
 * millisecond and may carry into the next day, and the builders that take a time go through join,
 * so both sides agree on days before the epoch. fromText first cuts the time out of the text with
 * takeTime, then hands the rest to readDate, which splits it into tokens and assigns the numbers
 * to day, month and year by the locale's order from fieldOrder.
 */
#include "platform/runtime/VbDate.h"

#include "platform/seams/Clock.h"
#include "platform/runtime/SystemLocale.h"
#include "platform/runtime/VbError.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace {
constexpr double msecsPerDay = 86400000.0;
constexpr qint64 firstDay = -657434;   // 1 January 100
constexpr qint64 lastDay = 2958465;    // 31 December 9999

QDate epoch()
{
    return QDate(1899, 12, 30);
}

// Days and the time of day, to the nearest millisecond, as the runtime keeps them: the fraction
// carries the time with the sign of the day count, so the time is its absolute value. A time
// that rounds up to midnight is the start of the next day, before the epoch as well.
void split(double serial, qint64 &days, int &msecs)
{
    double whole = 0.0;
    // modf keeps the sign in both parts: -1.25 gives whole -1 and fraction -0.25, so days is -1
    // and msecs is 21600000 (06:00).
    const double fraction = std::fabs(std::modf(serial, &whole));
    days = qint64(whole);
    msecs = int(std::nearbyint(fraction * msecsPerDay));
    // A fraction within half a millisecond of 1, such as 0.9999999999, rounds to 86400000 and
    // becomes the next day at 00:00; -1.9999999999 likewise becomes day 0.
    if (msecs >= int(msecsPerDay)) {
        msecs = 0;
        ++days;
    }
}

double join(qint64 days, int msecs)
{
    const double fraction = msecs / msecsPerDay;
    // The time is subtracted for negative days so its sign follows the day count: days -1 with
    // 06:00 gives -1.25; day 0 always adds, so a time on the epoch day is positive.
    return days < 0 ? double(days) - fraction : double(days) + fraction;
}

// 1 to 12 for a month name (full or abbreviated, English or the system locale's), else 0.
int monthOfName(const QString &word)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale local = SystemLocale::current();
    // Names are compared with their dots removed, so an abbreviation written with a dot matches
    // the same letters without it; the token never holds a dot, since readDate splits letters from
    // other characters.
    const auto same = [&](QString name) {
        name.remove(QLatin1Char('.'));
        return name.compare(word, Qt::CaseInsensitive) == 0;
    };
    // English is tried before the system locale for each month, and the first month with any
    // matching name wins.
    for (int month = 1; month <= 12; ++month) {
        for (const QLocale &locale : {english, local}) {
            if (same(locale.monthName(month, QLocale::LongFormat)) || same(locale.monthName(month, QLocale::ShortFormat))
                || same(locale.standaloneMonthName(month, QLocale::LongFormat))
                || same(locale.standaloneMonthName(month, QLocale::ShortFormat)))
                return month;
        }
    }
    return 0;
}

int windowedYear(int year, int digits)
{
    if (digits > 2)
        return year;
    // Only a year of one or two digits is windowed: "05" gives 2005, "45" gives 1945; "045" has
    // three digits, stays 45 and is later refused as below 100.
    return year < 30 ? 2000 + year : 1900 + year;
}

// Reads "h:mm[:ss] [AM|PM]" out of the text (removing it); false for a malformed time.
bool takeTime(QString &text, QTime &time)
{
    // Either ":" or the locale's time separator may split the fields; escaping keeps a separator
    // such as "." from acting as a regex wildcard.
    const QString separator = QRegularExpression::escape(SystemLocale::timeSeparator());
    const QRegularExpression pattern(QStringLiteral("(\\d{1,2})(?::|%1)(\\d{1,2})(?:(?::|%1)(\\d{1,2}))?\\s*(am|pm|a|p)?\\b")
                                         .arg(separator),
                                     QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(text);
    // A text with no time is no error: time keeps the caller's midnight and the text stays whole.
    if (!match.hasMatch())
        return true;
    int hour = match.captured(1).toInt();
    const int minute = match.captured(2).toInt();
    const int second = match.captured(3).toInt();
    const QString half = match.captured(4).toLower();
    // With AM/PM the hour must be 1 to 12: "12:05 AM" gives 0:05, "1:30 PM" gives 13:30, "13:00
    // PM" is refused.
    if (!half.isEmpty()) {
        if (hour < 1 || hour > 12)
            return false;
        hour = hour % 12 + (half.startsWith(QLatin1Char('p')) ? 12 : 0);
    }
    // Without AM/PM an out-of-range field such as "25:00" makes an invalid QTime, so the function
    // returns false.
    time = QTime(hour, minute, second);
    text.remove(match.capturedStart(), match.capturedLength());
    return time.isValid();
}

// The order of day, month and year in the locale's short date, as a text like "dmy".
QString fieldOrder()
{
    QString order;
    // Only d, M (taken as m) and y count, each at its first appearance: "dd.MM.yyyy" gives "dmy",
    // "yyyy-MM-dd" gives "ymd"; anything short of all three falls back to "mdy".
    for (const QChar c : SystemLocale::shortDateFormat()) {
        const QChar field = c == QLatin1Char('M') ? QLatin1Char('m') : c;
        if ((field == QLatin1Char('d') || field == QLatin1Char('m') || field == QLatin1Char('y')) && !order.contains(field))
            order += field;
    }
    return order.size() == 3 ? order : QStringLiteral("mdy");
}

// A number token with its digit count, leading zeros included, so "05" counts two digits; yearLike
// takes more than two digits or a value above 31 as a year.
struct Number {
    int value;
    int digits;
    bool yearLike() const { return digits > 2 || value > 31; }
};

std::optional<QDate> readDate(const QString &text)
{
    // Tokens are runs of digits, runs of letters, or any single other non-blank character; blanks
    // never become tokens, so they separate freely.
    static const QRegularExpression token(QStringLiteral("\\d+|[^\\W\\d_]+|\\S"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    const QString separators = QStringLiteral("/-.,") + SystemLocale::dateSeparator();
    QList<Number> numbers;
    int month = 0;
    for (auto it = token.globalMatch(text); it.hasNext();) {
        const QString piece = it.next().captured();
        // More than four digits, a second month name, or a character outside the separator set
        // rejects the whole text.
        if (piece.at(0).isDigit()) {
            if (piece.size() > 4)
                return std::nullopt;
            numbers.append({piece.toInt(), int(piece.size())});
        } else if (piece.at(0).isLetter()) {
            if (month != 0 || (month = monthOfName(piece)) == 0)
                return std::nullopt;
        } else if (!separators.contains(piece)) {
            return std::nullopt;
        }
    }

    // A missing year is the current year of Clock's now.
    const int thisYear = Clock::instance().now().date().year();
    int day = 1;
    Number yearField{thisYear, 4};
    // With a month name, one number is the year when yearLike ("Dec 2001" gives 1 December 2001),
    // else the day in this year ("Dec 25").
    if (month != 0) {
        if (numbers.isEmpty() || numbers.size() > 2)
            return std::nullopt;
        if (numbers.size() == 1) {
            if (numbers[0].yearLike())
                yearField = numbers[0];
            else
                day = numbers[0].value;
        } else {
            // "2001 Dec 25" as well as "25 Dec 2001" and "Dec 25, 2001".
            const bool yearFirst = numbers[0].yearLike() && !numbers[1].yearLike();
            yearField = numbers[yearFirst ? 0 : 1];
            day = numbers[yearFirst ? 1 : 0].value;
        }
    } else if (numbers.size() == 3) {
        // Three numbers follow the locale's order unless the first is yearLike: "2001-12-25" reads
        // year, month, day even under "dmy".
        QString order = fieldOrder();
        if (numbers[0].yearLike())
            order = QStringLiteral("ymd");
        for (int i = 0; i < 3; ++i) {
            if (order.at(i) == QLatin1Char('d'))
                day = numbers[i].value;
            else if (order.at(i) == QLatin1Char('m'))
                month = numbers[i].value;
            else
                yearField = numbers[i];
        }
    } else if (numbers.size() == 2) {
        // Two numbers with a year among them are month and year on day 1 ("12/2001" is 1 December
        // 2001); otherwise they are day and month of this year in the locale's order.
        if (numbers[0].yearLike() || numbers[1].yearLike()) {
            const bool yearFirst = numbers[0].yearLike();
            yearField = numbers[yearFirst ? 0 : 1];
            month = numbers[yearFirst ? 1 : 0].value;
        } else {
            const bool dayFirst = fieldOrder().indexOf(QLatin1Char('d')) < fieldOrder().indexOf(QLatin1Char('m'));
            day = numbers[dayFirst ? 0 : 1].value;
            month = numbers[dayFirst ? 1 : 0].value;
        }
    } else {
        return std::nullopt;
    }
    // A month above 12 cannot be one: the runtime then reads the two the other way round.
    if (month > 12 && day <= 12)
        std::swap(month, day);
    const int year = windowedYear(yearField.value, yearField.digits);
    const QDate date(year, month, day);
    // QDate refuses impossible days such as 31 February; years outside 100 to 9999 are refused as
    // well.
    if (!date.isValid() || year < 100 || year > 9999)
        return std::nullopt;
    return date;
}
}

VbDate VbDate::fromDateTime(const QDateTime &localTime)
{
    // The value is first brought into local time, so a UTC value is stored as the local clock
    // reading.
    const QDateTime local = localTime.toLocalTime();
    return VbDate(join(epoch().daysTo(local.date()), local.time().msecsSinceStartOfDay()));
}

VbDate VbDate::fromDate(const QDate &date)
{
    // Whole days only: no fraction, which reads back as 00:00.
    return VbDate(double(epoch().daysTo(date)));
}

VbDate VbDate::fromDateAndTime(const QDate &date, const QTime &time)
{
    return VbDate(join(epoch().daysTo(date), time.msecsSinceStartOfDay()));
}

bool VbDate::inRange() const
{
    // Far outside, the day count would not fit: no rounding brings such a date in.
    if (!(m_serial > double(firstDay - 2) && m_serial < double(lastDay + 2)))
        return false;
    // NaN fails the comparisons above and returns false there. Within them split decides, so 31
    // December 9999 at 23:59:59.9996 rounds into the next day and is out of range.
    qint64 days = 0;
    int msecs = 0;
    split(m_serial, days, msecs);
    return days >= firstDay && days <= lastDay;
}

VbDate VbDate::checked() const
{
    // Throws VbError with VbErr::Overflow, number 6, whose text comes from VbError::describe.
    if (!inRange())
        throw VbError(VbErr::Overflow);
    return *this;
}

QDateTime VbDate::toDateTime() const
{
    // date() and time() each split the same serial, so a time that rounds up to midnight moves the
    // date with it.
    return QDateTime(date(), time());
}

QDate VbDate::date() const
{
    qint64 days = 0;
    int msecs = 0;
    split(m_serial, days, msecs);
    return epoch().addDays(days);
}

QTime VbDate::time() const
{
    qint64 days = 0;
    int msecs = 0;
    split(m_serial, days, msecs);
    return QTime::fromMSecsSinceStartOfDay(msecs);
}

bool VbDate::hasTime() const
{
    // A time that rounds to 0 ms, or up to the next midnight, counts as no time.
    return time().msecsSinceStartOfDay() != 0;
}

std::optional<VbDate> VbDate::fromText(const QString &text)
{
    QString rest = text.trimmed();
    QTime time(0, 0);
    // Blank text is no date, and a malformed time ends reading before the date is looked at.
    if (rest.isEmpty() || !takeTime(rest, time))
        return std::nullopt;
    rest = rest.trimmed();
    qint64 days = 0;
    // A text holding only a time keeps day 0, the epoch, so "1:30 PM" reads as 0.5625.
    if (!rest.isEmpty()) {
        const std::optional<QDate> date = readDate(rest);
        if (!date)
            return std::nullopt;
        days = epoch().daysTo(*date);
    }
    return VbDate(join(days, time.msecsSinceStartOfDay()));
}
