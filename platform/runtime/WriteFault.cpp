#include "platform/runtime/WriteFault.h"

#include <algorithm>
#include <optional>

namespace {
std::optional<int64_t> &budget()
{
    static std::optional<int64_t> left;
    return left;
}
}

namespace WriteFault {
void arm(int64_t bytesBeforeFull)
{
    budget() = std::max<int64_t>(bytesBeforeFull, 0);
}

void disarm()
{
    budget().reset();
}

size_t allowance(size_t wanted)
{
    return budget() ? size_t(std::min<int64_t>(int64_t(wanted), *budget())) : wanted;
}

void wrote(size_t bytes)
{
    if (budget())
        *budget() = std::max<int64_t>(*budget() - int64_t(bytes), 0);
}
}
