#pragma once

class QWidget;

// The painting lock of the windowing system: one window at a time has its painting frozen while
// code rewrites it. Locking a second window while one is locked fails without effect; a null
// window releases the lock and repaints the window that had it.
class WindowUpdateLock
{
public:
    static bool LockWindowUpdate(QWidget *window);
    static QWidget *lockedWindow();
};
