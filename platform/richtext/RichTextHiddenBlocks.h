#pragma once

#include <vector>

class QTextBlock;
class QTextDocument;

// Qt lays out no line for an empty block right after a table (it stands beside the table's last
// row), nor for an empty block right before a table unless RtfProperty::shownBeforeTable (it
// stands in the table's top border). Such a block is no line of the text: its line break is
// no character of the plain text, and it is no paragraph of a file. An empty line after a table
// is the block after that one.
namespace RichTextHiddenBlocks {
// Whether the block stands right after a table, and whether it is empty there.
bool isRightAfterTable(const QTextBlock &block);
bool followsTable(const QTextBlock &block);
// Whether the character at the position is the mark that begins a table.
bool beginsTable(const QTextDocument &document, int position);
// Whether the layout shows no line for the block.
bool isHidden(const QTextBlock &block);
// The positions of the characters that the plain text leaves out for the hidden blocks, in
// ascending order: the break that ends each such block or, where the block is the last of its
// cell or of the document, the end mark of the table before it.
std::vector<int> marks(const QTextDocument &document);
}
