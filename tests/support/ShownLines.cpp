/*
 * Lists the root frame's children in order, "T" for each table and the text of each block, each
 * with its laid-out rectangle, then keeps only the items that sit clear of their neighbours.
 */
#include "ShownLines.h"

#include <QAbstractTextDocumentLayout>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>

#include <vector>

QString shownLines(QTextEdit &box)
{
    QAbstractTextDocumentLayout *layout = box.document()->documentLayout();
    struct Item {
        QString text;
        QRectF rect;
        bool table;
    };
    std::vector<Item> items;
    QTextFrame *root = box.document()->rootFrame();
    for (auto it = root->begin(); !it.atEnd(); ++it) {
        if (QTextFrame *frame = it.currentFrame())
            items.push_back({QStringLiteral("T"), layout->frameBoundingRect(frame), true});
        else
            items.push_back({it.currentBlock().text(), layout->blockBoundingRect(it.currentBlock()), false});
    }
    QStringList lines;
    for (size_t i = 0; i < items.size(); ++i) {
        // An item is its own line when its top is at or below the centre of the item before and
        // its bottom at or above the centre of the item after; a block laid over or beside a table
        // overlaps it and drops out, as does a zero-height block.
        const bool clearAbove = i == 0 || items[i].rect.top() >= items[i - 1].rect.center().y();
        const bool clearBelow = i + 1 == items.size() || items[i].rect.bottom() <= items[i + 1].rect.center().y();
        if (items[i].table || (clearAbove && clearBelow && items[i].rect.height() > 0))
            lines << items[i].text;
    }
    return lines.join(u'|');
}
