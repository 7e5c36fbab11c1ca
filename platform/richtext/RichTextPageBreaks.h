#pragma once

#include <QTextCursor>

#include <vector>

class QTextBlock;
class QTextDocument;

// Keeps the page break of a paragraph that an edit joins into another or takes away: the text that
// now begins the page takes it. Told of every change of a document's content, it knows where the
// breaks stood before the change; a change that leaves fewer paragraphs can join one away, and so
// can one that takes text away in one place and puts it in at another within the same change (a
// drag's move), which leaves as many. An edit that splits paragraphs (Enter, a line end typed,
// composed, set or pasted) gives their breaks on from the point of the split.
class RichTextPageBreaks
{
public:
    // From a document's contentsChange, on the same terms.
    void changed(QTextDocument &document, int from, int removed, int added);

    // Where an edit of a range begins, whether its paragraph has a page break, whether the edit
    // begins that paragraph with text after the range (that text is to go on beginning the page),
    // and whether the range reaches into a later paragraph with a break, or across one. The paragraphs an edit
    // makes come in the formats of these two, so without a break there they have none to drop.
    struct SplitPoint {
        int from;
        bool beginsParagraph;
        bool breakThere;
        bool breakFollowsText;
        bool breakAfter;
        bool keepsBreaks() const { return breakThere || breakAfter; }
    };
    static SplitPoint splitPoint(const QTextCursor &range);
    // The paragraphs that the edit made up to `to` keep the breaks of the range's paragraphs on
    // one rule, whichever way the range was selected. Gives the paragraph that keeps the break of
    // the first.
    static QTextBlock keepBreakAtSplit(QTextDocument &document, const SplitPoint &split, int to);
    // Gives the paragraph a page break, or takes its break away.
    static void setBreakOf(QTextCursor &cursor, const QTextBlock &block, bool on);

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
