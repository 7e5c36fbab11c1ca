/*
 * Splits the input into tokens on demand: next passes over non-text bytes and returns a brace, a
 * control word or symbol, or the longest run of plain text bytes, while word and symbol read
 * parameters, \bin data and \' hex digits. The read position and whether a group has opened are
 * the only state.
 */
#include "platform/richtext/RtfTokenizer.h"

#include <algorithm>
#include <climits>

namespace {

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Plain text bytes: everything but the syntax characters, line ends and controls.
bool isPlainText(char c)
{
    const uchar b = uchar(c);
    // A tab counts as text, while other bytes below 0x20, such as line ends, do not; bytes of 0x80
    // and above do count.
    return c != '\\' && c != '{' && c != '}' && (b >= 0x20 || c == '\t');
}

}

int RtfTokenizer::hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

RtfToken RtfTokenizer::next()
{
    RtfToken token;
    const qsizetype n = m_in.size();
    while (m_pos < n) {
        const char c = m_in[m_pos];
        if (c == '{' || c == '}') {
            ++m_pos;
            m_begun = m_begun || c == '{';
            token.kind = c == '{' ? RtfToken::GroupOpen : RtfToken::GroupClose;
            return token;
        }
        if (c == '\\') {
            // A backslash as the last byte ends the input: the loop breaks and End is returned.
            if (m_pos + 1 >= n)
                break;
            if (isLetter(m_in[m_pos + 1]))
                word(token);
            else
                symbol(token);
            return token;
        }
        if (!isPlainText(c)) {
            ++m_pos;
            continue;
        }
        const qsizetype start = m_pos;
        while (m_pos < n && isPlainText(m_in[m_pos]))
            ++m_pos;
        token.kind = RtfToken::Text;
        token.bytes = m_in.sliced(start, m_pos - start);
        return token;
    }
    m_pos = n;
    return token;
}

void RtfTokenizer::word(RtfToken &token)
{
    const qsizetype n = m_in.size();
    qsizetype i = m_pos + 1;
    const qsizetype start = i;
    while (i < n && isLetter(m_in[i]))
        ++i;
    token.bytes = m_in.sliced(start, i - start);
    bool negative = false;
    // A minus counts only when a digit follows it; in "\li-x" the minus is left to the next token
    // as text.
    if (i + 1 < n && m_in[i] == '-' && isDigit(m_in[i + 1])) {
        negative = true;
        ++i;
    }
    long long value = 0;
    while (i < n && isDigit(m_in[i])) {
        token.hasParam = true;
        // Once the value passes INT_MAX it stops growing, so the long long cannot overflow; the
        // clamp below then yields INT_MAX or INT_MIN.
        if (value <= INT_MAX)
            value = value * 10 + (m_in[i] - '0');
        ++i;
    }
    if (i < n && m_in[i] == ' ')
        ++i;
    m_pos = i;
    token.param = int(std::clamp<long long>(negative ? -value : value, INT_MIN, INT_MAX));
    token.kind = RtfToken::Word;
    if (token.bytes != "bin")
        return;
    token.kind = RtfToken::Binary;
    token.bytes = {};
    // Before the file's first group there is no document for the data to belong to: what
    // follows is read as it stands.
    if (token.param <= 0 || !m_begun)
        return;
    // A count longer than what remains sets overrun and leaves the position right after the word,
    // so the rest is tokenized as usual.
    if (token.param > n - m_pos) {
        token.overrun = true;
        return;
    }
    token.bytes = m_in.sliced(m_pos, token.param);
    m_pos += token.param;
}

void RtfTokenizer::symbol(RtfToken &token)
{
    token.symbol = m_in[m_pos + 1];
    m_pos += 2;
    token.kind = RtfToken::Symbol;
    if (token.symbol != '\'')
        return;
    int value = 0;
    int digits = 0;
    // At most two hex digits are read: \'e9x gives byte 0xE9 and leaves x as text, and \'g gives
    // the symbol '.
    while (digits < 2 && m_pos < m_in.size() && hexValue(m_in[m_pos]) >= 0) {
        value = value * 16 + hexValue(m_in[m_pos]);
        ++m_pos;
        ++digits;
    }
    if (digits == 0)
        return;
    token.kind = RtfToken::HexByte;
    token.byte = uchar(value);
}
