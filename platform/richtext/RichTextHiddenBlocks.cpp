#include "platform/richtext/RichTextHiddenBlocks.h"

#include "platform/richtext/RichPlainText.h"
#include "platform/richtext/RtfProperty.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>

namespace {
using RichPlainText::frameEnd;
using RichPlainText::frameStart;

const QTextTable *tableEndingAt(const QTextDocument &document, int position)
{
    if (position < 0 || document.characterAt(position) != QChar(frameEnd))
        return nullptr;
    const auto *table = qobject_cast<const QTextTable *>(document.frameAt(position));
    return table && table->lastPosition() == position ? table : nullptr;
}

// The mark that begins a frame also begins its first cell; a cell's own mark begins no frame.
bool beginsFrame(const QTextDocument &document, int position)
{
    if (document.characterAt(position) != QChar(frameStart))
        return false;
    const QTextFrame *frame = document.frameAt(position + 1);
    return frame && frame->firstPosition() == position + 1;
}

// An empty block ends with the character at its own position: a paragraph separator, the mark
// that begins a frame or a cell, a table's end mark, or the end of the document.
bool endsItsCellOrTheDocument(const QTextDocument &document, int position)
{
    if (position >= document.characterCount() - 1)
        return true;
    const QChar end = document.characterAt(position);
    return end == QChar(frameEnd) || (end == QChar(frameStart) && !beginsFrame(document, position));
}

void collect(const QTextDocument &document, const QTextFrame *frame, std::vector<int> &marks)
{
    for (const QTextFrame *child : frame->childFrames()) {
        collect(document, child, marks);
        const auto *table = qobject_cast<const QTextTable *>(child);
        if (!table)
            continue;
        const QTextBlock after = document.findBlock(table->lastPosition() + 1);
        if (after.isValid() && after.length() == 1)
            marks.push_back(endsItsCellOrTheDocument(document, after.position()) ? table->lastPosition()
                                                                                 : after.position());
        const QTextBlock before = document.findBlock(table->firstPosition() - 1);
        if (before.length() == 1 && !RtfProperty::shownBeforeTable(before.blockFormat()))
            marks.push_back(before.position());
    }
}
}

bool RichTextHiddenBlocks::isRightAfterTable(const QTextBlock &block)
{
    return block.isValid() && tableEndingAt(*block.document(), block.position() - 1);
}

bool RichTextHiddenBlocks::followsTable(const QTextBlock &block)
{
    return block.isValid() && block.length() == 1 && isRightAfterTable(block);
}

bool RichTextHiddenBlocks::beginsTable(const QTextDocument &document, int position)
{
    return beginsFrame(document, position) && qobject_cast<const QTextTable *>(document.frameAt(position + 1));
}

bool RichTextHiddenBlocks::isHidden(const QTextBlock &block)
{
    if (!block.isValid() || block.length() != 1)
        return false;
    return isRightAfterTable(block)
           || (beginsTable(*block.document(), block.position()) && !RtfProperty::shownBeforeTable(block.blockFormat()));
}

std::vector<int> RichTextHiddenBlocks::marks(const QTextDocument &document)
{
    std::vector<int> marks;
    collect(document, document.rootFrame(), marks);
    std::sort(marks.begin(), marks.end());
    marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
    return marks;
}
