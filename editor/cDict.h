#pragma once

#include <QSet>
#include <QString>

#include <cstdint>

// One word list of the spell checker, loaded from a text file of one word a line. Words are kept
// case-folded, so "The" and "the" are one word; a list holds each word once.
class cDict
{
public:
    // True (-1) once a load left at least one word in the list; false (0) after a load that found
    // the file missing or empty while the list was empty, and when the list is new.
    int16_t Available = 0;

    // The file name given to the last LoadDict, also when that file was missing.
    QString Filename() const { return m_filename; }
    // Adds the word and appends it, with CR LF, to the list's file (created when missing). Nothing
    // happens without a file name or for a word the list holds. A word that would not read back as
    // itself (empty, holding a line end, or one that the list's file could not take without reading
    // otherwise: a character a Windows-1252 list lacks, bytes that would change how the file reads;
    // FileNumbers::holds) raises error 5; a failed append raises its error and leaves the word out
    // of the list. The word goes in the code page most of the file's lines are read in.
    void AddNewWord(const QString &Word);
    // Adds the words of the file, one a line (lines end at CR LF, LF or CR; blank lines hold no
    // word). A file of more than 32 MiB is passed over like an empty one, with the action line of
    // its name and " is too large". The result is always false: success shows in Available.
    int16_t LoadDict(const QString &Filename, int16_t ClearFirst = 0);
    int16_t WordExists(const QString &Word) const;

private:
    QSet<QString> m_words;
    QString m_filename;
};
