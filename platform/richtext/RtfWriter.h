#pragma once

#include <QString>

class QTextDocument;

// Writes a QTextDocument as rich-text format that other word processors read: a font table and
// a colour table of what the text uses, per paragraph its indents in twips and its alignment,
// per run font, size, bold, italic, underline, strike-out, colours and super- or subscript,
// PNG and JPEG pictures. The output is ASCII: Windows-1252 characters as \'hh, every other one
// as \uN with a "?" fallback. No \par follows the last paragraph, so reading the output gives
// the same paragraphs again.
class RtfWriter
{
public:
    static QString write(const QTextDocument &document);
};
