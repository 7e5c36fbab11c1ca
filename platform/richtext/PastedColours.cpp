/*
 * Parses CSS colour values itself and writes them back in forms Qt reads. read dispatches by
 * shape: "#" goes to hexColour, a name with parentheses to functionColour, and a bare word to Qt's
 * named colours. functionColour gets its values through argumentsOf and numberOf, turns each into
 * a fraction of 0 to 1, and builds rgb, hsl or hwb from a pure hue. clearInvalid works on a
 * document instead: it finds fragments whose colour brushes hold no valid colour and strips those
 * brushes.
 */
#include "platform/richtext/PastedColours.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// A number of a colour function, with its unit ("%", "deg", ...); "none" reads as 0.
struct Number {
    double value = 0;
    QString unit;
};

// Takes the longest prefix of digits, signs, dots and an exponent letter followed by a digit or
// sign, and keeps the rest as the unit. So "50%" gives 50 and "%", and "2em" gives 2 and "em". An
// empty, unparsable or infinite prefix gives none.
std::optional<Number> numberOf(QStringView text)
{
    if (text.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
        return Number{};
    qsizetype end = 0;
    while (end < text.size() && (text[end].isDigit() || text[end] == u'.' || text[end] == u'-' || text[end] == u'+'
                                 || ((text[end] == u'e' || text[end] == u'E') && end + 1 < text.size()
                                     && (text[end + 1].isDigit() || text[end + 1] == u'-' || text[end + 1] == u'+'))))
        ++end;
    bool ok = false;
    const double value = text.left(end).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return Number{value, text.mid(end).toString().toLower()};
}

// The arguments of a colour function: three and an optional alpha, split by commas or by blanks
// with "/" before the alpha.
std::optional<std::vector<Number>> argumentsOf(QStringView inside)
{
    // Slashes get blanks around them so "0 0 0/50%" yields a separate "/" token in the space form.
    QString text = inside.toString();
    text.replace(u'/', QLatin1String(" / "));
    QStringList parts;
    // In the comma form each part is trimmed; a trailing comma leaves an empty last part and is
    // refused here, while other empty parts fail later in numberOf.
    if (text.contains(u',')) {
        parts = text.split(u',');
        for (QString &part : parts)
            part = part.trimmed();
        if (parts.size() > 1 && parts.last().isEmpty())
            return std::nullopt;
    } else {
        parts = text.simplified().split(u' ', Qt::SkipEmptyParts);
        const qsizetype slash = parts.indexOf(QStringLiteral("/"));
        // The slash must be the fourth of five tokens, right before the alpha: "255 0 0 / 0.5"
        // passes, "255 0 / 0 0.5" is refused.
        if (slash >= 0) {
            if (slash != 3 || parts.size() != 5)
                return std::nullopt;
            parts.removeAt(slash);
        }
    }
    if (parts.size() < 3 || parts.size() > 4)
        return std::nullopt;
    std::vector<Number> numbers;
    for (const QString &part : parts) {
        const std::optional<Number> number = numberOf(part);
        if (!number)
            return std::nullopt;
        numbers.push_back(*number);
    }
    return numbers;
}

// Clamps to 0..1 and rounds to one of 256 steps: 0.5 gives 127.5, which rounds to the even 128.
int channel(double fraction)
{
    return int(std::nearbyint(std::clamp(fraction, 0.0, 1.0) * 255));
}

// 0 to 1 from a number (of 0 to `full`) or a percentage.
std::optional<double> fractionOf(const Number &number, double full)
{
    // A percentage divides by 100 whatever `full` is, and a bare number divides by `full`: rgb's
    // 128 is 128/255 and hsl's 50 is 0.5. Any other unit gives none.
    if (number.unit == QLatin1String("%"))
        return number.value / 100;
    if (number.unit.isEmpty())
        return number.value / full;
    return std::nullopt;
}

std::optional<double> degreesOf(const Number &hue)
{
    // A bare hue is degrees; the other units are converted, so 0.5turn and 200grad are both 180.
    if (hue.unit.isEmpty() || hue.unit == QLatin1String("deg"))
        return hue.value;
    if (hue.unit == QLatin1String("rad"))
        return hue.value * 180 / M_PI;
    if (hue.unit == QLatin1String("grad"))
        return hue.value * 0.9;
    if (hue.unit == QLatin1String("turn"))
        return hue.value * 360;
    return std::nullopt;
}

// Red, green and blue of a hue at full saturation and half lightness.
void hueToRgb(double degrees, double *rgb)
{
    // The hue is wrapped into 0..360 (-120 becomes 240) and counted in sixths; x is the channel
    // that rises or falls across the sixth. At 90 degrees, h is 1.5, x is 0.5 and sector 1 gives
    // 0.5, 1, 0.
    const double h = std::fmod(std::fmod(degrees, 360) + 360, 360) / 60;
    const double x = 1 - std::abs(std::fmod(h, 2) - 1);
    const int sector = std::min(int(h), 5);
    const double table[6][3] = {{1, x, 0}, {x, 1, 0}, {0, 1, x}, {0, x, 1}, {x, 0, 1}, {1, 0, x}};
    std::copy(table[sector], table[sector] + 3, rgb);
}

std::optional<QColor> functionColour(const QString &name, QStringView inside)
{
    const std::optional<std::vector<Number>> arguments = argumentsOf(inside);
    if (!arguments)
        return std::nullopt;
    const std::vector<Number> &a = *arguments;
    // Opaque unless a fourth value gives a number of 0 to 1 or a percentage.
    double alpha = 1;
    if (a.size() == 4) {
        const std::optional<double> fraction = fractionOf(a[3], 1);
        if (!fraction)
            return std::nullopt;
        alpha = *fraction;
    }
    double rgb[3];
    // Each channel is a number of 0 to 255 or a percentage; out-of-range values are clamped later
    // by channel, so rgb(300, 0, 0) is red.
    if (name == QLatin1String("rgb") || name == QLatin1String("rgba")) {
        for (int i = 0; i < 3; ++i) {
            const std::optional<double> fraction = fractionOf(a[size_t(i)], 255);
            if (!fraction)
                return std::nullopt;
            rgb[i] = *fraction;
        }
    } else {
        // hsl, hsla (already renamed to hsl by read) and hwb share the pure hue and two fractions.
        const std::optional<double> hue = degreesOf(a[0]);
        // hsl() takes percentages or numbers of 0 to 100; hwb() too.
        const std::optional<double> second = fractionOf(a[1], 100);
        const std::optional<double> third = fractionOf(a[2], 100);
        if (!hue || !second || !third)
            return std::nullopt;
        hueToRgb(*hue, rgb);
        if (name == QLatin1String("hwb")) {
            double white = std::clamp(*second, 0.0, 1.0);
            double black = std::clamp(*third, 0.0, 1.0);
            // White and black that sum to 1 or more are scaled to sum to 1 and give a grey: 60%
            // and 60% become 0.5 each, a mid grey.
            if (white + black >= 1) {
                white /= white + black;
                black = 1 - white;
            }
            // The pure hue is mixed toward white and black: hwb(0 20% 30%) gives red 0.7, green
            // and blue 0.2.
            for (double &c : rgb)
                c = c * (1 - white - black) + white;
        } else {
            const double s = std::clamp(*second, 0.0, 1.0);
            const double l = std::clamp(*third, 0.0, 1.0);
            // The pure hue's channels are scaled around 0.5 by the chroma and moved to the
            // lightness. hsl(0, 100%, 25%) has chroma 0.5 and gives red 0.5, green and blue 0.
            const double chroma = (1 - std::abs(2 * l - 1)) * s;
            for (double &c : rgb)
                c = (c - 0.5) * chroma + l;
        }
    }
    // The alpha is cut to a whole step of 255, as Qt cuts it.
    return QColor(channel(rgb[0]), channel(rgb[1]), channel(rgb[2]), int(std::clamp(alpha, 0.0, 1.0) * 255));
}

std::optional<QColor> hexColour(QStringView digits)
{
    // Every character must be a hex digit; three or four digits are each doubled, so "f80" reads
    // as ff8800, and six or eight are read as pairs.
    for (const QChar c : digits) {
        if (!isxdigit(c.toLatin1()))
            return std::nullopt;
    }
    QString full;
    if (digits.size() == 3 || digits.size() == 4) {
        for (const QChar c : digits)
            full += QString(2, c);
    } else if (digits.size() == 6 || digits.size() == 8) {
        full = digits.toString();
    } else {
        return std::nullopt;
    }
    const auto byte = [&full](int i) { return full.mid(i * 2, 2).toInt(nullptr, 16); };
    // An alpha pair is read only from eight digits; otherwise the colour is opaque.
    return QColor(byte(0), byte(1), byte(2), full.size() == 8 ? byte(3) : 255);
}
}

std::optional<QColor> PastedColours::read(QStringView value)
{
    value = value.trimmed();
    if (value.startsWith(u'#'))
        return hexColour(value.mid(1));
    const qsizetype open = value.indexOf(u'(');
    // A parenthesis counts only after a name and with ")" last; the arguments are what lies
    // between the first "(" and that last character.
    if (open > 0 && value.endsWith(u')')) {
        const QString name = value.left(open).trimmed().toString().toLower();
        static const QStringList functions{"rgb", "rgba", "hsl", "hsla", "hwb"};
        if (!functions.contains(name))
            return std::nullopt;
        return functionColour(name == QLatin1String("hsla") ? QStringLiteral("hsl") : name,
                              value.mid(open + 1, value.size() - open - 2));
    }
    // Anything but letters, a digit or a blank included, is no colour name and gives none.
    for (const QChar c : value) {
        if (!c.isLetter())
            return std::nullopt;
    }
    const QString name = value.toString().toLower();
    // The one name of CSS that SVG's list, which Qt knows, lacks.
    if (name == QLatin1String("rebeccapurple"))
        return QColor(0x66, 0x33, 0x99);
    const QColor named = QColor::fromString(name);
    return named.isValid() ? std::optional<QColor>(named) : std::nullopt;
}

QString PastedColours::written(const QColor &colour)
{
    // An alpha of 1 is written as 0.005: a bare 1 would read as the fraction 1, fully opaque,
    // while 0.005 of 255 is about 1.3 and comes back as step 1.
    if (colour.alpha() == 255)
        return colour.name(QColor::HexRgb);
    if (colour.alpha() == 0)
        return QStringLiteral("transparent");
    // Qt reads an alpha of 1 or less as a fraction, and a larger one as steps of 255.
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(colour.red()).arg(colour.green()).arg(colour.blue())
        .arg(colour.alpha() > 1 ? QString::number(colour.alpha()) : QStringLiteral("0.005"));
}

void PastedColours::clearInvalid(QTextCursor &cursor, int from, int to)
{
    // A colour counts as invalid only when the property is present and its brush colour is not
    // valid; a format without the property is left alone.
    const auto invalid = [](const QTextCharFormat &format, QTextFormat::Property property) {
        return format.hasProperty(property) && !format.brushProperty(property).color().isValid();
    };
    struct Run {
        int position;
        int length;
        QTextCharFormat format;
    };
    // The fixed formats are collected first and applied after the walk, since changing formats
    // mid-walk would split and merge the fragments being iterated.
    std::vector<Run> runs;
    // Walks from the block holding `from` through each block that starts before `to`. Fragments
    // wholly outside the range are skipped, but one that straddles an end is taken whole.
    for (QTextBlock block = cursor.document()->findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            const bool foreground = invalid(format, QTextFormat::ForegroundBrush);
            const bool background = invalid(format, QTextFormat::BackgroundBrush);
            if (!(foreground || background) || fragment.position() + fragment.length() <= from || fragment.position() >= to)
                continue;
            if (foreground)
                format.clearProperty(QTextFormat::ForegroundBrush);
            if (background)
                format.clearProperty(QTextFormat::BackgroundBrush);
            runs.push_back({fragment.position(), fragment.length(), format});
        }
    }
    for (const Run &run : runs) {
        cursor.setPosition(run.position);
        cursor.setPosition(run.position + run.length, QTextCursor::KeepAnchor);
        // The run's whole format is replaced by the copy minus the bad brushes, so its other
        // properties stay as they were.
        cursor.setCharFormat(run.format);
    }
}
