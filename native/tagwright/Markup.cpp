/*
 * Two byte-level passes over HTML-like text. cStripHTML drops tags and comments in place, using a
 * write pointer that trails the read pointer. cConvertKnownFormatting copies text to an output
 * buffer, turning bold, italic and underline tags into bracket markup and leaving every other '<'
 * as text. Both find each '<' with memchr and move the text between hits in one piece.
 */
#include "tagwright.h"

#include "Buffers.h"

using tagwright::findBytes;

namespace {

bool isLetter(uint8_t b)
{
    // OR-ing 0x20 folds ASCII capitals to lower case, so one range test covers both: 'Q' (0x51)
    // becomes 'q' (0x71).
    return (b | 0x20) >= 'a' && (b | 0x20) <= 'z';
}

bool startsTag(uint8_t b)
{
    return isLetter(b) || b == '/' || b == '!' || b == '?';
}

// The e-book markup of a formatting tag name, or nullptr for a tag we leave alone.
const char *markupOf(const uint8_t *name, size_t length)
{
    static constexpr struct {
        const char *tag;
        const char *markup;
    } known[] = {{"b", "b"}, {"strong", "b"}, {"i", "i"}, {"em", "i"}, {"u", "u"}};
    for (const auto &entry : known) {
        if (strlen(entry.tag) != length)
            continue;
        size_t i = 0;
        // The name holds only letters, so folding it to lower case lets "STRONG" or "Em" match the
        // lower-case table entries.
        while (i < length && (name[i] | 0x20) == uint8_t(entry.tag[i]))
            ++i;
        if (i == length)
            return entry.markup;
    }
    return nullptr;
}

} // namespace

extern "C" size_t cStripHTML(char *text, size_t length)
{
    if (!text)
        return 0;
    uint8_t *p = tagwright::asBytes(text);
    const uint8_t *end = p + length;
    const uint8_t *read = p;
    uint8_t *write = p;
    static constexpr uint8_t commentOpen[] = {'<', '!', '-', '-'};
    static constexpr uint8_t commentClose[] = {'-', '-', '>'};
    while (read < end) {
        const uint8_t *open = static_cast<const uint8_t *>(memchr(read, '<', size_t(end - read)));
        const uint8_t *copyEnd = open ? open : end;
        // memmove rather than memcpy: write never passes read, but once anything has been dropped
        // the two ranges can overlap.
        memmove(write, read, size_t(copyEnd - read));
        write += copyEnd - read;
        if (!open)
            break;
        read = open;
        if (end - open < 2 || !startsTag(open[1])) {
            *write++ = *read++;   // a lone "<" is text
            continue;
        }
        const uint8_t *close;
        size_t closeLength;
        // A comment opener is closed only by a "-->" found after its four bytes, so "<!-->" is not
        // closed by its own '>'.
        if (size_t(end - open) >= sizeof commentOpen && memcmp(open, commentOpen, sizeof commentOpen) == 0) {
            close = findBytes(open + sizeof commentOpen, end, commentClose, sizeof commentClose);
            closeLength = sizeof commentClose;
        } else {
            close = static_cast<const uint8_t *>(memchr(open + 1, '>', size_t(end - open - 1)));
            if (!close)
                close = end;
            closeLength = 1;
        }
        if (close == end) {
            // An unclosed tag is kept as text.
            memmove(write, read, size_t(end - read));
            write += end - read;
            break;
        }
        read = close + closeLength;
    }
    return size_t(write - p);
}

extern "C" size_t cConvertKnownFormatting(const char *input, size_t length, char *output, size_t capacity)
{
    tagwright::Output out(output, capacity);
    if (!input)
        return 0;
    const uint8_t *p = tagwright::asBytes(input);
    const uint8_t *end = p + length;
    bool converted = false;
    while (p < end) {
        const uint8_t *open = static_cast<const uint8_t *>(memchr(p, '<', size_t(end - p)));
        if (!open) {
            out.put(p, size_t(end - p));
            break;
        }
        out.put(p, size_t(open - p));
        p = open + 1;
        const bool closing = p < end && *p == '/';
        const uint8_t *name = closing ? p + 1 : p;
        const uint8_t *nameEnd = name;
        while (nameEnd < end && isLetter(*nameEnd))
            ++nameEnd;
        const char *markup = markupOf(name, size_t(nameEnd - name));
        const uint8_t *close = nullptr;
        // The name must end at '>' or a blank, so "<bold>" is left alone while "<b class=x>"
        // converts, with its attributes skipped up to the '>'.
        if (markup && nameEnd < end && (*nameEnd == '>' || *nameEnd == ' ' || *nameEnd == '\t'
                                        || *nameEnd == '\r' || *nameEnd == '\n'))
            close = static_cast<const uint8_t *>(memchr(nameEnd, '>', size_t(end - nameEnd)));
        // Only the '<' is written and scanning resumes just after it, so the next pass copies the
        // rest of an unconverted tag as text.
        if (!close) {
            out.put('<');
            continue;
        }
        out.put(closing ? "[/" : "[");
        out.put(markup);
        out.put(']');
        converted = true;
        p = close + 1;
    }
    // Example: "<EM>hi</em>" gives "[i]hi[/i]" and returns 9. Text with no known tag returns 0,
    // even though it was copied to the output.
    return converted ? out.length() : 0;
}
