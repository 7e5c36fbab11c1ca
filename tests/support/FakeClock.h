#pragma once

#include "platform/seams/Clock.h"

// A clock that stands still until the test moves it. The monotonic time moves with it.
class FakeClock : public Clock
{
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2024, 3, 5), QTime(9, 0, 0)));
    ~FakeClock() override;   // restores the system clock

    QDateTime now() const override { return m_now; }
    double monotonicSeconds() const override { return m_monotonic; }

    void advance(double seconds);
    void setNow(const QDateTime &now);   // a jump of the wall clock; the monotonic time stays

private:
    QDateTime m_now;
    double m_monotonic = 1000.0;
};
