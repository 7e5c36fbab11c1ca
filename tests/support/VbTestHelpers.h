#pragma once

#include "platform/runtime/VbDate.h"
#include "platform/runtime/VbError.h"

#include <functional>
#include <optional>

// The number of the runtime error that fn raises, 0 when it raises none.
inline int vbErrorOf(const std::function<void()> &fn)
{
    try {
        fn();
    } catch (const VbError &e) {
        return e.number();
    }
    return 0;
}

// The runtime error that fn raises, if any.
inline std::optional<VbError> raisedBy(const std::function<void()> &fn)
{
    try {
        fn();
    } catch (const VbError &e) {
        return e;
    }
    return std::nullopt;
}

// The runtime date of a local date and time.
inline VbDate vbDateOf(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return VbDate::fromDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute, second)));
}
