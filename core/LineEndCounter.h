#pragma once

#include <QByteArrayView>

#include <cstdint>

// Counts the lines of a text read in pieces: a line ends at CR, LF or CR LF, a CR LF split
// between two pieces ends one line, and a last line without an end counts.
class LineEndCounter
{
public:
    void add(QByteArrayView bytes);
    // The lines so far, the unended last one included.
    int64_t lines() const { return ended + (inLine ? 1 : 0); }
    // The lines as LinesInFile gives them: a count beyond its 32-bit result is the runtime's
    // overflow, which LinesInFile traps, so it gives 0.
    int32_t result() const;

    int64_t ended = 0;      // line ends met
    bool inLine = false;    // characters since the last line end
    bool afterCr = false;   // the last byte was a CR: an LF now ends nothing new
};
