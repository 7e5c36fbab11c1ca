#pragma once

#include <QMimeData>
#include <QTextDocumentFragment>

#include <vector>

class QTextCursor;
class RichTextPaste;

// What a copy, a cut or a drag takes out of a rich-text box when the selection holds page breaks
// or pictures: the data of Qt's own copy (plain text, HTML, Markdown and ODF, each made when it is
// first asked for), in which the breaks the box keeps apart (RtfProperty::PageBreakBefore) are
// Qt's own, as a paste reads them, and each picture is named by a "data:" address of its bytes, so
// that it comes along into another document or program. Qt's data holds the format of each
// paragraph whose start follows the start of the selection; the break of a first paragraph copied
// whole from its start, which it leaves out, goes in a format of its own.
class RichTextMimeData : public QMimeData
{
public:
    // None for a selection without a page break or a picture to take: Qt's own data serves it.
    static RichTextMimeData *fromSelection(const QTextCursor &selection);
    // Whether the first paragraph of the data began a page where it was copied, or asks to begin
    // one.
    static bool beginsPage(const QMimeData &data, const RichTextPaste &paste);

    QStringList formats() const override;

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    RichTextMimeData(const QTextCursor &selection, std::vector<int> breaks, bool firstBeginsPage);
    void setup() const;

    mutable QTextDocumentFragment m_fragment; // the selection, until its data is first asked for
    std::vector<int> m_breaks;                // where the paragraphs with a break begin in it
};
