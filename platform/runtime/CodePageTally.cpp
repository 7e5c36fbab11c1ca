#include "platform/runtime/CodePageTally.h"

#include "platform/runtime/CodePage.h"

#include <QChar>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cstring>

namespace {
using Line = CodePageTally::Line;
using Reading = CodePageTally::Reading;

constexpr int utf8 = int(Reading::Utf8);
constexpr int windows1252 = int(Reading::Windows1252);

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


// Eight bytes at a time, the ASCII before the next high byte or line end: where a word holds one,
// the scan goes on from the first, so no byte is looked at twice. (A borrow may flag a byte above
// a CR or LF, never one below it.)
qsizetype skipPlainAscii(const unsigned char *bytes, qsizetype at, qsizetype size)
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

// Whether a character is one a stored password holds: the scrambler raises the Windows-1252 code of
// each typed character (printable ASCII, Latin-1 letters written as entities) by a fixed offset.
bool inPasswordAlphabet(int windows1252Code)
{
    return windows1252Code >= 0x81 && windows1252Code <= 0xDF;
}

}

namespace {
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

// What a line's bytes tell so far, so that a line can be scanned on as bytes are added to it.
struct LineScan
{
    qint64 evidence = 0;
    qint64 strong = 0;
    qint64 strays = 0;
    bool besideStrays = false;    // a sequence speaks for UTF-8 beside stray bytes
    bool high = false;
    bool afterStrayLetter = false;    // the unit before is a stray byte of a Windows-1252 letter
    bool afterSequence = false;       // the unit before is a valid sequence
    bool fits = true;
    bool leans = true;
    bool strayBytes = false;
    bool utf8Password = true;
    bool windows1252Password = true;

    // Scans the units that begin before stop, the bytes up to size around them; at is left at the
    // line end (CR or LF), at size, or at the first unit at or past stop.
    void run(const unsigned char *bytes, qsizetype size, qsizetype &at, qsizetype stop, bool weighed, bool marked);
    bool speaksBesideStrayBytes(const unsigned char *bytes, qsizetype at, int length, qsizetype size, bool readsAsWell,
                                bool in) const;
    Line line(bool weighed) const;
};

void LineScan::run(const unsigned char *bytes, qsizetype size, qsizetype &at, qsizetype stop, bool weighed,
                   bool marked)
{
    while (at < stop) {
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
            strayBytes = true;
            utf8Password = false;
            windows1252Password = windows1252Password && inPasswordAlphabet(lead);
            ++strays;
            afterStrayLetter = is(lead, letter);
            afterSequence = false;
            ++at;
            continue;
        }
        if (!weighed) {
            for (int k = 0; k < length; ++k)
                windows1252Password = windows1252Password && inPasswordAlphabet(bytes[at + k]);
            const char32_t c = codePointOf(bytes + at, length);
            utf8Password = utf8Password && c < 0x10000 && inPasswordAlphabet(CodePage::windows1252Byte(char16_t(c)));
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
            if (weighed) {
                const bool readsAsWell = windows1252ReadsAsWell(bytes, at, length, size);
                if (!readsAsWell) {
                    ++evidence;
                    // UTF-8 of a character of ours is what Windows-1252 text never holds ("Ã©"):
                    // such a line is UTF-8, whatever stray bytes another program put in it.
                    if (in)
                        ++strong;
                }
                // One is enough, and a line with a character of ours needs none.
                besideStrays = besideStrays
                               || (strong == 0 && speaksBesideStrayBytes(bytes, at, length, size, readsAsWell, in));
            }
        }
        afterStrayLetter = false;
        afterSequence = true;
        at += length;
    }
}

// Beside stray bytes, which only Windows-1252 text holds, a valid sequence may be another program's
// too: it speaks for UTF-8 where Windows-1252 text could not well have made it. Windows-1252 reads
// its bytes as an accented letter and one to three marks, so no character unassigned or of private
// use speaks, nor one of another script than Latin against a Latin letter ("voil\xE0\xA0\xBB",
// "voilà »"; "\xD3\x92" "f", "Ó’f"). Where Windows-1252 reads it as a letter ending a word, a
// pair speaks only where UTF-8 gives a character of ours ("Ã" ends few words), and a longer one
// always: few words end in a letter and two or three marks.
bool LineScan::speaksBesideStrayBytes(const unsigned char *bytes, qsizetype at, int length, qsizetype size,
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
                             && (bytes[next] < 0x80 || CodePage::utf8UnitLength(bytes + next, size - next) == 0);
    if (script == QChar::Script_Latin || script == QChar::Script_Common || script == QChar::Script_Inherited) {
        // A capital alone before a dash or the ellipsis ("\xC4\x96", "Ä–") is a word cut short,
        // or joined to the next by the dash.
        const unsigned char mark = bytes[at + 1];
        return length > 2 || in || !(mark == 0x85 || mark == 0x96 || mark == 0x97)
               || (letterAfter && !is(mark, joinsWords))
               || (asciiBefore ? is(bytes[at - 1], small) : at > 0 && afterSequence);
    }
    const bool letterBefore = asciiBefore ? is(bytes[at - 1], letter) : at > 0 && afterStrayLetter;
    return !letterBefore && !letterAfter;
}

Line LineScan::line(bool weighed) const
{
    Line line;
    if (!high)
        return line;
    line.strayBytes = strayBytes;
    line.leansUtf8 = weighed ? leans : fits;
    line.noEvidence = !weighed;
    if (!weighed) {
        line.kind = strays > 0 || !fits ? Line::Windows1252 : Line::Unknown;
        if (utf8Password != windows1252Password)
            line.alphabet = utf8Password ? Line::ReadsAsUtf8 : Line::ReadsAsWindows1252;
    } else if (strong == 0 && !besideStrays && (strays > evidence || (strays == evidence && strays > 0 && !fits))) {
        line.kind = Line::Windows1252;
    } else if (evidence > 0 || (besideStrays && strays > 0)) {
        line.kind = Line::Utf8;
    } else {
        line.kind = Line::Unknown;
    }
    line.strays = line.kind == Line::Utf8 && strays > 0;
    return line;
}
}

CodePageTally::Line CodePageTally::scanLine(const unsigned char *bytes, qsizetype size, qsizetype &at, bool weighed,
                                            bool marked)
{
    LineScan scan;
    scan.run(bytes, size, at, size, weighed, marked);
    return scan.line(weighed);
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

// The mark is our writer's: only another program's line added to the file reads as Windows-1252,
// where its own stray bytes tell so.
int markedReading(const Line &line)
{
    return line.strayBytes && line.kind == Line::Windows1252 ? windows1252 : utf8;
}

int readingOf(const Line &line, CodePageTally::Mode mode)
{
    return mode == CodePageTally::Mode::Marked ? markedReading(line) : readingOf(line);
}

// A line that can't tell, between the nearest lines that tell (-1: none): as they tell where both
// agree, else as it leans. A line that is no evidence (whose characters say nothing) reads as the
// one side that tells, where only one does. Behind the mark it is ours, UTF-8, but within or at the
// end of a block of another program's lines, where UTF-8 would give it a character no text of ours
// holds.
int readingBetween(int before, int after, const Line &line, CodePageTally::Mode mode)
{
    if (mode == CodePageTally::Mode::Marked)
        return before == windows1252 && after != utf8 && !line.leansUtf8 ? windows1252 : utf8;
    if (before >= 0 && before == after)
        return before;
    if (line.noEvidence && (before < 0) != (after < 0))
        return before < 0 ? after : before;
    return leanOf(line);
}

const QByteArray utf8Bom("\xEF\xBB\xBF", 3);

struct Region
{
    QString text;
    int firstTold = -1;
};

// Reads lines as the file's end, after lines that ended with lastTold.
Region readRegion(const QByteArray &bytes, int lastTold, CodePageTally::Mode mode)
{
    Region region;
    std::vector<Line> lines;
    std::vector<qsizetype> ends;
    CodePageTally::scanLines(reinterpret_cast<const unsigned char *>(bytes.constData()), bytes.size(),
                             mode == CodePageTally::Mode::Marked, {}, lines, ends);
    const auto told = std::find_if(lines.cbegin(), lines.cend(), tells);
    if (told != lines.cend())
        region.firstTold = readingOf(*told, mode);
    std::vector<Reading> readings;
    CodePageTally::resolve(lines, readings, lastTold, mode);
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

void CodePageTally::resolve(const std::vector<Line> &lines, std::vector<Reading> &readings, int lastTold, Mode mode)
{
    readings.resize(lines.size());
    if (mode == Mode::Utf8Throughout) {
        std::fill(readings.begin(), readings.end(), Reading::Utf8);
        return;
    }
    std::vector<signed char> after(lines.size());
    int next = -1;
    for (size_t i = lines.size(); i-- > 0;) {
        after[i] = static_cast<signed char>(next);
        if (tells(lines[i]))
            next = readingOf(lines[i], mode);
    }
    int before = lastTold;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line &line = lines[i];
        int reading = before < 0 || mode == Mode::Marked ? utf8 : before;
        if (tells(line)) {
            reading = readingOf(line, mode);
            before = reading;
        } else if (line.kind == Line::Unknown) {
            reading = readingBetween(before, after[i], line, mode);
        }
        // Behind the mark a password is UTF-8, as this program wrote it.
        if (line.alphabet != Line::EitherReading && mode == Mode::ByLines)
            reading = line.alphabet == Line::ReadsAsUtf8 ? utf8 : windows1252;
        readings[i] = Reading(reading);
    }
}

void CodePageTally::note(const Line &line)
{
    m_strays = m_strays || line.strayBytes;
    if (line.kind == Line::Ascii)
        return;
    if (line.kind == Line::Unknown) {
        ++m_pending[size_t(leanOf(line))];
        return;
    }
    const int reading = readingOf(line, m_marked ? Mode::Marked : Mode::ByLines);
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

CodePageTally::Mode CodePageTally::modeWith(const QByteArray &last) const
{
    if (isMarked())
        return Mode::Marked;
    return !m_strays && CodePage::isValidUtf8(last) ? Mode::Utf8Throughout : Mode::ByLines;
}

int CodePageTally::lastLineReading(const Line &line, Mode &mode, int &told) const
{
    mode = isMarked() ? Mode::Marked : m_strays || line.strayBytes ? Mode::ByLines : Mode::Utf8Throughout;
    told = tells(line) ? readingOf(line, mode) : -1;
    if (mode == Mode::Utf8Throughout)
        return line.kind == Line::Ascii ? -1 : utf8;
    if (told >= 0)
        return told;
    return line.kind == Line::Unknown ? readingBetween(m_lastTold, -1, line, mode) : -1;
}

CodePageTally::Reading CodePageTally::endReading() const
{
    const QByteArray last = openLine();
    const Mode mode = modeWith(last);
    if (mode == Mode::Utf8Throughout)
        return Reading::Utf8;
    qsizetype at = 0;
    const Line line = scanLine(reinterpret_cast<const unsigned char *>(last.constData()), last.size(), at, true,
                               mode == Mode::Marked);
    if (mode == Mode::Marked)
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
    const QByteArray last = openLine();
    const QByteArray added = last + encoded(text, reading);
    const Mode beforeMode = modeWith(last);
    const Mode afterMode = modeWith(added);
    // The complete lines read by the rule of the whole file: one that an append changes may read
    // those above ASCII (each counted as telling or pending) otherwise.
    const bool high = m_told[utf8] + m_told[windows1252] + m_pending[utf8] + m_pending[windows1252] > 0;
    if (beforeMode != afterMode && high)
        return false;
    const Region before = readRegion(last, m_lastTold, beforeMode);
    const Region after = readRegion(added, m_lastTold, afterMode);
    if (after.text != before.text + text)
        return false;
    if (afterMode == Mode::Utf8Throughout || beforeMode == Mode::Utf8Throughout)
        return true;
    // The lines after the last that tells are the only ones whose reading a line added may change.
    for (const bool leansUtf8 : {true, false}) {
        Line pending;
        pending.kind = Line::Unknown;
        pending.leansUtf8 = leansUtf8;
        if (m_pending[size_t(leanOf(pending))] > 0
            && readingBetween(m_lastTold, before.firstTold, pending, afterMode)
                   != readingBetween(m_lastTold, after.firstTold, pending, afterMode))
            return false;
    }
    return true;
}

bool CodePageTally::holds(const QString &text) const
{
    if (losesLeadingMark(text))
        return marked().holds(text);
    const Reading reading = endReading();
    return holdsIn(text, reading) || holdsIn(text, otherThan(reading));
}

// A text that begins the file with U+FEFF would lose it to the reading, which takes it for the
// mark: the mark goes before it, as a whole file written with such a text has it.
bool CodePageTally::losesLeadingMark(const QString &text) const
{
    return !m_started && m_line.isEmpty() && text.startsWith(QChar(CodePage::byteOrderMark));
}

CodePageTally CodePageTally::marked() const
{
    CodePageTally tally = *this;
    tally.add(utf8Bom.constData(), utf8Bom.size());
    return tally;
}

CodePageTally::Reading CodePageTally::otherThan(Reading reading)
{
    return reading == Reading::Utf8 ? Reading::Windows1252 : Reading::Utf8;
}

QByteArray CodePageTally::bytesFor(const QString &text) const
{
    if (losesLeadingMark(text))
        return utf8Bom + marked().bytesFor(text);
    const Reading reading = endReading();
    for (const Reading each : {reading, otherThan(reading)}) {
        if (holdsIn(text, each))
            return encoded(text, each);
    }
    // In the reading of the file's end: a character the code page lacks is "?" at once. In UTF-8
    // that changes nothing, and the text whole is judged above.
    const QString writable = reading == Reading::Windows1252
                                 ? CodePage::decodeWindows1252(CodePage::encodeWindows1252(text)) : text;
    if (reading == Reading::Windows1252 && holdsIn(writable, reading))
        return encoded(writable, reading);
    // Then character by character, each judged with what is written before it on its line: a
    // character that can't be written as itself is "?", as is a letter that would make a doubtful
    // pair at the end of a line another program left open speak for UTF-8. The line is scanned on
    // as it grows, so a character that leaves its reading as it was costs no new reading of the
    // line; only one that changes what the line tells is judged with the line whole. Each line
    // written is added to a tally of its own, so the next is judged after it.
    CodePageTally rest = *this;
    QByteArray bytes;
    QString line;
    QByteArray buffer;          // the bytes of the line: the open line, then what is written on it
    LineScan settled;           // of its units, those no byte added can change
    qsizetype settledAt = 0;
    const auto readingWith = [&](const QByteArray &piece, Mode &mode, int &told) {
        // The units not settled yet, the byte before them and the piece: a few bytes, not the line.
        const qsizetype from = qMax<qsizetype>(0, settledAt - 1);
        const QByteArray window = buffer.mid(from) + piece;
        LineScan scan = settled;
        qsizetype at = settledAt - from;
        scan.run(reinterpret_cast<const unsigned char *>(window.constData()), window.size(), at, window.size(), true,
                 rest.isMarked());
        return rest.lastLineReading(scan.line(true), mode, told);
    };
    const auto take = [&](const QByteArray &piece) {
        buffer += piece;
        settled.run(reinterpret_cast<const unsigned char *>(buffer.constData()), buffer.size(), settledAt,
                    buffer.size() - 7, true, rest.isMarked());
    };
    Mode lineMode;
    int lineTold;
    int lineReading;
    const auto startLine = [&] {
        line.clear();
        buffer = rest.openLine();
        settled = {};
        settledAt = 0;
        take({});
        lineReading = readingWith({}, lineMode, lineTold);
    };
    // The line whole, judged once more with what ends it: where it would not read back, its
    // characters above ASCII are "?".
    const auto writeLine = [&] {
        if (!rest.holdsIn(line, reading)) {
            for (QChar &c : line) {
                if (c.unicode() >= 0x80)
                    c = QLatin1Char('?');
            }
        }
        const QByteArray lineBytes = encoded(line, reading);
        rest.add(lineBytes.constData(), lineBytes.size());
        bytes += lineBytes;
    };
    startLine();
    const int wanted = int(reading);
    for (qsizetype at = 0; at < writable.size();) {
        const QChar first = writable.at(at);
        if (first == u'\r' || first == u'\n') {
            const qsizetype length = first == u'\r' && at + 1 < writable.size() && writable.at(at + 1) == u'\n' ? 2 : 1;
            line += writable.mid(at, length);
            at += length;
            writeLine();
            startLine();
            continue;
        }
        const qsizetype length = first.isHighSurrogate() && at + 1 < writable.size() && writable.at(at + 1).isLowSurrogate()
                                     ? 2 : 1;
        const QString character = writable.mid(at, length);
        at += length;
        const QByteArray piece = encoded(character, reading);
        Mode mode;
        int told;
        const int after = readingWith(piece, mode, told);
        const bool same = mode == lineMode && told == lineTold;
        bool held = false;
        if (after == wanted || after < 0)
            held = (same && (lineReading == wanted || lineReading < 0)) || rest.holdsIn(line + character, reading);
        else if (first.unicode() < 0x80)
            held = (same && after == lineReading) || rest.holdsIn(line + character, reading);
        if (held) {
            line += character;
            take(piece);
            lineMode = mode;
            lineTold = told;
            lineReading = after;
        } else {
            line += QLatin1Char('?');
            take("?");
        }
    }
    if (!line.isEmpty())
        writeLine();
    return bytes;
}
