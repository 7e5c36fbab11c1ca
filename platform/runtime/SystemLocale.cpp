/*
 * Holds an optional chosen locale in a function-local static and falls back to the system locale
 * whenever none is set, so every accessor follows the latest set call. The separators and formats
 * are derived from that locale's short date and time formats, with fixed fallbacks where the
 * locale gives nothing usable.
 */
#include "platform/runtime/SystemLocale.h"

#include <optional>

namespace {
std::optional<QLocale> &chosen()
{
    static std::optional<QLocale> locale;
    return locale;
}

// The first character after the first field of a date or time format that is no letter.
QString firstSeparator(const QString &format, const QString &fallback)
{
    // Example: "M/d/yyyy" skips nothing, passes "M" and returns "/". If the first field is
    // followed by a quote or by nothing, the fallback is returned.
    int i = 0;
    while (i < format.size() && !format.at(i).isLetter())
        ++i;
    while (i < format.size() && format.at(i).isLetter())
        ++i;
    if (i < format.size() && format.at(i) != QLatin1Char('\''))
        return QString(format.at(i));
    return fallback;
}
}

namespace SystemLocale {

QLocale current()
{
    return chosen().value_or(QLocale::system());
}

void set(const QLocale &locale)
{
    chosen() = locale;
}

QChar decimalPoint()
{
    const QString point = current().decimalPoint();
    return point.isEmpty() ? QLatin1Char('.') : point.at(0);
}

QChar groupSeparator()
{
    const QString separator = current().groupSeparator();
    return separator.isEmpty() ? QLatin1Char(',') : separator.at(0);
}

QString shortDateFormat()
{
    QString format = current().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

QString timeFormat()
{
    QString format = current().timeFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1Char('s')))
        format.replace(QLatin1String("mm"), QLatin1String("mm") + timeSeparator() + QLatin1String("ss"));
    return format;
}

QString dateSeparator()
{
    return firstSeparator(current().dateFormat(QLocale::ShortFormat), QStringLiteral("/"));
}

QString timeSeparator()
{
    return firstSeparator(current().timeFormat(QLocale::ShortFormat), QStringLiteral(":"));
}

}
