/*
 * Backs Clock with a system clock that reads local wall time and counts monotonic seconds from a
 * timer started when it is constructed; instance and install forward to Seam<Clock, SystemClock>.
 */
#include "platform/seams/Clock.h"

#include "platform/seams/Seam.h"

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

using ClockSeam = Seam<Clock, SystemClock>;
}

double Clock::secondsSinceMidnight() const
{
    const QTime time = now().time();
    // 13:30:00.250 gives 48600.25; precision stops at milliseconds.
    return time.msecsSinceStartOfDay() / 1000.0;
}

Clock &Clock::instance()
{
    return ClockSeam::instance();
}

void Clock::install(Clock *clock)
{
    ClockSeam::install(clock);
}
