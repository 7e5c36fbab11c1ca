/*
 * Keeps the one locked window, and whether its updates were on before, in function-local statics,
 * so the lock is shared by the whole process.
 */
#include "platform/forms/WindowUpdateLock.h"

#include <QPointer>
#include <QWidget>

namespace {
// A QPointer clears itself when the locked window is destroyed, which frees the lock for another
// window.
QPointer<QWidget> &locked()
{
    static QPointer<QWidget> window;
    return window;
}

bool &updatesWereEnabled()
{
    static bool enabled = true;
    return enabled;
}
}

bool WindowUpdateLock::LockWindowUpdate(QWidget *window)
{
    QPointer<QWidget> &current = locked();
    if (!window) {
        if (current) {
            current->setUpdatesEnabled(updatesWereEnabled());
            current->update();
        }
        current = nullptr;
        return true;
    }
    if (current)
        return false;
    updatesWereEnabled() = window->updatesEnabled();
    window->setUpdatesEnabled(false);
    current = window;
    return true;
}

QWidget *WindowUpdateLock::lockedWindow()
{
    return locked().data();
}
