/*
 * Converts the runtime's numbers to and from text and implements Format. Val reads a prefix of its
 * text loosely in the invariant '.' form, while readNumber demands the whole text in the system
 * locale. Both collect ASCII characters into a byte string for checkedNumber and share the &H / &O
 * reader. numberText makes the 15-digit text that Str, printNumber and Variant::toString build on.
 * Format sends the picture through readPicture, then to formatNumber when an unquoted 0 or #
 * appears, else to formatDate.
 */
#include "platform/runtime/VbConv.h"

#include "platform/runtime/SystemLocale.h"
#include "platform/runtime/VbError.h"

#include <QList>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
bool isValBlank(QChar c)
{
    // Val allows these anywhere, even between digits, because every character it takes skips them
    // first.
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
}

int digitValue(QChar c, int radix)
{
    const char16_t u = c.unicode();
    int value = -1;
    if (u >= '0' && u <= '9')
        value = u - '0';
    else if (u >= 'a' && u <= 'f')
        value = u - 'a' + 10;
    else if (u >= 'A' && u <= 'F')
        value = u - 'A' + 10;
    // A digit not below the radix, such as 8 in octal, counts as no digit and ends the literal.
    return value < radix ? value : -1;
}

// A hexadecimal or octal literal as the runtime keeps it: up to 16 bits as a 16-bit integer
// (&HFFFF is -1), up to 32 bits as a 32-bit integer, more raises error 6.
double radixLiteral(uint64_t value)
{
    if (value <= 0xFFFF)
        return int16_t(uint16_t(value));
    if (value <= 0xFFFFFFFF)
        return int32_t(uint32_t(value));
    throw VbError(VbErr::Overflow);
}

// Reads the digits of a &H / &O literal from text[pos]; skip tells which characters to pass over.
template <class Skip>
double readRadixDigits(const QString &text, qsizetype &pos, int radix, Skip skip)
{
    uint64_t value = 0;
    for (; pos < text.size(); ++pos) {
        if (skip(text.at(pos)))
            continue;
        const int digit = digitValue(text.at(pos), radix);
        if (digit < 0)
            break;
        value = value * radix + digit;
        // Checked after every digit, so value stays within 32 bits before the next multiply and
        // the 64-bit arithmetic cannot wrap. pos is left at the first character not taken, for the
        // caller to test.
        if (value > 0xFFFFFFFF)
            throw VbError(VbErr::Overflow);
    }
    return radixLiteral(value);
}

// The value of a well-formed number; beyond the double range it overflows (error 6), below it
// it is 0.
double checkedNumber(const QByteArray &number)
{
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (ok && std::isfinite(value))
        return value;
    const qsizetype e = number.indexOf('e');
    if (!ok && e > 0) {
        const double mantissa = std::fabs(number.left(e).toDouble());
        // A failed parse with an exponent is taken as underflow when the mantissa's order of
        // magnitude plus the exponent is negative. "1e-400" gives 0 + -400 and returns 0, while
        // "1e400" gives 400 and overflows.
        if (mantissa == 0.0 || std::log10(mantissa) + number.mid(e + 1).toDouble() < 0)
            return 0.0;
    }
    throw VbError(VbErr::Overflow);
}

// Drops the zero before the decimal point of a number between -1 and 1, as Str and Print # do.
QString withoutLeadingZero(QString text)
{
    if (text.startsWith(QLatin1String("0")) && text.size() > 1)
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0")) && text.size() > 2)
        text.remove(1, 1);
    return text;
}

QString signedNumber(double value, QChar decimalPoint)
{
    const QString text = withoutLeadingZero(Vb::numberText(value, decimalPoint));
    // Non-negative numbers get a blank where a minus would stand: 5 gives " 5", and -0.5 gives
    // "-.5".
    return value < 0 ? text : QLatin1Char(' ') + text;
}

// One character of a picture; quoted text and the character after a backslash are literal.
struct PictureChar {
    QChar c;
    bool literal;
};

QList<PictureChar> readPicture(const QString &picture)
{
    QList<PictureChar> chars;
    bool quoted = false;
    for (qsizetype i = 0; i < picture.size(); ++i) {
        const QChar c = picture.at(i);
        // The quote marks themselves are dropped. A backslash at the very end has nothing to
        // escape and stays an ordinary character, and inside quotes a backslash is literal.
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('\\') && i + 1 < picture.size())
            chars.append({picture.at(++i), true});
        else
            chars.append({c, quoted});
    }
    return chars;
}

bool isPlaceholder(const PictureChar &p)
{
    return !p.literal && (p.c == QLatin1Char('0') || p.c == QLatin1Char('#'));
}

bool isNumberPicture(const QList<PictureChar> &picture)
{
    return std::any_of(picture.begin(), picture.end(), isPlaceholder);
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString formatDate(const VbDate &value, const QList<PictureChar> &picture)
{
    const QLocale locale = SystemLocale::current();
    const VbDate checked = value.checked();
    const QDate date = checked.date();
    const QTime time = checked.time();
    QString out;
    QChar lastField;
    for (qsizetype i = 0; i < picture.size();) {
        const PictureChar &p = picture.at(i);
        const QChar field = p.c.toLower();
        // Letters other than d, m, y, h, n and s, and every literal, are copied as they are. An
        // unquoted / or : becomes the locale's own separator.
        if (p.literal || !QStringLiteral("dmyhns").contains(field)) {
            if (!p.literal && p.c == QLatin1Char('/'))
                out += SystemLocale::dateSeparator();
            else if (!p.literal && p.c == QLatin1Char(':'))
                out += SystemLocale::timeSeparator();
            else
                out += p.c;
            ++i;
            continue;
        }
        qsizetype run = 1;
        // A run counts the same field letter in either case, so "dD" is one run of 2; a literal
        // breaks the run.
        while (i + run < picture.size() && !picture.at(i + run).literal && picture.at(i + run).c.toLower() == field)
            ++run;
        i += run;
        // An m field right after an hour field (separators between) shows the minutes.
        const QChar shown = field == QLatin1Char('m') && lastField == QLatin1Char('h') ? QLatin1Char('n') : field;
        switch (shown.unicode()) {
        case 'd':
            out += run == 1 ? QString::number(date.day())
                 : run == 2 ? twoDigits(date.day())
                            : locale.standaloneDayName(date.dayOfWeek(), run == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            break;
        case 'm':
            out += run == 1 ? QString::number(date.month())
                 : run == 2 ? twoDigits(date.month())
                            : locale.standaloneMonthName(date.month(), run == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            break;
        // One y is the day of the year, two or three give the two-digit year, and four or more the
        // full year.
        case 'y':
            out += run == 1 ? QString::number(date.dayOfYear())
                 : run < 4  ? twoDigits(date.year() % 100)
                            : QString::number(date.year());
            break;
        case 'h':
            out += run == 1 ? QString::number(time.hour()) : twoDigits(time.hour());
            break;
        case 'n':
            out += run == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
            break;
        case 's':
            out += run == 1 ? QString::number(time.second()) : twoDigits(time.second());
            break;
        }
        // Only fields set this, so in "dd/mm" the mm follows d and shows the month.
        lastField = shown;
    }
    return out;
}

QString formatNumber(double value, const QList<PictureChar> &picture)
{
    // Only the first unquoted point splits whole places from fraction places. Commas count as
    // grouping only before it. A % anywhere scales by 100 and is still copied out.
    qsizetype point = -1;
    bool grouping = false;
    bool percent = false;
    QList<qsizetype> whole;      // positions of the placeholders before the decimal point
    QList<qsizetype> fraction;   // and after it
    for (qsizetype i = 0; i < picture.size(); ++i) {
        const PictureChar &p = picture.at(i);
        if (isPlaceholder(p))
            (point < 0 ? whole : fraction).append(i);
        else if (!p.literal && p.c == QLatin1Char('.') && point < 0)
            point = i;
        else if (!p.literal && p.c == QLatin1Char(',') && point < 0)
            grouping = true;
        else if (!p.literal && p.c == QLatin1Char('%'))
            percent = true;
    }
    const auto isZero = [&](qsizetype at) { return picture.at(at).c == QLatin1Char('0'); };
    // Whole places from the first 0 on must show a digit: "#0" needs 1 and "0##" needs 3. Fraction
    // places up to the last 0 must show one: ".0#" needs 1 and ".#0" needs 2.
    const qsizetype minimumWhole = whole.end() - std::find_if(whole.begin(), whole.end(), isZero);
    qsizetype minimumFraction = 0;
    for (qsizetype k = 0; k < fraction.size(); ++k) {
        if (isZero(fraction.at(k)))
            minimumFraction = k + 1;
    }

    if (percent)
        value *= 100.0;
    const qsizetype decimals = fraction.size();
    // Rounding happens on the scaled integer. Under "0.00", 0.125 becomes 12.5, then 12, and shows
    // as 0.12.
    const double scaled = Vb::roundHalfEven(std::fabs(value) * std::pow(10.0, double(decimals)));
    // A value too large to scale has nothing to round in its places: its digits as they stand.
    QString digits = std::isfinite(scaled) ? QString::number(scaled, 'f', 0)
                                           : QString::number(std::fabs(value), 'f', int(decimals)).remove(QLatin1Char('.'));
    // Padding to at least one whole digit keeps the split valid. With two places, 0.05 scales to
    // "5", pads to "005" and splits into whole "0" and fraction "05".
    if (digits.size() < decimals + 1)
        digits.prepend(QString(decimals + 1 - digits.size(), QLatin1Char('0')));
    QString wholeDigits = digits.left(digits.size() - decimals);
    QString fractionDigits = digits.right(decimals);
    while (fractionDigits.size() > minimumFraction && fractionDigits.endsWith(QLatin1Char('0')))
        fractionDigits.chop(1);
    // A lone zero whole part disappears when no whole place is 0, so 0.5 under "#.##" gives ".5".
    if (wholeDigits == QLatin1String("0") && minimumWhole == 0)
        wholeDigits.clear();
    if (wholeDigits.size() < minimumWhole)
        wholeDigits.prepend(QString(minimumWhole - wholeDigits.size(), QLatin1Char('0')));
    // The sign is judged after rounding, so -0.001 under "0.00" shows "0.00" with no minus.
    const bool negative = value < 0 && scaled != 0.0;

    // Whole digits fill their placeholders from the right; the first one takes what is left.
    QList<QString> slotText(picture.size());
    const QString group = SystemLocale::groupSeparator();
    qsizetype remaining = wholeDigits.size();
    for (qsizetype k = whole.size() - 1; k >= 0 && remaining > 0; --k) {
        // Example: 1234.5 under "#,##0.00" has whole digits "1234" for four places. The last three
        // places take 4, 3 and 2. The first takes "1" plus the group separator, three digits from
        // the right, giving "1,234.50". Surplus digits all go into the first place.
        const qsizetype from = k == 0 ? 0 : remaining - 1;
        QString text;
        for (qsizetype d = from; d < remaining; ++d) {
            text += wholeDigits.at(d);
            const qsizetype fromRight = wholeDigits.size() - 1 - d;
            if (grouping && fromRight > 0 && fromRight % 3 == 0)
                text += group;
        }
        slotText[whole.at(k)] = text;
        remaining = from;
    }
    for (qsizetype k = 0; k < fractionDigits.size(); ++k)
        slotText[fraction.at(k)] = fractionDigits.at(k);

    QString out = negative ? QStringLiteral("-") : QString();
    for (qsizetype i = 0; i < picture.size(); ++i) {
        const PictureChar &p = picture.at(i);
        if (isPlaceholder(p))
            out += slotText.at(i);
        else if (!p.literal && i == point)
            out += SystemLocale::decimalPoint();
        else if (p.literal || p.c != QLatin1Char(','))
            out += p.c;
    }
    return out;
}
}

namespace Vb {

double Val(const QString &text)
{
    qsizetype pos = 0;
    const auto skipBlanks = [&] {
        while (pos < text.size() && isValBlank(text.at(pos)))
            ++pos;
    };
    skipBlanks();
    // &H and &O take over the rest of the text. Their digits may be broken by blanks and stop at
    // the first non-digit.
    if (pos + 1 < text.size() && text.at(pos) == QLatin1Char('&')) {
        const QChar kind = text.at(pos + 1).toUpper();
        if (kind == QLatin1Char('H') || kind == QLatin1Char('O')) {
            pos += 2;
            return readRadixDigits(text, pos, kind == QLatin1Char('H') ? 16 : 8, isValBlank);
        }
    }

    QByteArray number;
    // Each take skips blanks first, so " -1 2.5" collects "-12.5". Characters taken are ASCII, so
    // narrowing them to char loses nothing.
    const auto take = [&](auto accepts) {
        skipBlanks();
        if (pos < text.size() && accepts(text.at(pos))) {
            number += char(text.at(pos).unicode());
            ++pos;
            return true;
        }
        return false;
    };
    const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    const auto isSign = [](QChar c) { return c == QLatin1Char('+') || c == QLatin1Char('-'); };

    take(isSign);
    bool digits = false;
    while (take(isDigit))
        digits = true;
    if (take([](QChar c) { return c == QLatin1Char('.'); })) {
        while (take(isDigit))
            digits = true;
    }
    if (!digits)
        return 0.0;
    const qsizetype mantissaEnd = number.size();
    if (take([](QChar c) { return QStringLiteral("EeDd").contains(c); })) {
        // D and E both mark the exponent, and the letter taken is rewritten as e for the parser.
        number.back() = 'e';
        take(isSign);
        bool exponentDigits = false;
        while (take(isDigit))
            exponentDigits = true;
        if (!exponentDigits)
            number.truncate(mantissaEnd);
    }
    return checkedNumber(number);
}

std::optional<double> readNumber(const QString &text)
{
    qsizetype pos = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    // Only spaces and tabs are trimmed here, a narrower set than Val's blanks.
    while (pos < end && blank(text.at(pos)))
        ++pos;
    while (end > pos && blank(text.at(end - 1)))
        --end;
    const QString body = text.mid(pos, end - pos);
    pos = 0;

    // Unlike in Val, the literal must fill the body with no blanks inside. "&H" alone is too
    // short, falls to the decimal reader and fails there.
    if (body.size() > 2 && body.at(0) == QLatin1Char('&')) {
        const QChar kind = body.at(1).toUpper();
        if (kind != QLatin1Char('H') && kind != QLatin1Char('O'))
            return std::nullopt;
        pos = 2;
        const double value = readRadixDigits(body, pos, kind == QLatin1Char('H') ? 16 : 8, [](QChar) { return false; });
        return pos == body.size() ? std::optional<double>(value) : std::nullopt;
    }

    const QChar point = SystemLocale::decimalPoint();
    const QChar group = SystemLocale::groupSeparator();
    // Where the locale groups with a blank of some kind, any of them groups.
    const auto isGroup = [&](QChar c) {
        return c == group || (group.isSpace() && (c == QLatin1Char(' ') || c.unicode() == 0xA0 || c.unicode() == 0x202F));
    };
    const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };

    QByteArray number;
    if (pos < body.size() && (body.at(pos) == QLatin1Char('+') || body.at(pos) == QLatin1Char('-')))
        number += char(body.at(pos++).unicode());
    bool digits = false;
    for (; pos < body.size(); ++pos) {
        const QChar c = body.at(pos);
        if (isDigit(c)) {
            number += char(c.unicode());
            digits = true;
        } else if (!(digits && isGroup(c))) {
            break;
        }
    }
    // The point is the locale's own, so with a ',' point and a '.' group "1.234,5" reads as
    // 1234.5.
    if (pos < body.size() && body.at(pos) == point) {
        number += '.';
        for (++pos; pos < body.size() && isDigit(body.at(pos)); ++pos) {
            number += char(body.at(pos).unicode());
            digits = true;
        }
    }
    if (!digits)
        return std::nullopt;
    if (pos < body.size() && QStringLiteral("EeDd").contains(body.at(pos))) {
        number += 'e';
        ++pos;
        if (pos < body.size() && (body.at(pos) == QLatin1Char('+') || body.at(pos) == QLatin1Char('-')))
            number += char(body.at(pos++).unicode());
        const qsizetype exponentStart = pos;
        for (; pos < body.size() && isDigit(body.at(pos)); ++pos)
            number += char(body.at(pos).unicode());
        // An exponent letter must be followed by digits here, unlike in Val.
        if (pos == exponentStart)
            return std::nullopt;
    }
    if (pos != body.size())
        return std::nullopt;
    return checkedNumber(number);
}

int16_t CInt(const Variant &value)
{
    return value.toInteger();
}

int32_t CLng(const Variant &value)
{
    return value.toLong();
}

double CDbl(const Variant &value)
{
    return value.toDouble();
}

int64_t CCur(const Variant &value)
{
    return value.toCurrency();
}

QString Str(double value)
{
    // Str always uses '.', whatever the locale. printNumber uses the locale's point and adds a
    // trailing blank.
    return signedNumber(value, QLatin1Char('.'));
}

QString printNumber(double value)
{
    return signedNumber(value, SystemLocale::decimalPoint()) + QLatin1Char(' ');
}

QString numberText(double value, QChar decimalPoint)
{
    // Both zeros give "0", so "-0" never appears.
    if (value == 0.0)
        return QStringLiteral("0");
    if (!std::isfinite(value))
        return QString::number(value);
    // Fifteen significant digits, then the runtime's choice between plain and exponent form.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
    const QByteArray printed(buffer);
    const qsizetype e = printed.indexOf('e');
    QString digits = QString::fromLatin1(printed.left(1) + printed.mid(2, e - 2));
    const int exponent = printed.mid(e + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    const int count = int(digits.size());

    QString text;
    // Exponent form is used from 1E+15 up. Small values also use it when their zeros after the
    // point plus their digits exceed 15. 1.23E-14 needs 13 + 3 = 16 and gets exponent form, while
    // 1.5E-10 needs 9 + 2 = 11 and prints as 0.00000000015.
    if (exponent >= 15 || (exponent < 0 && -exponent - 1 + count > 15)) {
        text = digits.left(1);
        if (count > 1)
            text += decimalPoint + digits.mid(1);
        text += QStringLiteral("E%1%2").arg(exponent < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                    .arg(std::abs(exponent), 2, 10, QLatin1Char('0'));
    } else if (exponent < 0) {
        text = QLatin1Char('0') + QString(decimalPoint) + QString(-exponent - 1, QLatin1Char('0')) + digits;
    } else if (count <= exponent + 1) {
        text = digits + QString(exponent + 1 - count, QLatin1Char('0'));
    } else {
        text = digits.left(exponent + 1) + decimalPoint + digits.mid(exponent + 1);
    }
    return value < 0 ? QLatin1Char('-') + text : text;
}

QString Format(const Variant &value, const QString &picture)
{
    if (value.isNull())
        return {};
    // The runtime's numbers are never NaN or infinite: such a value overflows, whatever the picture.
    if (value.type() == Variant::Type::Double && !std::isfinite(value.toDouble()))
        throw VbError(VbErr::Overflow);
    if (picture.isEmpty())
        return value.toString();
    const QList<PictureChar> chars = readPicture(picture);
    if (isNumberPicture(chars)) {
        // Text is read by readNumber in the locale. Text that is no number comes back unchanged
        // instead of raising an error.
        if (value.isString()) {
            const std::optional<double> number = readNumber(value.toString());
            return number ? formatNumber(*number, chars) : value.toString();
        }
        return formatNumber(value.toDouble(), chars);
    }
    if (value.isString()) {
        const std::optional<VbDate> date = VbDate::fromText(value.toString());
        // Text with no readable date also comes back unchanged; other values go through toDate.
        return date ? formatDate(*date, chars) : value.toString();
    }
    return formatDate(value.toDate(), chars);
}

double roundHalfEven(double value)
{
    // nearbyint follows the current floating-point rounding mode, which by default rounds halves
    // to even: 2.5 gives 2 and 3.5 gives 4.
    return std::nearbyint(value);
}

// RTrim and Trim strip only the space character; tabs and other blanks stay.
QString RTrim(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    return text.left(end);
}

QString Trim(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == u' ')
        ++start;
    while (end > start && text.at(end - 1) == u' ')
        --end;
    return text.mid(start, end - start);
}

}
