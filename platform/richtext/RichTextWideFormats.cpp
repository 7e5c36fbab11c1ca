/*
 * Tracks whether a document's formats hold a picture, and the widest paragraph and list indents in
 * pixels. Each look scans only the formats appended since the previous one and starts over when
 * the list shrank or changed.
 */
#include "platform/richtext/RichTextWideFormats.h"

#include "platform/richtext/RtfProperty.h"

#include <QTextDocument>

#include <algorithm>

// Text whose indents leave it under an inch of the box may stand past the box's edge.
bool RichTextWideFormats::mayBeWiderThan(const QTextDocument &document, double pixels)
{
    look(document);
    return m_picture || m_indents + m_listIndent > pixels - RtfProperty::twipsToPixels(1440);
}

void RichTextWideFormats::look(const QTextDocument &document)
{
    const QList<QTextFormat> formats = document.allFormats();
    // A shorter list, or another format where the last seen one stood, means the list was rebuilt,
    // so every value restarts from zero.
    if (formats.size() < m_seen || (m_seen > 0 && formats.at(m_seen - 1) != m_last))
        *this = RichTextWideFormats();
    for (qsizetype i = m_seen; i < formats.size(); ++i) {
        const QTextFormat &format = formats.at(i);
        if (format.isImageFormat()) {
            m_picture = true;
        } else if (format.isBlockFormat()) {
            const QTextBlockFormat block = format.toBlockFormat();
            // A negative first-line indent adds nothing; indent levels count as indentWidth each.
            m_indents = std::max(m_indents, block.leftMargin() + std::max(block.textIndent(), 0.0) + block.rightMargin()
                                                + block.indent() * document.indentWidth());
        } else if (format.isListFormat()) {
            m_listIndent = std::max(m_listIndent, format.toListFormat().indent() * document.indentWidth());
        }
    }
    m_seen = formats.size();
    if (m_seen > 0)
        m_last = formats.last();
}
