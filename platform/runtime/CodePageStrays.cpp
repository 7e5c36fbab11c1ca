#include "platform/runtime/CodePageStrays.h"

#include <QChar>
#include <QtEndian>

#include <array>
#include <bit>
#include <cstring>

namespace {
// What a byte is in Windows-1252: a letter, a small letter, a digit, or punctuation that may
// follow the last letter of a word (closing quotes and guillemets, dashes, the ellipsis, the
// no-break space), of which the dashes and the apostrophe may also join it to the next.
enum ByteClass : unsigned char { letter = 1, small = 2, endsAWord = 4, joinsWords = 8, lineEnd = 16, digit = 32 };

constexpr std::array<unsigned char, 256> byteClasses = [] {
    std::array<unsigned char, 256> classes {};
    for (int b = '0'; b <= '9'; ++b)
        classes[b] = digit;
    for (int b = 'A'; b <= 'Z'; ++b)
        classes[b] = letter;
    for (int b = 'a'; b <= 'z'; ++b)
        classes[b] = letter | small;
    for (int b : {0x8A, 0x8C, 0x8E, 0x9F})
        classes[b] = letter;
    for (int b : {0x83, 0x9A, 0x9C, 0x9E, 0xAA, 0xB5, 0xBA})
        classes[b] = letter | small;
    for (int b = 0xC0; b <= 0xFF; ++b) {
        if (b != 0xD7 && b != 0xF7)
            classes[b] = b >= 0xDF ? letter | small : letter;
    }
    for (int b : {0x85, 0x91, 0x92, 0x93, 0x94, 0x96, 0x97, 0xA0, 0xAB, 0xBB})
        classes[b] = endsAWord;
    for (int b : {0x92, 0x96, 0x97})
        classes[b] = endsAWord | joinsWords;
    classes['\r'] = lineEnd;
    classes['\n'] = lineEnd;
    return classes;
}();

bool is(unsigned char byte, ByteClass byteClass)
{
    return byteClasses[byte] & byteClass;
}

char32_t codePointOf(const unsigned char *bytes, int length)
{
    if (length == 2)
        return char32_t(bytes[0] & 0x1F) << 6 | char32_t(bytes[1] & 0x3F);
    if (length == 3)
        return char32_t(bytes[0] & 0x0F) << 12 | char32_t(bytes[1] & 0x3F) << 6 | char32_t(bytes[2] & 0x3F);
    return char32_t(bytes[0] & 0x07) << 18 | char32_t(bytes[1] & 0x3F) << 12 | char32_t(bytes[2] & 0x3F) << 6
           | char32_t(bytes[3] & 0x3F);
}


// Whether the valid sequence of that length reads as a character Windows-1252 has.
bool inWindows1252(const unsigned char *sequence, int length)
{
    const char32_t c = codePointOf(sequence, length);
    return c < 0x10000 && CodePage::windows1252Byte(char16_t(c)) >= 0;
}

// Whether the valid sequence at bytes[at] does not speak for UTF-8; the bytes around it are those
// of its line, a line end counting as none.
bool windows1252ReadsAsWell(const unsigned char *bytes, qsizetype at, int length, qsizetype size)
{
    // "Â" ends no word: its pairs are the UTF-8 of the no-break space, guillemets and signs.
    const unsigned char lead = bytes[at];
    if (!is(lead, letter) || lead == 0xC2)
        return false;
    for (int k = 1; k < length; ++k) {
        if (!is(bytes[at + k], endsAWord))
            return false;
    }
    if (at + length < size && is(bytes[at + length], ByteClass(letter | digit))
        && !is(bytes[at + length - 1], joinsWords))
        return false;
    if (length > 2)
        return true;
    // A capital or "ß" ends a word of two letters or more (a digit is no letter: "4Ã—" is "4×"),
    // and no word has a capital after a small letter.
    if (at == 0 || !is(bytes[at - 1], letter) || (lead != 0xDF && is(bytes[at - 1], small)))
        return false;
    // Nor does a word of capitals end in one before an ellipsis or "«" where UTF-8 gives a
    // character of ours or of another Latin alphabet: "OGSÃ…" is "OGSÅ", "TÅ«" is "Tū".
    const bool ellipsisOrGuillemet = bytes[at + 1] == 0x85 || bytes[at + 1] == 0xAB;
    return lead == 0xDF || !ellipsisOrGuillemet
           || !(inWindows1252(bytes + at, length) || lead == 0xC4 || lead == 0xC5);
}

}

// Eight bytes at a time, the ASCII before the next high byte or line end: where a word holds one,
// the scan goes on from the first, so no byte is looked at twice. (A borrow may flag a byte above
// a CR or LF, never one below it.)
qsizetype CodePageStrays::skipPlainAscii(const unsigned char *bytes, qsizetype at, qsizetype size)
{
    constexpr quint64 ones = 0x0101010101010101ull;
    constexpr quint64 highs = 0x8080808080808080ull;
    while (at + 8 <= size) {
        quint64 word;
        std::memcpy(&word, bytes + at, 8);
        const quint64 cr = word ^ (ones * '\r');
        const quint64 lf = word ^ (ones * '\n');
        const quint64 flagged = (word | ((cr - ones) & ~cr) | ((lf - ones) & ~lf)) & highs;
        if (flagged)
            return at + std::countr_zero(qFromLittleEndian(flagged)) / 8;
        at += 8;
    }
    while (at < size && bytes[at] < 0x80 && !is(bytes[at], lineEnd))
        ++at;
    return at;
}

CodePage::Reading CodePageStrays::readingOf(const unsigned char *bytes, qsizetype size)
{
    CodePageStrays scan;
    qsizetype at = 0;
    scan.run(bytes, size, at, size);
    return scan.reading();
}

void CodePageStrays::run(const unsigned char *bytes, qsizetype size, qsizetype &at, qsizetype stop)
{
    while (at < stop) {
        const unsigned char lead = bytes[at];
        if (lead < 0x80) {
            if (is(lead, lineEnd))
                break;
            at = skipPlainAscii(bytes, at + 1, size);
            continue;
        }
        m_aboveAscii = true;
        const int length = CodePage::utf8UnitLength(bytes + at, size - at);
        if (length <= 0) {
            m_strayBytes = true;
            ++m_strays;
            m_afterStrayLetter = is(lead, letter);
            m_afterSequence = false;
            ++at;
            continue;
        }
        if (length == 2 && lead == 0xC2 && bytes[at + 1] < 0xA0) {
            // A C1 control where Windows-1252 has a character is what a legacy byte pair looks
            // like in UTF-8; the five that Windows-1252 leaves undefined read as themselves.
            if (CodePage::windows1252Byte(bytes[at + 1]) < 0)
                ++m_strays;
        } else {
            const bool in = inWindows1252(bytes + at, length);
            const bool readsAsWell = windows1252ReadsAsWell(bytes, at, length, size);
            if (!readsAsWell) {
                ++m_evidence;
                m_strong = m_strong || in;
            }
            m_besideStrays = m_besideStrays || speaksBesideStrayBytes(bytes, at, length, size, readsAsWell, in);
        }
        m_afterStrayLetter = false;
        m_afterSequence = true;
        at += length;
    }
}

CodePage::Reading CodePageStrays::reading() const
{
    const bool utf8 = !m_strayBytes || m_strong || m_besideStrays || m_evidence > m_strays;
    return utf8 ? CodePage::Reading::Utf8 : CodePage::Reading::Windows1252;
}

// Beside stray bytes, which only Windows-1252 text holds, a valid sequence may be another program's
// too: it speaks for UTF-8 where Windows-1252 text could not well have made it. Windows-1252 reads
// its bytes as an accented letter and one to three marks, so no character unassigned or of private
// use speaks, nor one of another script than Latin against a Latin letter ("voil\xE0\xA0\xBB",
// "voilà »"; "\xD3\x92" "f", "Ó’f"). Where Windows-1252 reads it as a letter ending a word, a
// pair speaks only where UTF-8 gives a character of ours ("Ã" ends few words), and a longer one
// always: few words end in a letter and two or three marks.
bool CodePageStrays::speaksBesideStrayBytes(const unsigned char *bytes, qsizetype at, int length, qsizetype size,
                                            bool readsAsWell, bool in) const
{
    if (readsAsWell && length == 2 && !in)
        return false;
    const char32_t c = codePointOf(bytes + at, length);
    const QChar::Category category = QChar::category(c);
    if (category == QChar::Other_NotAssigned || category == QChar::Other_PrivateUse)
        return false;
    const QChar::Script script = QChar::script(c);
    const bool asciiBefore = at > 0 && bytes[at - 1] < 0x80;
    const qsizetype next = at + length;
    const bool letterAfter = next < size && is(bytes[next], letter)
                             && (bytes[next] < 0x80 || CodePage::utf8UnitLength(bytes + next, size - next) <= 0);
    if (script == QChar::Script_Latin || script == QChar::Script_Common || script == QChar::Script_Inherited) {
        // A capital alone before a dash or the ellipsis ("\xC4\x96", "Ä–") is a word cut short,
        // or joined to the next by the dash.
        const unsigned char mark = bytes[at + 1];
        return length > 2 || in || !(mark == 0x85 || mark == 0x96 || mark == 0x97)
               || (letterAfter && !is(mark, joinsWords))
               || (asciiBefore ? is(bytes[at - 1], small) : at > 0 && m_afterSequence);
    }
    // Nor does a combining mark of another script right after a stray byte, which would be its
    // base ("\xBB\xDF\xAB", "»ß«").
    const bool mark = category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
                      || category == QChar::Mark_Enclosing;
    if (mark && at > 0 && !asciiBefore && !m_afterSequence)
        return false;
    const bool letterBefore = asciiBefore ? is(bytes[at - 1], letter) : at > 0 && m_afterStrayLetter;
    return !letterBefore && !letterAfter;
}

