#include "platform/runtime/CodePageTally.h"

#include "platform/runtime/CodePage.h"

#include <cstring>

namespace {
constexpr int latin = -1;
constexpr int common = -2;

// Where a character of two or three bytes belongs, coarsely by Unicode block: Latin letters (those
// of ASCII's script), common punctuation and symbols, or a group of 128 code points, with the
// blocks of one script taken together.
int scriptOf(char32_t c)
{
    if (c < 0x0250 || (c >= 0x1E00 && c < 0x1F00))
        return latin;
    if ((c >= 0x2000 && c < 0x2C00) || (c >= 0x2E00 && c < 0x2E80) || (c >= 0xFE00 && c < 0xFE10) || c == 0xFEFF
        || c >= 0xFFF0)
        return common;
    if ((c >= 0x0370 && c < 0x0400) || (c >= 0x1F00 && c < 0x2000))
        c = 0x0380;
    else if (c >= 0x0400 && c < 0x0530)
        c = 0x0400;
    else if ((c >= 0x0600 && c < 0x0700) || (c >= 0x0750 && c < 0x0780) || (c >= 0xFB50 && c < 0xFE00)
             || (c >= 0xFE70 && c < 0xFF00))
        c = 0x0600;
    else if ((c >= 0x2E80 && c < 0xA000) || (c >= 0xF900 && c < 0xFB00) || (c >= 0xFE10 && c < 0xFE70)
             || (c >= 0xFF00 && c < 0xFFF0))
        c = 0x4E00;
    else if (c >= 0xAC00 && c < 0xD800)
        c = 0xAC00;
    return int(c >> 7);
}

// The Windows-1252 punctuation of 0x80 to 0x9F: quotes, dashes, the ellipsis, daggers, the bullet.
bool isWindows1252Punctuation(unsigned char byte)
{
    switch (byte) {
    case 0x82: case 0x84: case 0x85: case 0x86: case 0x87: case 0x89: case 0x8B:
    case 0x91: case 0x92: case 0x93: case 0x94: case 0x95: case 0x96: case 0x97: case 0x9B:
        return true;
    default:
        return false;
    }
}

char32_t codePointOf(const unsigned char *bytes, int length)
{
    if (length == 2)
        return char32_t(bytes[0] & 0x1F) << 6 | char32_t(bytes[1] & 0x3F);
    return char32_t(bytes[0] & 0x0F) << 12 | char32_t(bytes[1] & 0x3F) << 6 | char32_t(bytes[2] & 0x3F);
}
}

void CodePageTally::add(const char *data, qsizetype size)
{
    tally(data, size, true);
}

void CodePageTally::addWithoutEvidence(const char *data, qsizetype size)
{
    tally(data, size, false);
}

void CodePageTally::tally(const char *data, qsizetype size, bool weighed)
{
    m_weighed = weighed;
    const auto *bytes = reinterpret_cast<const unsigned char *>(data);
    qsizetype at = 0;
    if (m_carriedSize > 0) {
        // The sequence the last piece cut short goes on in this one, and ends within three bytes.
        unsigned char joined[6];
        const int carried = m_carriedSize;
        const int taken = int(qMin<qsizetype>(size, 3));
        std::memcpy(joined, m_carried, size_t(carried));
        std::memcpy(joined + carried, bytes, size_t(taken));
        m_carriedSize = 0;
        const qsizetype end = count(joined, 0, carried, carried + taken);
        if (m_carriedSize > 0)
            return;
        at = end - carried;
    }
    count(bytes, at, size, size);
}

qsizetype CodePageTally::count(const unsigned char *bytes, qsizetype at, qsizetype limit, qsizetype size)
{
    while (at < limit) {
        if (bytes[at] < 0x80 && m_started) {
            ++at;
            continue;
        }
        const int length = CodePage::utf8UnitLength(bytes + at, size - at);
        if (length < 0) {
            m_carriedSize = -length;
            std::memcpy(m_carried, bytes + at, size_t(m_carriedSize));
            return size;
        }
        if (!m_started) {
            m_marked = length == 3 && bytes[at] == 0xEF && bytes[at + 1] == 0xBB && bytes[at + 2] == 0xBF;
            m_started = true;
            if (m_marked) {
                at += length;
                continue;
            }
        }
        if (length == 0)
            ++m_strays;
        else if (length > 1)
            weigh(bytes + at, length);
        at += qMax(length, 1);
    }
    return at;
}

void CodePageTally::weigh(const unsigned char *bytes, int length)
{
    // A C1 control where Windows-1252 has a character is what a legacy byte pair looks like in
    // UTF-8; the five that Windows-1252 leaves undefined read as themselves, and may be in any of
    // our files.
    if (length == 2 && bytes[0] == 0xC2 && bytes[1] < 0xA0) {
        if (CodePage::windows1252Byte(char16_t(bytes[1])) < 0)
            ++m_strays;
        return;
    }
    if (!m_weighed)
        return;
    if (length == 4) {
        ++m_evidence;
        return;
    }
    const char32_t c = codePointOf(bytes, length);
    const int script = scriptOf(c);
    if (script == common || (script == latin && !(length == 2 && isWindows1252Punctuation(bytes[1])))) {
        ++m_evidence;
        return;
    }
    if (script == latin)
        return;
    Script &group = m_scripts[size_t(script)];
    ++group.sequences;
    if (group.several) {
        ++m_evidence;
    } else if (group.sequences == 1) {
        group.first = c;
    } else if (c != group.first) {
        group.several = true;
        m_evidence += group.sequences;
    }
}

CodePageTally::Reading CodePageTally::reading() const
{
    const qint64 strays = m_strays + m_carriedSize;
    if (strays == 0)
        return Reading::Utf8;
    return m_marked || m_evidence >= strays ? Reading::Utf8WithStrayBytes : Reading::Windows1252;
}

QByteArray CodePageTally::encoded(const QString &text) const
{
    return isLegacy() ? CodePage::encodeWindows1252(text) : CodePage::encode(text);
}

bool CodePageTally::holds(const QString &text) const
{
    const bool legacy = isLegacy();
    if (legacy && !CodePage::fitsWindows1252(text))
        return false;
    CodePageTally after = *this;
    const QByteArray bytes = encoded(text);
    after.add(bytes.constData(), bytes.size());
    return after.isLegacy() == legacy;
}

QByteArray CodePageTally::bytesFor(const QString &text) const
{
    if (holds(text))
        return encoded(text);
    // Character by character, each judged after those before it. ASCII changes no reading: it
    // begins no sequence and continues none. A character the code page lacks is "?" already.
    const bool legacy = isLegacy();
    QByteArray bytes;
    CodePageTally after = *this;
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype length = text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate()
                                     ? 2 : 1;
        const QString character = text.mid(at, length);
        at += length;
        QByteArray piece = encoded(character);
        if (character.at(0).unicode() >= 0x80) {
            CodePageTally trial = after;
            trial.add(piece.constData(), piece.size());
            if (trial.isLegacy() == legacy) {
                after = trial;
                bytes += piece;
                continue;
            }
            piece = "?";
        }
        after.add(piece.constData(), piece.size());
        bytes += piece;
    }
    return bytes;
}
