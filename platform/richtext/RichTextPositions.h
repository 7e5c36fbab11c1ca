#pragma once

#include <QStringView>

#include <span>
#include <vector>

class QTextDocument;

// The map between positions of a box's plain text and positions of its document. An object (a
// picture) takes a document position but no place in the text, and so does the line break of a
// block that shows no line (RichTextHiddenBlocks); the map knows where both stand, kept in step
// with every change of the document's raw text.
class RichTextPositions
{
public:
    // The document's whole raw text, as it now stands.
    void reset(const QTextDocument &document, QStringView raw);
    // The raw text from `from` on lost `removed` characters and took `inserted` in their place.
    void replaced(const QTextDocument &document, int from, int removed, QStringView inserted);

    int textPosition(int documentPosition) const;
    // A text position stands before the objects there, or past them; positions past the end stop
    // at the end.
    int documentPosition(const QTextDocument &document, qsizetype textPosition, bool pastObjects) const;
    // The document positions of the objects from `from` up to `to`, in ascending order.
    std::span<const int> objectsIn(int from, int to) const;

private:
    const std::vector<int> &marks() const { return m_hidden.empty() ? m_objects : m_marks; }
    void markHiddenBlocks(const QTextDocument &document);

    std::vector<int> m_objects; // where the objects stand
    std::vector<int> m_hidden;  // the line breaks of the blocks that show no line
    std::vector<int> m_marks;   // both, while there are hidden ones
};
