#pragma once

#include <QByteArrayView>

class QTextDocument;

// Reads rich-text format into a QTextDocument: text, character formats (font, size, bold,
// italic, underline, strike-out, colours, super- and subscript), links (HYPERLINK fields),
// paragraph indents, alignment, tab stops, page breaks and heading levels, tables, list
// bullets and numbers as the file shows them, and PNG and JPEG pictures (also inside shapes).
// Malformed input is read as far as it makes sense, in linear time and bounded memory; it never
// fails.
class RtfReader
{
public:
    struct Result {
        // What the document cannot hold, so that writing it back would lose it: pictures of
        // other formats, OLE objects, drawing shapes, footnotes, comments, page headers and
        // footers, and other content: destinations the reader does not know that hold text,
        // formats nested past the depth bound, binary data.
        int lostObjects = 0;
        // Which of those kinds were among them.
        enum Lost : int {
            LostPicture = 1,
            LostObject = 2,
            LostDrawing = 4,
            LostFootnote = 8,
            LostComment = 16,
            LostHeader = 32,
            LostOther = 64,
        };
        int lostKinds = 0;
        void lose(Lost kind)
        {
            ++lostObjects;
            lostKinds |= kind;
        }
    };

    // Replaces the whole content of the document. The input is the file's bytes: text is
    // decoded by the file's own code pages (\ansicpg, the fonts' \fcharset and \cpg), with
    // Windows-1252 where the file names none.
    static Result read(QByteArrayView rtf, QTextDocument *document);

    // Groups nested deeper than this keep their text in the formats of the group at the bound;
    // the formats they state are not kept.
    static constexpr int maxGroupDepth = 1000;
};
