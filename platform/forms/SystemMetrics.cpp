/*
 * Answers each metric from the widget's own style. Scroll bar, title bar and frame sizes come from
 * QStyle pixel metrics. The menu height comes from laying out a throwaway one-item menu bar.
 */
#include "platform/forms/SystemMetrics.h"

#include <QMenuBar>
#include <QStyle>
#include <QWidget>

namespace {
// A menu bar of one item, in the widget's style and font, measures the single-line bar.
int menuBarHeight(const QWidget *widget)
{
    QMenuBar bar;
    // A non-native bar is a widget laid out in the window, so its size hint reflects the style and
    // font set below.
    bar.setNativeMenuBar(false);
    bar.setStyle(widget->style());
    bar.setFont(widget->font());
    bar.addMenu(QStringLiteral("File"));
    return bar.sizeHint().height();
}
}

int SystemMetrics::get(Index index, const QWidget *widget)
{
    QStyle *style = widget->style();
    switch (index) {
    case CxVScroll:
    case CyHScroll: return style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, widget);
    case CyCaption: return style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, widget);
    case CyMenu: return menuBarHeight(widget);
    case CxFrame: return style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, widget);
    }
    return 0;
}
