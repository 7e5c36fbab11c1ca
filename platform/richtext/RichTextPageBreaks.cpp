#include "platform/richtext/RichTextPageBreaks.h"

#include "platform/richtext/RichTextSnapshot.h"
#include "platform/richtext/RtfProperty.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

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
}

void RichTextPageBreaks::changed(QTextDocument &document, int from, int removed, int added)
{
    const int length = document.characterCount();
    from = std::clamp(from, 0, m_length - 1);
    removed = std::clamp(removed, 0, m_length - 1 - from);
    added = std::clamp(added, 0, length - 1 - from);
    const auto first = std::lower_bound(m_positions.begin(), m_positions.end(), from);
    const auto last = std::upper_bound(first, m_positions.end(), from + removed);
    const auto before = int(last - first);
    for (auto later = last; later != m_positions.end(); ++later)
        *later += added - removed;
    std::vector<int> fresh;
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() <= from + added;
         block = block.next()) {
        if (RtfProperty::pageBreakBefore(block.blockFormat()))
            fresh.push_back(block.position());
    }
    const bool joined = document.blockCount() < m_blocks && int(fresh.size()) < before;
    m_blocks = document.blockCount();
    m_length = length;
    m_positions.insert(m_positions.erase(first, last), fresh.begin(), fresh.end());
    if (!joined)
        return;
    const QTextBlock begins = pageBeginning(document, from, added);
    if (!begins.isValid() || RtfProperty::pageBreakBefore(begins.blockFormat()))
        return;
    QTextBlockFormat format = begins.blockFormat();
    RtfProperty::setPageBreakBefore(format, true);
    QTextCursor(begins).setBlockFormat(format);
    RichTextSnapshot::markChanged(document, begins.position(), 0);
    m_positions.insert(std::lower_bound(m_positions.begin(), m_positions.end(), begins.position()), begins.position());
}
