#pragma once

#include "platform/runtime/CodePage.h"

#include <QByteArray>
#include <QString>

#include <array>

// What bytes an append must add so that the file reads as before followed by the text. Each line
// reads by its own bytes (CodePage::readingOf), so an append can change only the line the file
// leaves open. Each line of the text goes in the reading of the file's end: that of the open line
// where it is above ASCII, else that of most of the lines above ASCII, UTF-8 where as many read
// each way (and behind the mark, where this program's lines are UTF-8); or else in the other,
// where that reads back as written. A line
// begun by the append always reads back in UTF-8; on the open line, where neither reading does, the
// text goes in the first, each character that would not read back, or whose bytes would change
// how the line reads, written as "?".
class CodePageTally
{
public:
    // Bytes in file order, in pieces of any size.
    void add(const char *data, qsizetype size);

    // Whether the text, appended in either reading, reads back as itself.
    bool holds(const QString &text) const;
    QByteArray bytesFor(const QString &text) const;

private:
    bool isMarked() const;
    // The last line, not ended yet, without the mark.
    QByteArray openLine() const;
    bool losesLeadingMark(const QString &text) const;
    CodePageTally marked() const;
    // Whether the text, up to and with its first line end, reads back on the open line in that
    // reading.
    bool holdsIn(const QByteArray &open, const QString &line, CodePage::Reading reading) const;
    CodePage::Reading endReading(const QByteArray &open) const;
    QByteArray bytesOnOpenLine(const QString &line) const;
    void endLine(const QByteArray &line);

    QByteArray m_head;    // the file's first bytes, up to the mark's length
    QByteArray m_line;    // the last line, not ended yet
    bool m_ended = false; // a line has ended
    std::array<qint64, 2> m_lines {};    // the complete lines above ASCII, by reading
};
