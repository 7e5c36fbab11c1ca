/*
 * Builds a name table's entry names from text, hex bytes and characters. ASCII is kept as is and
 * other bytes go through the table's decode. Each ";" and each group end commits the name.
 */
#include "platform/richtext/RtfNameTable.h"

void RtfNameTable::text(QByteArrayView text)
{
    for (const char c : text) {
        const uchar b = uchar(c);
        character(b < 0x80 ? char16_t(b) : decode(b));
    }
}

void RtfNameTable::byte(uchar byte)
{
    character(decode(byte));
}

void RtfNameTable::character(char16_t c)
{
    if (c == u';') {
        commit();
        return;
    }
    if (m_name.size() < maxNameLength)
        m_name += QChar(c);
}

void RtfNameTable::endGroup()
{
    commit();
}
