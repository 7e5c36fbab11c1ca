#pragma once

#include <QStringView>
#include <QTextCursor>

#include <vector>

class QTextBlock;
class QTextDocument;

// Qt lays out no line for an empty block right after a table (it stands beside the table's last
// row), nor for an empty block right before a table unless RtfProperty::shownBeforeTable (it
// stands in the table's top border). Such a block is no line of the text: its line break is
// no character of the plain text, and it is no paragraph of a file. An empty line after a table
// is the block after that one.
//
// Edits beside a table keep the lines they make: told of each edit, the class notes the blocks
// that an edit left without the line it made, and makes that line once the edit has ended.
class RichTextHiddenBlocks
{
public:
    // Whether the block stands right after a table, and whether it is empty there.
    static bool isRightAfterTable(const QTextBlock &block);
    static bool followsTable(const QTextBlock &block);
    // Whether the character at the position is the mark that begins a table.
    static bool beginsTable(const QTextDocument &document, int position);
    // Whether the layout shows no line for the block.
    static bool isHidden(const QTextBlock &block);
    // The positions of the characters that the plain text leaves out for the hidden blocks, in
    // ascending order: the break that ends each such block or, where the block is the last of its
    // cell or of the document, the end mark of the table before it.
    static std::vector<int> marks(const QTextDocument &document);

    // Marks as shown the empty lines that an edit from `from` made in the blocks where tables begin.
    static void showLinesMadeBeforeTables(QTextDocument &document, int from, int added);
    // Moves the tables between from and to that Qt began in an empty line after a paragraph to the
    // end of that paragraph.
    static void beginTablesAfterTheirParagraph(QTextCursor &cursor, int from, int to);

    // An edit of the document's content, `before` its raw text as it stood before the edit.
    void noteEdit(const QTextDocument &document, QStringView before, int from, int removed, int added);
    // Makes the lines noted since the last call; its own edits are noted by none.
    void keepLines(QTextDocument &document);

private:
    // A block right after a table that an edit left without the line it made: a paragraph break
    // goes before it, or takes the place of its line break.
    struct LineAfterTable {
        QTextCursor at;
        bool replaceLineBreak;
    };
    std::vector<LineAfterTable> m_lines;
    bool m_keeping = false;
};
