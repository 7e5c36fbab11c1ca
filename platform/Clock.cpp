/*
 * Hands out the program-wide Clock: the installed one if set, else a system clock made on first
 * need. Its wall time is the local time, and its monotonic seconds count from its creation;
 * secondsSinceMidnight reads now(), so an installed clock drives it too.
 */
#include "platform/Clock.h"

#include <QElapsedTimer>

namespace {
class SystemClock final : public Clock
{
public:
    SystemClock() { m_elapsed.start(); }
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    double monotonicSeconds() const override { return double(m_elapsed.nsecsElapsed()) / 1e9; }

private:
    QElapsedTimer m_elapsed;
};

Clock *&installed()
{
    static Clock *clock = nullptr;
    return clock;
}
}

double Clock::secondsSinceMidnight() const
{
    const QTime time = now().time();
    return time.msecsSinceStartOfDay() / 1000.0;
}

Clock &Clock::instance()
{
    if (Clock *clock = installed())
        return *clock;
    static SystemClock *system = new SystemClock;
    return *system;
}

void Clock::install(Clock *clock)
{
    installed() = clock;
}
