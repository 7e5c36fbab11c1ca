#include "platform/richtext/PastedColours.h"

#include <QMimeData>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <vector>

namespace {
// Without the declaration Qt gives a run the colour around it, as "inherit" asks (and "unset" and
// "currentColor" of a text colour). A background's other words leave the text on the page.
QString resolvedDeclarations(QString css)
{
    static const QRegularExpression inherited(
        QStringLiteral(R"((?<![\w-])(color|background(?:-color)?)\s*:\s*(inherit|unset|currentcolor|revert|revert-layer)\s*(?:!important\s*)?(;|(?=["'}])|$))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression none(
        QStringLiteral(R"((?<![\w-])(background(?:-color)?)\s*:\s*(initial|unset|currentcolor|revert|revert-layer)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    css.replace(none, QStringLiteral("\\1: transparent"));
    QString kept;
    qsizetype from = 0;
    for (auto it = inherited.globalMatch(css); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        kept += QStringView(css).mid(from, match.capturedStart() - from);
        from = match.capturedEnd();
    }
    kept += QStringView(css).mid(from);
    return kept;
}
}

QString PastedColours::resolved(const QString &html)
{
    // Style attributes in either quote or none, and the style sheets of <style> elements.
    static const QRegularExpression styles(
        QStringLiteral(R"((\bstyle\s*=\s*)("[^"]*"|'[^']*'|[^\s>"']+)|(<style\b[^>]*>)(.*?)(</style\s*>))"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QString out;
    qsizetype from = 0;
    bool changed = false;
    for (auto it = styles.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const bool attribute = match.capturedLength(1) > 0;
        const QString css = match.captured(attribute ? 2 : 4);
        const QString resolved = resolvedDeclarations(css);
        if (resolved == css)
            continue;
        changed = true;
        out += QStringView(html).mid(from, match.capturedStart() - from);
        // A value without quotes may lose all it held: it takes quotes, so the tag stays whole.
        const bool quoted = css.startsWith(u'"') || css.startsWith(u'\'');
        out += attribute ? match.captured(1) + (quoted ? resolved : u'"' + resolved + u'"')
                         : match.captured(3) + resolved + match.captured(5);
        from = match.capturedEnd();
    }
    if (!changed)
        return html;
    out += QStringView(html).mid(from);
    return out;
}

std::unique_ptr<QMimeData> PastedColours::resolvedData(const QMimeData &data)
{
    if (!data.hasHtml())
        return nullptr;
    const QString html = data.html();
    const QString resolvedHtml = resolved(html);
    if (resolvedHtml == html)
        return nullptr;
    auto copy = std::make_unique<QMimeData>();
    const QStringList formats = data.formats();
    for (const QString &format : formats)
        copy->setData(format, data.data(format));
    copy->setHtml(resolvedHtml);
    return copy;
}

void PastedColours::clearInvalid(QTextCursor &cursor, int from, int to)
{
    const auto invalid = [](const QTextCharFormat &format, QTextFormat::Property property) {
        return format.hasProperty(property) && !format.brushProperty(property).color().isValid();
    };
    struct Run {
        int position;
        int length;
        QTextCharFormat format;
    };
    std::vector<Run> runs;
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
        cursor.setCharFormat(run.format);
    }
}
