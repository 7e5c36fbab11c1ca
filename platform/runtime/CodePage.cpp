#include "platform/runtime/CodePage.h"

#include "platform/runtime/CodePageTally.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

namespace {
// Windows-1252 for 0x80 to 0x9F. The five bytes the code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) keep their Latin-1 code point, so every byte still reads as a character.
constexpr std::array<char16_t, 32> highControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t windows1252Character(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return highControls[byte - 0x80];
    return byte;
}

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

const QByteArray utf8Bom("\xEF\xBB\xBF", 3);

// UTF-8 of text: Qt's decoder takes a U+FEFF that begins the bytes for a mark and drops it, but
// the mark is gone before the text is decoded, so one here is the text's own.
void appendUtf8(QString &text, const char *data, qsizetype size)
{
    if (size >= 3 && std::memcmp(data, utf8Bom.constData(), 3) == 0) {
        text += QChar(CodePage::byteOrderMark);
        data += 3;
        size -= 3;
    }
    if (text.isEmpty())
        text = QString::fromUtf8(data, size);
    else
        text += QString::fromUtf8(data, size);
}

// The valid runs as UTF-8, each stray byte as its Windows-1252 character.
void appendUtf8WithStrayBytes(QString &text, const char *data, qsizetype size)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(data);
    text.reserve(text.size() + size);
    qsizetype run = 0;
    qsizetype at = 0;
    while (at < size) {
        const int length = CodePage::utf8UnitLength(bytes + at, size - at);
        if (length > 0) {
            at += length;
            continue;
        }
        appendUtf8(text, data + run, at - run);
        text += QChar(windows1252Character(bytes[at]));
        run = ++at;
    }
    appendUtf8(text, data + run, size - run);
}

// Whether the bytes are valid UTF-8, ASCII eight bytes at a time.
bool isValidUtf8Run(const unsigned char *bytes, qsizetype size)
{
    for (qsizetype at = 0; at < size;) {
        if (bytes[at] < 0x80) {
            ++at;
            while (at + 8 <= size) {
                quint64 word;
                std::memcpy(&word, bytes + at, 8);
                const quint64 high = word & 0x8080808080808080ull;
                if (high) {
                    at += std::countr_zero(qFromLittleEndian(high)) / 8;
                    break;
                }
                at += 8;
            }
            continue;
        }
        const int length = CodePage::utf8UnitLength(bytes + at, size - at);
        if (length <= 0)
            return false;
        at += length;
    }
    return true;
}

void appendWindows1252(QString &text, const char *data, qsizetype size)
{
    const qsizetype start = text.size();
    text.resize(start + size);
    QChar *out = text.data() + start;
    for (qsizetype i = 0; i < size; ++i)
        out[i] = QChar(windows1252Character(static_cast<unsigned char>(data[i])));
}
}

namespace CodePage {

QString decode(const QByteArray &bytes, const LineTest &noEvidence)
{
    const bool marked = bytes.startsWith(utf8Bom);
    const qsizetype mark = marked ? utf8Bom.size() : 0;
    const char *data = bytes.constData() + mark;
    const auto *unsignedData = reinterpret_cast<const unsigned char *>(data);
    const qsizetype size = bytes.size() - mark;
    if (!noEvidence && isValidUtf8Run(unsignedData, size)) {
        QString text;
        appendUtf8(text, data, size);
        return text;
    }

    std::vector<CodePageTally::Line> lines;
    std::vector<qsizetype> ends;
    CodePageTally::scanLines(unsignedData, size, marked, noEvidence, lines, ends);
    using Mode = CodePageTally::Mode;
    // A stored password that only Windows-1252 reads as one marks an older program's file, valid
    // UTF-8 by chance: its other lines read line by line too.
    const bool byLines = std::any_of(lines.cbegin(), lines.cend(), [](const auto &line) {
        return line.strayBytes || line.alphabet == CodePageTally::Line::ReadsAsWindows1252;
    });
    std::vector<CodePageTally::Reading> readings;
    CodePageTally::resolve(lines, readings, -1, marked ? Mode::Marked : byLines ? Mode::ByLines : Mode::Utf8Throughout);

    // Lines of one reading are decoded together.
    QString text;
    qsizetype runStart = 0;
    bool strays = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        strays = strays || lines[i].strays;
        if (i + 1 < lines.size() && readings[i + 1] == readings[i])
            continue;
        const char *run = data + runStart;
        const qsizetype runSize = ends[i] - runStart;
        if (readings[i] == CodePageTally::Reading::Windows1252)
            appendWindows1252(text, run, runSize);
        else if (strays)
            appendUtf8WithStrayBytes(text, run, runSize);
        else
            appendUtf8(text, run, runSize);
        runStart = ends[i];
        strays = false;
    }
    return text;
}

QString decodeUtf8WithStrayBytes(const QByteArray &bytes)
{
    QString text;
    appendUtf8WithStrayBytes(text, bytes.constData(), bytes.size());
    return text;
}

QByteArray encode(const QString &text)
{
    return text.toUtf8();
}

bool isValidUtf8(const QByteArray &bytes)
{
    return isValidUtf8Run(reinterpret_cast<const unsigned char *>(bytes.constData()), bytes.size());
}

int utf8UnitLength(const unsigned char *bytes, qsizetype available)
{
    const unsigned char lead = bytes[0];
    if (lead < 0x80)
        return 1;
    int length = 0;
    unsigned char secondMin = 0x80;
    unsigned char secondMax = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            secondMin = 0xA0;
        else if (lead == 0xED)
            secondMax = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            secondMin = 0x90;
        else if (lead == 0xF4)
            secondMax = 0x8F;
    } else {
        return 0;
    }
    const int present = int(qMin<qsizetype>(length, available));
    if (present > 1 && (bytes[1] < secondMin || bytes[1] > secondMax))
        return 0;
    for (int k = 2; k < present; ++k) {
        if (!isContinuation(bytes[k]))
            return 0;
    }
    return present < length ? -present : length;
}

QString decodeWindows1252(const QByteArray &bytes)
{
    QString text;
    appendWindows1252(text, bytes.constData(), bytes.size());
    return text;
}

int windows1252Byte(char16_t character)
{
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return character;
    // The highest of the characters the code page puts at 0x80 to 0x9F is the trade mark sign.
    if (character > 0x2122)
        return -1;
    for (int i = 0; i < int(highControls.size()); ++i) {
        if (highControls[i] == character)
            return 0x80 + i;
    }
    return -1;
}

QByteArray encodeWindows1252(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar character = text.at(i);
        // A character beyond the 16-bit range is one character, one "?".
        if (character.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        const int byte = windows1252Byte(character.unicode());
        bytes.append(byte < 0 ? '?' : char(byte));
    }
    return bytes;
}

bool fitsWindows1252(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return windows1252Byte(c.unicode()) >= 0; });
}

}
