/*
 * Restores the heading level of a paste's first paragraph. It reads the level from the first block
 * of the paste's own document and merges it into the target's first block.
 */
#include "platform/richtext/PastedHeading.h"

#include "platform/richtext/RichTextPaste.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

void PastedHeading::keepFirst(QTextCursor &cursor, const RichTextPaste &paste, const QTextBlock &first)
{
    // The HTML written names its elements in lower case.
    static const QRegularExpression heading(QStringLiteral("<h[1-6][ >]"));
    if (!paste.html().contains(heading))
        return;
    const int level = paste.document().begin().blockFormat().headingLevel();
    // A paste whose first block is no heading, or a target block that already has that level, is
    // left untouched.
    if (level <= 0 || level == first.blockFormat().headingLevel())
        return;
    QTextBlockFormat format;
    format.setHeadingLevel(level);
    cursor.setPosition(first.position());
    cursor.mergeBlockFormat(format);
}
