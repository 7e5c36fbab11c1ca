#include "platform/richtext/RichTextHiddenBlocks.h"

#include "platform/richtext/RichPlainText.h"
#include "platform/richtext/RichTextSnapshot.h"
#include "platform/richtext/RtfProperty.h"

#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <utility>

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

bool isBreak(QChar c)
{
    return c == QChar::ParagraphSeparator || c == QChar(frameStart) || c == QChar(frameEnd);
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

// An edit that splits the paragraph a table follows (Enter at its end, a line end pasted or set)
// leaves the new empty line in the block that marks where the table begins: that is a line of the
// text, and shows as one.
void RichTextHiddenBlocks::showLinesMadeBeforeTables(QTextDocument &document, int from, int added)
{
    for (QTextBlock block = document.findBlock(from).next(); block.isValid() && block.position() <= from + added;
         block = block.next()) {
        const QTextTable *table = QTextCursor(block.next()).currentTable();
        if (block.length() != 1 || document.characterAt(block.position()) != QChar(RichPlainText::frameStart)
            || !table || table == QTextCursor(block).currentTable() || table->firstPosition() <= from + added
            || RtfProperty::shownBeforeTable(block.blockFormat()))
            continue;
        QTextBlockFormat shown = block.blockFormat();
        RtfProperty::setShownBeforeTable(shown);
        QTextCursor(block).setBlockFormat(shown);
        RichTextSnapshot::markChanged(document, block.position(), 0);
    }
}

// Qt begins a table pasted on an empty line in that line's block, which it shows as no line: the
// table then begins after the paragraph before it, as a read table does, and the plain text has
// no line more than the window and the saved file. An empty line before that one stays a line.
void RichTextHiddenBlocks::beginTablesAfterTheirParagraph(QTextCursor &cursor, int from, int to)
{
    QTextFrame *root = cursor.document()->rootFrame();
    for (QTextFrame *frame : root->childFrames()) {
        if (!qobject_cast<QTextTable *>(frame) || frame->lastPosition() < from || frame->firstPosition() > to)
            continue;
        const QTextBlock mark = root->document()->findBlock(frame->firstPosition() - 1);
        const QTextBlock before = mark.previous();
        if (mark.length() != 1 || !before.isValid() || before.length() == 1
            || QTextCursor(before).currentFrame() != root || RtfProperty::pageBreakBefore(mark.blockFormat()))
            continue;
        cursor.setPosition(mark.position());
        cursor.deletePreviousChar();
    }
}

// Qt shows no line for the empty block right after a table, nor for a line break at its start.
// Where an edit leaves the block so and took text from its start (Enter or a line end typed,
// composed, set or pasted before its text, or the text taken away), the line it made goes into a
// block of its own after that one; a line break typed beside the table becomes a paragraph break,
// the one line it made. Two tables keep a line between them: a file keeps them apart only by a
// paragraph.
void RichTextHiddenBlocks::noteEdit(const QTextDocument &document, QStringView before, int from, int removed, int added)
{
    if (m_keeping || document.rootFrame()->childFrames().isEmpty())
        return;
    const bool heldText = from < before.size() && !isBreak(before.at(from)) && removed + added > 0;
    for (QTextBlock after = document.findBlock(from); after.isValid() && after.position() <= from + added;
         after = after.next()) {
        if (after.position() < from || !isRightAfterTable(after))
            continue;
        const bool atTheEdit = after.position() == from;
        if (after.length() == 1) {
            const bool betweenTables = beginsTable(document, after.position());
            if ((atTheEdit && heldText) || betweenTables)
                m_lines.push_back({QTextCursor(after), false});
        } else if (after.text().front() == QChar::LineSeparator) {
            m_lines.push_back({QTextCursor(after), atTheEdit && !heldText});
        }
    }
}

void RichTextHiddenBlocks::keepLines(QTextDocument &document)
{
    if (m_lines.empty())
        return;
    const std::vector<LineAfterTable> due = std::exchange(m_lines, {});
    const QScopedValueRollback<bool> keeping(m_keeping, true);
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (const LineAfterTable &line : due) {
        const QTextBlock block = line.at.block();
        if (!isRightAfterTable(block))
            continue;
        cursor.setPosition(block.position());
        if (line.replaceLineBreak) {
            if (block.text().front() != QChar::LineSeparator)
                continue;
            cursor.setPosition(block.position() + 1, QTextCursor::KeepAnchor);
        } else if (block.length() != 1 && block.text().front() != QChar::LineSeparator) {
            continue;
        }
        const int at = block.position();
        QTextBlockFormat format = block.blockFormat();
        if (beginsTable(document, at + int(cursor.hasSelection())))
            RtfProperty::setShownBeforeTable(format);
        cursor.insertBlock(format);
        // The block Qt keeps beside the table is no paragraph: a page break goes with the line.
        if (RtfProperty::pageBreakBefore(format)) {
            QTextCursor kept(document.findBlock(at));
            QTextBlockFormat none = kept.blockFormat();
            RtfProperty::setPageBreakBefore(none, false);
            kept.setBlockFormat(none);
        }
    }
    cursor.endEditBlock();
}
