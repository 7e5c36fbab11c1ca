/*
 * Counts line ends byte by byte, keeping its state between pieces.
 */
#include "core/LineEndCounter.h"

#include <limits>

void LineEndCounter::add(QByteArrayView bytes)
{
    for (const char c : bytes) {
        // An LF right after a CR, even across pieces, ends nothing: "a\r" then "\nb" gives 2
        // lines.
        if (c == '\n' && afterCr) {
            afterCr = false;
        } else if (c == '\r' || c == '\n') {
            ++ended;
            inLine = false;
            afterCr = c == '\r';
        } else {
            inLine = true;
            afterCr = false;
        }
    }
}

int32_t LineEndCounter::result() const
{
    const int64_t counted = lines();
    return counted > std::numeric_limits<int32_t>::max() ? 0 : int32_t(counted);
}
