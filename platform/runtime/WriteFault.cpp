/*
 * Keeps one process-wide write budget: arm sets it, allowance caps each write by it without
 * spending it, and wrote spends what actually went.
 */
#include "platform/runtime/WriteFault.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {
struct Budget
{
    std::optional<int64_t> left;
    std::function<void()> whenFull;
};

Budget &budget()
{
    static Budget armed;
    return armed;
}
}

namespace WriteFault {
void arm(int64_t bytesBeforeFull, std::function<void()> whenFull)
{
    budget() = {std::max<int64_t>(bytesBeforeFull, 0), std::move(whenFull)};
}

void disarm()
{
    budget() = {};
}

size_t allowance(size_t wanted)
{
    Budget &armed = budget();
    if (!armed.left)
        return wanted;
    const size_t allowed = size_t(std::min<int64_t>(int64_t(wanted), *armed.left));
    // The hook is cleared before it runs, so it fires once even if it writes itself; a zero-byte
    // request never fires it.
    if (allowed == 0 && wanted > 0 && armed.whenFull)
        std::exchange(armed.whenFull, {})();
    return allowed;
}

void wrote(size_t bytes)
{
    if (budget().left)
        *budget().left = std::max<int64_t>(*budget().left - int64_t(bytes), 0);
}
}
