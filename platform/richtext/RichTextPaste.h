#pragma once

#include "platform/richtext/PastedResources.h"

#include <QMimeData>

#include <memory>

class BoundedDocument;
class QTextCursor;
class QTextDocument;
class QUrl;

// The one door through which what comes in from outside (a paste, a drop, a middle click) is
// read: its rich text (HTML, Qt's own, or Markdown, read as its HTML form where one comes beside
// it, else turned into HTML) is read once and written anew within one budget for the whole paste
// (PastedHtml), and its resources gathered once (PastedResources). Qt reads only what was written,
// and only what was gathered is served to it.
class RichTextPaste
{
public:
    // Rich text larger than this is not read.
    static constexpr qint64 maxInputBytes = 64 * 1024 * 1024;

    // Reads the data for a paste at the cursor.
    RichTextPaste(const QMimeData &source, const QTextCursor &at);
    ~RichTextPaste();
    RichTextPaste(const RichTextPaste &) = delete;
    RichTextPaste &operator=(const RichTextPaste &) = delete;

    // Whether data brings rich text the door reads: HTML, Qt's own, or Markdown as its first form.
    static bool bringsRichText(const QMimeData &source);
    // Whether the data brings rich text, and whether that is too large to read.
    bool hasRichText() const { return m_rich; }
    bool isTooLarge() const { return m_tooLarge; }
    // What Qt is to read in place of the data: the HTML written, and the data's plain text.
    const QMimeData &data() const { return m_data; }
    const QString &html() const { return m_html; }
    // Whether the rich text brings pictures and nothing else.
    bool picturesOnly() const { return m_picturesOnly; }
    // The rich text read into a document of its own, at its first use.
    const QTextDocument &document() const;
    // What a document is to take for a resource the HTML names: what was gathered under the name,
    // and empty bytes for any other name (for nothing, Qt would read the name itself).
    QVariant resource(const QUrl &name) const;
    PastedResources &resources() { return m_resources; }
    const PastedResources &resources() const { return m_resources; }

private:
    PastedResources m_resources;
    QMimeData m_data;
    QString m_html;
    bool m_rich = false;
    bool m_tooLarge = false;
    bool m_picturesOnly = false;
    mutable std::unique_ptr<BoundedDocument> m_document;
};
