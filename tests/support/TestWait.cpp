#include "TestWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

bool TestWait::pumpUntil(const std::function<bool()> &done, int boundMs)
{
    const QDeadlineTimer deadline(boundMs);
    // What done() looks at may change without an event of this process (a file another process
    // writes): the timer wakes the loop to look again, without spinning.
    QTimer wake;
    wake.start(10);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}
