/*
 * Rewrites CSS text so Qt's reader takes it, with every url() gathered through the paste's shared
 * PastedResources. PastedStyle::written walks the CSS once, keeping track of quotes and
 * parentheses, and cuts it at each ';', '{' and '}' outside them. Each piece that is no selector
 * or at-rule and holds a colon goes to writtenDeclaration. That function drops or replaces the
 * colour words Qt would misread and hands the value to writtenValue. writtenValue rewrites the
 * value token by token: colours through PastedColours, lengths in absolute units, and url() calls.
 * Comments are dropped.
 */
#include "platform/richtext/PastedStyle.h"

#include "platform/richtext/PastedColours.h"
#include "platform/richtext/PastedResources.h"

#include <QStringList>

#include <cmath>
#include <optional>

namespace {
// Pixels an inch, as CSS counts them.
constexpr double pixelsPerInch = 96;

// A length in a unit Qt's reader does not convert, in inches.
std::optional<double> inchesOf(double value, QStringView unit)
{
    // Only absolute units land here; px, em, % and the like give nullopt, so their tokens stay as
    // written. For example, 2.54cm gives 1 inch.
    if (unit.compare(QLatin1String("in"), Qt::CaseInsensitive) == 0)
        return value;
    if (unit.compare(QLatin1String("cm"), Qt::CaseInsensitive) == 0)
        return value / 2.54;
    if (unit.compare(QLatin1String("mm"), Qt::CaseInsensitive) == 0)
        return value / 25.4;
    if (unit.compare(QLatin1String("q"), Qt::CaseInsensitive) == 0)
        return value / 101.6;
    if (unit.compare(QLatin1String("pc"), Qt::CaseInsensitive) == 0)
        return value / 6;
    if (unit.compare(QLatin1String("pt"), Qt::CaseInsensitive) == 0)
        return value / 72;
    return std::nullopt;
}

QString number(double value)
{
    // Rounds to thousandths before printing, so 1cm becomes 37.795 (from 37.7952…) rather than a
    // long fraction.
    return QString::number(std::nearbyint(value * 1000) / 1000, 'g', 10);
}

// A length token in the unit Qt takes for the property: a font's size in points, others in
// pixels. Empty where the token is no length to convert.
QString convertedLength(QStringView token, bool fontSize)
{
    qsizetype end = 0;
    while (end < token.size() && (token[end].isDigit() || token[end] == u'.' || token[end] == u'-' || token[end] == u'+'))
        ++end;
    bool ok = false;
    const double value = token.left(end).toDouble(&ok);
    if (!ok)
        return {};
    const QStringView unit = token.mid(end);
    // A font size already in points is what Qt takes, so the caller keeps it as it is.
    if (fontSize && unit.compare(QLatin1String("pt"), Qt::CaseInsensitive) == 0)
        return {};
    const std::optional<double> inches = inchesOf(value, unit);
    if (!inches)
        return {};
    // For example, a margin of 12pt becomes 12/72*96 = 16px, and a font-size of 1in becomes 72pt.
    return fontSize ? number(*inches * 72) + QLatin1String("pt") : number(*inches * pixelsPerInch) + QLatin1String("px");
}

QString unquoted(QStringView text)
{
    text = text.trimmed();
    // Strips one pair of matching quotes only; url("a') stays quoted.
    if (text.size() >= 2 && (text.front() == u'"' || text.front() == u'\'') && text.back() == text.front())
        text = text.mid(1, text.size() - 2);
    return text.toString();
}

// The value with each colour, length and url() written anew.
QString writtenValue(QStringView value, const QString &property, PastedResources &resources)
{
    // In the font shorthand every convertible length, not only the size, comes out in points.
    const bool fontSize = property == QLatin1String("font-size") || property == QLatin1String("font");
    QString out;
    qsizetype i = 0;
    while (i < value.size()) {
        const QChar c = value[i];
        // A quoted string is copied whole, so nothing inside it is rewritten; an unterminated
        // quote runs to the end of the value.
        if (c == u'"' || c == u'\'') {
            qsizetype end = value.indexOf(c, i + 1);
            end = end < 0 ? value.size() : end + 1;
            out += value.mid(i, end - i);
            i = end;
            continue;
        }
        // Spaces, commas, slashes and other separators are copied one at a time.
        if (!(c.isLetterOrNumber() || c == u'#' || c == u'-' || c == u'.' || c == u'+' || c == u'_')) {
            out += c;
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < value.size() && (value[end].isLetterOrNumber() || value[end] == u'-' || value[end] == u'.'
                                      || value[end] == u'_' || value[end] == u'%'))
            ++end;
        QStringView token = value.mid(i, end - i);
        if (end < value.size() && value[end] == u'(') {
            // A function, to its closing parenthesis.
            int depth = 0;
            qsizetype close = end;
            // Counts nested parentheses so that, for example, rgb(calc(1) 2 3) ends at its own
            // closing one; an unclosed call runs to the end.
            for (; close < value.size(); ++close) {
                if (value[close] == u'(')
                    ++depth;
                else if (value[close] == u')' && --depth == 0)
                    break;
            }
            close = std::min(close + 1, value.size());
            const QStringView call = value.mid(i, close - i);
            if (token.compare(QLatin1String("url"), Qt::CaseInsensitive) == 0) {
                // Drops "url(" and the closing parenthesis. An address not gathered becomes none,
                // so Qt is never handed an address to read.
                const QString name = resources.picture(unquoted(call.mid(4, call.size() - 5)));
                out += name.isEmpty() ? QStringLiteral("none") : QLatin1String("url(") + name + u')';
            } else if (const std::optional<QColor> colour = PastedColours::read(call)) {
                out += PastedColours::written(*colour);
            } else {
                out += call;
            }
            i = close;
            continue;
        }
        if (token.startsWith(u'#')) {
            const std::optional<QColor> colour = PastedColours::read(token);
            out += colour ? PastedColours::written(*colour) : token.toString();
        } else if (token.front().isDigit() || token.front() == u'.' || token.front() == u'-' || token.front() == u'+') {
            const QString length = convertedLength(token, fontSize);
            out += length.isEmpty() ? token.toString() : length;
        } else {
            out += token;
        }
        i = end;
    }
    return out;
}

// One declaration written anew; empty where it is to go.
QString writtenDeclaration(QStringView declaration, PastedResources &resources)
{
    // The caller passes only segments that contain a colon, so colon is never negative here.
    const qsizetype colon = declaration.indexOf(u':');
    const QString property = declaration.left(colon).trimmed().toString().toLower();
    QStringView value = declaration.mid(colon + 1).trimmed();
    QString important;
    const qsizetype bang = value.lastIndexOf(u'!');
    // "!important" is taken off before the value is read and put back after it is rewritten.
    if (bang >= 0 && value.mid(bang + 1).trimmed().compare(QLatin1String("important"), Qt::CaseInsensitive) == 0) {
        important = QStringLiteral(" !important");
        value = value.left(bang).trimmed();
    }
    const QString word = value.toString().toLower();
    static const QStringList ownColourless{"inherit", "unset", "currentcolor", "revert", "revert-layer"};
    static const QStringList noBackground{"initial", "unset", "currentcolor", "revert", "revert-layer"};
    const bool background = property == QLatin1String("background") || property == QLatin1String("background-color");
    // Without the declaration Qt gives a run the colour around it, as these words ask; a
    // background's other words leave the text on the page.
    if (property == QLatin1String("color") && ownColourless.contains(word))
        return {};
    if (background && noBackground.contains(word))
        return property + QLatin1String(": transparent") + important;
    if (background && word == QLatin1String("inherit"))
        return {};
    return property + QLatin1String(": ") + writtenValue(value, property, resources) + important;
}
}

QString PastedStyle::written(QStringView css, PastedResources &resources)
{
    QString out;
    qsizetype start = 0;
    int parentheses = 0;
    QChar quote;
    const auto flush = [&](qsizetype end, QChar ending) {
        const QStringView segment = css.mid(start, end - start);
        const QStringView trimmed = segment.trimmed();
        // A selector or an at-rule stays as it is; a declaration is written anew.
        if (ending == u'{' || trimmed.isEmpty() || trimmed.startsWith(u'@') || !trimmed.contains(u':')) {
            out += segment;
        } else {
            const QString declaration = writtenDeclaration(trimmed, resources);
            out += declaration;
        }
        if (!ending.isNull())
            out += ending;
        start = end + 1;
    };
    for (qsizetype i = 0; i < css.size(); ++i) {
        const QChar c = css[i];
        // Inside quotes nothing splits, so a ';' in a string stays in its declaration.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'(') {
            ++parentheses;
        } else if (c == u')') {
            // Clamped so a stray ')' cannot leave the count negative and stop all later splitting.
            parentheses = std::max(0, parentheses - 1);
        } else if (c == u'/' && i + 1 < css.size() && css[i + 1] == u'*') {
            // A comment goes: it may hold what reads as a declaration.
            flush(i, QChar());
            const qsizetype end = css.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? css.size() : end + 1;
            start = i + 1;
        } else if (parentheses == 0 && (c == u';' || c == u'{' || c == u'}')) {
            flush(i, c);
        }
    }
    // A last declaration without a closing ';' is still rewritten.
    if (start < css.size())
        flush(css.size(), QChar());
    return out;
}
