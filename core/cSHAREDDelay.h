#pragma once

#include <cstdint>
#include <limits>

// Message pumping for long operations on the window thread: throttled, conditional and plain,
// and waits that keep pumping. Every instance throttles by itself, so two users of two instances
// do not hold each other back. Everything that pumps runs event handlers before it returns.
class cSHAREDDelay
{
public:
    virtual ~cSHAREDDelay() = default;

    // Pumps once when input may be waiting (see the .cpp for what that means here).
    void newDoEvents();
    // Pumps once when more than 0.25 s have passed since this instance last pumped.
    void RegularDoEvents();
    // Waits, pumping after every half second of the whole seconds; the fraction is a plain wait.
    void Delay(float DelaySeconds);
    // Pumps once, unconditionally.
    void DoEventss();
    // Up to 1000 ms a plain wait; longer waits go through Delay and pump.
    void Sleep(int32_t MS);
    // Waits MS milliseconds, handling events as they arrive.
    void MsgWait(int32_t MS);

private:
    // The plain wait that pumps nothing; virtual so that tests can count waits instead of waiting.
    virtual void PlainSleep(int32_t milliseconds);

    // Monotonic seconds after which RegularDoEvents may pump again; the first call always pumps.
    double m_nextPumpTime = std::numeric_limits<double>::lowest();
};

// The program-wide message pump: one throttle for all its callers. Created on first use and never
// destroyed.
cSHAREDDelay &gSHAREDDelay();
