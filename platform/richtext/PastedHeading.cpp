#include "platform/richtext/PastedHeading.h"

#include <QMimeData>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {
// A document for reading pasted HTML that never reads what the HTML names.
class UnloadedHtml : public QTextDocument
{
protected:
    QVariant loadResource(int, const QUrl &) override { return {}; }
};
}

void PastedHeading::keepFirst(QTextCursor &cursor, const QMimeData &data, const QTextBlock &first)
{
    static const QRegularExpression heading(QStringLiteral("<h[1-6]\\b"), QRegularExpression::CaseInsensitiveOption);
    if (!data.hasHtml())
        return;
    const QString html = data.html();
    if (!html.contains(heading))
        return;
    UnloadedHtml pasted;
    pasted.setHtml(html);
    const int level = pasted.begin().blockFormat().headingLevel();
    if (level <= 0 || level == first.blockFormat().headingLevel())
        return;
    QTextBlockFormat format;
    format.setHeadingLevel(level);
    cursor.setPosition(first.position());
    cursor.mergeBlockFormat(format);
}
