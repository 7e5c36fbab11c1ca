/*
 * Reads pasted or dropped MIME data as rich text, taking Qt's own rich text first, then HTML, then
 * Markdown only where it is the data's first format, which md4c turns into HTML in its GitHub
 * dialect. Input past maxInputBytes, before or after that turn, marks the paste too large and
 * stops the reading. PastedHtml then writes the HTML anew, told how deep in tables the cursor
 * stands, and fills m_resources. The written HTML and the source's plain text make up the data Qt
 * reads, and a document of the paste's own is built from that HTML only when document() first asks
 * for it.
 */
#include "platform/richtext/RichTextPaste.h"

#include "platform/richtext/BoundedDocument.h"
#include "platform/richtext/PastedHtml.h"

#include <QTextCursor>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include <md4c-html.h>

namespace {
const QString markdownFormat = QStringLiteral("text/markdown");
const QString qtRichTextFormat = QStringLiteral("application/x-qrichtext");

// The tables the cursor stands in.
int tablesAt(const QTextCursor &at)
{
    // Counts each table frame from the cursor's frame outward: 0 outside any table, 2 in a cell of
    // a table nested in another table's cell.
    int tables = 0;
    for (const QTextFrame *frame = at.currentFrame(); frame; frame = frame->parentFrame())
        tables += qobject_cast<const QTextTable *>(frame) ? 1 : 0;
    return tables;
}

QByteArray htmlOfMarkdown(const QByteArray &markdown)
{
    QByteArray html;
    // md_html hands its output over in pieces through the callback, each appended to html; a
    // leading UTF-8 byte order mark is skipped.
    md_html(markdown.constData(), MD_SIZE(markdown.size()),
            [](const MD_CHAR *text, MD_SIZE size, void *out) { static_cast<QByteArray *>(out)->append(text, qsizetype(size)); },
            &html, MD_DIALECT_GITHUB, MD_HTML_FLAG_SKIP_UTF8_BOM);
    return html;
}
}

bool RichTextPaste::bringsRichText(const QMimeData &source)
{
    const QStringList formats = source.formats();
    // Markdown counts only as the first format, on the same rule the constructor reads it by.
    return source.hasFormat(qtRichTextFormat) || source.hasHtml() || (!formats.isEmpty() && formats.first() == markdownFormat);
}

RichTextPaste::RichTextPaste(const QMimeData &source, const QTextCursor &at)
{
    const QStringList formats = source.formats();
    const bool markdownFirst = !formats.isEmpty() && formats.first() == markdownFormat;
    QByteArray html;
    // Qt's own rich text before HTML, as Qt reads them, and either before Markdown.
    if (source.hasFormat(qtRichTextFormat)) {
        // The marker that heads Qt's own HTML is put before the data, so the data is read as Qt's
        // HTML.
        html = "<meta name=\"qrichtext\" content=\"1\" />" + source.data(qtRichTextFormat);
    } else if (source.hasHtml()) {
        html = source.html().toUtf8();
    } else if (markdownFirst) {
        const QByteArray markdown = source.data(markdownFormat);
        // Markdown is measured before it is turned, so no time goes into turning text already too
        // large.
        m_tooLarge = markdown.size() > maxInputBytes;
        html = m_tooLarge ? QByteArray() : htmlOfMarkdown(markdown);
    } else {
        return;
    }
    // Set also for too large rich text, so a caller can tell refused rich text from none.
    m_rich = true;
    // The HTML is measured again, since Markdown under the budget can grow past it once turned.
    m_tooLarge = m_tooLarge || html.size() > maxInputBytes;
    if (m_tooLarge)
        return;
    PastedHtml::Written written = PastedHtml::written(html, tablesAt(at), m_resources);
    m_html = std::move(written.html);
    m_picturesOnly = written.picturesOnly;
    // Qt is given the written HTML, never the source's own.
    m_data.setHtml(m_html);
    if (source.hasText())
        m_data.setText(source.text());
}

RichTextPaste::~RichTextPaste() = default;

const QTextDocument &RichTextPaste::document() const
{
    // Built at first use and kept; the member is mutable so that a const call can build it.
    if (!m_document) {
        m_document = std::make_unique<BoundedDocument>(m_resources);
        m_document->setHtml(m_html);
    }
    return *m_document;
}

QVariant RichTextPaste::resource(const QUrl &name) const
{
    // Any name not gathered gives empty bytes, as the header states, not an invalid variant.
    return m_resources.bytesOf(name.toString());
}
