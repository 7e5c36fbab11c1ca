#include "platform/richtext/RtfProperty.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTextBlockFormat>
#include <QTextImageFormat>
#include <QTextTableCellFormat>
#include <QTextTableFormat>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
// Without a QGuiApplication there is no screen to ask; then, as when there is no primary screen,
// 96 dots per inch is used.
double logicalDpi()
{
    const QScreen *screen = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    return screen ? screen->logicalDotsPerInch() : 96.0;
}
}

double RtfProperty::twipsToPixels(int twips)
{
    // At 96 DPI, 720 twips give 720 * 96 / 1440 = 48 pixels.
    return twips * logicalDpi() / 1440.0;
}

// Sizes from elsewhere (a pasted picture, a margin) may be of any size: they stop at the limits.
int RtfProperty::pixelsToTwips(double pixels)
{
    // Rounded to the nearest twip: 10 pixels at 96 DPI give 150 twips. NaN gives 0, and infinities
    // stop at INT_MIN or INT_MAX.
    const double twips = std::nearbyint(pixels * 1440.0 / logicalDpi());
    return std::isnan(twips) ? 0 : int(std::clamp(twips, double(INT_MIN), double(INT_MAX)));
}

void RtfProperty::setPicture(QTextImageFormat &format, const QByteArray &bytes, int widthTwips, int heightTwips)
{
    // The layout size is in pixels. The twips are stored as well, so a save writes the stated size
    // rather than one rounded through pixels.
    format.setWidth(twipsToPixels(widthTwips));
    format.setHeight(twipsToPixels(heightTwips));
    format.setProperty(ImageData, bytes);
    format.setProperty(ImageWidthTwips, widthTwips);
    format.setProperty(ImageHeightTwips, heightTwips);
}

void RtfProperty::setPageBreakBefore(QTextBlockFormat &format, bool on)
{
    // Clearing a property that is not there would still copy the format's shared data.
    if (on)
        format.setProperty(PageBreakBefore, true);
    else if (format.hasProperty(PageBreakBefore))
        format.clearProperty(PageBreakBefore);
}

bool RtfProperty::pageBreakBefore(const QTextBlockFormat &format)
{
    // A format without the property gives false; the same holds for the other flags below.
    return format.boolProperty(PageBreakBefore);
}

void RtfProperty::setShownBeforeTable(QTextBlockFormat &format)
{
    // A default QBrush draws nothing, but setting it still adds BackgroundBrush, which
    // shownBeforeTable tests for.
    format.setBackground(QBrush());
}

bool RtfProperty::shownBeforeTable(const QTextBlockFormat &format)
{
    // A trailing ruler also makes Qt lay out such a block, so it counts as shown as well.
    return format.hasProperty(QTextFormat::BackgroundBrush)
           || format.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
}

void RtfProperty::setRowsGoOn(QTextBlockFormat &format)
{
    format.setProperty(RowsGoOn, true);
}

bool RtfProperty::rowsGoOn(const QTextBlockFormat &format)
{
    return format.boolProperty(RowsGoOn);
}

void RtfProperty::setSectionBreak(QTextBlockFormat &format)
{
    format.setProperty(SectionBreak, true);
}

bool RtfProperty::sectionBreak(const QTextBlockFormat &format)
{
    return format.boolProperty(SectionBreak);
}

void RtfProperty::setIndents(QTextBlockFormat &format, int left, int first, int right)
{
    // The exact twips are kept even where the layout margins below are clamped, so a negative
    // indent is written back as read.
    format.setProperty(LeftIndentTwips, left);
    format.setProperty(FirstIndentTwips, first);
    format.setProperty(RightIndentTwips, right);
    // The layout cannot place text left of the page: a negative indent shows at the edge.
    const double leftPixels = std::max(twipsToPixels(left), 0.0);
    format.setLeftMargin(leftPixels);
    // The text indent is measured from the left margin. At 96 DPI, left 720 and first -360 give a
    // margin of 48 px and a first line at 24 px, an indent of -24. Left 0 and first -360 give
    // margin 0 and indent 0.
    format.setTextIndent(std::max(twipsToPixels(left + first), 0.0) - leftPixels);
    format.setRightMargin(std::max(twipsToPixels(right), 0.0));
}

// Paragraphs that did not come through the reader (pasted text) have pixel margins only.
int RtfProperty::leftIndent(const QTextBlockFormat &format)
{
    return format.hasProperty(LeftIndentTwips) ? format.intProperty(LeftIndentTwips)
                                               : pixelsToTwips(format.leftMargin());
}

int RtfProperty::firstIndent(const QTextBlockFormat &format)
{
    return format.hasProperty(FirstIndentTwips) ? format.intProperty(FirstIndentTwips)
                                                : pixelsToTwips(format.textIndent());
}

int RtfProperty::rightIndent(const QTextBlockFormat &format)
{
    return format.hasProperty(RightIndentTwips) ? format.intProperty(RightIndentTwips)
                                                : pixelsToTwips(format.rightMargin());
}

void RtfProperty::setTabStops(QTextBlockFormat &format, const QList<TabStop> &stops)
{
    // Each stop is written as twips,kind,leader with ";" between stops: a right tab at 1440 with
    // dots gives "1440,1,1".
    QString encoded;
    QList<QTextOption::Tab> positions;
    for (const TabStop &stop : stops) {
        if (!encoded.isEmpty())
            encoded += u';';
        encoded += QString::number(stop.twips) + u',' + QString::number(int(stop.kind)) + u','
                   + QString::number(stop.leader);
        // The layout has no bar tabs: a bar marks a place, it aligns no text.
        if (stop.kind == TabStop::Bar)
            continue;
        // Decimal stops become delimiter tabs that align on "."; left stops become left tabs.
        const QTextOption::TabType type = stop.kind == TabStop::Right    ? QTextOption::RightTab
                                          : stop.kind == TabStop::Center ? QTextOption::CenterTab
                                          : stop.kind == TabStop::Decimal ? QTextOption::DelimiterTab
                                                                          : QTextOption::LeftTab;
        positions.append(QTextOption::Tab(twipsToPixels(stop.twips), type,
                                          stop.kind == TabStop::Decimal ? QChar(u'.') : QChar()));
    }
    // No stops clears both properties rather than storing an empty list. Such a paragraph then
    // reads back through its layout positions, of which it has none.
    if (stops.isEmpty()) {
        format.clearProperty(TabStops);
        format.clearProperty(QTextFormat::TabPositions);
        return;
    }
    format.setProperty(TabStops, encoded);
    format.setTabPositions(positions);
}

QList<RtfProperty::TabStop> RtfProperty::tabStops(const QTextBlockFormat &format)
{
    QList<TabStop> stops;
    if (format.hasProperty(TabStops)) {
        const QString encoded = format.stringProperty(TabStops);
        // Entries without exactly three fields are skipped. A kind out of range stops at Left or
        // Bar, and a field that is no number reads as 0.
        for (const QStringView entry : QStringView(encoded).split(u';')) {
            const QList<QStringView> parts = entry.split(u',');
            if (parts.size() != 3)
                continue;
            TabStop stop;
            stop.twips = parts[0].toInt();
            stop.kind = TabStop::Kind(std::clamp(parts[1].toInt(), int(TabStop::Left), int(TabStop::Bar)));
            stop.leader = parts[2].toInt();
            stops.append(stop);
        }
        return stops;
    }
    // Layout tabs carry no leader and no bar kind; their pixel positions are converted back to
    // twips.
    for (const QTextOption::Tab &tab : format.tabPositions()) {
        TabStop stop;
        stop.twips = pixelsToTwips(tab.position);
        stop.kind = tab.type == QTextOption::RightTab    ? TabStop::Right
                    : tab.type == QTextOption::CenterTab ? TabStop::Center
                    : tab.type == QTextOption::DelimiterTab ? TabStop::Decimal
                                                            : TabStop::Left;
        stops.append(stop);
    }
    return stops;
}

void RtfProperty::setCellEdges(QTextTableFormat &format, const QList<int> &edges)
{
    QString encoded;
    QList<QTextLength> widths;
    int previous = 0;
    for (const int edge : edges) {
        if (!encoded.isEmpty())
            encoded += u';';
        encoded += QString::number(edge);
        // Each column is the distance from the previous edge, at least one pixel: edges 1440, 1440
        // give a second column of 1 pixel, not 0.
        widths.append(QTextLength(QTextLength::FixedLength, std::max(twipsToPixels(edge - previous), 1.0)));
        previous = edge;
    }
    format.setProperty(CellEdgesTwips, encoded);
    format.setColumnWidthConstraints(widths);
}

QList<int> RtfProperty::cellEdges(const QTextTableFormat &format)
{
    QList<int> edges;
    if (format.hasProperty(CellEdgesTwips)) {
        const QString encoded = format.stringProperty(CellEdgesTwips);
        // Empty parts are skipped, so a table stored with no edges gives none.
        for (const QStringView edge : QStringView(encoded).split(u';', Qt::SkipEmptyParts))
            edges.append(edge.toInt());
        return edges;
    }
    // Without the twips, fixed column widths add up to the edges. A single width of another type
    // gives no edges at all.
    int edge = 0;
    for (const QTextLength &width : format.columnWidthConstraints()) {
        if (width.type() != QTextLength::FixedLength)
            return {};
        edge += pixelsToTwips(width.rawValue());
        edges.append(edge);
    }
    return edges;
}

QList<int> RtfProperty::cellEdges(const QTextTableFormat &format, int columns)
{
    // Edges of the asked count are used as they are; any other count is dropped.
    QList<int> edges = cellEdges(format);
    if (edges.size() == columns)
        return edges;
    edges.clear();
    // Columns given as shares of the table (LibreOffice's table across the page) keep them.
    const QList<QTextLength> widths = format.columnWidthConstraints();
    // Shares are used only when each column has a width and none is variable. Fixed widths convert
    // directly; percentages take their part of the table's width.
    const bool shares = widths.size() == columns && std::all_of(widths.begin(), widths.end(), [](const QTextLength &width) {
        return width.type() != QTextLength::VariableLength;
    });
    if (shares) {
        const QTextLength table = format.width();
        // A percentage width of the table is taken of the page's text, so 50% gives 4680 twips. A
        // table with no width spans 9360.
        const double tableTwips = table.type() == QTextLength::FixedLength        ? pixelsToTwips(table.rawValue())
                                  : table.type() == QTextLength::PercentageLength ? table.value(pageTextTwips)
                                                                                  : pageTextTwips;
        // Edges are rounded from the running sum, so rounding does not pile up: three columns of a
        // third each give 3120, 6240 and 9360.
        double edge = 0;
        for (const QTextLength &width : widths) {
            edge += width.type() == QTextLength::FixedLength ? pixelsToTwips(width.rawValue()) : width.value(tableTwips);
            edges.append(int(std::nearbyint(edge)));
        }
        return edges;
    }
    // Even shares are computed in 64 bits, and the last edge is always 9360: three columns give
    // 3120, 6240 and 9360. No columns give no edges.
    for (int c = 1; c <= columns; ++c)
        edges.append(int(qint64(pageTextTwips) * c / columns));
    return edges;
}

int RtfProperty::cellPaddingTwips(const QTextTableFormat &table, const QTextTableCellFormat &cell)
{
    // The cell's left padding is taken for either side. A negative padding gives 0.
    const double padding = cell.hasProperty(QTextFormat::TableCellLeftPadding) ? cell.leftPadding() : table.cellPadding();
    return std::max(pixelsToTwips(padding), 0);
}
