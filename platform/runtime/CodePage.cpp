#include "platform/runtime/CodePage.h"

#include "platform/runtime/CodePageStrays.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace {
// Windows-1252 for 0x80 to 0x9F. The five bytes the code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) keep their Latin-1 code point, so every byte still reads as a character.
constexpr std::array<char16_t, 32> highControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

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
        text += QChar(CodePage::windows1252Character(bytes[at]));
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

// Whether the line from bytes[at] is valid UTF-8; at is left at its line end (CR or LF) or at size
// where it is, else at its first stray byte.
bool isValidLine(const unsigned char *bytes, qsizetype &at, qsizetype size, bool &aboveAscii)
{
    while (true) {
        at = CodePageStrays::skipPlainAscii(bytes, at, size);
        if (at == size || bytes[at] < 0x80)
            return true;
        aboveAscii = true;
        const int length = CodePage::utf8UnitLength(bytes + at, size - at);
        if (length <= 0)
            return false;
        at += length;
    }
}

bool inAlphabet(const QString &text, const CodePage::Field &field)
{
    return std::all_of(text.cbegin(), text.cend(), [&](QChar c) { return c.unicode() < 0x80 || field.inAlphabet(c.unicode()); });
}

// The rule of CodePage::readingOf, for a line whose validity as UTF-8 is known.
CodePage::Reading readingOfLine(QByteArrayView line, const CodePage::Field &field, bool valid)
{
    using CodePage::Reading;
    const auto *bytes = reinterpret_cast<const unsigned char *>(line.data());
    if (field.holds && field.holds(line)) {
        // The field's writer writes one code page throughout: a stray byte tells Windows-1252.
        if (!valid)
            return Reading::Windows1252;
        const bool utf8Fits = inAlphabet(QString::fromUtf8(line), field);
        const bool windows1252Fits = std::all_of(bytes, bytes + line.size(), [&](unsigned char byte) {
            return byte < 0x80 || field.inAlphabet(CodePage::windows1252Character(byte));
        });
        if (utf8Fits != windows1252Fits)
            return utf8Fits ? Reading::Utf8 : Reading::Windows1252;
    }
    return valid ? Reading::Utf8 : CodePageStrays::readingOf(bytes, line.size());
}

void appendWindows1252(QString &text, const char *data, qsizetype size)
{
    const qsizetype start = text.size();
    text.resize(start + size);
    QChar *out = text.data() + start;
    for (qsizetype i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        out[i] = QChar(byte < 0x80 ? char16_t(byte) : CodePage::windows1252Character(byte));
    }
}
}

namespace CodePage {

Reading readingOf(QByteArrayView line, const Field &field)
{
    return readingOfLine(line, field, isValidUtf8(line));
}

QString decode(const QByteArray &bytes, const Field &field)
{
    const qsizetype mark = bytes.startsWith(utf8Bom) ? utf8Bom.size() : 0;
    return decodeLines(QByteArrayView(bytes).sliced(mark), field);
}

QString decodeLines(QByteArrayView bytes, const Field &field)
{
    const char *data = bytes.data();
    const auto *unsignedData = reinterpret_cast<const unsigned char *>(data);
    const qsizetype size = bytes.size();
    QString text;
    if (!field.holds && isValidUtf8Run(unsignedData, size)) {
        appendUtf8(text, data, size);
        return text;
    }
    // Lines of one reading are decoded together, with their line ends.
    qsizetype runStart = 0;
    Reading runReading = Reading::Utf8;
    bool strays = false;
    const auto flush = [&](qsizetype end) {
        if (runReading == Reading::Windows1252)
            appendWindows1252(text, data + runStart, end - runStart);
        else if (strays)
            appendUtf8WithStrayBytes(text, data + runStart, end - runStart);
        else
            appendUtf8(text, data + runStart, end - runStart);
        runStart = end;
        strays = false;
    };
    // After a line with stray bytes the next is judged in one pass: in another program's lines
    // most that go above ASCII hold them, and telling first whether a line is valid UTF-8 would
    // scan it twice.
    bool afterStrays = false;
    for (qsizetype at = 0; at < size;) {
        qsizetype end = at;
        bool aboveAscii = false;
        bool valid = afterStrays || isValidLine(unsignedData, end, size, aboveAscii);
        Reading reading = Reading::Utf8;
        if (!valid || afterStrays) {
            CodePageStrays scan;
            end = at;
            scan.run(unsignedData, size, end, size);
            valid = !scan.holdsStrayBytes();
            aboveAscii = scan.holdsBytesAboveAscii();
            reading = scan.reading();
        }
        afterStrays = !valid;
        // A line of ASCII alone (a line end among them) reads alike either way: it goes on in the
        // run it stands in.
        if (!aboveAscii)
            reading = runReading;
        if (field.holds)
            reading = readingOfLine(QByteArrayView(data + at, end - at), field, valid);
        if (reading != runReading) {
            flush(at);
            runReading = reading;
        }
        strays = strays || (reading == Reading::Utf8 && !valid);
        at = end < size ? end + 1 : end;
    }
    flush(size);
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

bool isValidUtf8(QByteArrayView bytes)
{
    return isValidUtf8Run(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size());
}

char16_t windows1252Character(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return highControls[byte - 0x80];
    return byte;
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
