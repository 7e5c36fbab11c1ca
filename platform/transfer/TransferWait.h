#pragma once

#include <functional>

class QObject;

// The one way the window thread waits for a transfer: the event loop runs, handling input,
// timers and the transfer's own events as they come, until done() holds. Nothing blocks the loop
// for longer than one event takes. A handler run inside the wait may delete what the wait is for:
// the guard's end ends the wait at once.
namespace TransferWait {
// False when the guard was destroyed during the wait; the caller must not touch it then.
bool until(QObject *guard, const std::function<bool()> &done);
}
