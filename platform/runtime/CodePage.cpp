#include "platform/runtime/CodePage.h"

#include "platform/runtime/CodePageTally.h"

#include <algorithm>
#include <array>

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

// Line by line, each with its line end (CR LF, LF or CR): no sequence reaches across one.
void tallyLines(CodePageTally &tally, const QByteArray &bytes, const CodePage::LineTest &noEvidence)
{
    const char *data = bytes.constData();
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = start;
        while (end < bytes.size() && data[end] != '\r' && data[end] != '\n')
            ++end;
        qsizetype next = end;
        if (next < bytes.size())
            next += data[next] == '\r' && next + 1 < bytes.size() && data[next + 1] == '\n' ? 2 : 1;
        if (noEvidence(QByteArrayView(data + start, end - start)))
            tally.addWithoutEvidence(data + start, next - start);
        else
            tally.add(data + start, next - start);
        start = next;
    }
}
}

namespace CodePage {

QString decode(const QByteArray &bytes, const LineTest &noEvidence)
{
    CodePageTally tally;
    if (noEvidence)
        tallyLines(tally, bytes, noEvidence);
    else
        tally.add(bytes.constData(), bytes.size());
    const CodePageTally::Reading reading = tally.reading();
    if (reading == CodePageTally::Reading::Windows1252)
        return decodeWindows1252(bytes);
    const qsizetype mark = bytes.startsWith(utf8Bom) ? utf8Bom.size() : 0;
    if (reading == CodePageTally::Reading::Utf8)
        return QString::fromUtf8(bytes.constData() + mark, bytes.size() - mark);
    return utf8WithStrayBytes(bytes.constData() + mark, bytes.size() - mark);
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
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        text[i] = QChar(windows1252Character(static_cast<unsigned char>(bytes[i])));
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
