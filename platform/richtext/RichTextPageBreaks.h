#pragma once

#include <QTextCursor>

#include <vector>

class QTextBlock;
class QTextDocument;

// Keeps the page break of a paragraph that an edit joins into another or takes away: the text that
// now begins the page takes it. Told of every change of a document's content, it knows where the
// breaks stood before the change; a change that leaves fewer paragraphs can join one away, and so
// can one that takes text away in one place and puts it in at another within the same change (a
// drag's move), which leaves as many.
class RichTextPageBreaks
{
public:
    // From a document's contentsChange, on the same terms.
    void changed(QTextDocument &document, int from, int removed, int added);

private:
    // Where each paragraph with a break began and ended, as the document last stood: the document
    // moves them along with every step of an edit, also within one change.
    struct Break {
        QTextCursor start;
        QTextCursor end;
    };
    static Break of(const QTextBlock &block);
    std::vector<Break> m_breaks;
    int m_blocks = 1;
    int m_length = 1;
};
