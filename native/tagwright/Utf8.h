#pragma once

#include <stddef.h>
#include <stdint.h>

namespace tagwright {

inline constexpr uint32_t invalidCharacter = 0xFFFFFFFFu;

// Decodes the character at `p` (p < end). Returns its length in bytes; a byte that starts no
// valid sequence is one character of its own, reported as invalidCharacter.
inline size_t decodeUtf8(const uint8_t *p, const uint8_t *end, uint32_t &character)
{
    const uint8_t lead = p[0];
    if (lead < 0x80) {
        character = lead;
        return 1;
    }
    size_t length;
    uint32_t value;
    uint32_t smallest;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
        smallest = 0x10000;
    } else {
        character = invalidCharacter;
        return 1;
    }
    if (size_t(end - p) < length) {
        character = invalidCharacter;
        return 1;
    }
    for (size_t i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            character = invalidCharacter;
            return 1;
        }
        value = (value << 6) | (p[i] & 0x3F);
    }
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        character = invalidCharacter;
        return 1;
    }
    character = value;
    return length;
}

// Writes the UTF-8 form of a character into `out` (4 bytes of room); returns its length, or 0
// for a value that is no character.
inline size_t encodeUtf8(uint32_t character, uint8_t *out)
{
    if (character < 0x80) {
        out[0] = uint8_t(character);
        return 1;
    }
    if (character < 0x800) {
        out[0] = uint8_t(0xC0 | (character >> 6));
        out[1] = uint8_t(0x80 | (character & 0x3F));
        return 2;
    }
    if (character >= 0xD800 && character <= 0xDFFF)
        return 0;
    if (character < 0x10000) {
        out[0] = uint8_t(0xE0 | (character >> 12));
        out[1] = uint8_t(0x80 | ((character >> 6) & 0x3F));
        out[2] = uint8_t(0x80 | (character & 0x3F));
        return 3;
    }
    if (character > 0x10FFFF)
        return 0;
    out[0] = uint8_t(0xF0 | (character >> 18));
    out[1] = uint8_t(0x80 | ((character >> 12) & 0x3F));
    out[2] = uint8_t(0x80 | ((character >> 6) & 0x3F));
    out[3] = uint8_t(0x80 | (character & 0x3F));
    return 4;
}

} // namespace tagwright
