#pragma once

#include <cstdint>
#include <optional>

class QColor;
class QPalette;

// The system colours by their old index (0 scroll bar … 15 button face … 30 menu bar), as RGB
// values with red in the lowest byte. Indexes that a palette role stands for follow the palette;
// the others keep the classic desktop's fixed values.
namespace SystemColors {
inline constexpr int count = 31;
// A colour value with this bit names the system colour of its low byte.
inline constexpr uint32_t systemColorBit = 0x80000000u;

// The colour of `index` by the application's palette, 0 for an index outside 0 to 30.
uint32_t get(int index);
// OleTranslateColor: an RGB value (top byte 0) as it is, a palette-relative RGB value (top byte 2)
// as its RGB part, a system-colour value as the colour it names; false for anything else.
bool translate(uint32_t value, uint32_t &rgb);
// What a colour value shows by a widget's palette: the RGB part of a value without the system bit,
// the system colour that a value with it names; none for a system index outside 0 to 30.
std::optional<QColor> shown(uint32_t value, const QPalette &palette);
// The colour value of a colour's RGB.
uint32_t valueOf(const QColor &color);
}
