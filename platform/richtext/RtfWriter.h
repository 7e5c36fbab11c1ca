#pragma once

#include <QString>

class QTextDocument;

// Writes a QTextDocument as rich-text format that other word processors read: a font table and
// a colour table of what the text uses, heading styles, per paragraph its indents in twips, its
// alignment, tab stops, page break and heading level, per run font, size, bold, italic,
// underline, strike-out, colours and super- or subscript, links as HYPERLINK fields, tables as
// rows and cells, PNG and JPEG pictures. A list item is written as text, the way word
// processors write lists for readers without them: the bullet or number the window shows, a tab,
// then the item's text, hanging at the item's indent. The output is ASCII: characters beyond it
// as \uN with the Windows-1252 byte as the fallback (\'3f where there is none). Every paragraph
// ends with \par, so reading the output gives the same paragraphs again.
class RtfWriter
{
public:
    static QString write(const QTextDocument &document);
};
