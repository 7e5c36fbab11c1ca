/*
 * Checks the window-system calls against real Qt widgets shown offscreen, addressed by their
 * native window ids cut to 32 bits. Window rectangles give the frame's left, top, right and bottom
 * edges, dialogs report their parent form, moves set the frame, per-window message results are
 * kept, and an unknown id fails with a zero rectangle.
 */
#include "platform/seams/WindowSystem.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QWidget>

// Qt's windows behind the window-system calls, offscreen.
TEST(WindowSystem, MeasuresMovesAndRemembersOnRealWindows)
{
    WindowSystem &windows = WindowSystem::instance();
    QWidget form;
    form.setGeometry(100, 100, 300, 200);
    form.show();
    QDialog dialog(&form);
    dialog.show();
    const int32_t formId = int32_t(form.winId());
    const int32_t dialogId = int32_t(dialog.winId());

    WindowSystem::Rect rect;
    ASSERT_TRUE(windows.windowRect(formId, rect));
    const QRect frame = form.frameGeometry();
    // Right and bottom are left plus width and top plus height, one past the last pixel, unlike
    // QRect's inclusive right().
    EXPECT_EQ(rect, (WindowSystem::Rect{frame.left(), frame.top(), frame.left() + frame.width(),
                                         frame.top() + frame.height()}));
    EXPECT_EQ(windows.parent(dialogId), formId);
    EXPECT_EQ(windows.parent(formId), 0);

    ASSERT_TRUE(windows.moveWindow(formId, 10, 20, 400, 300));
    EXPECT_EQ(form.frameGeometry(), QRect(10, 20, 400, 300));

    windows.setMessageResult(dialogId, 1);
    EXPECT_EQ(windows.messageResult(dialogId), 1);
    // A window given no message result reads zero.
    EXPECT_EQ(windows.messageResult(formId), 0);

    // Unknown windows: zero rectangles and nothing moved.
    EXPECT_FALSE(windows.windowRect(0, rect));
    EXPECT_EQ(rect, WindowSystem::Rect{});
    EXPECT_FALSE(windows.moveWindow(0, 1, 2, 3, 4));

    ASSERT_TRUE(windows.workArea(rect));
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // Only the work area's width is compared with the available geometry; screenSize reports the
    // full screen width.
    EXPECT_EQ(rect.right - rect.left, available.width());
    int32_t width = 0, height = 0;
    windows.screenSize(width, height);
    EXPECT_EQ(width, QGuiApplication::primaryScreen()->geometry().width());
    EXPECT_GT(height, 0);
}
