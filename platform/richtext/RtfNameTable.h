#pragma once

#include "platform/richtext/RtfDestination.h"

#include <QString>

// A table of named entries, the font table and the style sheet: an entry's name is its text up
// to ";", and the group that holds it also ends it.
class RtfNameTable : public RtfDestination
{
public:
    static constexpr int maxNameLength = 256;

    void text(QByteArrayView text) override;
    bool takesCharacters() const override { return true; }
    void byte(uchar byte) override;
    void character(char16_t c) override;
    void endGroup() override;

protected:
    // The character of a byte of a name that is no ASCII.
    virtual char16_t decode(uchar byte) const = 0;
    // Takes the entry read so far and begins the next one.
    virtual void commit() = 0;

    QString m_name;
};
