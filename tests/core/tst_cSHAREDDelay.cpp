#include "core/cSHAREDDelay.h"

#include "platform/seams/MessagePump.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTimer>

namespace {
// Waits without waiting: notes each wait and the pumps that came before it.
class RecordingDelay : public cSHAREDDelay
{
public:
    QStringList steps() const { return m_steps + pumpsSinceLastStep(); }

private:
    void PlainSleep(int32_t milliseconds) override
    {
        m_steps += pumpsSinceLastStep();
        m_steps << QString::number(milliseconds);
        m_pumpsSeen = MessagePump::pumpCount();
    }
    QStringList pumpsSinceLastStep() const
    {
        QStringList pumps;
        for (long long n = m_pumpsSeen; n < MessagePump::pumpCount(); ++n)
            pumps << QStringLiteral("pump");
        return pumps;
    }
    QStringList m_steps;
    long long m_pumpsSeen = MessagePump::pumpCount();
};

// How many times one call pumped.
template <class Call>
long long pumpsOf(Call call)
{
    const long long before = MessagePump::pumpCount();
    call();
    return MessagePump::pumpCount() - before;
}
}

TEST(cSHAREDDelay, RegularDoEventsPumpsAtMostFourTimesASecond)
{
    FakeClock clock;
    cSHAREDDelay delay;
    EXPECT_EQ(pumpsOf([&] { delay.RegularDoEvents(); }), 1);   // a new instance pumps at once
    EXPECT_EQ(pumpsOf([&] { delay.RegularDoEvents(); }), 0);
    clock.advance(0.25);                                        // equal is not enough
    EXPECT_EQ(pumpsOf([&] { delay.RegularDoEvents(); }), 0);
    clock.advance(0.01);
    EXPECT_EQ(pumpsOf([&] { delay.RegularDoEvents(); }), 1);

    long long pumps = 0;
    for (int i = 0; i < 100; ++i) {   // ten seconds of a tight loop
        clock.advance(0.1);
        pumps += pumpsOf([&] { delay.RegularDoEvents(); });
    }
    EXPECT_LE(pumps, 40);
    EXPECT_GE(pumps, 33);
}

TEST(cSHAREDDelay, InstancesThrottleIndependently)
{
    FakeClock clock;
    cSHAREDDelay first;
    cSHAREDDelay second;
    EXPECT_EQ(pumpsOf([&] { first.RegularDoEvents(); }), 1);
    EXPECT_EQ(pumpsOf([&] { second.RegularDoEvents(); }), 1);
    clock.advance(0.1);
    EXPECT_EQ(pumpsOf([&] { first.RegularDoEvents(); }), 0);
    EXPECT_EQ(pumpsOf([&] { second.RegularDoEvents(); }), 0);
}

TEST(cSHAREDDelay, RegularDoEventsKeepsPumpingAcrossMidnight)
{
    FakeClock clock(QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59, 900)));
    cSHAREDDelay delay;
    EXPECT_EQ(pumpsOf([&] { delay.RegularDoEvents(); }), 1);
    clock.advance(0.3);   // now 00:00:00.200 of the next day
    EXPECT_EQ(pumpsOf([&] { delay.RegularDoEvents(); }), 1);

    clock.setNow(QDateTime(QDate(2024, 3, 5), QTime(8, 0)));   // the wall clock jumps back
    clock.advance(0.3);
    EXPECT_EQ(pumpsOf([&] { delay.RegularDoEvents(); }), 1);
}

TEST(cSHAREDDelay, WaitsPumpBetweenHalfSecondSteps)
{
    struct Case {
        const char *call;
        std::function<void(cSHAREDDelay &)> run;
        QStringList steps;
    };
    const QStringList halfSecondPumped = {"500", "pump"};
    const QList<Case> cases = {
        {"Sleep(1000)", [](cSHAREDDelay &d) { d.Sleep(1000); }, {"1000"}},
        {"Sleep(150)", [](cSHAREDDelay &d) { d.Sleep(150); }, {"150"}},
        {"Sleep(1001)", [](cSHAREDDelay &d) { d.Sleep(1001); }, halfSecondPumped + halfSecondPumped + QStringList{"1"}},
        {"Sleep(2000)", [](cSHAREDDelay &d) { d.Sleep(2000); },
         halfSecondPumped + halfSecondPumped + halfSecondPumped + halfSecondPumped},
        {"Delay(1)", [](cSHAREDDelay &d) { d.Delay(1); }, {"1000"}},
        {"Delay(2.5)", [](cSHAREDDelay &d) { d.Delay(2.5f); },
         halfSecondPumped + halfSecondPumped + halfSecondPumped + halfSecondPumped + QStringList{"500"}},
    };
    for (const Case &c : cases) {
        RecordingDelay delay;
        c.run(delay);
        EXPECT_EQ(delay.steps(), c.steps) << c.call;
    }
}

TEST(cSHAREDDelay, MsgWaitHandlesEventsWhileItWaits)
{
    cSHAREDDelay delay;
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    delay.MsgWait(20);
    EXPECT_TRUE(fired);
}
