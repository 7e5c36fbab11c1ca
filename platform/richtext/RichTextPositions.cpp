/*
 * Keeps the document positions of two kinds of mark in ascending order: the object marks of the
 * raw text, and the line breaks that RichTextHiddenBlocks reports. reset builds the object list
 * from the whole raw text, and replaced patches it after each edit. Both then re-read the hidden
 * breaks and merge the two lists whenever any exist. textPosition and documentPosition convert in
 * each direction by counting the marks that stand before a position.
 */
#include "platform/richtext/RichTextPositions.h"

#include "platform/richtext/RichPlainText.h"
#include "platform/richtext/RichTextHiddenBlocks.h"

#include <QTextDocument>

#include <algorithm>
#include <iterator>

namespace {
// Where the objects of a piece of raw text stand, the piece standing at offset.
std::vector<int> objectMarks(QStringView raw, int offset)
{
    std::vector<int> marks;
    for (qsizetype at = raw.indexOf(RichPlainText::objectMark); at >= 0;
         at = raw.indexOf(RichPlainText::objectMark, at + 1))
        marks.push_back(offset + int(at));
    return marks;
}
}

void RichTextPositions::reset(const QTextDocument &document, QStringView raw)
{
    m_objects = objectMarks(raw, 0);
    markHiddenBlocks(document);
}

void RichTextPositions::replaced(const QTextDocument &document, int from, int removed, QStringView inserted)
{
    // Objects in [from, from + removed) go, later ones shift, and the inserted text's own marks
    // take the gap, so the list stays sorted. Example: objects {2, 9}, from 3, removed 2, five
    // characters inserted with a mark at index 1: 9 becomes 12, fresh is {4}, giving {2, 4, 12}.
    const auto first = std::lower_bound(m_objects.begin(), m_objects.end(), from);
    const auto last = std::lower_bound(first, m_objects.end(), from + removed);
    const int added = int(inserted.size());
    for (auto later = last; later != m_objects.end(); ++later)
        *later += added - removed;
    const std::vector<int> fresh = objectMarks(inserted, from);
    m_objects.insert(m_objects.erase(first, last), fresh.begin(), fresh.end());
    markHiddenBlocks(document);
}

void RichTextPositions::markHiddenBlocks(const QTextDocument &document)
{
    m_hidden = RichTextHiddenBlocks::marks(document);
    m_marks.clear();
    // With no hidden breaks, marks() reads m_objects directly, so nothing is merged.
    if (!m_hidden.empty())
        std::merge(m_objects.begin(), m_objects.end(), m_hidden.begin(), m_hidden.end(), std::back_inserter(m_marks));
}

int RichTextPositions::textPosition(int documentPosition) const
{
    const std::vector<int> &at = marks();
    // Subtracts the number of marks strictly before the position. With marks {2, 5}, document 6
    // gives 4, and document 5 also gives 4.
    return documentPosition - int(std::lower_bound(at.begin(), at.end(), documentPosition) - at.begin());
}

// The i-th mark stands at the text position marks()[i] - i.
int RichTextPositions::documentPosition(const QTextDocument &document, qsizetype textPosition, bool pastObjects) const
{
    const std::vector<int> &marks = this->marks();
    size_t first = 0;
    size_t last = marks.size();
    // Finds the count of marks whose text position is below textPosition, or not above it when
    // pastObjects is set. With marks {2, 5} (text 2 and 4), text 4 gives document 5, or 6 past
    // objects.
    while (first < last) {
        const size_t middle = first + (last - first) / 2;
        const qsizetype at = marks[middle] - qsizetype(middle);
        if (at < textPosition || (pastObjects && at == textPosition))
            first = middle + 1;
        else
            last = middle;
    }
    return int(std::clamp<qsizetype>(textPosition + qsizetype(first), 0, document.characterCount() - 1));
}

std::span<const int> RichTextPositions::objectsIn(int from, int to) const
{
    // Half-open: an object at `to` is left out.
    const auto first = std::lower_bound(m_objects.begin(), m_objects.end(), from);
    return {first, std::lower_bound(first, m_objects.end(), to)};
}
