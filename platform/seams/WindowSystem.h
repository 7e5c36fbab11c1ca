#pragma once

#include <cstdint>

// The few window-system calls the common-dialog wrapper makes on dialog windows, by window id
// (QWidget::winId): a window's frame rectangle, its parent, moving it, the desktop's work area
// and a per-window message-result slot. Production works on Qt's windows; tests install a fake
// with rectangles of their own.
class WindowSystem
{
public:
    // A rectangle in screen pixels; right and bottom lie just outside it.
    struct Rect {
        int32_t left = 0, top = 0, right = 0, bottom = 0;
        friend bool operator==(const Rect &, const Rect &) = default;
    };

    virtual ~WindowSystem() = default;

    // The window's frame rectangle; false (and a zero rectangle) for an unknown window.
    virtual bool windowRect(int32_t window, Rect &rect) = 0;
    // The window's parent window, 0 when it has none or is unknown.
    virtual int32_t parent(int32_t window) = 0;
    // Moves the window's frame to (x, y) and gives the frame that size; false for an unknown window.
    virtual bool moveWindow(int32_t window, int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    // The primary screen less its panels; false when there is none.
    virtual bool workArea(Rect &rect) = 0;
    // The primary screen's size in pixels, 0 by 0 without one.
    virtual void screenSize(int32_t &width, int32_t &height) = 0;
    // What a dialog hands back for the message it is handling: the veto of a confirm.
    virtual void setMessageResult(int32_t window, intptr_t result) = 0;
    virtual intptr_t messageResult(int32_t window) = 0;

    static WindowSystem &instance();
    static void install(WindowSystem *windowSystem);   // not owned; nullptr restores Qt's
};
