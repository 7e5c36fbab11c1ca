#pragma once

#include <QStringView>

class QTextDocument;

// Reads rich-text format into a QTextDocument: text, character formats (font, size, bold,
// italic, underline, strike-out, colours, super- and subscript), paragraph indents and
// alignment, tables flattened to tabs and paragraphs, and PNG and JPEG pictures. Malformed input
// is read as far as it makes sense, in linear time and bounded memory; it never fails.
class RtfReader
{
public:
    struct Result {
        // Pictures and embedded objects that could not be kept (other picture formats, OLE
        // objects, drawing shapes): writing the document back would lose them.
        int lostObjects = 0;
    };

    // Replaces the whole content of the document. Characters above 127 that stand in the text
    // unescaped are taken as they are (the caller has decoded the file already).
    static Result read(QStringView rtf, QTextDocument *document);

    // Groups nested deeper than this are skipped with their content.
    static constexpr int maxGroupDepth = 1000;
};
