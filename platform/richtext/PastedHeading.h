#pragma once

class RichTextPaste;
class QTextBlock;
class QTextCursor;

// Qt gives the first paragraph of pasted HTML the format of the paragraph it goes into (but in an
// empty text), so a heading that goes into an empty line shows its size but is no heading.
namespace PastedHeading {
// Gives `first`, where the paste's first paragraph made a paragraph of its own, that paragraph's
// heading level.
void keepFirst(QTextCursor &cursor, const RichTextPaste &paste, const QTextBlock &first);
}
