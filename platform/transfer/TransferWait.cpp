#include "platform/transfer/TransferWait.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>

namespace {
// How often the condition is looked at; events are handled as they arrive in between.
constexpr int checkIntervalMs = 5;
}

bool TransferWait::until(QObject *guard, const std::function<bool()> &done)
{
    const QPointer<QObject> alive(guard);
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    check.setInterval(checkIntervalMs);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (!alive || done())
            loop.quit();
    });
    QObject::connect(guard, &QObject::destroyed, &loop, &QEventLoop::quit);
    check.start();
    loop.exec();
    return !alive.isNull();
}
