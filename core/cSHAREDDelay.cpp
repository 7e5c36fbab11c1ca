#include "core/cSHAREDDelay.h"

#include "platform/seams/Clock.h"
#include "platform/seams/MessagePump.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <thread>

namespace {
constexpr double pumpInterval = 0.25;
}

// Qt cannot tell waiting input from other waiting events, and a pump with nothing waiting returns
// at once, so the conditional pump is one pump.
void cSHAREDDelay::newDoEvents()
{
    MessagePump::doEvents();
}

// The throttle reads the monotonic clock, so midnight and wall-clock jumps do not silence it.
void cSHAREDDelay::RegularDoEvents()
{
    if (Clock::instance().monotonicSeconds() > m_nextPumpTime) {
        MessagePump::doEvents();
        m_nextPumpTime = Clock::instance().monotonicSeconds() + pumpInterval;
    }
}

void cSHAREDDelay::Delay(float DelaySeconds)
{
    double seconds = DelaySeconds;
    if (seconds > 1) {
        const double whole = std::trunc(seconds);
        for (long step = 0; step < 2 * long(whole); ++step) {
            PlainSleep(500);
            newDoEvents();
        }
        seconds -= whole;
        if (seconds <= 0)
            return;
    }
    PlainSleep(int32_t(std::nearbyint(seconds * 1000.0)));   // halves to even
}

void cSHAREDDelay::DoEventss()
{
    MessagePump::doEvents();
}

void cSHAREDDelay::Sleep(int32_t MS)
{
    if (MS <= 1000)
        PlainSleep(MS);
    else
        Delay(float(MS / 1000.0));
}

void cSHAREDDelay::MsgWait(int32_t MS)
{
    if (MS <= 0)
        return;
    if (!QCoreApplication::instance()) {
        PlainSleep(MS);
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(MS, &loop, &QEventLoop::quit);
    loop.exec();
}

void cSHAREDDelay::PlainSleep(int32_t milliseconds)
{
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

cSHAREDDelay &gSHAREDDelay()
{
    static auto *delay = new cSHAREDDelay;
    return *delay;
}
