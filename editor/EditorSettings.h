#pragma once

#include <QLatin1StringView>

#include <cstdint>
#include <limits>

// The settings the editor reads at start-up and the options dialog edits: their names, the
// value taken when one is missing or unreadable, and the largest value the field it is read
// into holds.
namespace EditorSettings {
struct WholeNumber {
    QLatin1StringView name;
    int32_t fallback;
    double largest;
};

// The word target, read into a 32-bit integer.
inline constexpr WholeNumber Words{QLatin1StringView("Words"), 500, std::numeric_limits<int32_t>::max()};
// The autobackup interval in idle seconds, read into a 16-bit integer.
inline constexpr WholeNumber Seconds{QLatin1StringView("Seconds"), 300, std::numeric_limits<int16_t>::max()};
// The dialog stores no shorter interval.
inline constexpr double shortestInterval = 60;
}
