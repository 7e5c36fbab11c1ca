#pragma once

class QWidget;

// GetSystemMetrics on Qt: the sizes of the window parts, in pixels, as the widget's style draws
// them. The indices are the Windows ones the callers name.
namespace SystemMetrics {
enum Index : int {
    CxVScroll = 2,    // width of a vertical scroll bar
    CyHScroll = 3,    // height of a horizontal scroll bar
    CyCaption = 4,    // height of a window's title bar
    CyMenu = 15,      // height of a single-line menu bar
    CxFrame = 32,     // width of a sizable window frame
};

// The metric for the style and font of `widget`; 0 for an index it does not know.
int get(Index index, const QWidget *widget);
}
