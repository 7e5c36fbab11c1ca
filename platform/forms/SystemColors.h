#pragma once

#include <cstdint>

// The system colours by their old index (0 scroll bar … 15 button face … 30 menu bar), as RGB
// values with red in the lowest byte. Indexes that a palette role stands for follow the
// application's palette; the others keep the classic desktop's fixed values.
namespace SystemColors {
inline constexpr int count = 31;
// A colour value with this bit names the system colour of its low byte.
inline constexpr uint32_t systemColorBit = 0x80000000u;

// The colour of `index`, 0 for an index outside 0 to 30.
uint32_t get(int index);
// OleTranslateColor: an RGB value (top byte 0) as it is, a palette-relative RGB value (top byte 2)
// as its RGB part, a system-colour value as the colour it names; false for anything else.
bool translate(uint32_t value, uint32_t &rgb);
}
