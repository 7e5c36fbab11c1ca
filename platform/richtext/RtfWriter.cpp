#include "platform/richtext/RtfWriter.h"

#include "platform/runtime/CodePage.h"
#include "platform/richtext/RichTextHiddenBlocks.h"
#include "platform/richtext/RichTextPicture.h"
#include "platform/richtext/RtfCharState.h"
#include "platform/richtext/RtfProperty.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

namespace {

class Writer
{
public:
    explicit Writer(const QTextDocument &document)
        : m_document(document)
    {
    }

    QString run();

private:
    void collectTables();
    void collectFormat(const QTextCharFormat &format);
    int fontIndex(const QString &family);
    int colorIndex(const QBrush &brush, bool add);
    QString familyOf(const QTextCharFormat &format) const;
    double pointsOf(const QTextCharFormat &format) const;
    RtfCharState stateOf(const QTextCharFormat &format);
    void writeHeader();
    void writeFrame(const QTextFrame *frame);
    void writeTable(const QTextTable *table);
    bool sameCells(const QTextTable *next) const;
    void writeCellBorders(const QTextTableFormat &table, const QTextTableCellFormat &cell);
    void writePageBreak(bool before);
    void writeBlock(const QTextBlock &block, bool inTable);
    void writeParagraphFormat(const QTextBlock &block, const QString &marker, bool inTable);
    template<typename Content>
    void writeRun(const QTextCharFormat &format, Content content);
    void openLink(const QString &address);
    void closeLink();
    void writeState(const RtfCharState &to);
    void writeText(QStringView text);
    void writeImage(const QTextImageFormat &format);
    void writeTextEscaped(QStringView text, QByteArray &out) const;
    void word(const char *name, int value);

    const QTextDocument &m_document;
    QByteArray m_out;
    QStringList m_fonts;
    std::vector<QRgb> m_colors;
    std::array<bool, 10> m_headingLevels{}; // the heading levels the text uses
    RtfCharState m_state;
    RtfCharState m_outsideLink; // the state that a link's field group returns to
    int m_paragraphs = 0;   // paragraphs written so far
    QList<int> m_lastEdges; // the cell edges of the table written last
    // The page break before the paragraph written next: written as \page, or due as \pagebb.
    enum class PageBreak { None, Written, Due } m_pageBreak = PageBreak::None;
};

// A block that only marks where a table begins holds no paragraph. The document ends it with
// U+FDD0, as it ends an empty cell; the mark's next block stands in the table it begins. An empty
// paragraph shown there is one.
bool isFrameMark(const QTextBlock &block, const QTextTable *around)
{
    constexpr char16_t beginningOfFrame = 0xfdd0;
    return block.length() == 1 && block.document()->characterAt(block.position()) == QChar(beginningOfFrame)
           && block.next().isValid() && QTextCursor(block.next()).currentTable() != around
           && !RtfProperty::shownBeforeTable(block.blockFormat());
}

// The bullet or number that the window shows before a list item; none outside a list, nor for
// a style that the window draws nothing for.
enum class Marker { None, Disc, Circle, Square, Number };

Marker markerOf(const QTextBlock &block)
{
    const QTextList *list = block.textList();
    switch (list ? list->format().style() : QTextListFormat::ListStyleUndefined) {
    case QTextListFormat::ListDisc: return Marker::Disc;
    case QTextListFormat::ListCircle: return Marker::Circle;
    case QTextListFormat::ListSquare: return Marker::Square;
    case QTextListFormat::ListDecimal: case QTextListFormat::ListLowerAlpha: case QTextListFormat::ListUpperAlpha:
    case QTextListFormat::ListLowerRoman: case QTextListFormat::ListUpperRoman:
        return Marker::Number;
    default: return Marker::None;
    }
}

QString markerText(const QTextBlock &block)
{
    switch (markerOf(block)) {
    case Marker::None: break;
    case Marker::Disc: return QStringLiteral("\u2022");
    case Marker::Circle: return QStringLiteral("\u25e6");
    case Marker::Square: return QStringLiteral("\u25aa");
    case Marker::Number: return block.textList()->itemText(block);
    }
    return {};
}

QString Writer::run()
{
    m_out.reserve(m_document.characterCount() + m_document.characterCount() / 8 + 512);
    collectTables();
    writeHeader();
    writeFrame(m_document.rootFrame());
    m_out += '}';
    return QString::fromLatin1(m_out);
}

// Every paragraph ends with \par, the last one too, as readers expect.
void Writer::writeFrame(const QTextFrame *frame)
{
    bool afterTable = false;
    bool markBreak = false; // the mark before a table, which shows nothing, has a page break
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (const QTextFrame *child = it.currentFrame()) {
            const auto *table = qobject_cast<const QTextTable *>(child);
            if (table) {
                writePageBreak(markBreak || RtfProperty::pageBreakBefore(table->cellAt(0, 0).firstCursorPosition().blockFormat()));
                writeTable(table);
            } else {
                writeFrame(child);
            }
            afterTable = table != nullptr;
            markBreak = false;
            continue;
        }
        const QTextBlock block = it.currentBlock();
        if (!block.isValid())
            continue;
        const bool rightAfterTable = std::exchange(afterTable, false);
        // Between two tables the mark of the second is the paragraph that keeps them apart: rows
        // that follow rows are one table to every reader.
        if (isFrameMark(block, nullptr) && !rightAfterTable) {
            markBreak = RtfProperty::pageBreakBefore(block.blockFormat());
            continue;
        }
        // The empty block right after a table, which Qt needs and shows as no line, is no paragraph:
        // a reader makes it again. So is the block between tables whose rows go on in the file, as
        // long as the rows written for them have other cells; a section break keeps other tables
        // apart as it did, without a line.
        if (rightAfterTable && block.length() == 1 && !RtfProperty::pageBreakBefore(block.blockFormat())) {
            const QTextBlockFormat format = block.blockFormat();
            if (!RichTextHiddenBlocks::beginsTable(m_document, block.position()))
                continue;
            const bool between = RtfProperty::rowsGoOn(format) || RtfProperty::sectionBreak(format);
            if (RtfProperty::rowsGoOn(format) && !sameCells(QTextCursor(block.next()).currentTable()))
                continue;
            if (between && !RtfProperty::shownBeforeTable(format)) {
                m_out += "\\sect\\sectd\\sbknone\r\n";
                continue;
            }
        }
        writePageBreak(RtfProperty::pageBreakBefore(block.blockFormat()));
        writeBlock(block, false);
        m_out += "\\par\r\n";
    }
}

// A page break before a paragraph is \page after the one before it, which every reader knows;
// the first paragraph has none before it and takes \pagebb. A break before a table stands before
// its first row; the other paragraphs of a table keep theirs as \pagebb, within their rows.
void Writer::writePageBreak(bool before)
{
    if (!before)
        return;
    if (m_paragraphs > 0) {
        m_out += "\\page\r\n";
        m_pageBreak = PageBreak::Written;
    } else {
        m_pageBreak = PageBreak::Due;
    }
}

// Rows of cells; the paragraphs of a cell apart by \par, the last one ended by \cell. A table
// inside a cell gives its paragraphs to that cell.
void Writer::writeTable(const QTextTable *table)
{
    const int columns = table->columns();
    const QTextTableFormat format = table->format();
    const QList<int> edges = RtfProperty::cellEdges(format, columns);
    m_lastEdges = edges;
    for (int r = 0; r < table->rows(); ++r) {
        // The gap is the room between a cell's edge and its text, as the window gives it.
        m_out += "\\trowd";
        if (!format.boolProperty(RtfProperty::NoRowGap))
            word("trgaph", RtfProperty::cellPaddingTwips(format, table->cellAt(r, 0).format().toTableCellFormat()));
        for (int c = 0; c < columns; ++c) {
            writeCellBorders(format, table->cellAt(r, c).format().toTableCellFormat());
            word("cellx", edges[c]);
        }
        m_out += "\r\n";
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.row() != r || cell.column() != c) {
                // The place of a merged cell stays an empty cell.
                m_out += "\\pard\\intbl \\cell ";
                continue;
            }
            // The blocks that a table inside the cell begins and ends with show no line.
            const QTextBlock last = cell.lastCursorPosition().block();
            std::vector<QTextBlock> paragraphs;
            for (QTextBlock block = cell.firstCursorPosition().block(); block.isValid(); block = block.next()) {
                if (!isFrameMark(block, table) && !RichTextHiddenBlocks::followsTable(block))
                    paragraphs.push_back(block);
                if (block == last)
                    break;
            }
            if (paragraphs.empty())
                m_out += "\\pard\\intbl ";
            for (const QTextBlock &block : paragraphs) {
                writeBlock(block, true);
                if (block != paragraphs.back())
                    m_out += "\\par\r\n";
            }
            m_out += "\\cell ";
        }
        m_out += "\\row\r\n";
    }
}

// Whether the rows of a table would be written with the cells of the table written before.
bool Writer::sameCells(const QTextTable *next) const
{
    return next && RtfProperty::cellEdges(next->format(), next->columns()) == m_lastEdges;
}

using RtfProperty::CellSide;
using RtfProperty::cellSides;

struct Border {
    double width;
    QTextFrameFormat::BorderStyle style;
    QBrush brush;
};

// A side of a cell and its border as the window draws it: the cell's own, or the table's.
Border borderOf(const QTextTableFormat &table, const QTextTableCellFormat &cell, const CellSide &side)
{
    return {cell.hasProperty(side.width) ? cell.doubleProperty(side.width) : table.border(),
            cell.hasProperty(side.style) ? QTextFrameFormat::BorderStyle(cell.intProperty(side.style)) : table.borderStyle(),
            cell.hasProperty(side.brush) ? cell.brushProperty(side.brush) : table.borderBrush()};
}

const char *borderStyleWord(QTextFrameFormat::BorderStyle style)
{
    switch (style) {
    case QTextFrameFormat::BorderStyle_None: break;
    case QTextFrameFormat::BorderStyle_Dotted: return "\\brdrdot";
    case QTextFrameFormat::BorderStyle_Dashed: return "\\brdrdash";
    case QTextFrameFormat::BorderStyle_Solid: return "\\brdrs";
    case QTextFrameFormat::BorderStyle_Double: return "\\brdrdb";
    case QTextFrameFormat::BorderStyle_DotDash: return "\\brdrdashd";
    case QTextFrameFormat::BorderStyle_DotDotDash: return "\\brdrdashdd";
    case QTextFrameFormat::BorderStyle_Groove: return "\\brdrengrave";
    case QTextFrameFormat::BorderStyle_Ridge: return "\\brdremboss";
    case QTextFrameFormat::BorderStyle_Inset: return "\\brdrinset";
    case QTextFrameFormat::BorderStyle_Outset: return "\\brdroutset";
    }
    return nullptr;
}

// The borders and the shading of a cell, before its edge.
void Writer::writeCellBorders(const QTextTableFormat &table, const QTextTableCellFormat &cell)
{
    if (const int shade = colorIndex(cell.background(), false))
        word("clcbpat", shade);
    for (const CellSide &side : cellSides) {
        const Border border = borderOf(table, cell, side);
        const char *style = borderStyleWord(border.style);
        if (!(border.width > 0) || !style)
            continue;
        m_out += '\\';
        m_out += side.word;
        m_out += style;
        word("brdrw", std::clamp(RtfProperty::pixelsToTwips(border.width), 1, 255));
        if (const int color = colorIndex(border.brush, false))
            word("brdrcf", color);
    }
}

QString Writer::familyOf(const QTextCharFormat &format) const
{
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    return m_document.defaultFont().family();
}

int Writer::fontIndex(const QString &family)
{
    qsizetype index = m_fonts.indexOf(family);
    if (index < 0) {
        m_fonts.append(family);
        index = m_fonts.size() - 1;
    }
    return int(index);
}

// A colour that the page shows through, as it shows on a white page.
QRgb onPage(const QColor &color)
{
    const double alpha = color.alphaF();
    const auto blend = [alpha](double channel) { return int(std::nearbyint((channel * alpha + 1 - alpha) * 255)); };
    return qRgb(blend(color.redF()), blend(color.greenF()), blend(color.blueF()));
}

// Colour-table index of a brush; 0 (automatic) for no colour, which a fully transparent brush is
// too (other programs' rich text says "none" so), and an invalid colour.
int Writer::colorIndex(const QBrush &brush, bool add)
{
    if (brush.style() == Qt::NoBrush || !brush.color().isValid() || brush.color().alpha() == 0)
        return 0;
    const QRgb rgb = onPage(brush.color());
    for (size_t i = 0; i < m_colors.size(); ++i) {
        if (m_colors[i] == rgb)
            return int(i) + 1;
    }
    if (!add)
        return 0;
    m_colors.push_back(rgb);
    return int(m_colors.size());
}

void Writer::collectTables()
{
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        if (const QTextTable *table = QTextCursor(block).currentTable()) {
            const QTextTableCellFormat cell = table->cellAt(block.position()).format().toTableCellFormat();
            for (const CellSide &side : cellSides)
                colorIndex(borderOf(table->format(), cell, side).brush, true);
            colorIndex(cell.background(), true);
        }
        colorIndex(block.blockFormat().background(), true);
        // A list item's marker is written in the item's own format, before its text.
        if (markerOf(block) != Marker::None)
            collectFormat(block.charFormat());
        for (auto it = block.begin(); !it.atEnd(); ++it)
            collectFormat(it.fragment().charFormat());
        const int level = block.blockFormat().headingLevel();
        if (level > 0 && level < int(m_headingLevels.size()))
            m_headingLevels[size_t(level)] = true;
    }
    if (m_fonts.isEmpty())
        fontIndex(m_document.defaultFont().family());
}

void Writer::collectFormat(const QTextCharFormat &format)
{
    fontIndex(familyOf(format));
    if (format.hasProperty(QTextFormat::ForegroundBrush))
        colorIndex(format.foreground(), true);
    if (format.hasProperty(QTextFormat::BackgroundBrush))
        colorIndex(format.background(), true);
}

// The size a run shows at. HTML's sizes (h1 to h6, <big>, <small>, <font size>) are steps from the
// document's font, which Qt shows whatever size the run states.
double Writer::pointsOf(const QTextCharFormat &format) const
{
    const double body = m_document.defaultFont().pointSizeF();
    if (format.hasProperty(QTextFormat::FontSizeAdjustment)) {
        static constexpr std::array<double, 7> steps{0.7, 0.8, 1.0, 1.2, 1.5, 2.0, 2.4};
        return steps[size_t(std::clamp(format.intProperty(QTextFormat::FontSizeAdjustment) + 2, 0, 6))] * body;
    }
    return format.fontPointSize() > 0 ? format.fontPointSize() : body;
}

RtfCharState Writer::stateOf(const QTextCharFormat &format)
{
    RtfCharState state;
    state.font = fontIndex(familyOf(format));
    const double points = pointsOf(format);
    state.halfPoints = points > 0 ? int(std::nearbyint(points * 2)) : 24;
    state.bold = format.fontWeight() >= QFont::DemiBold;
    state.italic = format.fontItalic();
    state.underline = format.fontUnderline();
    state.strike = format.fontStrikeOut();
    if (format.hasProperty(QTextFormat::ForegroundBrush))
        state.color = colorIndex(format.foreground(), false);
    if (format.hasProperty(QTextFormat::BackgroundBrush))
        state.background = colorIndex(format.background(), false);
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        state.vertical = 1;
    else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        state.vertical = 2;
    return state;
}

void Writer::writeHeader()
{
    m_out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
    for (qsizetype i = 0; i < m_fonts.size(); ++i) {
        m_out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ";
        QString name = m_fonts[i];
        name.remove(u';');
        writeTextEscaped(name, m_out);
        m_out += ";}";
    }
    m_out += '}';
    if (!m_colors.empty()) {
        m_out += "{\\colortbl;";
        for (const QRgb rgb : m_colors) {
            word("red", qRed(rgb));
            word("green", qGreen(rgb));
            word("blue", qBlue(rgb));
            m_out += ';';
        }
        m_out += '}';
    }
    // Heading styles by the names that word processors know, for the levels the text uses.
    if (std::find(m_headingLevels.begin(), m_headingLevels.end(), true) != m_headingLevels.end()) {
        m_out += "{\\stylesheet{\\s0 Normal;}";
        for (size_t level = 1; level < m_headingLevels.size(); ++level) {
            if (m_headingLevels[level])
                m_out += "{\\s" + QByteArray::number(qsizetype(level)) + "\\outlinelevel"
                         + QByteArray::number(qsizetype(level - 1)) + " heading " + QByteArray::number(qsizetype(level)) + ";}";
        }
        m_out += '}';
    }
    m_out += "\r\n";
    // The state after the header: the first font at 12 points, nothing else.
    m_state = RtfCharState();
    m_state.font = 0;
}

void Writer::word(const char *name, int value)
{
    m_out += '\\';
    m_out += name;
    m_out += QByteArray::number(value);
}

// Indents from elsewhere (a pasted margin) may be of any size: sums stop at the limits.
int sumOf(int a, int b)
{
    return int(std::clamp<qint64>(qint64(a) + b, INT_MIN, INT_MAX));
}

void Writer::writeParagraphFormat(const QTextBlock &block, const QString &marker, bool inTable)
{
    const QTextBlockFormat format = block.blockFormat();
    m_out += "\\pard";
    if (inTable)
        m_out += "\\intbl";
    const int level = format.headingLevel();
    if (level > 0 && level < int(m_headingLevels.size())) {
        word("s", level);
        word("outlinelevel", level - 1);
    }
    if (m_pageBreak == PageBreak::Due || (m_pageBreak == PageBreak::None && RtfProperty::pageBreakBefore(format)))
        m_out += "\\pagebb";
    m_pageBreak = PageBreak::None;
    // The window indents a paragraph by steps as well: its own and, in a list, its list's.
    const QTextList *list = block.textList();
    const qint64 steps = qint64(format.indent()) + (list ? list->format().indent() : 0);
    const int step = RtfProperty::pixelsToTwips(m_document.indentWidth());
    const int left = sumOf(RtfProperty::leftIndent(format), RtfProperty::pixelsToTwips(double(steps) * m_document.indentWidth()));
    int first = RtfProperty::firstIndent(format);
    QList<RtfProperty::TabStop> stops = RtfProperty::tabStops(format);
    if (!marker.isEmpty()) {
        // The marker stands a step before the item's first line, or at the page's edge, and a
        // tab leads from it to the text: a list as word processors write it as text.
        const int text = sumOf(left, first);
        first = sumOf(first, -std::clamp(step, 0, std::max(text, 0)));
        const auto same = [text](const RtfProperty::TabStop &stop) { return stop.twips == text; };
        if (std::none_of(stops.begin(), stops.end(), same)) {
            const auto later = std::find_if(stops.begin(), stops.end(),
                                            [text](const RtfProperty::TabStop &stop) { return stop.twips > text; });
            stops.insert(later, RtfProperty::TabStop{text});
        }
    }
    if (left)
        word("li", left);
    if (const int right = RtfProperty::rightIndent(format))
        word("ri", right);
    if (first)
        word("fi", first);
    const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
    // The shading behind the paragraph, which text in its colour stands out from.
    if (const int shade = colorIndex(format.background(), false))
        word("cbpat", shade);
    if (alignment & Qt::AlignHCenter)
        m_out += "\\qc";
    else if (alignment & (Qt::AlignRight | Qt::AlignTrailing))
        m_out += "\\qr";
    else if (alignment & Qt::AlignJustify)
        m_out += "\\qj";
    static const char *const leaders[] = {"", "\\tldot", "\\tlhyph", "\\tlul", "\\tlth", "\\tleq", "\\tlmdot"};
    for (const RtfProperty::TabStop &stop : stops) {
        switch (stop.kind) {
        case RtfProperty::TabStop::Right: m_out += "\\tqr"; break;
        case RtfProperty::TabStop::Center: m_out += "\\tqc"; break;
        case RtfProperty::TabStop::Decimal: m_out += "\\tqdec"; break;
        case RtfProperty::TabStop::Left: case RtfProperty::TabStop::Bar: break;
        }
        if (stop.leader > 0 && stop.leader < int(std::size(leaders)))
            m_out += leaders[stop.leader];
        word(stop.kind == RtfProperty::TabStop::Bar ? "tb" : "tx", stop.twips);
    }
    m_out += ' ';
}

// Highlight, super- and subscripts end with their group: readers take \highlight0 differently,
// and some know no \nosupersub.
template<typename Content>
void Writer::writeRun(const QTextCharFormat &format, Content content)
{
    const RtfCharState to = stateOf(format);
    const bool grouped = to.background != 0 || to.vertical != 0;
    const RtfCharState outside = m_state;
    if (grouped)
        m_out += '{';
    writeState(to);
    content();
    if (grouped) {
        m_out += '}';
        m_state = outside;
    }
}

// A list item's bullet or number goes before its text, as the window shows it; a file read back
// holds it as text, as it holds the list items of other files.
void Writer::writeBlock(const QTextBlock &block, bool inTable)
{
    const QString marker = markerText(block);
    writeParagraphFormat(block, marker, inTable);
    ++m_paragraphs;
    if (!marker.isEmpty())
        writeRun(block.charFormat(), [&] { writeText(marker + u'\t'); });
    QString link;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        const QString address = format.isAnchor() ? format.anchorHref() : QString();
        if (address != link) {
            if (!link.isEmpty())
                closeLink();
            if (!address.isEmpty())
                openLink(address);
            link = address;
        }
        writeRun(format, [&] {
            if (format.isImageFormat()) {
                // Equal pictures side by side share one fragment, one object mark each.
                for (qsizetype i = 0; i < fragment.length(); ++i)
                    writeImage(format.toImageFormat());
            } else {
                writeText(fragment.text());
            }
        });
    }
    if (!link.isEmpty())
        closeLink();
}

// A link is a HYPERLINK field; its text is the field's result.
void Writer::openLink(const QString &address)
{
    m_outsideLink = m_state;
    m_out += "{\\field{\\*\\fldinst HYPERLINK \"";
    QString quoted = address;
    quoted.replace(u'"', QLatin1String("%22"));
    writeTextEscaped(quoted, m_out);
    m_out += "\"}{\\fldrslt ";
}

void Writer::closeLink()
{
    m_out += "}}";
    m_state = m_outsideLink;
}

void Writer::writeState(const RtfCharState &to)
{
    const qsizetype before = m_out.size();
    RtfCharState &from = m_state;
    if (to.font != from.font)
        word("f", to.font);
    if (to.halfPoints != from.halfPoints)
        word("fs", to.halfPoints);
    if (to.bold != from.bold)
        m_out += to.bold ? "\\b" : "\\b0";
    if (to.italic != from.italic)
        m_out += to.italic ? "\\i" : "\\i0";
    if (to.underline != from.underline)
        m_out += to.underline ? "\\ul" : "\\ulnone";
    if (to.strike != from.strike)
        m_out += to.strike ? "\\strike" : "\\strike0";
    if (to.color != from.color)
        word("cf", to.color);
    if (to.background != from.background)
        word("highlight", to.background);
    if (to.vertical != from.vertical)
        m_out += to.vertical == 1 ? "\\super" : "\\sub";
    if (m_out.size() != before)
        m_out += ' ';
    from = to;
}

void Writer::writeText(QStringView text)
{
    writeTextEscaped(text, m_out);
}

void Writer::writeTextEscaped(QStringView text, QByteArray &out) const
{
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c >= 0x20 && c < 0x7f) {
            if (c == '\\' || c == '{' || c == '}')
                out += '\\';
            out += char(c);
            continue;
        }
        switch (c) {
        case '\t': out += "\\tab "; continue;
        case QChar::LineSeparator: out += "\\line "; continue;
        case 0x00a0: out += "\\~"; continue;
        case 0x00ad: out += "\\-"; continue;
        case 0x2011: out += "\\_"; continue;
        default: break;
        }
        // Other controls and object marks without their object carry no text.
        if (c < 0x80 || c == QChar::ObjectReplacementCharacter)
            continue;
        // \uN with the Windows-1252 byte, or "?", for readers that know no Unicode.
        out += "\\u" + QByteArray::number(int(int16_t(c)));
        const int byte = CodePage::windows1252Byte(c);
        if (byte >= 0) {
            static const char hex[] = "0123456789abcdef";
            out += "\\'";
            out += hex[byte >> 4];
            out += hex[byte & 15];
        } else {
            out += "\\'3f";
        }
    }
}

void Writer::writeImage(const QTextImageFormat &format)
{
    const QByteArray bytes = RichTextPicture::bytesOf(m_document, format);
    if (bytes.isEmpty())
        return;
    const bool jpeg = RichTextPicture::isJpeg(bytes);
    const QSize pixels = RichTextPicture::pixelSize(bytes);
    const int width = format.hasProperty(RtfProperty::ImageWidthTwips)
        ? format.intProperty(RtfProperty::ImageWidthTwips)
        : RtfProperty::pixelsToTwips(format.width() > 0 ? format.width() : pixels.width());
    const int height = format.hasProperty(RtfProperty::ImageHeightTwips)
        ? format.intProperty(RtfProperty::ImageHeightTwips)
        : RtfProperty::pixelsToTwips(format.height() > 0 ? format.height() : pixels.height());

    m_out += jpeg ? "{\\pict\\jpegblip" : "{\\pict\\pngblip";
    word("picw", pixels.width());
    word("pich", pixels.height());
    word("picwgoal", width);
    word("pichgoal", height);
    const QByteArray hex = bytes.toHex();
    for (qsizetype i = 0; i < hex.size(); i += 128) {
        m_out += "\r\n";
        m_out += hex.mid(i, 128);
    }
    m_out += '}';
}

}

QString RtfWriter::write(const QTextDocument &document)
{
    Writer writer(document);
    return writer.run();
}
