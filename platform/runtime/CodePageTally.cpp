#include "platform/runtime/CodePageTally.h"

#include "platform/runtime/CodePage.h"

#include <algorithm>
#include <cstring>

namespace {
using Line = CodePageTally::Line;
using Reading = CodePageTally::Reading;

constexpr int utf8 = int(Reading::Utf8);
constexpr int windows1252 = int(Reading::Windows1252);

// What a byte is in Windows-1252: a letter or digit, a small letter, or punctuation that may
// follow the last letter of a word (closing quotes and guillemets, dashes, the ellipsis, the
// no-break space), of which the dashes and the apostrophe may also join it to the next.
enum ByteClass : unsigned char { letter = 1, small = 2, endsAWord = 4, joinsWords = 8, lineEnd = 16 };

constexpr std::array<unsigned char, 256> byteClasses = [] {
    std::array<unsigned char, 256> classes {};
    for (int b = '0'; b <= '9'; ++b)
        classes[b] = letter;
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


// Eight bytes at a time, the ASCII before the next high byte or line end.
qsizetype skipPlainAscii(const unsigned char *bytes, qsizetype at, qsizetype size)
{
    constexpr quint64 ones = 0x0101010101010101ull;
    constexpr quint64 highs = 0x8080808080808080ull;
    while (at + 8 <= size) {
        quint64 word;
        std::memcpy(&word, bytes + at, 8);
        const quint64 cr = word ^ (ones * '\r');
        const quint64 lf = word ^ (ones * '\n');
        if ((word | ((cr - ones) & ~cr) | ((lf - ones) & ~lf)) & highs)
            break;
        at += 8;
    }
    return at;
}

}

CodePageTally::Line CodePageTally::scanLine(const unsigned char *bytes, qsizetype size, qsizetype &at, bool weighed,
                                            bool marked)
{
    Line line;
    qint64 evidence = 0;
    qint64 strays = 0;
    bool high = false;
    bool fits = true;
    bool leans = true;
    while (at < size) {
        const unsigned char lead = bytes[at];
        if (lead < 0x80) {
            if (is(lead, lineEnd))
                break;
            at = skipPlainAscii(bytes, at + 1, size);
            continue;
        }
        high = true;
        const int length = CodePage::utf8UnitLength(bytes + at, size - at);
        if (length <= 0) {
            ++strays;
            ++at;
            continue;
        }
        if (length == 2 && lead == 0xC2 && bytes[at + 1] < 0xA0) {
            // A C1 control where Windows-1252 has a character is what a legacy byte pair looks
            // like in UTF-8; the five that Windows-1252 leaves undefined read as themselves.
            if (!marked && CodePage::windows1252Byte(bytes[at + 1]) < 0)
                ++strays;
        } else {
            const bool in = inWindows1252(bytes + at, length);
            fits = fits && in;
            // A letter of the other Latin alphabets after a letter is as plausible as one of ours.
            leans = leans && (in || (length == 2 && (lead == 0xC4 || lead == 0xC5) && at > 0 && is(bytes[at - 1], letter)));
            if (weighed && !CodePageTally::windows1252ReadsAsWell(bytes, at, length, size))
                ++evidence;
        }
        at += length;
    }
    if (!high)
        return line;
    line.leansUtf8 = weighed ? leans : fits;
    line.noEvidence = !weighed;
    if (!weighed)
        line.kind = strays > 0 || !fits ? Line::Windows1252 : Line::Unknown;
    else if (strays > evidence || (strays == evidence && strays > 0 && !fits))
        line.kind = Line::Windows1252;
    else if (evidence > 0)
        line.kind = Line::Utf8;
    else
        line.kind = Line::Unknown;
    line.strays = line.kind == Line::Utf8 && strays > 0;
    return line;
}

namespace {

bool tells(const Line &line)
{
    return line.kind == Line::Utf8 || line.kind == Line::Windows1252;
}

int readingOf(const Line &line)
{
    return line.kind == Line::Utf8 ? utf8 : windows1252;
}

int leanOf(const Line &line)
{
    return line.leansUtf8 ? utf8 : windows1252;
}

// A line that can't tell, between the nearest lines that tell (-1: none): as they tell where both
// agree, else as it leans. A line that is no evidence (whose characters say nothing) reads as the
// one side that tells, where only one does.
int readingBetween(int before, int after, const Line &line)
{
    if (before >= 0 && before == after)
        return before;
    if (line.noEvidence && (before < 0) != (after < 0))
        return before < 0 ? after : before;
    return leanOf(line);
}

// The mark is our writer's: another program's line added to the file still reads as Windows-1252
// where its own bytes tell so, or where it can't tell and UTF-8 would give it a character no text
// of ours holds.
int markedReading(const Line &line)
{
    return line.kind == Line::Windows1252 || (line.kind == Line::Unknown && !line.leansUtf8) ? windows1252 : utf8;
}

const QByteArray utf8Bom("\xEF\xBB\xBF", 3);

struct Region
{
    QString text;
    int firstTold = -1;
};

// Reads lines as the file's end, after lines that ended with lastTold.
Region readRegion(const QByteArray &bytes, int lastTold, bool marked)
{
    Region region;
    std::vector<Line> lines;
    std::vector<qsizetype> ends;
    CodePageTally::scanLines(reinterpret_cast<const unsigned char *>(bytes.constData()), bytes.size(), marked, {},
                             lines, ends);
    const auto told = std::find_if(lines.cbegin(), lines.cend(), tells);
    if (told != lines.cend())
        region.firstTold = readingOf(*told);
    std::vector<Reading> readings;
    CodePageTally::resolve(lines, readings, lastTold, marked);
    qsizetype start = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const QByteArray line = bytes.mid(start, ends[i] - start);
        region.text += readings[i] == Reading::Windows1252 ? CodePage::decodeWindows1252(line)
                                                           : CodePage::decodeUtf8WithStrayBytes(line);
        start = ends[i];
    }
    return region;
}
}

void CodePageTally::scanLines(const unsigned char *bytes, qsizetype size, bool marked,
                              const CodePage::LineTest &noEvidence, std::vector<Line> &lines, std::vector<qsizetype> &ends)
{
    for (qsizetype at = 0; at < size;) {
        qsizetype end = size;
        bool weighed = true;
        if (noEvidence) {
            end = at;
            while (end < size && !is(bytes[end], lineEnd))
                ++end;
            weighed = !noEvidence(QByteArrayView(bytes + at, end - at));
        }
        lines.push_back(scanLine(bytes, end, at, weighed, marked));
        if (at < size)
            at += bytes[at] == '\r' && at + 1 < size && bytes[at + 1] == '\n' ? 2 : 1;
        ends.push_back(at);
    }
}

bool CodePageTally::inWindows1252(const unsigned char *sequence, int length)
{
    const char32_t c = codePointOf(sequence, length);
    return c < 0x10000 && CodePage::windows1252Byte(char16_t(c)) >= 0;
}

bool CodePageTally::windows1252ReadsAsWell(const unsigned char *bytes, qsizetype at, int length, qsizetype size)
{
    // "Â" ends no word: its pairs are the UTF-8 of the no-break space, guillemets and signs.
    const unsigned char lead = bytes[at];
    if (!is(lead, letter) || lead == 0xC2)
        return false;
    for (int k = 1; k < length; ++k) {
        if (!is(bytes[at + k], endsAWord))
            return false;
    }
    if (at + length < size && is(bytes[at + length], letter) && !is(bytes[at + length - 1], joinsWords))
        return false;
    if (length > 2)
        return true;
    // A capital or "ß" ends a word of two letters or more, and no word has a capital after a small
    // letter.
    return at > 0 && is(bytes[at - 1], letter) && (lead == 0xDF || !is(bytes[at - 1], small));
}

void CodePageTally::resolve(const std::vector<Line> &lines, std::vector<Reading> &readings, int lastTold,
                            bool marked)
{
    readings.resize(lines.size());
    std::vector<signed char> after(lines.size());
    int next = -1;
    for (size_t i = lines.size(); i-- > 0;) {
        after[i] = static_cast<signed char>(next);
        if (tells(lines[i]))
            next = readingOf(lines[i]);
    }
    int before = lastTold;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line &line = lines[i];
        int reading = before < 0 ? utf8 : before;
        if (tells(line)) {
            reading = readingOf(line);
            before = reading;
        } else if (line.kind == Line::Unknown) {
            reading = readingBetween(before, after[i], line);
        }
        if (marked)
            reading = markedReading(line);
        readings[i] = Reading(reading);
    }
}

void CodePageTally::note(const Line &line)
{
    if (line.kind == Line::Ascii)
        return;
    if (line.kind == Line::Unknown) {
        ++m_pending[size_t(leanOf(line))];
        return;
    }
    const int reading = readingOf(line);
    m_pending = {};
    m_lastTold = reading;
    ++m_told[size_t(reading)];
}

void CodePageTally::takeLine(const unsigned char *bytes, qsizetype size)
{
    if (!m_started) {
        m_started = true;
        m_marked = size >= 3 && std::memcmp(bytes, utf8Bom.constData(), 3) == 0;
        if (m_marked) {
            bytes += 3;
            size -= 3;
        }
    }
    qsizetype at = 0;
    note(scanLine(bytes, size, at, true, m_marked));
}

void CodePageTally::add(const char *data, qsizetype size)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(data);
    qsizetype at = 0;
    if (m_afterCr && size > 0) {
        m_afterCr = false;
        if (bytes[0] == '\n')
            at = 1;
    }
    while (at < size) {
        qsizetype end = at;
        while (end < size && !is(bytes[end], lineEnd))
            ++end;
        if (end == size) {
            m_line.append(data + at, size - at);
            return;
        }
        if (m_line.isEmpty()) {
            takeLine(bytes + at, end - at);
        } else {
            m_line.append(data + at, end - at);
            takeLine(reinterpret_cast<const unsigned char *>(m_line.constData()), m_line.size());
            m_line.clear();
        }
        at = end + 1;
        if (bytes[end] == '\r') {
            if (at == size)
                m_afterCr = true;
            else if (bytes[at] == '\n')
                ++at;
        }
    }
}

bool CodePageTally::isMarked() const
{
    return m_marked || (!m_started && m_line.startsWith(utf8Bom));
}

QByteArray CodePageTally::openLine() const
{
    return !m_started && isMarked() ? m_line.mid(utf8Bom.size()) : m_line;
}

CodePageTally::Reading CodePageTally::endReading() const
{
    const QByteArray last = openLine();
    qsizetype at = 0;
    const Line line = scanLine(reinterpret_cast<const unsigned char *>(last.constData()), last.size(), at, true,
                               isMarked());
    if (isMarked())
        return Reading(markedReading(line));
    if (tells(line))
        return Reading(readingOf(line));
    if (m_told[utf8] > 0 || m_told[windows1252] > 0)
        return m_told[utf8] >= m_told[windows1252] ? Reading::Utf8 : Reading::Windows1252;
    if (line.kind == Line::Unknown)
        return Reading(leanOf(line));
    return m_pending[windows1252] > 0 && m_pending[utf8] == 0 ? Reading::Windows1252 : Reading::Utf8;
}

QByteArray CodePageTally::encoded(const QString &text, Reading reading) const
{
    return reading == Reading::Windows1252 ? CodePage::encodeWindows1252(text) : CodePage::encode(text);
}

bool CodePageTally::holdsIn(const QString &text, Reading reading) const
{
    if (reading == Reading::Windows1252 && !CodePage::fitsWindows1252(text))
        return false;
    const bool marked = isMarked();
    const QByteArray last = openLine();
    const Region before = readRegion(last, m_lastTold, marked);
    const Region after = readRegion(last + encoded(text, reading), m_lastTold, marked);
    if (after.text != before.text + text)
        return false;
    if (marked)
        return true;
    // The lines after the last that tells are the only ones whose reading a line added may change.
    for (const bool leansUtf8 : {true, false}) {
        Line pending;
        pending.kind = Line::Unknown;
        pending.leansUtf8 = leansUtf8;
        if (m_pending[size_t(leanOf(pending))] > 0
            && readingBetween(m_lastTold, before.firstTold, pending) != readingBetween(m_lastTold, after.firstTold, pending))
            return false;
    }
    return true;
}

bool CodePageTally::holds(const QString &text) const
{
    return holdsIn(text, endReading());
}

QByteArray CodePageTally::bytesFor(const QString &text) const
{
    const Reading reading = endReading();
    if (holdsIn(text, reading))
        return encoded(text, reading);
    // Character by character, each judged with those before it; a character that can't be written
    // as itself is "?". So is a letter that would make a doubtful pair at the end of a line that
    // another program left open speak for UTF-8.
    QString written;
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype length = text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate()
                                     ? 2 : 1;
        const QString character = text.mid(at, length);
        at += length;
        if (holdsIn(written + character, reading))
            written += character;
        else
            written += QLatin1Char('?');
    }
    if (!holdsIn(written, reading)) {
        for (QChar &c : written) {
            if (c.unicode() >= 0x80)
                c = QLatin1Char('?');
        }
    }
    return encoded(written, reading);
}
