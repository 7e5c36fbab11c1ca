#include "platform/richtext/RichTextPageBreaks.h"

#include "platform/richtext/RichTextSnapshot.h"
#include "platform/richtext/RtfProperty.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>

namespace {
// Where the page went on once the edit at from joined paragraphs: the paragraph that now begins
// there, or, where the edit ends its paragraph, the next one. Text joined onto a paragraph's text
// begins no page; nor does the document's first paragraph.
QTextBlock pageBeginning(const QTextDocument &document, int from, int added)
{
    const QTextBlock at = document.findBlock(from);
    const QTextBlock begins = from == at.position() ? at
                              : at.position() + at.length() - 1 <= from + added ? at.next()
                                                                                 : QTextBlock();
    return begins.isValid() && begins.position() > 0 ? begins : QTextBlock();
}

bool beginsBefore(const auto &pageBreak, int position)
{
    return pageBreak.start.position() < position;
}
}

RichTextPageBreaks::Break RichTextPageBreaks::of(const QTextBlock &block)
{
    Break pageBreak{QTextCursor(block), QTextCursor(block)};
    // Text typed at the paragraph's start is its own; text typed at its end goes before its end.
    pageBreak.start.setKeepPositionOnInsert(true);
    pageBreak.end.setPosition(block.position() + block.length() - 1);
    return pageBreak;
}

void RichTextPageBreaks::changed(QTextDocument &document, int from, int, int added)
{
    const int length = document.characterCount();
    from = std::clamp(from, 0, m_length - 1);
    added = std::clamp(added, 0, length - 1 - from);
    // The breaks that stood where the change took text away or put it in now stand within it.
    const auto first = std::lower_bound(m_breaks.begin(), m_breaks.end(), from, beginsBefore<Break>);
    const auto last = std::lower_bound(first, m_breaks.end(), from + added + 1, beginsBefore<Break>);
    const auto held = int(last - first);
    std::vector<Break> fresh;
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() <= from + added;
         block = block.next()) {
        if (RtfProperty::pageBreakBefore(block.blockFormat()))
            fresh.push_back(of(block));
    }
    // A change that leaves as many paragraphs joins one away where it took away the beginning or
    // the end of a paragraph with a break and left no break in its place (a drag's move); where the
    // box moved a break on, the paragraph stays whole or the break stands in the change.
    const auto gone = std::find_if(first, last, [&](const Break &pageBreak) {
        const QTextBlock block = document.findBlock(pageBreak.start.position());
        return block.position() != pageBreak.start.position()
               || block.position() + block.length() - 1 != pageBreak.end.position();
    });
    const bool fewer = document.blockCount() < m_blocks;
    const bool joined = int(fresh.size()) < held && (fewer || (fresh.empty() && gone != last));
    const int wasAt = gone != last ? gone->start.position() : from;
    m_blocks = document.blockCount();
    m_length = length;
    m_breaks.insert(m_breaks.erase(first, last), fresh.begin(), fresh.end());
    if (!joined)
        return;
    const QTextBlock begins = fewer ? pageBeginning(document, from, added) : pageBeginning(document, wasAt, 0);
    if (!begins.isValid() || RtfProperty::pageBreakBefore(begins.blockFormat()))
        return;
    QTextBlockFormat format = begins.blockFormat();
    RtfProperty::setPageBreakBefore(format, true);
    QTextCursor(begins).setBlockFormat(format);
    RichTextSnapshot::markChanged(document, begins.position(), 0);
    m_breaks.insert(std::lower_bound(m_breaks.begin(), m_breaks.end(), begins.position(), beginsBefore<Break>), of(begins));
}

RichTextPageBreaks::SplitPoint RichTextPageBreaks::splitPoint(const QTextCursor &range)
{
    const QTextBlock block = range.document()->findBlock(range.selectionStart());
    const QTextBlock end = range.document()->findBlock(range.selectionEnd());
    const bool beginsParagraph = range.selectionStart() == block.position();
    const bool textAfter = range.selectionEnd() < end.position() + end.length() - 1;
    const bool broken = RtfProperty::pageBreakBefore(block.blockFormat());
    bool breakAfter = false;
    for (QTextBlock later = block; later != end && !breakAfter; later = later.next())
        breakAfter = RtfProperty::pageBreakBefore(later.next().blockFormat());
    return {range.selectionStart(), beginsParagraph, broken, beginsParagraph && textAfter && broken, breakAfter};
}

// A new paragraph takes no page break from the one it was split from; the break stays where it
// stood. An edit at the start of a paragraph that leaves nothing before its first new paragraph
// (Enter there) gives the break to the first paragraph after it that holds anything, so that the
// text which began the page still begins it; where none does (Enter on an empty line), to the
// last, where the caret stands and the page's first text is to go. The break of a table's first
// paragraph is the table's and stays there: the table still begins the page. What is left of a
// later paragraph that the range reached into begins a paragraph again, and keeps that
// paragraph's break, or that of a paragraph the range took away on its way. An edit that makes no
// paragraph joins the range's paragraphs into the first, as a deletion does.
QTextBlock RichTextPageBreaks::keepBreakAtSplit(QTextDocument &document, const SplitPoint &split, int to)
{
    const QTextBlock first = document.findBlock(split.from);
    const QTextBlock last = document.findBlock(to);
    if (first == last)
        return first;
    QTextBlock keeper = first;
    const QTextTable *table = QTextCursor(first).currentTable();
    const bool tableBreak = table && table->cellAt(0, 0).firstCursorPosition().block() == first;
    if (split.beginsParagraph && split.breakThere && !tableBreak) {
        while (keeper != last && keeper.length() == 1)
            keeper = keeper.next();
    }
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        setBreakOf(cursor, block, (split.breakThere && block == keeper) || (split.breakAfter && block == last));
        if (block == last)
            break;
    }
    cursor.endEditBlock();
    return keeper;
}

void RichTextPageBreaks::setBreakOf(QTextCursor &cursor, const QTextBlock &block, bool on)
{
    QTextBlockFormat format = block.blockFormat();
    if (RtfProperty::pageBreakBefore(format) == on)
        return;
    RtfProperty::setPageBreakBefore(format, on);
    cursor.setPosition(block.position());
    cursor.setBlockFormat(format);
}
