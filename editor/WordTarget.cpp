#include "editor/WordTarget.h"

#include <utility>
#include <limits>

namespace {
bool isBlank(QChar c)
{
    return c == u' ' || c == QChar::Nbsp || c == QChar(0x202F);
}

// 'd' for each digit, 's' for each other character: where a number's separators stand.
QString shapeOf(const QString &number)
{
    QString shape;
    for (QChar c : number)
        shape += c.isDigit() ? u'd' : u's';
    return shape;
}

// The digits grouped in threes from the right.
QString groupedInThrees(qsizetype digits)
{
    QString shape;
    for (qsizetype i = 0; i < digits; ++i) {
        if (i > 0 && (digits - i) % 3 == 0)
            shape += u's';
        shape += u'd';
    }
    return shape;
}
}

std::optional<int32_t> WordTarget::fromText(const QString &text, const QLocale &locale)
{
    QString number = text.trimmed();
    const bool negative = number.startsWith(u'-') || number.startsWith(QChar(0x2212));
    if (negative || number.startsWith(u'+'))
        number.remove(0, 1);
    const QString group = locale.groupSeparator();
    const QString decimal = locale.decimalPoint();
    QString digits;
    QChar separator;
    for (QChar c : std::as_const(number)) {
        if (c.isDigit()) {
            digits += QChar(u'0' + c.digitValue());
            continue;
        }
        // Blanks group the digits in every locale; the locale's own separator, never its
        // decimal point ("1.500" is one and a half in en_US).
        const QChar kind = isBlank(c) ? QChar(u' ') : c;
        if (kind != u' ' && (QString(c) != group || QString(c) == decimal))
            return std::nullopt;
        if (!separator.isNull() && kind != separator)
            return std::nullopt;
        separator = kind;
    }
    if (digits.isEmpty())
        return std::nullopt;
    constexpr qsizetype exactDigits = 18;
    // Leading zeros make no number larger.
    qsizetype zeros = 0;
    while (zeros + 1 < digits.size() && digits.at(zeros) == u'0')
        ++zeros;
    const QStringView significant = QStringView(digits).sliced(zeros);
    const qint64 exact =
        significant.size() <= exactDigits ? significant.toLongLong() : std::numeric_limits<qint64>::max();
    // Separators stand where thousands begin, or where the locale puts them (lakhs and crores).
    if (!separator.isNull()) {
        const QString shape = shapeOf(number);
        const bool ownWay = digits.size() <= exactDigits && shape == shapeOf(locale.toString(exact));
        if (shape != groupedInThrees(digits.size()) && !ownWay)
            return std::nullopt;
    }
    // A number the target cannot hold is refused, never cut to the largest one.
    if (exact > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return int32_t(negative ? -exact : exact);
}

QString WordTarget::refusal(const QString &text, const QLocale &locale)
{
    return QStringLiteral("\"") + text.trimmed()
        + QStringLiteral("\" is not a number of words. Please type a whole number above 0, such as 1500 or ")
        + locale.toString(12500) + QLatin1Char('.');
}
