#pragma once

// DoEvents: lets the window message loop run once. Code that pumps must allow re-entry.
namespace MessagePump {
void doEvents();
// How often doEvents ran in this process (throttles are tested by it).
long long pumpCount();
}
