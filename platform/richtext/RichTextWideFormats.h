#pragma once

#include <QTextFormat>

class QTextDocument;

// What of a document's formats can lay its text out wider than the box that shows it: a picture,
// or the indents of a paragraph (words wrap, even one longer than a line). The document's list of
// formats only grows while it is edited (a format stays after its last use, which only leaves the
// bar free to show as before), so each look reads only the formats added since the last one.
class RichTextWideFormats
{
public:
    bool mayBeWiderThan(const QTextDocument &document, double pixels);

private:
    void look(const QTextDocument &document);

    qsizetype m_seen = 0;
    QTextFormat m_last;        // the last one seen: another one there means a list made anew
    bool m_picture = false;
    double m_indents = 0;      // the widest indents of a paragraph, in pixels
    double m_listIndent = 0;   // the widest indent of a list, which adds to its paragraphs'
};
