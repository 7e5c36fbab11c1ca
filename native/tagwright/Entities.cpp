/*
 * cHtmlToChar copies text while turning each known named entity, such as "&amp;", into the UTF-8
 * bytes of its character. Output counts every byte, so the returned length is the full decoded
 * length even when capacity is too small.
 */
#include "tagwright.h"

#include "Buffers.h"
#include "Latin1Entities.h"
#include "Utf8.h"

namespace {

struct NamedEntity {
    const char *name;
    uint32_t character;
};

// The entities beyond the Latin-1 names. "&nbsp;" is the writer's form of an ordinary blank.
constexpr NamedEntity otherEntities[] = {
    {"quot", '"'}, {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"apos", '\''},
    {"ndash", 0x2013}, {"mdash", 0x2014}, {"nbsp", ' '},
};

// The longest name in either table, such as "frac14". The semicolon is looked for only within this
// many bytes plus one, so a longer name is never decoded.
constexpr size_t longestName = 6;

bool sameName(const uint8_t *name, size_t length, const char *known)
{
    return strlen(known) == length && memcmp(name, known, length) == 0;
}

// The character a name stands for, or invalidCharacter when it is none of ours.
uint32_t characterOf(const uint8_t *name, size_t length)
{
    // otherEntities is searched first, so "nbsp" yields an ordinary blank and the Latin-1 entry
    // for U+00A0 is never reached.
    for (const NamedEntity &entity : otherEntities) {
        if (sameName(name, length, entity.name))
            return entity.character;
    }
    // Index i stands for latin1EntityFirst + i: "copy" at index 9 gives U+00A9.
    for (size_t i = 0; i < 96; ++i) {
        if (sameName(name, length, tagwright::latin1EntityNames[i]))
            return uint32_t(tagwright::latin1EntityFirst + i);
    }
    return tagwright::invalidCharacter;
}

} // namespace

extern "C" size_t cHtmlToChar(const char *input, size_t length, char *output, size_t capacity)
{
    tagwright::Output out(output, capacity);
    if (!input)
        return 0;
    const uint8_t *p = tagwright::asBytes(input);
    const uint8_t *end = p + length;
    while (p < end) {
        const uint8_t *amp = static_cast<const uint8_t *>(memchr(p, '&', size_t(end - p)));
        if (!amp) {
            out.put(p, size_t(end - p));
            break;
        }
        out.put(p, size_t(amp - p));
        const uint8_t *name = amp + 1;
        const size_t room = size_t(end - name);
        const uint8_t *semicolon = static_cast<const uint8_t *>(
            memchr(name, ';', room < longestName + 1 ? room : longestName + 1));
        const uint32_t character = semicolon ? characterOf(name, size_t(semicolon - name))
                                             : tagwright::invalidCharacter;
        // An unknown or unterminated name keeps its '&' and scanning resumes just after it, so
        // "&foo;" passes through unchanged.
        if (character == tagwright::invalidCharacter) {
            out.put('&');
            p = name;
            continue;
        }
        uint8_t bytes[4];
        out.put(bytes, tagwright::encodeUtf8(character, bytes));
        p = semicolon + 1;
    }
    return out.length();
}
