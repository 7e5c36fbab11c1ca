/*
 * Installs itself as the clock until destroyed; advance moves wall and monotonic time together.
 */
#include "FakeClock.h"

#include <cmath>

FakeClock::FakeClock(QDateTime start)
    : m_now(std::move(start))
{
    Clock::install(this);
}

FakeClock::~FakeClock()
{
    Clock::install(nullptr);
}

void FakeClock::advance(double seconds)
{
    // Rounded to whole milliseconds, so 0.0015 s adds 2 ms.
    m_now = m_now.addMSecs(qint64(std::llround(seconds * 1000.0)));
    m_monotonic += seconds;
}

void FakeClock::setNow(const QDateTime &now)
{
    m_now = now;
}
