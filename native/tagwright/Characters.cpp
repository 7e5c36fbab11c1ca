/*
 * Three C entry points edit UTF-8 text as raw bytes, finding a character by searching for its
 * encoded bytes. cRemoveChar and cReplace change the caller's buffer in place, while
 * cRemoveExtraSpaces copies into a separate output through Output. Each returns the resulting
 * length in bytes and writes no terminating zero.
 */
#include "tagwright.h"

#include "Buffers.h"
#include "Utf8.h"

using tagwright::asBytes;
using tagwright::findBytes;

// Compacts the text over each occurrence: write trails read by the bytes removed so far, and
// memmove is used because the two ranges overlap. Removing ',' from "a,b,c" leaves "abc" and
// returns 3.
extern "C" size_t cRemoveChar(char *text, size_t length, uint32_t character)
{
    uint8_t sought[4];
    const size_t count = tagwright::encodeUtf8(character, sought);
    if (!text || count == 0)
        return length;
    uint8_t *p = asBytes(text);
    const uint8_t *end = p + length;
    const uint8_t *read = findBytes(p, end, sought, count);
    uint8_t *write = p + (read - p);
    while (read < end) {
        read += count;   // skip the occurrence
        const uint8_t *next = findBytes(read, end, sought, count);
        memmove(write, read, size_t(next - read));
        write += next - read;
        read = next;
    }
    return size_t(write - p);
}

extern "C" size_t cReplace(char *text, size_t length, size_t capacity, uint32_t sought, uint32_t replacement)
{
    uint8_t from[4];
    uint8_t to[4];
    const size_t fromCount = tagwright::encodeUtf8(sought, from);
    const size_t toCount = tagwright::encodeUtf8(replacement, to);
    if (!text || fromCount == 0 || toCount == 0)
        return length;
    uint8_t *p = asBytes(text);
    const uint8_t *end = p + length;

    // Counting first gives the result length before anything moves. When nothing matches, or the
    // result exceeds capacity, the text stays untouched and the length is still returned, so the
    // caller can grow the buffer and call again. Replacing '-' by U+2013 in "a-b" needs 3 - 1 + 3
    // = 5 bytes.
    size_t occurrences = 0;
    for (const uint8_t *at = findBytes(p, end, from, fromCount); at < end;
         at = findBytes(at + fromCount, end, from, fromCount))
        ++occurrences;
    const size_t resultLength = length - occurrences * fromCount + occurrences * toCount;
    if (occurrences == 0 || resultLength > capacity)
        return resultLength;

    if (toCount <= fromCount) {
        // Forward: the result never overtakes the text still to be read.
        uint8_t *write = p;
        const uint8_t *read = p;
        while (read < end) {
            const uint8_t *at = findBytes(read, end, from, fromCount);
            memmove(write, read, size_t(at - read));
            write += at - read;
            if (at == end)
                break;
            memcpy(write, to, toCount);
            write += toCount;
            read = at + fromCount;
        }
    } else {
        // Backward: the result grows into the free room behind the text.
        size_t read = length;
        size_t write = resultLength;
        // write starts resultLength - length bytes beyond read, and each match closes that gap by
        // toCount - fromCount, so no unread byte is overwritten.
        while (read > 0) {
            if (read >= fromCount && memcmp(p + read - fromCount, from, fromCount) == 0) {
                read -= fromCount;
                write -= toCount;
                memcpy(p + write, to, toCount);
            } else {
                p[--write] = p[--read];
            }
        }
    }
    return resultLength;
}

extern "C" size_t cRemoveExtraSpaces(const char *input, size_t length, char *output, size_t capacity)
{
    tagwright::Output out(output, capacity);
    if (!input)
        return 0;
    // A blank is only remembered, then written as a single ' ' before the next other byte on the
    // same line. Blanks at a line start are never remembered, and a line break or the end drops a
    // remembered one, so "  a   b  \n" becomes "a b\n".
    bool lineStart = true;
    bool blankPending = false;
    for (size_t i = 0; i < length; ++i) {
        const uint8_t b = uint8_t(input[i]);
        if (b == ' ') {
            blankPending = !lineStart;
            continue;
        }
        if (b == '\r' || b == '\n') {
            lineStart = true;
        } else {
            if (blankPending)
                out.put(' ');
            lineStart = false;
        }
        blankPending = false;
        out.put(b);
    }
    return out.length();
}
