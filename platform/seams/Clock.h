#pragma once

#include <QDateTime>

// The one source of time. Production reads the system clocks; tests install a clock they move.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;            // local date and time
    virtual double secondsSinceMidnight() const;  // the runtime's Timer, from now()
    virtual double monotonicSeconds() const = 0;  // never jumps; idle tests and throttles use it

    static Clock &instance();
    // Installs a clock (not owned); nullptr restores the system clock.
    static void install(Clock *clock);
};
