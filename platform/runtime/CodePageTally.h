#pragma once

#include <QtGlobal>

// How the bytes of a text file read, told from all of them, given piece by piece in file order.
// Bytes that are valid UTF-8 throughout, or that begin with the UTF-8 byte-order mark, are UTF-8.
// Otherwise the valid sequences of two to four bytes are weighed against the stray bytes (bytes
// that begin no valid sequence): with at least as many sequences, the file is UTF-8 into which
// some Windows-1252 bytes strayed, and each stray byte reads as its Windows-1252 character; with
// fewer, the file is Windows-1252 whole, and a pair that merely looks like UTF-8 ("\xC9\x85",
// "É…") reads as its two characters.
class CodePageTally
{
public:
    enum class Reading { Utf8, Utf8WithStrayBytes, Windows1252 };

    void add(const char *data, qsizetype size);
    // Of the bytes added so far, taken as the whole file: a character cut short at their end is
    // stray bytes.
    Reading reading() const;

private:
    // Counts the units that begin at positions from at up to limit and returns where the last of
    // them ends; a sequence that the end of the bytes cuts short is carried to the next piece.
    qsizetype count(const unsigned char *bytes, qsizetype at, qsizetype limit, qsizetype size);

    qint64 m_sequences = 0;
    qint64 m_strays = 0;
    bool m_started = false;
    bool m_marked = false;
    unsigned char m_carried[3] {};
    int m_carriedSize = 0;
};
