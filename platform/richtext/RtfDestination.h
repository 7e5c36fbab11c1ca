#pragma once

#include "platform/richtext/RtfCommand.h"

#include <QByteArrayView>

// A destination the reader gathers apart from the body: it takes the words and the text of its
// groups, and ends an entry with each group that closes in it.
class RtfDestination
{
public:
    virtual ~RtfDestination() = default;

    // The destination's word begins it.
    virtual void begin() = 0;
    // False for a word that is none of the destination's: it means there what it means elsewhere.
    virtual bool word(RtfCommand command, int param) = 0;
    virtual void text(QByteArrayView text) = 0;
    // Whether the characters of \'hh, of symbols and of \u are the destination's, or left to
    // the body's path.
    virtual bool takesCharacters() const = 0;
    virtual void byte(uchar byte) = 0;
    virtual void character(char16_t c) = 0;
    virtual void endGroup() = 0;
};
