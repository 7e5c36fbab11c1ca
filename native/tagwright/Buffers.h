#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

namespace tagwright {

// Writes into a caller's buffer without passing its capacity; counts every byte offered, so
// the caller learns the whole length even when the buffer was too small.
class Output
{
public:
    Output(char *buffer, size_t capacity)
        : m_buffer(reinterpret_cast<uint8_t *>(buffer)), m_capacity(buffer ? capacity : 0) {}

    void put(uint8_t byte)
    {
        if (m_length < m_capacity)
            m_buffer[m_length] = byte;
        ++m_length;
    }
    void put(const uint8_t *bytes, size_t count)
    {
        if (m_length < m_capacity) {
            const size_t room = m_capacity - m_length;
            memcpy(m_buffer + m_length, bytes, count < room ? count : room);
        }
        m_length += count;
    }
    void put(const char *text) { put(reinterpret_cast<const uint8_t *>(text), strlen(text)); }
    size_t length() const { return m_length; }

private:
    uint8_t *m_buffer;
    size_t m_capacity;
    size_t m_length = 0;
};

// The first occurrence of `sought` (count bytes, count > 0) in [from, end), or end.
inline const uint8_t *findBytes(const uint8_t *from, const uint8_t *end, const uint8_t *sought, size_t count)
{
    while (size_t(end - from) >= count) {
        const void *hit = memchr(from, sought[0], size_t(end - from) - count + 1);
        if (!hit)
            return end;
        const uint8_t *at = static_cast<const uint8_t *>(hit);
        if (memcmp(at, sought, count) == 0)
            return at;
        from = at + 1;
    }
    return end;
}

inline const uint8_t *asBytes(const char *text) { return reinterpret_cast<const uint8_t *>(text); }
inline uint8_t *asBytes(char *text) { return reinterpret_cast<uint8_t *>(text); }

} // namespace tagwright
