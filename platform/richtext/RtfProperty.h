#pragma once

#include <QList>
#include <QTextFormat>

class QByteArray;
class QTextBlockFormat;
class QTextImageFormat;
class QTextTableCellFormat;
class QTextTableFormat;

// Format properties that keep what RTF states in twips exactly (the layout works in pixels) and
// the original bytes of a picture, so that writing gives back what was read.
namespace RtfProperty {
enum : int {
    // Block formats: \li, \fi and \ri of the paragraph.
    LeftIndentTwips = QTextFormat::UserProperty + 0x5254,
    FirstIndentTwips,
    RightIndentTwips,
    // Image formats: the PNG or JPEG bytes and the shown size.
    ImageData,
    ImageWidthTwips,
    ImageHeightTwips,
    // Block formats: the tab stops as setTabStops writes them.
    TabStops,
    // Table formats: the right edges of the cells (\cellx) in twips, ";" between them.
    CellEdgesTwips,
    // Block formats: a page break before the paragraph. Qt's own page-break policy would move
    // the paragraph to a page of the box's layout, which is a few million pixels high.
    PageBreakBefore,
    // Block formats: the block between two tables whose rows follow each other in the file, and
    // between two tables that a section break keeps apart.
    RowsGoOn,
    SectionBreak,
    // Table formats: the file's rows state no gap (\trgaph). The window gives the cells the room
    // Qt gives them; the file keeps stating none.
    NoRowGap,
};

// A tab stop of a paragraph: \tx with its alignment (\tqr, \tqc, \tqdec, or \tb for a bar)
// and its leader (\tldot 1, \tlhyph 2, \tlul 3, \tlth 4, \tleq 5, \tlmdot 6).
struct TabStop {
    enum Kind : int { Left, Right, Center, Decimal, Bar };
    int twips = 0;
    Kind kind = Left;
    int leader = 0;
    bool operator==(const TabStop &) const = default;
};

// Sets the tab stops of a paragraph and the layout's tab positions that show them.
void setTabStops(QTextBlockFormat &format, const QList<TabStop> &stops);
// The tab stops of a paragraph; a paragraph that did not come through the reader gives its
// layout tab positions.
QList<TabStop> tabStops(const QTextBlockFormat &format);

// The cell edges of a table in twips; set with the column widths that show them.
void setCellEdges(QTextTableFormat &format, const QList<int> &edges);
QList<int> cellEdges(const QTextTableFormat &format);
// The cell edges of a table of so many columns as a save writes them: its own, the shares of the
// table its columns state, or for a table without widths of its own, even shares of the width of
// a page's text.
QList<int> cellEdges(const QTextTableFormat &format, int columns);
// The room between a cell's edge and its text on either side, in twips: the cell's own padding
// where it states one, the table's otherwise.
int cellPaddingTwips(const QTextTableFormat &table, const QTextTableCellFormat &cell);

// Sets the indents of a paragraph in twips (\li, \fi, \ri) and the layout margins that show them.
void setIndents(QTextBlockFormat &format, int left, int first, int right);
int leftIndent(const QTextBlockFormat &format);
int firstIndent(const QTextBlockFormat &format);
int rightIndent(const QTextBlockFormat &format);

// Sets a picture's PNG or JPEG bytes and its shown size in twips, and the layout size that shows it.
void setPicture(QTextImageFormat &format, const QByteArray &bytes, int widthTwips, int heightTwips);

void setPageBreakBefore(QTextBlockFormat &format, bool on);
bool pageBreakBefore(const QTextBlockFormat &format);

// Qt lays out no line for an empty paragraph just before a table unless it has a background or a
// rule below it. An empty paragraph that is a line of the text there gets a background of no
// brush, which draws nothing; an empty block there without one only marks where the table begins.
void setShownBeforeTable(QTextBlockFormat &format);
bool shownBeforeTable(const QTextBlockFormat &format);

// Rows of other cells are another table to the window, but rows to a reader, however they follow
// each other: the block that the window keeps between two such tables is no paragraph of the file.
void setRowsGoOn(QTextBlockFormat &format);
bool rowsGoOn(const QTextBlockFormat &format);
// Tables of two sections are apart without a line between them.
void setSectionBreak(QTextBlockFormat &format);
bool sectionBreak(const QTextBlockFormat &format);

// The text of a letter page with margins of an inch (6.5 by 9 inches): the width of a table
// without widths of its own, and the widest and tallest a pasted picture goes in.
inline constexpr int pageTextTwips = 9360;
inline constexpr int pageTextHeightTwips = 12960;

// Twips to layout pixels: 1440 twips an inch at the screen's logical resolution.
double twipsToPixels(int twips);
int pixelsToTwips(double pixels);

// The sides of a table cell: their RTF words and the cell format's properties of their borders.
struct CellSide {
    const char *word;
    QTextFormat::Property width;
    QTextFormat::Property style;
    QTextFormat::Property brush;
};

inline constexpr CellSide cellSides[] = {
    {"clbrdrt", QTextFormat::TableCellTopBorder, QTextFormat::TableCellTopBorderStyle, QTextFormat::TableCellTopBorderBrush},
    {"clbrdrl", QTextFormat::TableCellLeftBorder, QTextFormat::TableCellLeftBorderStyle, QTextFormat::TableCellLeftBorderBrush},
    {"clbrdrb", QTextFormat::TableCellBottomBorder, QTextFormat::TableCellBottomBorderStyle, QTextFormat::TableCellBottomBorderBrush},
    {"clbrdrr", QTextFormat::TableCellRightBorder, QTextFormat::TableCellRightBorderStyle, QTextFormat::TableCellRightBorderBrush},
};
}
