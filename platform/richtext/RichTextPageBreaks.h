#pragma once

#include <vector>

class QTextDocument;

// Keeps the page break of a paragraph that an edit joins into another: the text that now begins
// the page takes it. Told of every change of a document's content, it knows where the breaks
// stood before the change; only a change that leaves fewer paragraphs can join one away.
class RichTextPageBreaks
{
public:
    // From a document's contentsChange, on the same terms.
    void changed(QTextDocument &document, int from, int removed, int added);

private:
    std::vector<int> m_positions; // of the paragraphs with a break, as the document last stood
    int m_blocks = 1;
    int m_length = 1;
};
