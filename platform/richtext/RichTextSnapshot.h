#pragma once

#include <QString>

#include <memory>
#include <vector>

class QTextDocument;

// A document's content as it stood at one moment, with its formats, links, tables and pictures,
// to be put back whole later. A snapshot is a list of the document's top-level paragraphs (each
// with the table or frame that follows it); snapshots share the paragraphs that did not change
// between them, so a long document is held about once however many snapshots are kept.
// Copies are cheap and never change.
class RichTextSnapshot
{
public:
    struct Unit;

    // Reuses the copy of every paragraph not marked changed since it was last captured or restored.
    static RichTextSnapshot capture(const QTextDocument &document);
    // The paragraphs that a change of the document's range touched: the document's contentsChange,
    // which a document sends once it has a layout (a box's always has).
    static void markChanged(const QTextDocument &document, int from, int length);

    // Replaces the document's content by the snapshot's.
    void restoreInto(QTextDocument &document) const;

    // The text as the box gives it (RichPlainText).
    QString plainText() const;
    // Whether the two hold the same content, formats, links, tables, pictures and lists and all,
    // looking only at the paragraphs the two do not share.
    bool sameContent(const RichTextSnapshot &other) const;

private:
    using Units = std::vector<std::shared_ptr<const Unit>>;

    std::shared_ptr<const Units> m_units = std::make_shared<const Units>();
};
