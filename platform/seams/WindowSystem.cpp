/*
 * Backs the seam with Qt's windows. Window ids are turned back into widgets with QWidget::find,
 * and geometry is reported as rectangles whose right and bottom edges are exclusive. A dynamic
 * property on each widget carries the message result from setMessageResult to messageResult.
 * Unknown or zero ids give false, 0 or a zero rectangle.
 */
#include "platform/seams/WindowSystem.h"

#include "platform/seams/Seam.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVariant>
#include <QWidget>

namespace {
const char messageResultProperty[] = "zarnoteMessageResult";

QWidget *windowOf(int32_t window)
{
    // Zero skips the lookup; the id is widened through quint32 so a negative int32_t keeps its bit
    // pattern.
    return window == 0 ? nullptr : QWidget::find(WId(quint32(window)));
}

WindowSystem::Rect rectOf(const QRect &r)
{
    // Right is left plus width, one past the last pixel: a 100-wide rectangle at x 10 has right
    // 110.
    return {int32_t(r.left()), int32_t(r.top()), int32_t(r.left() + r.width()), int32_t(r.top() + r.height())};
}

class QtWindowSystem final : public WindowSystem
{
public:
    bool windowRect(int32_t window, Rect &rect) override
    {
        const QWidget *widget = windowOf(window);
        rect = widget ? rectOf(widget->frameGeometry()) : Rect{};
        return widget != nullptr;
    }

    int32_t parent(int32_t window) override
    {
        const QWidget *widget = windowOf(window);
        const QWidget *parent = widget ? widget->parentWidget() : nullptr;
        return parent ? int32_t(parent->winId()) : 0;
    }

    bool moveWindow(int32_t window, int32_t x, int32_t y, int32_t width, int32_t height) override
    {
        QWidget *widget = windowOf(window);
        if (!widget)
            return false;
        // The frame takes the size; the client area is what is left inside the window's edges.
        const QRect frame = widget->frameGeometry();
        // For example, a frame of 820 by 630 around an 800 by 600 client gives edges of 20 by 30.
        // A move to 400 by 300 then resizes the client to 380 by 270, never below zero.
        const QSize edges = frame.size() - widget->size();
        widget->move(x, y);
        widget->resize(qMax(0, width - edges.width()), qMax(0, height - edges.height()));
        widget->update();
        return true;
    }

    bool workArea(Rect &rect) override
    {
        const QScreen *screen = QGuiApplication::primaryScreen();
        rect = screen ? rectOf(screen->availableGeometry()) : Rect{};
        return screen != nullptr;
    }

    void screenSize(int32_t &width, int32_t &height) override
    {
        const QScreen *screen = QGuiApplication::primaryScreen();
        width = screen ? screen->geometry().width() : 0;
        height = screen ? screen->geometry().height() : 0;
    }

    void setMessageResult(int32_t window, intptr_t result) override
    {
        if (QWidget *widget = windowOf(window))
            widget->setProperty(messageResultProperty, QVariant::fromValue(qint64(result)));
    }

    intptr_t messageResult(int32_t window) override
    {
        const QWidget *widget = windowOf(window);
        return widget ? intptr_t(widget->property(messageResultProperty).toLongLong()) : 0;
    }
};

using WindowSystemSeam = Seam<WindowSystem, QtWindowSystem>;
}

WindowSystem &WindowSystem::instance()
{
    return WindowSystemSeam::instance();
}

void WindowSystem::install(WindowSystem *windowSystem)
{
    WindowSystemSeam::install(windowSystem);
}
