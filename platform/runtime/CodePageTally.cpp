#include "platform/runtime/CodePageTally.h"

#include "platform/runtime/CodePage.h"

#include <cstring>

void CodePageTally::add(const char *data, qsizetype size)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(data);
    qsizetype at = 0;
    if (m_carriedSize > 0) {
        // The sequence the last piece cut short goes on in this one, and ends within three bytes.
        unsigned char joined[6];
        const int carried = m_carriedSize;
        const int taken = int(qMin<qsizetype>(size, 3));
        std::memcpy(joined, m_carried, size_t(carried));
        std::memcpy(joined + carried, bytes, size_t(taken));
        m_carriedSize = 0;
        const qsizetype end = count(joined, 0, carried, carried + taken);
        if (m_carriedSize > 0)
            return;
        at = end - carried;
    }
    count(bytes, at, size, size);
}

qsizetype CodePageTally::count(const unsigned char *bytes, qsizetype at, qsizetype limit, qsizetype size)
{
    while (at < limit) {
        if (bytes[at] < 0x80 && m_started) {
            ++at;
            continue;
        }
        const int length = CodePage::utf8UnitLength(bytes + at, size - at);
        if (length < 0) {
            m_carriedSize = -length;
            std::memcpy(m_carried, bytes + at, size_t(m_carriedSize));
            return size;
        }
        if (length == 0)
            ++m_strays;
        else if (length > 1)
            ++m_sequences;
        if (!m_started)
            m_marked = length == 3 && bytes[at] == 0xEF && bytes[at + 1] == 0xBB && bytes[at + 2] == 0xBF;
        m_started = true;
        at += qMax(length, 1);
    }
    return at;
}

CodePageTally::Reading CodePageTally::reading() const
{
    const qint64 strays = m_strays + m_carriedSize;
    if (strays == 0)
        return Reading::Utf8;
    return m_marked || m_sequences >= strays ? Reading::Utf8WithStrayBytes : Reading::Windows1252;
}
