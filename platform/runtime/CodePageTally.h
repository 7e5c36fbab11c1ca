#pragma once

#include <QByteArray>
#include <QString>

#include <array>

// How the bytes of a text file read, told from all of them, given piece by piece in file order,
// and what bytes an append must add so that the file reads as before followed by the text: the one
// place that answers both, for every reader and every append.
//
// Bytes that begin with the UTF-8 byte-order mark are UTF-8, and so are bytes that are valid UTF-8
// throughout, unless they hold a C1 control character (U+0080 to U+009F) that Windows-1252 has a
// character for, and nothing that speaks for UTF-8. Otherwise the evidence for UTF-8 is weighed
// against the stray bytes (bytes that begin no valid sequence) and those C1 controls, which no
// text holds: with at least as much evidence, the file
// is UTF-8 into which some Windows-1252 bytes strayed, each read as its Windows-1252 character;
// with less, the file is Windows-1252 whole. A valid sequence of two or three bytes is no evidence
// where Windows-1252 explains it as well: where it reads there as an accented capital before
// punctuation ("\xC9\x85", "É…"), or where UTF-8 reads it as a character of a script that no other
// character of the file uses ("\xDF\x85", "ß…", a lone NKo letter). A sequence of four bytes is
// evidence always. Bytes added as no evidence are read with the others, but none of their
// sequences speaks for UTF-8 (their stray bytes and C1 controls count against it as any). So where
// nothing else is above ASCII, they read as UTF-8 only where they are valid UTF-8 throughout, as
// this program wrote its settings file before it marked it.
class CodePageTally
{
public:
    enum class Reading { Utf8, Utf8WithStrayBytes, Windows1252 };

    void add(const char *data, qsizetype size);
    // The same for bytes that may form anything (a scrambled password); a sequence that the last
    // piece cut short counts as the piece it ends in.
    void addWithoutEvidence(const char *data, qsizetype size);
    // Of the bytes added so far, taken as the whole file: a character cut short at their end is
    // stray bytes.
    Reading reading() const;

    // Whether the text, appended, reads back as itself and leaves the rest reading as it did.
    bool holds(const QString &text) const;
    // The bytes to append for the text, in the code page the file reads in; a character that the
    // code page lacks, or whose bytes would change how the file reads, becomes "?".
    QByteArray bytesFor(const QString &text) const;

private:
    // The characters of one script group seen so far: they speak for UTF-8 once two differ.
    struct Script
    {
        qint64 sequences = 0;
        char32_t first = 0;
        bool several = false;
    };

    void tally(const char *data, qsizetype size, bool weighed);
    // Counts the units that begin at positions from at up to limit and returns where the last of
    // them ends; a sequence that the end of the bytes cuts short is carried to the next piece.
    qsizetype count(const unsigned char *bytes, qsizetype at, qsizetype limit, qsizetype size);
    void weigh(const unsigned char *bytes, int length);
    bool isLegacy() const { return reading() == Reading::Windows1252; }
    QByteArray encoded(const QString &text) const;

    qint64 m_evidence = 0;   // sequences that speak for UTF-8
    qint64 m_strays = 0;     // stray bytes and C1 controls that stand for Windows-1252 characters
    std::array<Script, 0x10000 / 128> m_scripts {};
    bool m_weighed = true;        // whether the bytes being added may speak for UTF-8
    bool m_started = false;
    bool m_marked = false;
    unsigned char m_carried[3] {};
    int m_carriedSize = 0;
};
