#pragma once

#include <functional>

// How the tests wait for another process or for an event: for the event itself, never for a
// fixed time. The bound only ends a wait that a fault made endless; it is minutes, which no load
// reaches for what takes a moment.
namespace TestWait {
constexpr int boundMs = 5 * 60 * 1000;

// Runs the event loop until done() holds; false when it still does not after the bound.
bool pumpUntil(const std::function<bool()> &done, int boundMs = TestWait::boundMs);
}
