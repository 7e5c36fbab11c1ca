#pragma once

#include <QString>

#include <cstdint>

// A program version as the update checker compares it: major, minor and revision and a letter
// that follows the revision directly ("1.0.4b").
class UpdateVersion
{
public:
    int16_t Major = 0;
    int16_t Minor = 0;
    int16_t Revision = 0;
    QString Letter;

    // "1.0.4b": the numbers in decimal without leading zeros, then the letter as read.
    QString text() const;
    // "104b": what "@@@" stands for in the installer's address.
    QString compact() const;

    // Part by part, the first difference decides; letters by character code, a letter that
    // begins a longer one sorting first, so the empty letter comes before every letter.
    bool isNewerThan(const UpdateVersion &current) const;

    // Reads "major.minor.revision[letter][.more]" into the version. Fewer than three parts:
    // false, the version unchanged. Otherwise each number is read from the start of its part
    // (Val) and kept when it fits 16 bits (a part that does not is logged and keeps its value);
    // the letter is what follows the revision's own digits in the third part, and stays as it
    // was when nothing follows them.
    static bool read(const QString &versionText, UpdateVersion &version);

    // Whether a line names a version at all: after trimming blanks and CR, a major and a minor
    // of digits only and a third part that begins with a digit.
    static bool isVersionText(const QString &line);

    friend bool operator==(const UpdateVersion &, const UpdateVersion &) = default;
};
