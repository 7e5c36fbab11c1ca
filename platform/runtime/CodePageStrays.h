#pragma once

#include "platform/runtime/CodePage.h"

#include <QtGlobal>

// The judgement of a line that holds stray bytes (bytes that begin no valid UTF-8 sequence): only
// another program's Windows-1252 writes them, so the line is Windows-1252, or UTF-8 to which such
// a program added words, each stray byte then read as its Windows-1252 character. The two readings
// differ only in the line's valid sequences of two to four bytes, so those decide: such a
// sequence speaks for UTF-8 but where Windows-1252 reads its bytes as a letter ending a word and
// closing punctuation ("\xC9\x85", "É…"). The line is UTF-8 where it holds one that gives a
// character Windows-1252 has ("\xC3\xA9", "é", which Windows-1252 text never holds as "Ã©"), or
// one that Windows-1252 text could not well have made (a character of another script with no
// Latin letter against it, "\xE5\x85\xAB ", "八 ", and no stray byte for its base where it is a
// combining mark, "\xBB\xDF\xAB", "»ß«"), or more that speak than stray bytes and C1 controls (a
// legacy pair as UTF-8 reads it); else it is Windows-1252. A line without stray bytes is UTF-8.
//
// The scan goes left to right and looks at a few bytes on either side of each unit, so a line can
// be scanned on as an append adds to it.
class CodePageStrays
{
public:
    static CodePage::Reading readingOf(const unsigned char *bytes, qsizetype size);
    // Past the ASCII from bytes[at] up to the next byte above ASCII, CR or LF, or size; eight bytes
    // at a time.
    static qsizetype skipPlainAscii(const unsigned char *bytes, qsizetype at, qsizetype size);

    // Scans the units that begin before stop, the bytes up to size around them; at is left at the
    // line end (CR or LF), at size, or at the first unit at or past stop.
    void run(const unsigned char *bytes, qsizetype size, qsizetype &at, qsizetype stop);
    // The reading of the line scanned so far.
    CodePage::Reading reading() const;
    bool holdsStrayBytes() const { return m_strayBytes; }
    bool holdsBytesAboveAscii() const { return m_aboveAscii; }

private:
    bool speaksBesideStrayBytes(const unsigned char *bytes, qsizetype at, int length, qsizetype size, bool readsAsWell,
                                bool in) const;

    qint64 m_evidence = 0;              // sequences that speak for UTF-8
    qint64 m_strays = 0;                // stray bytes and C1 controls
    bool m_strong = false;              // a sequence speaks and gives a character of Windows-1252
    bool m_besideStrays = false;        // a sequence speaks that Windows-1252 could not well have made
    bool m_strayBytes = false;
    bool m_aboveAscii = false;
    bool m_afterStrayLetter = false;    // the unit before is a stray byte of a Windows-1252 letter
    bool m_afterSequence = false;       // the unit before is a valid sequence
};
