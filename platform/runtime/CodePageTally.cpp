#include "platform/runtime/CodePageTally.h"

#include "platform/runtime/CodePage.h"
#include "platform/runtime/CodePageStrays.h"

#include <QChar>

#include <algorithm>

namespace {
using CodePage::Reading;

const QByteArray utf8Bom("\xEF\xBB\xBF", 3);

Reading otherThan(Reading reading)
{
    return reading == Reading::Utf8 ? Reading::Windows1252 : Reading::Utf8;
}

QByteArray encoded(const QString &text, Reading reading)
{
    return reading == Reading::Windows1252 ? CodePage::encodeWindows1252(text) : CodePage::encode(text);
}

bool isBeyondAscii(const QByteArray &line)
{
    return std::any_of(line.cbegin(), line.cend(), [](char c) { return uchar(c) >= 0x80; });
}

// Where the text's line from the given position ends, after its line end (CR LF, LF or CR), or
// the text's length.
qsizetype lineEndAfter(const QString &text, qsizetype from = 0)
{
    for (qsizetype at = from; at < text.size(); ++at) {
        if (text.at(at) == u'\n')
            return at + 1;
        if (text.at(at) == u'\r')
            return at + 1 < text.size() && text.at(at + 1) == u'\n' ? at + 2 : at + 1;
    }
    return text.size();
}
}

void CodePageTally::add(const char *data, qsizetype size)
{
    if (m_head.size() < utf8Bom.size())
        m_head.append(data, std::min(size, utf8Bom.size() - m_head.size()));
    const char *const end = data + size;
    for (const char *at = data; at < end;) {
        const char *lineEnd = std::find_if(at, end, [](char c) { return c == '\r' || c == '\n'; });
        m_line.append(at, lineEnd - at);
        if (lineEnd == end)
            return;
        endLine(openLine());
        m_ended = true;
        m_line.clear();
        at = lineEnd + 1;
    }
}

void CodePageTally::endLine(const QByteArray &line)
{
    if (isBeyondAscii(line))
        ++m_lines[size_t(CodePage::readingOf(line))];
}

bool CodePageTally::isMarked() const
{
    return m_head == utf8Bom;
}

QByteArray CodePageTally::openLine() const
{
    return !m_ended && isMarked() ? m_line.mid(utf8Bom.size()) : m_line;
}

Reading CodePageTally::endReading(const QByteArray &open) const
{
    if (isBeyondAscii(open))
        return CodePage::readingOf(open);
    const bool windows1252 = !isMarked() && m_lines[size_t(Reading::Windows1252)] > m_lines[size_t(Reading::Utf8)];
    return windows1252 ? Reading::Windows1252 : Reading::Utf8;
}

bool CodePageTally::holdsIn(const QByteArray &open, const QString &line, Reading reading) const
{
    if (reading == Reading::Windows1252 && !CodePage::fitsWindows1252(line))
        return false;
    return CodePage::decodeLines(open + encoded(line, reading)) == CodePage::decodeLines(open) + line;
}

bool CodePageTally::holds(const QString &text) const
{
    if (losesLeadingMark(text))
        return marked().holds(text);
    const QString line = text.left(lineEndAfter(text));
    const QByteArray open = openLine();
    return holdsIn(open, line, Reading::Utf8) || holdsIn(open, line, Reading::Windows1252);
}

// A text that begins the file with U+FEFF would lose it to the reading, which takes it for the
// mark: the mark goes before it, as a whole file written with such a text has it.
bool CodePageTally::losesLeadingMark(const QString &text) const
{
    return m_head.isEmpty() && text.startsWith(QChar(CodePage::byteOrderMark));
}

CodePageTally CodePageTally::marked() const
{
    CodePageTally tally = *this;
    tally.add(utf8Bom.constData(), utf8Bom.size());
    return tally;
}

QByteArray CodePageTally::bytesFor(const QString &text) const
{
    if (losesLeadingMark(text))
        return utf8Bom + marked().bytesFor(text);
    qsizetype end = lineEndAfter(text);
    QByteArray bytes = bytesOnOpenLine(text.left(end));
    const Reading reading = endReading(openLine());
    while (end < text.size()) {
        const qsizetype start = end;
        end = lineEndAfter(text, start);
        const QString line = text.mid(start, end - start);
        bytes += encoded(line, holdsIn({}, line, reading) ? reading : Reading::Utf8);
    }
    return bytes;
}

QByteArray CodePageTally::bytesOnOpenLine(const QString &line) const
{
    const QByteArray open = openLine();
    const Reading reading = endReading(open);
    for (const Reading each : {reading, otherThan(reading)}) {
        if (holdsIn(open, line, each))
            return encoded(line, each);
    }
    // Neither keeps it, so the open line holds stray bytes. In its reading, a character the code
    // page lacks is "?" at once; then each character is judged with the line so far, and one whose
    // bytes would change how the line reads is "?", which changes nothing, as the line's end
    // would not. The line is scanned on as it grows, so each character costs the few bytes around
    // it, not the line.
    const QString writable = reading == Reading::Windows1252
                                 ? CodePage::decodeWindows1252(CodePage::encodeWindows1252(line)) : line;
    QByteArray buffer = open;
    CodePageStrays settled;     // of the line's units, those no byte added can change
    qsizetype settledAt = 0;
    const auto settle = [&] {
        settled.run(reinterpret_cast<const unsigned char *>(buffer.constData()), buffer.size(), settledAt,
                    buffer.size() - 7);
    };
    settle();
    for (qsizetype at = 0; at < writable.size();) {
        const QChar first = writable.at(at);
        const qsizetype length = first.isHighSurrogate() && at + 1 < writable.size() && writable.at(at + 1).isLowSurrogate()
                                     ? 2 : 1;
        QByteArray piece = encoded(writable.mid(at, length), reading);
        at += length;
        if (first != u'\r' && first != u'\n') {
            // The units not settled yet, the byte before them and the piece: a few bytes.
            const qsizetype from = qMax<qsizetype>(0, settledAt - 1);
            const QByteArray window = buffer.mid(from) + piece;
            CodePageStrays scan = settled;
            qsizetype scanAt = settledAt - from;
            scan.run(reinterpret_cast<const unsigned char *>(window.constData()), window.size(), scanAt, window.size());
            if (scan.reading() != reading)
                piece = "?";
        }
        buffer += piece;
        settle();
    }
    return buffer.mid(open.size());
}
