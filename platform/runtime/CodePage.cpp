#include "platform/runtime/CodePage.h"

#include "platform/runtime/CodePageTally.h"

#include <algorithm>
#include <array>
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

// The valid runs as UTF-8, each stray byte as its Windows-1252 character.
QString utf8WithStrayBytes(const char *data, qsizetype size)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(data);
    QString text;
    text.reserve(size);
    qsizetype run = 0;
    qsizetype at = 0;
    while (at < size) {
        const int length = CodePage::utf8UnitLength(bytes + at, size - at);
        if (length > 0) {
            at += length;
            continue;
        }
        text += QString::fromUtf8(data + run, at - run);
        text += QChar(windows1252Character(bytes[at]));
        run = ++at;
    }
    text += QString::fromUtf8(data + run, size - run);
    return text;
}

// Whether the bytes read as UTF-8 whole, which holds for valid UTF-8 without a C1 control that
// stands for a Windows-1252 character (in a file without the mark) and without a sequence that
// Windows-1252 reads as well but UTF-8 reads as a character Windows-1252 lacks: every line that
// tells then tells UTF-8, and every line that can't tell leans to UTF-8. The bytes are looked at
// once, without a line split.
bool readsAsUtf8Whole(const unsigned char *bytes, qsizetype size, bool marked)
{
    for (qsizetype at = 0; at < size;) {
        if (bytes[at] < 0x80) {
            ++at;
            while (at + 8 <= size) {
                quint64 word;
                std::memcpy(&word, bytes + at, 8);
                if (word & 0x8080808080808080ull)
                    break;
                at += 8;
            }
            continue;
        }
        const int length = CodePage::utf8UnitLength(bytes + at, size - at);
        if (length <= 0)
            return false;
        if (length == 2 && bytes[at] == 0xC2 && bytes[at + 1] < 0xA0) {
            if (!marked && CodePage::windows1252Byte(bytes[at + 1]) < 0)
                return false;
        } else if (CodePageTally::windows1252ReadsAsWell(bytes, at, length, size)
                   && !CodePageTally::inWindows1252(bytes + at, length)) {
            return false;
        }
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
    if (!noEvidence && readsAsUtf8Whole(unsignedData, size, marked))
        return QString::fromUtf8(data, size);

    std::vector<CodePageTally::Line> lines;
    std::vector<qsizetype> ends;
    CodePageTally::scanLines(unsignedData, size, marked, noEvidence, lines, ends);
    std::vector<CodePageTally::Reading> readings;
    CodePageTally::resolve(lines, readings, -1, marked);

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
            text += utf8WithStrayBytes(run, runSize);
        else if (text.isEmpty())
            text = QString::fromUtf8(run, runSize);
        else
            text += QString::fromUtf8(run, runSize);
        runStart = ends[i];
        strays = false;
    }
    return text;
}

QString decodeUtf8WithStrayBytes(const QByteArray &bytes)
{
    return utf8WithStrayBytes(bytes.constData(), bytes.size());
}

QByteArray encode(const QString &text)
{
    return text.toUtf8();
}

bool isValidUtf8(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    for (qsizetype at = 0; at < bytes.size();) {
        const int length = utf8UnitLength(data + at, bytes.size() - at);
        if (length <= 0)
            return false;
        at += length;
    }
    return true;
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
