#include "platform/richtext/RichTextBox.h"

#include "platform/richtext/RichPlainText.h"
#include "platform/richtext/RichTextHiddenBlocks.h"

#include "platform/richtext/PastedColours.h"
#include "platform/richtext/PastedHeading.h"
#include "platform/richtext/RichTextPaste.h"
#include "platform/richtext/RichTextMimeData.h"
#include "platform/richtext/RichTextPicture.h"
#include "platform/richtext/RichTextPictureFiles.h"
#include "platform/richtext/RtfProperty.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfStart.h"
#include "platform/richtext/RtfWriter.h"
#include "platform/runtime/CodePage.h"
#include "platform/seams/SystemColors.h"
#include "platform/runtime/VbError.h"

#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace {
QString normalisedLineEnds(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}
}

// Code that changes the box itself says by the guard whether the content changed; the
// document's own change signals are not looked at meanwhile.
class RichTextBox::Quiet
{
public:
    explicit Quiet(RichTextBox *box)
        : m_box(box)
    {
        ++m_box->m_quiet;
    }
    ~Quiet() { --m_box->m_quiet; }
    Quiet(const Quiet &) = delete;
    Quiet &operator=(const Quiet &) = delete;

private:
    RichTextBox *m_box;
};

// The edits of a group's time join one edit block of the document, which tells its layout of
// them once, when the block ends. The selection is held by the group meanwhile: the box's own
// cursor would be kept in view, and selecting the whole text would lay all of it out to show its
// end. The box takes the selection back when the group ends.
RichTextBox::FormatGroup::FormatGroup(RichTextBox *box)
    : m_box(box)
    , m_cursor(box->document())
    , m_outer(box->m_group != nullptr)
{
    ++m_box->m_quiet;
    if (!m_outer) {
        m_selection = box->textCursor();
        box->m_group = this;
    }
    m_cursor.beginEditBlock();
}

RichTextBox::FormatGroup::~FormatGroup()
{
    m_cursor.endEditBlock();
    if (!m_outer) {
        m_box->m_group = nullptr;
        m_box->setTextCursor(m_selection);
    }
    --m_box->m_quiet;
}

QTextCursor RichTextBox::selection() const
{
    return m_group ? m_group->m_selection : textCursor();
}

void RichTextBox::setSelection(const QTextCursor &cursor)
{
    if (m_group)
        m_group->m_selection = cursor;
    else
        setTextCursor(cursor);
}

RichTextBox::RichTextBox(QWidget *parent)
    : QTextEdit(parent)
{
    setUndoRedoEnabled(false);
    connect(document(), &QTextDocument::contentsChange, this, &RichTextBox::contentsChanged);
    // The layout says so at the end of every relayout, also of the one that a new width starts.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::update, this, &RichTextBox::keepPagesFinite);
    // Qt takes no edit while it tells of one: a line lost after a table is made once the edit ends.
    connect(document(), &QTextDocument::contentsChanged, this, [this] { m_hiddenBlocks.keepLines(*document()); });
    connect(document(), &QTextDocument::contentsChanged, this, &RichTextBox::scrollAcrossOnlyWhatIsWide);
}

// QTextEdit lays its text out on one page of unbounded height, and Qt's layout never ends once
// the text is taller than the largest page it can hold (about 8.4 million pixels: some 400,000
// lines). On pages of a finite height it goes on, up to the 33 million pixels its coordinates
// hold. A line that would cross the end of a page starts the next one, a gap seen once in
// hundreds of thousands of lines; page breaks are kept apart (RtfProperty::PageBreakBefore) and
// never move the text.
void RichTextBox::keepPagesFinite()
{
    constexpr qreal pageHeight = 8'000'000;
    const QSizeF page = document()->pageSize();
    if (page.height() < 0)
        document()->setPageSize(QSizeF(page.width(), pageHeight));
}

// Where paragraphs wrap at the box's width only a table, a picture or a paragraph's indents can lay
// the text out wider than the box. Without one the bar across stays off, whatever the layout of a
// long text reports while it goes on a step at a time.
void RichTextBox::scrollAcrossOnlyWhatIsWide()
{
    const bool mayBeWide = lineWrapMode() != WidgetWidth || !document()->rootFrame()->childFrames().isEmpty()
                           || m_wideFormats.mayBeWiderThan(*document(), viewport()->width());
    const Qt::ScrollBarPolicy policy = mayBeWide ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    if (horizontalScrollBarPolicy() != policy)
        setHorizontalScrollBarPolicy(policy);
}

// Indents that leave room in a wide box may not in a narrow one.
void RichTextBox::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    scrollAcrossOnlyWhatIsWide();
}

namespace {
// A table's page break before it is kept as the reader keeps it, on its first paragraph.
void clearFramePageBreaks(QTextCursor &cursor, QTextFrame *parent, int from, int to)
{
    for (QTextFrame *frame : parent->childFrames()) {
        if (frame->lastPosition() < from || frame->firstPosition() > to)
            continue;
        QTextFrameFormat format = frame->frameFormat();
        if (format.hasProperty(QTextFormat::PageBreakPolicy)) {
            if (qobject_cast<QTextTable *>(frame) && (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)) {
                cursor.setPosition(frame->firstPosition());
                QTextBlockFormat first = cursor.blockFormat();
                RtfProperty::setPageBreakBefore(first, true);
                cursor.setBlockFormat(first);
            }
            format.clearProperty(QTextFormat::PageBreakPolicy);
            frame->setFrameFormat(format);
        }
        clearFramePageBreaks(cursor, frame, from, to);
    }
}

// Qt gives what replaces a selection the formats at the caret's end of it: an edit takes those at
// the selection's end, however the selection was made.
QTextCursor forwards(QTextCursor cursor)
{
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    return cursor;
}
}

// An input method's commit with line ends makes paragraphs as Enter does. It replaces the
// selection and the text the input method names around the caret.
void RichTextBox::inputMethodEvent(QInputMethodEvent *event)
{
    const QString commit = event->commitString();
    if (!commit.contains(u'\n') && !commit.contains(u'\r') && !commit.contains(QChar::ParagraphSeparator)) {
        QTextEdit::inputMethodEvent(event);
        return;
    }
    QTextCursor range = textCursor();
    const int from = range.selectionStart() + std::min(event->replacementStart(), 0);
    const int to = range.selectionEnd() + std::max(event->replacementStart() + event->replacementLength(), 0);
    range.setPosition(from);
    range.setPosition(to, QTextCursor::KeepAnchor);
    const RichTextPageBreaks::SplitPoint split = RichTextPageBreaks::splitPoint(range);
    QTextEdit::inputMethodEvent(event);
    // The commit's end is where the caret stands after it: "\r\n" makes one paragraph.
    if (split.keepsBreaks())
        RichTextPageBreaks::keepBreakAtSplit(*document(), split, textCursor().position());
}

// A copy, a cut or a drag takes the box's page breaks along, in the form a paste reads.
QMimeData *RichTextBox::createMimeDataFromSelection() const
{
    if (QMimeData *data = RichTextMimeData::fromSelection(textCursor()))
        return data;
    return QTextEdit::createMimeDataFromSelection();
}

// Rich text pasted or dropped brings Qt's page breaks, which would move its paragraphs to a page
// of their own: a break before a paragraph or a table is kept as the reader keeps it, the others
// go, as they go when the text is written out. The paragraphs' breaks are turned within the
// paste's own edit, which the layout takes in once; the document knows the pasted tables only
// once that edit has ended. A paragraph copied whole from a box where it began a page begins one
// again where it begins a paragraph. A pasted paragraph that brings a break of its own leaves the
// break it would have taken from the paragraph it was pasted into to that paragraph's text, where
// that still begins a paragraph.
void RichTextBox::insertFromMimeData(const QMimeData *source)
{
    RichTextPaste paste(*source, selection());
    const QScopedValueRollback<const RichTextPaste *> serving(m_paste, &paste);
    if (paste.isTooLarge()) {
        emit PasteTooLarge();
        return;
    }
    const bool takesText = paste.hasRichText() || QTextEdit::canInsertFromMimeData(source);
    if ((!takesText && RichTextPicture::holdsOne(*source)) || RichTextPicture::isWhatItBrings(*source, paste)) {
        QTextCursor cursor = textCursor();
        if (RichTextPicture::insert(cursor, *source)) {
            setTextCursor(cursor);
            ensureCursorVisible();
        } else {
            emit PictureUnreadable();
        }
        return;
    }
    if (const QStringList files = RichTextPictureFiles::named(*source); !files.isEmpty()) {
        QTextCursor cursor = textCursor();
        const RichTextPictureFiles::Insert inserted =
            RichTextPictureFiles::insert(cursor, files, paste.resources());
        // Files of which none is a picture go in as the text beside them that names them, where
        // there is one (a list of addresses alone is no text).
        if (inserted != RichTextPictureFiles::Insert::Nothing || !source->hasFormat(QStringLiteral("text/plain"))) {
            setTextCursor(cursor);
            ensureCursorVisible();
            if (inserted == RichTextPictureFiles::Insert::Unreadable)
                emit PictureUnreadable();
            return;
        }
    }
    // Data with nothing the box takes (an empty clipboard) pastes nothing.
    if (!takesText)
        return;
    const RichTextPageBreaks::SplitPoint split = RichTextPageBreaks::splitPoint(selection());
    const bool beginsPage = split.beginsParagraph && RichTextMimeData::beginsPage(*source, paste);
    const QTextBlock end = document()->findBlock(selection().selectionEnd());
    const bool textAfter = selection().selectionEnd() < end.position() + end.length() - 1;
    const QTextBlockFormat endFormat = end.blockFormat();
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    if (paste.hasRichText()) {
        // Qt reads only what the door wrote of rich text.
        QTextEdit::insertFromMimeData(&paste.data());
    } else {
        // Pasted lines take the formats of the paragraph they go into, as Enter gives them, and the
        // text the format before the selection, whichever way it was made.
        QTextCursor caret = textCursor();
        caret.removeSelectedText();
        caret.insertText(normalisedLineEnds(source->text()));
        setTextCursor(caret);
    }
    const QTextBlock first = document()->findBlock(split.from);
    if (split.beginsParagraph && (!textAfter || first != document()->findBlock(textCursor().position())))
        PastedHeading::keepFirst(cursor, paste, first);
    // Rich text that brings nothing a save keeps (a browser's drag of a picture it names) goes in
    // as its plain text, as data without rich text does.
    const int pasteEnd = RichTextPicture::keepSaveable(cursor, split.from, textCursor().position(), paste.resources());
    PastedColours::clearInvalid(cursor, split.from, pasteEnd);
    if (pasteEnd == split.from && paste.hasRichText() && source->hasText()) {
        QTextCursor caret = textCursor();
        caret.insertText(normalisedLineEnds(source->text()));
        setTextCursor(caret);
    }
    const int to = textCursor().position();
    const QTextBlock rest = document()->findBlock(to);
    // Qt gives the text after a paste that makes paragraphs the last pasted paragraph's formats,
    // and the line after a pasted table those of the HTML's; they keep those of their own
    // paragraph, as after Enter. A break the paste brings stays.
    const bool afterTable =
        rest.length() == 1 && document()->characterAt(rest.position() - 1) == QChar(RichPlainText::frameEnd);
    if ((textAfter || afterTable) && rest != document()->findBlock(split.from)
        && QTextCursor(rest).currentTable() == QTextCursor(end).currentTable()) {
        QTextBlockFormat own = endFormat;
        const QTextBlockFormat pasted = rest.blockFormat();
        if (pasted.hasProperty(QTextFormat::PageBreakPolicy))
            own.setProperty(QTextFormat::PageBreakPolicy, pasted.property(QTextFormat::PageBreakPolicy));
        cursor.setPosition(rest.position());
        cursor.setBlockFormat(own);
    }
    const QTextBlock keeper = RichTextPageBreaks::keepBreakAtSplit(*document(), split, to);
    for (QTextBlock block = document()->findBlock(split.from); block.isValid() && block.position() <= to;
         block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        const bool pageBegins = beginsPage && block.position() == split.from;
        // Lines that never wrap (<pre>, white-space: nowrap) would run past the box where no bar
        // reaches them, and a file keeps no such paragraph: they wrap as they will when opened.
        const bool unbroken = format.nonBreakableLines();
        format.clearProperty(QTextFormat::BlockNonBreakableLines);
        if (!format.hasProperty(QTextFormat::PageBreakPolicy) && !pageBegins) {
            if (unbroken) {
                cursor.setPosition(block.position());
                cursor.setBlockFormat(format);
            }
            continue;
        }
        const bool broken = pageBegins || (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
        if (broken)
            RtfProperty::setPageBreakBefore(format, true);
        format.clearProperty(QTextFormat::PageBreakPolicy);
        cursor.setPosition(block.position());
        cursor.setBlockFormat(format);
        if (broken && block == keeper && split.breakFollowsText && rest != keeper && rest.position() == to)
            RichTextPageBreaks::setBreakOf(cursor, rest, true);
    }
    cursor.endEditBlock();
    keepTablesOf(split.from, to);
    if (m_dropping) {
        m_dropped = QTextCursor(document());
        m_dropped.setPosition(split.from);
        m_dropped.setPosition(to, QTextCursor::KeepAnchor);
    }
    // Qt brought the caret into view before the layout knew of the paste.
    ensureCursorVisible();
}

// The pasted or dropped tables keep the box's page breaks and fit their pictures to their cells.
void RichTextBox::keepTablesOf(int from, int to)
{
    keepTableBreaks(from, to);
    QTextCursor cursor(document());
    RichTextPicture::fitInCells(cursor, from, to);
}

// The box serves only what the paste under way gathered: nothing a name gives is read here.
QVariant RichTextBox::loadResource(int type, const QUrl &name)
{
    return m_paste ? m_paste->resource(name) : QVariant(QByteArray());
}

// A picture alone, as a screenshot tool or an image viewer leaves it, goes in as a picture, and
// so do the picture files that a file manager's copy names; Markdown alone goes in as its text.
bool RichTextBox::canInsertFromMimeData(const QMimeData *source) const
{
    return QTextEdit::canInsertFromMimeData(source) || RichTextPaste::bringsRichText(*source)
           || RichTextPicture::holdsOne(*source)
           || !RichTextPictureFiles::named(*source).isEmpty();
}

// A drop inserts within an edit of its own, and the document knows the dropped tables only once
// that has ended.
void RichTextBox::dropEvent(QDropEvent *event)
{
    {
        const QScopedValueRollback<bool> dropping(m_dropping, true);
        QTextEdit::dropEvent(event);
    }
    if (m_dropped.isNull())
        return;
    keepTablesOf(m_dropped.selectionStart(), m_dropped.selectionEnd());
    m_dropped = QTextCursor();
}

namespace {
// The document's raw characters from a position on. A cursor's selection would take in a whole
// table where the range crosses one's edge.
QString rawText(const QTextDocument &document, int from, int length)
{
    QString raw;
    raw.reserve(length);
    const int end = from + length;
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() < end; block = block.next()) {
        const int start = block.position();
        const QString text = block.text() + document.characterAt(start + block.length() - 1);
        const int first = std::max(from, start) - start;
        raw += QStringView(text).mid(first, std::min<qsizetype>(end - start, text.size()) - first);
    }
    return raw;
}
}

void RichTextBox::keepTableBreaks(int from, int to)
{
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    clearFramePageBreaks(cursor, document()->rootFrame(), from, to);
    RichTextHiddenBlocks::beginTablesAfterTheirParagraph(cursor, from, to);
    cursor.endEditBlock();
}

void RichTextBox::contentsChanged(int from, int removed, int added)
{
    m_pageBreaks.changed(*document(), from, removed, added);
    RichTextHiddenBlocks::showLinesMadeBeforeTables(*document(), from, added);
    // Also format changes and the box's own: a snapshot holds the formats.
    RichTextSnapshot::markChanged(*document(), from, added);
    m_snapshot.reset();
    if (m_quiet)
        return;
    const int newLength = document()->characterCount() - 1;
    const int oldLength = int(m_shadow.size());
    from = std::clamp(from, 0, oldLength);
    removed = std::clamp(removed, 0, oldLength - from);
    added = std::clamp(added, 0, std::max(newLength - from, 0));
    if (removed > 0 || added > 0)
        m_hiddenBlocks.noteEdit(*document(), m_shadow, from, removed, added);
    bool changed;
    if (oldLength - removed + added == newLength) {
        const QString inserted = rawText(*document(), from, added);
        const QStringView gone = QStringView(m_shadow).mid(from, removed);
        changed = gone != inserted;
        m_shadow.replace(from, removed, inserted);
        m_positions.replaced(*document(), from, removed, inserted);
    } else {
        const QString now = document()->toRawText();
        changed = now != m_shadow;
        setShadow(now);
    }
    if (changed)
        emit Change();
}

// Setting the whole content is a change, except empty text on an empty box.
void RichTextBox::replaceAll(const std::function<void()> &fill)
{
    const bool wasEmpty = m_shadow.isEmpty();
    {
        Quiet quiet(this);
        fill();
        setShadow(document()->toRawText());
    }
    if (!(wasEmpty && m_shadow.isEmpty()))
        emit Change();
}

void RichTextBox::setShadow(const QString &raw)
{
    m_shadow = raw;
    m_positions.reset(*document(), m_shadow);
}

int RichTextBox::textPosition(int position) const
{
    return m_positions.textPosition(position);
}

int RichTextBox::documentPosition(qsizetype textPosition, bool pastObjects) const
{
    return m_positions.documentPosition(*document(), textPosition, pastObjects);
}

QTextCursor RichTextBox::textRange(qsizetype start, qsizetype length) const
{
    if (start < 0 || length < 0)
        throw VbError(VbErr::InvalidPropertyValue);
    QTextCursor cursor(document());
    const int from = documentPosition(start, true);
    cursor.setPosition(from);
    cursor.setPosition(std::max(from, documentPosition(start + length, false)), QTextCursor::KeepAnchor);
    return cursor;
}

QString RichTextBox::Text() const
{
    return RichPlainText::of(*document(), document()->toRawText());
}

void RichTextBox::setText(QString text)
{
    replaceAll([&] { setPlainText(normalisedLineEnds(std::move(text))); });
    m_lostObjects = 0;
    m_lostKinds = 0;
}

QString RichTextBox::TextRTF() const
{
    return RtfWriter::write(*document());
}

void RichTextBox::setTextRTF(QByteArray content)
{
    const qsizetype start = RtfStart::of(content);
    if (start < 0) {
        QString text = CodePage::decode(content);
        content = QByteArray();
        setText(std::move(text));
        return;
    }
    replaceAll([&] {
        // The box holds no cursor while the text goes in (its cursor would select all of it), and
        // the fill is one edit from the empty document on: the layout then lays the new text out
        // a step at a time as the box shows it, not all of it, twice, before it shows anything.
        setTextCursor(QTextCursor());
        QTextCursor whole(document());
        whole.beginEditBlock();
        document()->clear();
        const RtfReader::Result read = RtfReader::read(QByteArrayView(content).sliced(start), document());
        m_lostObjects = read.lostObjects;
        m_lostKinds = read.lostKinds;
        whole.endEditBlock();
        setTextCursor(QTextCursor(document()));
    });
}

RichTextSnapshot RichTextBox::snapshot() const
{
    if (!m_snapshot)
        m_snapshot = RichTextSnapshot::capture(*document());
    return *m_snapshot;
}

void RichTextBox::setSnapshot(const RichTextSnapshot &snapshot)
{
    replaceAll([&] {
        setTextCursor(QTextCursor());
        snapshot.restoreInto(*document());
        setTextCursor(QTextCursor(document()));
    });
    m_snapshot = snapshot;
}

int RichTextBox::SelStart() const
{
    return textPosition(selection().selectionStart());
}

void RichTextBox::setSelStart(int start)
{
    if (start < 0)
        throw VbError(VbErr::InvalidPropertyValue);
    QTextCursor cursor = selection();
    cursor.setPosition(documentPosition(start, true));
    setSelection(cursor);
}

int RichTextBox::SelLength() const
{
    const QTextCursor cursor = selection();
    return textPosition(cursor.selectionEnd()) - textPosition(cursor.selectionStart());
}

void RichTextBox::setSelLength(int length)
{
    if (length < 0)
        throw VbError(VbErr::InvalidPropertyValue);
    QTextCursor cursor = selection();
    const int start = cursor.selectionStart();
    cursor.setPosition(start);
    cursor.setPosition(std::max(start, documentPosition(qsizetype(textPosition(start)) + length, false)),
                       QTextCursor::KeepAnchor);
    setSelection(cursor);
}

QString RichTextBox::SelText() const
{
    const QTextCursor cursor = selection();
    const int start = textPosition(cursor.selectionStart());
    return Text().mid(start, textPosition(cursor.selectionEnd()) - start);
}

void RichTextBox::setSelText(const QString &text)
{
    const QString before = m_shadow;
    {
        Quiet quiet(this);
        QTextCursor cursor = forwards(selection());
        const RichTextPageBreaks::SplitPoint split = RichTextPageBreaks::splitPoint(cursor);
        const int from = cursor.selectionStart();
        const int removed = cursor.selectionEnd() - from;
        cursor.insertText(normalisedLineEnds(text));
        m_hiddenBlocks.noteEdit(*document(), m_shadow, from, removed, cursor.position() - from);
        m_hiddenBlocks.keepLines(*document());
        setSelection(cursor);
        if (split.keepsBreaks())
            RichTextPageBreaks::keepBreakAtSplit(*document(), split, cursor.position());
        setShadow(document()->toRawText());
    }
    if (m_shadow != before)
        emit Change();
}

template<typename T, typename F>
std::optional<T> RichTextBox::uniformChar(F valueOf) const
{
    const QTextCursor cursor = selection();
    if (!cursor.hasSelection())
        return valueOf(cursor.charFormat());
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    std::optional<T> value;
    for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.position() + fragment.length() <= start || fragment.position() >= end)
                continue;
            const T v = valueOf(fragment.charFormat());
            if (value && *value != v)
                return std::nullopt;
            value = v;
        }
    }
    return value ? value : std::optional<T>(valueOf(cursor.charFormat()));
}

template<typename F>
std::optional<int> RichTextBox::uniformBlock(F valueOf) const
{
    const QTextCursor cursor = selection();
    const QTextBlock last = document()->findBlock(cursor.selectionEnd());
    std::optional<int> value;
    for (QTextBlock block = document()->findBlock(cursor.selectionStart()); block.isValid(); block = block.next()) {
        const int v = valueOf(block.blockFormat());
        if (value && *value != v)
            return std::nullopt;
        value = v;
        if (block == last)
            break;
    }
    return value;
}

void RichTextBox::mergeChar(const QTextCharFormat &format)
{
    Quiet quiet(this);
    QTextCursor cursor = selection();
    cursor.mergeCharFormat(format);
    setSelection(cursor);
}

std::optional<int32_t> RichTextBox::SelColor() const
{
    const QColor text = palette().color(QPalette::Text);
    return uniformChar<int32_t>([&text](const QTextCharFormat &f) {
        return int32_t(SystemColors::valueOf(f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color() : text));
    });
}

void RichTextBox::setSelColor(int32_t color)
{
    QTextCharFormat format;
    format.setForeground(colorOf(color));
    mergeChar(format);
}

QColor RichTextBox::colorOf(int32_t color) const
{
    if (const std::optional<QColor> shown = SystemColors::shown(uint32_t(color), palette()))
        return *shown;
    throw VbError(VbErr::InvalidPropertyValue);
}

std::optional<bool> RichTextBox::SelBold() const
{
    return uniformChar<bool>([](const QTextCharFormat &f) { return f.fontWeight() >= QFont::DemiBold; });
}

void RichTextBox::setSelBold(bool on)
{
    QTextCharFormat format;
    format.setFontWeight(on ? QFont::Bold : QFont::Normal);
    mergeChar(format);
}

std::optional<bool> RichTextBox::SelItalic() const
{
    return uniformChar<bool>([](const QTextCharFormat &f) { return f.fontItalic(); });
}

void RichTextBox::setSelItalic(bool on)
{
    QTextCharFormat format;
    format.setFontItalic(on);
    mergeChar(format);
}

std::optional<bool> RichTextBox::SelUnderline() const
{
    return uniformChar<bool>([](const QTextCharFormat &f) { return f.fontUnderline(); });
}

void RichTextBox::setSelUnderline(bool on)
{
    QTextCharFormat format;
    format.setFontUnderline(on);
    mergeChar(format);
}

std::optional<QString> RichTextBox::SelFontName() const
{
    const QString fallback = document()->defaultFont().family();
    return uniformChar<QString>([&fallback](const QTextCharFormat &f) {
        return f.fontFamilies().toStringList().value(0, fallback);
    });
}

void RichTextBox::setSelFontName(const QString &name)
{
    QTextCharFormat format;
    format.setFontFamilies({name});
    mergeChar(format);
}

std::optional<double> RichTextBox::SelFontSize() const
{
    const double fallback = document()->defaultFont().pointSizeF();
    return uniformChar<double>([fallback](const QTextCharFormat &f) {
        return f.fontPointSize() > 0 ? f.fontPointSize() : fallback;
    });
}

void RichTextBox::setSelFontSize(double points)
{
    if (!(points > 0 && points <= 2048))
        throw VbError(VbErr::InvalidPropertyValue);
    QTextCharFormat format;
    format.setFontPointSize(points);
    mergeChar(format);
}

std::optional<int> RichTextBox::SelIndent() const
{
    return uniformBlock([](const QTextBlockFormat &f) { return RtfProperty::leftIndent(f) + RtfProperty::firstIndent(f); });
}

std::optional<int> RichTextBox::SelRightIndent() const
{
    return uniformBlock([](const QTextBlockFormat &f) { return RtfProperty::rightIndent(f); });
}

std::optional<int> RichTextBox::SelHangingIndent() const
{
    return uniformBlock([](const QTextBlockFormat &f) { return -RtfProperty::firstIndent(f); });
}

// Each paragraph of the selection keeps the indents that the change leaves alone.
void RichTextBox::changeIndents(const std::function<void(int &left, int &first, int &right)> &change)
{
    Quiet quiet(this);
    const QTextCursor selected = selection();
    const QTextBlock last = document()->findBlock(selected.selectionEnd());
    // Only the paragraphs that hold an object can hold a picture: a long text is searched for
    // none, and one without a picture costs nothing more.
    std::vector<RichTextPicture::Placed> fitting;
    const std::span<const int> objects =
        m_positions.objectsIn(document()->findBlock(selected.selectionStart()).position(), last.position() + last.length());
    for (auto object = objects.begin(); object != objects.end();) {
        const QTextBlock block = document()->findBlock(*object);
        const int end = block.position() + block.length();
        const std::vector<RichTextPicture::Placed> found = RichTextPicture::fittingIn(*document(), *object, end);
        fitting.insert(fitting.end(), found.begin(), found.end());
        object = std::lower_bound(object, objects.end(), end);
    }
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    for (QTextBlock block = document()->findBlock(selected.selectionStart()); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        int left = RtfProperty::leftIndent(format);
        int first = RtfProperty::firstIndent(format);
        int right = RtfProperty::rightIndent(format);
        change(left, first, right);
        RtfProperty::setIndents(format, left, first, right);
        cursor.setPosition(block.position());
        cursor.setBlockFormat(format);
        if (block == last)
            break;
    }
    RichTextPicture::fit(cursor, fitting);
    cursor.endEditBlock();
}

void RichTextBox::setSelIndent(int twips)
{
    changeIndents([twips](int &left, int &first, int &) { left = twips - first; });
}

void RichTextBox::setSelRightIndent(int twips)
{
    changeIndents([twips](int &, int &, int &right) { right = twips; });
}

void RichTextBox::setSelHangingIndent(int twips)
{
    changeIndents([twips](int &left, int &first, int &) {
        const int firstLine = left + first;
        first = -twips;
        left = firstLine + twips;
    });
}

bool RichTextBox::isUndoRedoKey(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers mods = event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (mods == Qt::ControlModifier && (event.key() == Qt::Key_Z || event.key() == Qt::Key_Y))
        return true;
    return event.matches(QKeySequence::Undo) || event.matches(QKeySequence::Redo);
}

bool RichTextBox::event(QEvent *event)
{
    // The box's own editing would claim these keys before the window's shortcuts see them.
    if (event->type() == QEvent::ShortcutOverride && isUndoRedoKey(*static_cast<QKeyEvent *>(event))) {
        event->ignore();
        return true;
    }
    return QTextEdit::event(event);
}

void RichTextBox::keyPressEvent(QKeyEvent *event)
{
    if (isUndoRedoKey(*event)) {
        event->ignore();
        return;
    }
    emit KeyDown(keyCode(*event), shiftMask(*event));
    if (const int ascii = keyAscii(*event))
        emit KeyPress(ascii);
    // An Alt combination is meant for the window, never a character to type (AltGr comes as a
    // modifier of its own, and Ctrl+Alt is AltGr on some keyboards).
    const Qt::KeyboardModifiers mods = event->modifiers();
    if ((mods & Qt::AltModifier) && !(mods & Qt::ControlModifier) && !event->text().isEmpty()
        && event->text().at(0).isPrint()) {
        event->ignore();
        return;
    }
    if (event->key() == Qt::Key_Insert && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
        setOverwriteMode(!overwriteMode());
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::InsertParagraphSeparator)) {
        insertParagraph(event);
        return;
    }
    editByKey(event);
}

// Qt's own edit by a key, with what it would lose kept. Qt gives what is typed in a paragraph whose
// text a key took away the format of the paragraph before it; it keeps the format of its own
// text, as word processors do.
void RichTextBox::editByKey(QKeyEvent *event)
{
    const QTextCursor before = textCursor();
    const QTextBlock start = document()->findBlock(before.selectionStart());
    const int startPosition = start.position();
    const std::optional<QTextCharFormat> own = textFormatOf(start);
    QTextEdit::keyPressEvent(event);
    QTextCursor after = textCursor();
    if (own && after.position() == startPosition && after.block().length() == 1)
        after.setBlockCharFormat(*own);
}

// The format of a paragraph's first character; none where it begins with no text (it is empty, or a
// picture stands first).
std::optional<QTextCharFormat> RichTextBox::textFormatOf(const QTextBlock &block)
{
    if (block.length() == 1)
        return std::nullopt;
    QTextCursor first(block);
    first.movePosition(QTextCursor::NextCharacter);
    const QTextCharFormat format = first.charFormat();
    if (format.isImageFormat() || format.objectType() != QTextFormat::NoObject)
        return std::nullopt;
    return format;
}

// Enter makes a new paragraph in the formats of the one it splits, as word processors do. Qt's
// own Enter does so only where the caret's paragraph holds text and is no heading: in an empty
// one it takes the formats of the selection's paragraphs and text away and inserts nothing, and
// after a heading it starts a paragraph without a format. Only an empty item of a list ends the
// list there, and keeps its other formats. The new paragraph takes the formats at the caret's end
// of a selection, whichever way it was made.
void RichTextBox::insertParagraph(QKeyEvent *event)
{
    QTextCursor cursor = textCursor();
    if (cursor.position() < cursor.anchor())
        cursor = forwards(cursor);
    const RichTextPageBreaks::SplitPoint split = RichTextPageBreaks::splitPoint(cursor);
    const QTextBlock block = cursor.block();
    const bool empty = block.length() == 1;
    if (isReadOnly() || (!empty && block.blockFormat().headingLevel() == 0)) {
        setTextCursor(cursor);
        QTextEdit::keyPressEvent(event);
    } else if (empty && block.textList() && !cursor.hasSelection()) {
        QTextBlockFormat format = block.blockFormat();
        format.setObjectIndex(-1);
        cursor.setBlockFormat(format);
        event->accept();
        return;
    } else {
        // A rule below a paragraph is not one for the next, as in Qt's own Enter.
        QTextBlockFormat format = cursor.blockFormat();
        format.clearProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
        const QTextCharFormat typing = cursor.charFormat();
        // The empty paragraph shows the format that typing there would take, as the new one does.
        if (empty && !cursor.hasSelection())
            cursor.setBlockCharFormat(typing);
        cursor.insertBlock(format, typing);
        setTextCursor(cursor);
        event->accept();
    }
    if (split.keepsBreaks())
        RichTextPageBreaks::keepBreakAtSplit(*document(), split, textCursor().position());
}

int RichTextBox::shiftMask(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers mods = event.modifiers();
    return (mods & Qt::ShiftModifier ? 1 : 0) | (mods & Qt::ControlModifier ? 2 : 0) | (mods & Qt::AltModifier ? 4 : 0);
}

int RichTextBox::keyAscii(const QKeyEvent &event)
{
    const int key = event.key();
    const Qt::KeyboardModifiers mods = event.modifiers();
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier)) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return key - Qt::Key_A + 1;
    }
    switch (key) {
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
    case Qt::Key_Escape: return 27;
    default: break;
    }
    if (mods & (Qt::ControlModifier | Qt::AltModifier))
        return 0;
    const QString text = event.text();
    if (text.isEmpty() || text.at(0).unicode() < 0x20 || text.at(0).unicode() == 0x7f)
        return 0;
    return text.at(0).unicode();
}

int RichTextBox::keyCode(const QKeyEvent &event)
{
    const int key = event.key();
    const bool keypad = event.modifiers() & Qt::KeypadModifier;
    if (keypad && key >= Qt::Key_0 && key <= Qt::Key_9)
        return 96 + key - Qt::Key_0;
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 112 + key - Qt::Key_F1;
    static const QHash<int, int> codes = {
        {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9}, {Qt::Key_Backtab, 9}, {Qt::Key_Clear, 12},
        {Qt::Key_Return, 13}, {Qt::Key_Enter, 13}, {Qt::Key_Shift, 16}, {Qt::Key_Control, 17},
        {Qt::Key_Alt, 18}, {Qt::Key_Pause, 19}, {Qt::Key_CapsLock, 20}, {Qt::Key_Escape, 27},
        {Qt::Key_Space, 32}, {Qt::Key_PageUp, 33}, {Qt::Key_PageDown, 34}, {Qt::Key_End, 35},
        {Qt::Key_Home, 36}, {Qt::Key_Left, 37}, {Qt::Key_Up, 38}, {Qt::Key_Right, 39},
        {Qt::Key_Down, 40}, {Qt::Key_Print, 44}, {Qt::Key_Insert, 45}, {Qt::Key_Delete, 46},
        {Qt::Key_Help, 47}, {Qt::Key_Meta, 91}, {Qt::Key_Menu, 93}, {Qt::Key_NumLock, 144},
        {Qt::Key_ScrollLock, 145},
        // Punctuation by its key on a US keyboard, shifted or not.
        {Qt::Key_Semicolon, 186}, {Qt::Key_Colon, 186}, {Qt::Key_Equal, 187}, {Qt::Key_Plus, 187},
        {Qt::Key_Comma, 188}, {Qt::Key_Less, 188}, {Qt::Key_Minus, 189}, {Qt::Key_Underscore, 189},
        {Qt::Key_Period, 190}, {Qt::Key_Greater, 190}, {Qt::Key_Slash, 191}, {Qt::Key_Question, 191},
        {Qt::Key_QuoteLeft, 192}, {Qt::Key_AsciiTilde, 192}, {Qt::Key_BracketLeft, 219},
        {Qt::Key_BraceLeft, 219}, {Qt::Key_Backslash, 220}, {Qt::Key_Bar, 220},
        {Qt::Key_BracketRight, 221}, {Qt::Key_BraceRight, 221}, {Qt::Key_Apostrophe, 222},
        {Qt::Key_QuoteDbl, 222}, {Qt::Key_Exclam, 49}, {Qt::Key_At, 50}, {Qt::Key_NumberSign, 51},
        {Qt::Key_Dollar, 52}, {Qt::Key_Percent, 53}, {Qt::Key_AsciiCircum, 54}, {Qt::Key_Ampersand, 55},
        {Qt::Key_Asterisk, 56}, {Qt::Key_ParenLeft, 57}, {Qt::Key_ParenRight, 48},
    };
    if (keypad) {
        switch (key) {
        case Qt::Key_Asterisk: return 106;
        case Qt::Key_Plus: return 107;
        case Qt::Key_Minus: return 109;
        case Qt::Key_Period: return 110;
        case Qt::Key_Slash: return 111;
        default: break;
        }
    }
    return codes.value(key, 0);
}
