#include "platform/richtext/RichTextMimeData.h"

#include "platform/richtext/RichTextPaste.h"
#include "platform/richtext/RichTextPicture.h"
#include "platform/richtext/RtfProperty.h"

#include <QBuffer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextImageFormat>

namespace {
const QString firstBeginsPageFormat = QStringLiteral("application/x-zarnote-page-break-before");

// The formats of Qt's own copy, in its order: a paste takes the first it knows.
QStringList fragmentFormats()
{
    QStringList formats{QStringLiteral("text/plain"), QStringLiteral("text/html")};
#if QT_CONFIG(textmarkdownwriter)
    formats << QStringLiteral("text/markdown");
#endif
#if QT_CONFIG(textodfwriter)
    formats << QStringLiteral("application/vnd.oasis.opendocument.text");
#endif
    return formats;
}

// The pictures that a save keeps, in the paragraphs from `first` on, that overlap the range.
std::vector<RichTextPicture::Placed> picturesIn(const QTextBlock &first, int start, int end)
{
    return RichTextPicture::placedIn(first, end, [start, end](const QTextFragment &fragment) {
        return fragment.position() + fragment.length() > start && fragment.position() < end
               && fragment.charFormat().hasProperty(RtfProperty::ImageData);
    });
}
}

RichTextMimeData *RichTextMimeData::fromSelection(const QTextCursor &selection)
{
    // A selection of cells copies a table of its own, whose paragraphs stand elsewhere.
    if (!selection.hasSelection() || selection.hasComplexSelection())
        return nullptr;
    const int start = selection.selectionStart();
    const int end = selection.selectionEnd();
    const QTextBlock first = selection.document()->findBlock(start);
    // A paragraph the selection ends at the start of keeps its break: none of its text goes.
    std::vector<int> breaks;
    for (QTextBlock block = first.next(); block.isValid() && block.position() < end; block = block.next()) {
        if (RtfProperty::pageBreakBefore(block.blockFormat()))
            breaks.push_back(block.position() - start);
    }
    const int firstEnd = first.position() + first.length() - 1;
    const bool whole = end > firstEnd || (end == firstEnd && !first.next().isValid());
    const bool firstBeginsPage = first.position() == start && whole && RtfProperty::pageBreakBefore(first.blockFormat());
    if (breaks.empty() && !firstBeginsPage && picturesIn(first, start, end).empty())
        return nullptr;
    return new RichTextMimeData(selection, std::move(breaks), firstBeginsPage);
}

RichTextMimeData::RichTextMimeData(const QTextCursor &selection, std::vector<int> breaks, bool firstBeginsPage)
    : m_fragment(selection)
    , m_breaks(std::move(breaks))
{
    if (firstBeginsPage)
        setData(firstBeginsPageFormat, QByteArrayLiteral("1"));
}

// Rich text of another program asks for the break in the format of its first paragraph, which a
// paste takes only at the very start of a text: it is read here from the rich text that the paste
// reads.
bool RichTextMimeData::beginsPage(const QMimeData &data, const RichTextPaste &paste)
{
    if (data.hasFormat(firstBeginsPageFormat))
        return true;
    // Only HTML that asks for a break somewhere can ask for one before its first paragraph.
    if (!paste.html().contains(QLatin1String("break-before"), Qt::CaseInsensitive))
        return false;
    return paste.document().begin().blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
}

QStringList RichTextMimeData::formats() const
{
    if (m_fragment.isEmpty())
        return QMimeData::formats();
    return fragmentFormats() + QMimeData::formats();
}

QVariant RichTextMimeData::retrieveData(const QString &mimeType, QMetaType type) const
{
    if (!m_fragment.isEmpty())
        setup();
    return QMimeData::retrieveData(mimeType, type);
}

// The breaks become Qt's, and the pictures' names their bytes, in a copy of the selection, from
// which the data is made as Qt makes its own.
void RichTextMimeData::setup() const
{
    QTextDocument copy;
    QTextCursor cursor(&copy);
    cursor.insertFragment(m_fragment);
    m_fragment = QTextDocumentFragment();
    for (RichTextPicture::Placed &picture : picturesIn(copy.begin(), 0, copy.characterCount())) {
        const QByteArray bytes = picture.format.property(RtfProperty::ImageData).toByteArray();
        const char *type = RichTextPicture::isJpeg(bytes) ? "data:image/jpeg;base64," : "data:image/png;base64,";
        picture.format.setName(QLatin1String(type) + QLatin1String(bytes.toBase64()));
        cursor.setPosition(picture.position);
        cursor.setPosition(picture.position + picture.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(picture.format);
    }
    for (const int at : m_breaks) {
        const QTextBlock block = copy.findBlock(at);
        if (block.position() != at)
            continue;
        QTextBlockFormat format = block.blockFormat();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        cursor.setPosition(at);
        cursor.setBlockFormat(format);
    }
    const QTextDocumentFragment fragment(&copy);
    auto *data = const_cast<RichTextMimeData *>(this);
    data->setData(QStringLiteral("text/html"), fragment.toHtml().toUtf8());
#if QT_CONFIG(textmarkdownwriter)
    data->setData(QStringLiteral("text/markdown"), fragment.toMarkdown().toUtf8());
#endif
#if QT_CONFIG(textodfwriter)
    QBuffer odf;
    QTextDocumentWriter writer(&odf, "ODF");
    writer.write(fragment);
    odf.close();
    data->setData(QStringLiteral("application/vnd.oasis.opendocument.text"), odf.data());
#endif
    data->setText(fragment.toPlainText());
}
