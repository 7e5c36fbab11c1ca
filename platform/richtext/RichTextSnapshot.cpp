#include "platform/richtext/RichTextSnapshot.h"

#include "platform/richtext/RichPlainText.h"
#include "platform/richtext/RtfProperty.h"

#include <QHash>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <optional>

namespace {
// A list by its own name, which stays with it from capture to capture and goes with it into a
// document it is restored into: two lists of one format side by side stay two, and a list
// interrupted by another (a nested one) goes on after it.
const char *const listIdProperty = "snapshotListId";

quint64 listIdOf(QTextList &list)
{
    static quint64 lastId = 0;
    const QVariant id = list.property(listIdProperty);
    if (id.isValid())
        return id.toULongLong();
    list.setProperty(listIdProperty, ++lastId);
    return lastId;
}

struct ListItem {
    quint64 id = 0;
    QTextListFormat format;

    bool operator==(const ListItem &) const = default;
};

// A document keeps a picture it loaded itself (a pasted one) as a pixmap, which has no comparison
// of its own; the copies of one pixmap share its key.
bool samePicture(const QVariant &a, const QVariant &b)
{
    if (a.userType() == QMetaType::QPixmap && b.userType() == QMetaType::QPixmap)
        return a.value<QPixmap>().cacheKey() == b.value<QPixmap>().cacheKey();
    return a == b;
}

struct Run {
    int length = 0;
    QTextCharFormat format;
    QVariant image;   // the picture an image run shows, kept for a document that lost it

    bool operator==(const Run &other) const
    {
        return length == other.length && format == other.format && samePicture(image, other.image);
    }
};

struct Paragraph {
    QString text;   // the raw characters, the separator that ends the paragraph last
    QTextBlockFormat format;
    // Only after a paragraph separator: the mark before a cell or after a frame holds the
    // table's own format.
    std::optional<QTextCharFormat> charFormat;
    std::optional<ListItem> list;   // the list it is an item of
    std::vector<Run> runs;

    bool operator==(const Paragraph &) const = default;
};

struct Frame;
}

// A top-level paragraph, or one inside a frame, with the frame that follows it. A frame always
// follows a paragraph: the one its start mark ends, empty when the frame comes first.
struct RichTextSnapshot::Unit {
    Paragraph paragraph;
    std::shared_ptr<const Frame> frame;

    bool operator==(const Unit &other) const;
};

namespace {
using Unit = RichTextSnapshot::Unit;

struct Cell {
    int row = 0;
    int column = 0;
    int rowSpan = 1;
    int columnSpan = 1;
    QTextCharFormat format;
    std::vector<Unit> content;

    bool operator==(const Cell &) const = default;
};

struct Frame {
    QTextFrameFormat format;
    int rows = 0;   // none for a frame that is no table
    int columns = 0;
    std::vector<Cell> cells;   // a table's cells, each once, in the document's order
    std::vector<Unit> content;   // a plain frame's

    bool operator==(const Frame &) const = default;
};

// What a later capture finds on a top-level paragraph: its copy and whether it changed since.
class CachedUnit : public QTextBlockUserData
{
public:
    std::shared_ptr<const Unit> unit;
    bool changed = false;
};

CachedUnit *cachedUnit(const QTextBlock &block)
{
    return dynamic_cast<CachedUnit *>(block.userData());
}

Paragraph captureParagraph(const QTextBlock &block)
{
    const QTextDocument *document = block.document();
    Paragraph paragraph;
    paragraph.text = block.text() + document->characterAt(block.position() + block.length() - 1);
    paragraph.format = block.blockFormat();
    // The list's object index means nothing to another document: the item names its list itself.
    paragraph.format.clearProperty(QTextFormat::ObjectIndex);
    if (QTextList *list = block.textList())
        paragraph.list = ListItem{listIdOf(*list), list->format()};
    if (block.position() == 0 || document->characterAt(block.position() - 1) == QChar::ParagraphSeparator)
        paragraph.charFormat = block.charFormat();
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        Run run{fragment.length(), fragment.charFormat(), QVariant()};
        if (run.format.isImageFormat())
            run.image = document->resource(QTextDocument::ImageResource, QUrl(run.format.toImageFormat().name()));
        paragraph.runs.push_back(std::move(run));
    }
    return paragraph;
}

std::shared_ptr<const Frame> captureFrame(const QTextFrame *frame);

std::vector<Unit> captureContent(QTextFrame::iterator it)
{
    std::vector<Unit> units;
    for (; !it.atEnd(); ++it) {
        if (const QTextFrame *frame = it.currentFrame()) {
            if (units.empty() || units.back().frame)
                units.emplace_back();
            units.back().frame = captureFrame(frame);
        } else {
            units.push_back(Unit{captureParagraph(it.currentBlock()), nullptr});
        }
    }
    return units;
}

std::shared_ptr<const Frame> captureFrame(const QTextFrame *frame)
{
    auto captured = std::make_shared<Frame>();
    captured->format = frame->frameFormat();
    if (const auto *table = qobject_cast<const QTextTable *>(frame)) {
        captured->rows = table->rows();
        captured->columns = table->columns();
        for (int row = 0; row < table->rows(); ++row) {
            for (int column = 0; column < table->columns(); ++column) {
                const QTextTableCell cell = table->cellAt(row, column);
                if (cell.row() != row || cell.column() != column)
                    continue;
                // The format of the mark that begins the cell names the table by its object index.
                QTextCharFormat format = cell.format();
                format.clearProperty(QTextFormat::ObjectIndex);
                captured->cells.push_back(Cell{row, column, cell.rowSpan(), cell.columnSpan(), format,
                                               captureContent(cell.begin())});
            }
        }
    } else {
        captured->content = captureContent(frame->begin());
    }
    return captured;
}

const Unit &unitOf(const Unit &unit)
{
    return unit;
}

const Unit &unitOf(const std::shared_ptr<const Unit> &unit)
{
    return *unit;
}

// The lists restored so far, by their names.
using Lists = QHash<quint64, QTextList *>;

template<typename Units>
void fill(QTextCursor &cursor, const Units &units, Lists &lists);

// Inserts the frame at the end of the cursor's paragraph; the cursor goes to the empty
// paragraph after it.
void insertFrame(QTextCursor &cursor, const Frame &frame, Lists &lists)
{
    if (frame.rows > 0) {
        QTextTable *table = cursor.insertTable(frame.rows, frame.columns, frame.format.toTableFormat());
        for (const Cell &cell : frame.cells) {
            if (cell.rowSpan > 1 || cell.columnSpan > 1)
                table->mergeCells(cell.row, cell.column, cell.rowSpan, cell.columnSpan);
        }
        for (const Cell &cell : frame.cells) {
            QTextTableCell target = table->cellAt(cell.row, cell.column);
            target.setFormat(cell.format);
            QTextCursor inside = target.firstCursorPosition();
            fill(inside, cell.content, lists);
        }
        cursor = table->lastCursorPosition();
    } else {
        const QTextFrame *inserted = cursor.insertFrame(frame.format);
        fill(cursor, frame.content, lists);
        cursor = inserted->lastCursorPosition();
    }
    cursor.movePosition(QTextCursor::NextBlock);
}

// The cursor stands in an empty paragraph, which the first unit takes.
template<typename Units>
void fill(QTextCursor &cursor, const Units &units, Lists &lists)
{
    bool inEmptyParagraph = true;
    for (const auto &item : units) {
        const Unit &unit = unitOf(item);
        const Paragraph &paragraph = unit.paragraph;
        if (inEmptyParagraph)
            cursor.setBlockFormat(paragraph.format);
        else
            cursor.insertBlock(paragraph.format);
        if (paragraph.list) {
            QTextList *&list = lists[paragraph.list->id];
            if (list) {
                list->add(cursor.block());
            } else {
                list = cursor.createList(paragraph.list->format);
                list->setProperty(listIdProperty, paragraph.list->id);
            }
        }
        if (paragraph.charFormat)
            cursor.setBlockCharFormat(*paragraph.charFormat);
        int at = 0;
        for (const Run &run : paragraph.runs) {
            if (run.image.isValid())
                cursor.document()->addResource(QTextDocument::ImageResource,
                                               QUrl(run.format.toImageFormat().name()), run.image);
            cursor.insertText(paragraph.text.mid(at, run.length), run.format);
            at += run.length;
        }
        inEmptyParagraph = false;
        if (unit.frame) {
            insertFrame(cursor, *unit.frame, lists);
            inEmptyParagraph = true;
        }
    }
}

template<typename It>
void appendRaw(QString &raw, It begin, It end);

void appendRaw(QString &raw, const Unit &unit)
{
    raw += unit.paragraph.text;
    if (!unit.frame)
        return;
    int row = -1;
    for (const Cell &cell : unit.frame->cells) {
        // The mark that begins a cell ends what came before it; after a row's first cell it is
        // the tab of the plain text, as the box gives it.
        if (cell.row == row && !raw.isEmpty())
            raw.back() = u'\t';
        row = cell.row;
        appendRaw(raw, cell.content.begin(), cell.content.end());
    }
    appendRaw(raw, unit.frame->content.begin(), unit.frame->content.end());
}

bool isTable(const std::shared_ptr<const Frame> &frame)
{
    return frame && frame->rows > 0;
}

// The units of one frame. A paragraph that shows no line takes no place in the plain text
// (RichTextHiddenBlocks): the break that ends it goes, or, where it is the last of its cell or of
// the document, the end mark of the table before it.
template<typename It>
void appendRaw(QString &raw, It begin, It end)
{
    bool afterTable = false;
    for (It it = begin; it != end; ++it) {
        const Unit &unit = unitOf(*it);
        const qsizetype start = raw.size();
        appendRaw(raw, unit);
        if (unit.paragraph.text.size() == 1) {
            if (afterTable)
                raw[std::next(it) == end && !unit.frame ? start - 1 : start] = RichPlainText::objectMark;
            else if (isTable(unit.frame) && !RtfProperty::shownBeforeTable(unit.paragraph.format))
                raw[start] = RichPlainText::objectMark;
        }
        afterTable = isTable(unit.frame);
    }
}

// The text of the top-level units as the box's plain text has it.
template<typename It>
QString plainOf(It begin, It end)
{
    QString text;
    appendRaw(text, begin, end);
    return RichPlainText::finished(std::move(text));
}
}

bool RichTextSnapshot::Unit::operator==(const Unit &other) const
{
    return paragraph == other.paragraph
           && (frame == other.frame || (frame && other.frame && *frame == *other.frame));
}

RichTextSnapshot RichTextSnapshot::capture(const QTextDocument &document)
{
    auto units = std::make_shared<Units>();
    QTextFrame::iterator it = document.rootFrame()->begin();
    while (!it.atEnd()) {
        const QTextBlock block = it.currentBlock();
        if (block.isValid())
            ++it;
        const QTextFrame *frame = it.atEnd() ? nullptr : it.currentFrame();
        if (frame)
            ++it;
        CachedUnit *cached = cachedUnit(block);
        if (cached && !cached->changed) {
            units->push_back(cached->unit);
            continue;
        }
        auto fresh = std::make_shared<const Unit>(
            Unit{block.isValid() ? captureParagraph(block) : Paragraph(), frame ? captureFrame(frame) : nullptr});
        if (!block.isValid()) {
            units->push_back(std::move(fresh));
            continue;
        }
        if (!cached) {
            cached = new CachedUnit;
            QTextBlock(block).setUserData(cached);
        }
        // A change that left the paragraph as it was (the default format laid over it again)
        // keeps the copy the snapshots share.
        if (!cached->unit || !(*cached->unit == *fresh))
            cached->unit = std::move(fresh);
        cached->changed = false;
        units->push_back(cached->unit);
    }
    RichTextSnapshot snapshot;
    snapshot.m_units = std::move(units);
    return snapshot;
}

void RichTextSnapshot::markChanged(const QTextDocument &document, int from, int length)
{
    const QTextFrame *root = document.rootFrame();
    const int end = std::min(from + std::max(length, 0), document.characterCount() - 1);
    for (QTextBlock block = document.findBlock(std::max(from, 0)); block.isValid() && block.position() <= end;
         block = block.next()) {
        if (CachedUnit *cached = cachedUnit(block))
            cached->changed = true;
        // A change inside a frame changes the unit of the paragraph before the outermost frame.
        const QTextFrame *frame = document.frameAt(block.position());
        if (!frame || frame == root)
            continue;
        while (frame->parentFrame() != root)
            frame = frame->parentFrame();
        if (CachedUnit *cached = cachedUnit(document.findBlock(frame->firstPosition() - 1)))
            cached->changed = true;
    }
}

void RichTextSnapshot::restoreInto(QTextDocument &document) const
{
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    document.clear();
    Lists lists;
    fill(cursor, *m_units, lists);
    cursor.endEditBlock();
    // The paragraphs just made are the snapshot's: the next capture shares its copies.
    auto unit = m_units->begin();
    for (QTextFrame::iterator it = document.rootFrame()->begin(); !it.atEnd() && unit != m_units->end(); ++it) {
        if (it.currentFrame())
            continue;
        auto *cached = new CachedUnit;
        cached->unit = *unit++;
        it.currentBlock().setUserData(cached);
    }
}

QString RichTextSnapshot::plainText() const
{
    return plainOf(m_units->begin(), m_units->end()).chopped(1);
}

bool RichTextSnapshot::sameContent(const RichTextSnapshot &other) const
{
    if (m_units == other.m_units)
        return true;
    return std::equal(m_units->begin(), m_units->end(), other.m_units->begin(), other.m_units->end(),
                      [](const std::shared_ptr<const Unit> &a, const std::shared_ptr<const Unit> &b) {
                          return a == b || *a == *b;
                      });
}
