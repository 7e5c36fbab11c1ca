/*
 * Fits the text box to a resized window. Width and height shrink or grow with it, and the box
 * stays centred across the window's inside.
 */
#include "editor/MainWindowLayout.h"

MainWindowLayout::Box MainWindowLayout::resized(Box box, const Window &window)
{
    const int width = window.width - 2 * window.frameWidth - 100;
    if (width >= 0)
        box.width = width;
    // Centring uses the width even when it was kept: window 7000 and frame 60 give width 6780 and
    // left 50.
    box.left = (window.width - box.width) / 2 - window.frameWidth;
    const int height = window.height - window.menuHeight - window.titleHeight - box.top
                       - window.statusBarHeight - 150;
    if (height >= 0)
        box.height = height;
    return box;
}
