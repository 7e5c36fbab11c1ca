#include "tagwright.h"

#include "Utf8.h"

#include <stdint.h>
#include <string.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The text is read in blocks of 64 bytes. Each block becomes three bit masks (separators, word
// characters, everything else); a token is a run of non-separators and counts as a word when it
// holds a word character. The masks are built with vector compares for ASCII bytes; only the
// bytes of non-ASCII characters are decoded, one character at a time.

namespace {

enum class Kind { Separator, Word, Other, Ideograph };

// The kind of a non-ASCII character.
Kind kindOf(uint32_t c)
{
    if (c == tagwright::invalidCharacter)
        return Kind::Word;   // a stray byte of a legacy text is most likely a letter
    if (c < 0x2000) {
        if (c == 0x85 || c == 0xA0 || c == 0x1680)
            return Kind::Separator;
        if (c < 0xA0 || c == 0xD7 || c == 0xF7)
            return Kind::Other;
        if (c < 0xC0 && c != 0xAA && c != 0xB5 && c != 0xBA && c != 0xB2 && c != 0xB3 && c != 0xB9)
            return Kind::Other;
        return Kind::Word;
    }
    if (c <= 0x206F) {
        if (c <= 0x200B || c == 0x2013 || c == 0x2014 || c == 0x2015 || c == 0x2028 || c == 0x2029
            || c == 0x202F || c == 0x205F)
            return Kind::Separator;
        return Kind::Other;
    }
    if (c < 0x2070)
        return Kind::Word;
    if ((c >= 0x20A0 && c <= 0x20CF) || (c >= 0x2190 && c <= 0x2BFF))
        return Kind::Other;
    if (c >= 0x2E00 && c <= 0x2E7F)
        return (c == 0x2E3A || c == 0x2E3B) ? Kind::Separator : Kind::Other;
    if (c == 0x3000)
        return Kind::Separator;
    if (c <= 0x303F && c >= 0x3001)
        return Kind::Other;
    if ((c >= 0x3041 && c <= 0x3096) || (c >= 0x30A1 && c <= 0x30FA) || (c >= 0x3400 && c <= 0x4DBF)
        || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x3FFFF))
        return Kind::Ideograph;
    if ((c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE30 && c <= 0xFE4F) || c == 0xFEFF
        || (c >= 0xFF01 && c <= 0xFF0F) || (c >= 0xFF1A && c <= 0xFF20) || (c >= 0xFF3B && c <= 0xFF40)
        || (c >= 0xFF5B && c <= 0xFF65) || (c >= 0xFFF9 && c <= 0xFFFD) || (c >= 0x1F000 && c <= 0x1FAFF))
        return Kind::Other;
    return Kind::Word;
}

struct Masks {
    uint64_t separator;
    uint64_t word;
    uint64_t high;   // bytes of non-ASCII characters, still to be classified
};

#if defined(__SSE2__)
inline __m128i atMost(__m128i value, char limit)
{
    return _mm_cmpeq_epi8(_mm_min_epu8(value, _mm_set1_epi8(limit)), value);
}

inline Masks classifyAscii(const uint8_t *p)
{
    Masks m{0, 0, 0};
    for (int part = 0; part < 4; ++part) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * part));
        const __m128i blank = _mm_or_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8(' ')),
                                           atMost(_mm_sub_epi8(b, _mm_set1_epi8(9)), 4));
        const __m128i digit = atMost(_mm_sub_epi8(b, _mm_set1_epi8('0')), 9);
        const __m128i letter = atMost(_mm_sub_epi8(_mm_or_si128(b, _mm_set1_epi8(0x20)), _mm_set1_epi8('a')), 25);
        const int shift = 16 * part;
        m.separator |= uint64_t(uint32_t(_mm_movemask_epi8(blank))) << shift;
        m.word |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_or_si128(digit, letter)))) << shift;
        m.high |= uint64_t(uint32_t(_mm_movemask_epi8(b))) << shift;
    }
    return m;
}
#else
inline Masks classifyAscii(const uint8_t *p)
{
    Masks m{0, 0, 0};
    for (int i = 0; i < 64; ++i) {
        const uint8_t b = p[i];
        const uint64_t bit = uint64_t(1) << i;
        if (b == ' ' || (b >= 9 && b <= 13))
            m.separator |= bit;
        else if ((b >= '0' && b <= '9') || ((b | 0x20) >= 'a' && (b | 0x20) <= 'z'))
            m.word |= bit;
        else if (b >= 0x80)
            m.high |= bit;
    }
    return m;
}
#endif

// Set bits of a mask, without relying on a popcount instruction that the build's target may lack.
inline int bitCount(uint64_t x)
{
    x = x - ((x >> 1) & 0x5555555555555555ull);
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return int((x * 0x0101010101010101ull) >> 56);
}

inline uint64_t bitsFrom(int first, int count)
{
    const uint64_t run = count >= 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1;
    return run << first;
}

class Counter
{
public:
    void block(const uint8_t *p, const uint8_t *textEnd)
    {
        Masks m = classifyAscii(p);
        if (m_spillBytes) {
            place(bitsFrom(0, m_spillBytes), m_spillKind, m);
            m_spillBytes = 0;
        }
        while (m.high) {
            const int at = __builtin_ctzll(m.high);
            uint32_t character;
            const int length = int(tagwright::decodeUtf8(p + at, textEnd, character));
            Kind kind = kindOf(character);
            if (kind == Kind::Ideograph) {
                ++m_words;   // each ideograph is a word and stands apart from its neighbours
                kind = Kind::Separator;
            }
            const int inside = at + length > 64 ? 64 - at : length;
            place(bitsFrom(at, inside), kind, m);
            if (inside < length) {
                m_spillBytes = length - inside;
                m_spillKind = kind;
            }
        }
        const uint64_t other = ~(m.separator | m.word);
        // A word character starts a word when the last byte before it that is no "other"
        // character is a separator (or the start of the text).
        const uint64_t afterSeparator = (m.separator << 1) | m_lastWasSeparator;
        const uint64_t otherRunStarts = afterSeparator & other;
        uint64_t sum;
        const bool carry1 = __builtin_add_overflow(otherRunStarts, other, &sum);
        const bool carry2 = __builtin_add_overflow(sum, m_inWordlessToken, &sum);
        const uint64_t afterWordlessRun = sum & ~other;
        m_words += bitCount(m.word & (afterSeparator | afterWordlessRun));
        m_lastWasSeparator = m.separator >> 63;
        m_inWordlessToken = (carry1 || carry2) ? 1 : 0;
    }

    int64_t words() const { return m_words; }

private:
    static void place(uint64_t bits, Kind kind, Masks &m)
    {
        m.high &= ~bits;
        if (kind == Kind::Separator)
            m.separator |= bits;
        else if (kind == Kind::Word)
            m.word |= bits;
    }

    int64_t m_words = 0;
    uint64_t m_lastWasSeparator = 1;
    uint64_t m_inWordlessToken = 0;   // inside a token that has no word character yet
    int m_spillBytes = 0;             // bytes of the last character that run into the next block
    Kind m_spillKind = Kind::Other;
};

} // namespace

extern "C" int32_t cWordCount(const char *text, size_t length)
{
    if (!text || length == 0)
        return 0;
    const uint8_t *p = reinterpret_cast<const uint8_t *>(text);
    const uint8_t *end = p + length;
    Counter counter;
    while (size_t(end - p) >= 64) {
        counter.block(p, end);
        p += 64;
    }
    if (p < end) {
        uint8_t tail[64];
        memset(tail, ' ', sizeof tail);
        const size_t rest = size_t(end - p);
        memcpy(tail, p, rest);
        counter.block(tail, tail + rest);
    }
    const int64_t words = counter.words();
    return words > INT32_MAX ? INT32_MAX : int32_t(words);
}
