#pragma once

#include "platform/runtime/CodePage.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <vector>

// How the bytes of a text file read, line by line, and what bytes an append must add so that the
// file reads as before followed by the text: the one place that answers both, for every reader
// and every append. Files read as lines are written by several programs over the years, so no
// line's reading is chosen for it by another writer's lines.
//
// A file valid UTF-8 throughout is UTF-8, and so is each line without a stray byte (a byte that
// begins no valid sequence) behind the UTF-8 byte-order mark; but a line named no evidence (a
// stored password) that only Windows-1252 reads as one marks a file without the mark as an older
// program's. Any other file is read line by line. A line whose bytes
// tell reads by them: its valid UTF-8 sequences that speak for UTF-8 are weighed against its stray
// bytes and its C1 controls that stand for a Windows-1252 character, which no text holds. With more
// of the former it is UTF-8, a stray byte in it read as its Windows-1252 character; with more of the
// latter it is Windows-1252; with as many of each, UTF-8 where that gives only characters
// Windows-1252 has. One sequence that speaks for UTF-8 and gives a character Windows-1252 has
// ("\xC3\xA9", "Ã©") makes the line UTF-8 whatever else it holds, and so does one beside stray
// bytes that Windows-1252 text could not well have made: a character of Latin or of no script, or
// of another script with no Latin letter against it ("\xE5\x85\xAB ", "八 ", but not
// "voil\xE0\xA0\xBB", "voilà »"). A sequence does not speak for
// UTF-8 where Windows-1252 reads it as a letter ending a word before a closing quote, a guillemet,
// a dash, the ellipsis or the no-break space ("\xC9\x85", "É…"; "\xDF\x93", "ß“"): a lower-case
// letter, or a capital or "ß" that follows a letter (a digit is none), a capital not a small one,
// and no capital ending a word of capitals before the ellipsis or "«" where UTF-8 gives a character
// Windows-1252 has or one of another Latin alphabet ("OGSÃ…" is "OGSÅ"). A line that can't tell
// (no such sequence and no stray byte) reads as the nearest lines before and after it that tell
// where both agree, and else as UTF-8 where that gives only characters Windows-1252 has or letters
// of the other Latin alphabets after a letter ("Ż"), else as Windows-1252. Behind the mark a line
// whose stray bytes tell reads as Windows-1252 (C1 controls count for nothing there), and one that
// can't tell only after one with no UTF-8 line next after it, where it doesn't lean to UTF-8. A
// line named no
// evidence reads in the one reading whose characters a stored password holds, where only one
// does; else it tells only Windows-1252: where it holds a stray byte or a C1 control, or where UTF-8
// would give it a character Windows-1252 lacks; else it reads as the lines around it that tell,
// also where only one side does. Lines of ASCII read the same either way and take no part.
class CodePageTally
{
public:
    enum class Reading { Utf8, Windows1252 };
    // The rule a file's lines read by: behind the mark, UTF-8 but for another program's lines whose
    // stray bytes tell Windows-1252; without it, UTF-8 where the file is valid UTF-8 throughout,
    // else line by line.
    enum class Mode { ByLines, Utf8Throughout, Marked };

    // What one line (without its line end) tells of its reading.
    struct Line
    {
        enum Kind : unsigned char { Ascii, Unknown, Utf8, Windows1252 };
        // The one reading whose characters a line that is no evidence (a stored password) can hold.
        enum Alphabet : unsigned char { EitherReading, ReadsAsUtf8, ReadsAsWindows1252 };
        Kind kind = Ascii;
        Alphabet alphabet = EitherReading;
        bool strays = false;    // a UTF-8 line holds bytes read as their Windows-1252 characters
        bool strayBytes = false;    // the line holds a byte that begins no valid UTF-8 sequence
        // A line that can't tell: UTF-8 gives only Windows-1252 characters, or letters of Latin
        // Extended-A after a letter; a line that is no evidence: only Windows-1252 characters.
        bool leansUtf8 = true;
        bool noEvidence = false;
    };
    // What the line from bytes[at] tells; at is left at its line end (CR or LF) or at size. In a
    // marked file a C1 control is what UTF-8 says, and only stray bytes count against it.
    static Line scanLine(const unsigned char *bytes, qsizetype size, qsizetype &at, bool weighed = true,
                         bool marked = false);
    // The lines of the bytes, each as scanLine tells it and where it ends after its line end;
    // lines that noEvidence picks are scanned unweighed.
    static void scanLines(const unsigned char *bytes, qsizetype size, bool marked, const CodePage::LineTest &noEvidence,
                          std::vector<Line> &lines, std::vector<qsizetype> &ends);

    // Bytes in file order, in pieces of any size.
    void add(const char *data, qsizetype size);

    // Whether the text, appended in either reading, reads back as itself and leaves the rest
    // reading as it did.
    bool holds(const QString &text) const;
    // The bytes to append for the text: in the reading the end of the file has, or else in the
    // other, where that keeps the text and every earlier line; where neither does, in the first,
    // a character that the code page lacks, or whose bytes would change how the file reads,
    // becoming "?".
    QByteArray bytesFor(const QString &text) const;

    // The readings of the lines given, in file order after lines whose last that tells has
    // lastTold (-1: none).
    static void resolve(const std::vector<Line> &lines, std::vector<Reading> &readings, int lastTold, Mode mode);

private:
    void note(const Line &line);
    void takeLine(const unsigned char *bytes, qsizetype size);
    // Whether the file begins with the mark, and its last line, not ended yet, without the mark.
    bool isMarked() const;
    QByteArray openLine() const;
    Mode modeWith(const QByteArray &last) const;
    // How the file's last line reads (-1: either way, it is ASCII) and the reading it tells (-1:
    // none), after the complete lines; mode is the rule the file then reads by.
    int lastLineReading(const Line &line, Mode &mode, int &told) const;
    Reading endReading() const;
    static Reading otherThan(Reading reading);
    QByteArray encoded(const QString &text, Reading reading) const;
    bool holdsIn(const QString &text, Reading reading) const;
    bool losesLeadingMark(const QString &text) const;
    CodePageTally marked() const;

    // Of the complete lines: those that tell, by reading; the reading of the last that tells; the
    // lines after it that can't tell, by what they lean to.
    std::array<qint64, 2> m_told {};
    int m_lastTold = -1;
    std::array<qint64, 2> m_pending {};
    bool m_started = false;
    bool m_marked = false;
    bool m_afterCr = false;
    bool m_strays = false;                // a complete line holds a stray byte
    QByteArray m_line;                    // the last line, not ended yet
};
