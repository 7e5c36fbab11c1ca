#pragma once

// The native text library: word count, tag stripping, entity decoding and character edits over
// UTF-8 text. Every text passes with its length in bytes; NUL bytes are ordinary bytes. A
// function writes only inside the buffer it is given: an in-place text never grows past the
// capacity named, an output never past its capacity.

#include <stddef.h>
#include <stdint.h>

#if defined(TAGWRIGHT_BUILDING)
#define TAGWRIGHT_API __attribute__((visibility("default")))
#else
#define TAGWRIGHT_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// The number of words of the text (the word rule is in the README); saturates at INT32_MAX.
TAGWRIGHT_API int32_t cWordCount(const char *text, size_t length);

// In place: the text without its HTML tags and comments; returns the new length (never more).
TAGWRIGHT_API size_t cStripHTML(char *text, size_t length);

// In place: every occurrence of the character (a Unicode code point) removed; returns the new
// length. A value that is no character changes nothing.
TAGWRIGHT_API size_t cRemoveChar(char *text, size_t length, uint32_t character);

// In place within `capacity` bytes: every occurrence of `sought` replaced by `replacement`
// (code points, exact). Returns the length of the result; when that exceeds `capacity` the
// text is left as it was, so the caller can call again with a buffer of that size.
TAGWRIGHT_API size_t cReplace(char *text, size_t length, size_t capacity, uint32_t sought,
                              uint32_t replacement);

// The output functions write their result into `output` and return its length. They never write
// past `capacity`: when the result is longer, the output holds only its first part and the
// length returned is the size the caller needs for the whole result.

// The named character entities ("&eacute;", "&mdash;", "&quot;" ...) turned into characters;
// "&nbsp;" becomes a blank. Unknown names and numeric entities stay as they are.
TAGWRIGHT_API size_t cHtmlToChar(const char *input, size_t length, char *output, size_t capacity);

// Bold, italic and underline tags turned into the e-book markup "[b]", "[i]", "[u]" and their
// closing forms. An empty result (length 0) means the text held nothing to convert.
TAGWRIGHT_API size_t cConvertKnownFormatting(const char *input, size_t length, char *output,
                                             size_t capacity);

// Runs of blanks made one blank; blanks at the start and end of the text and of each line removed.
TAGWRIGHT_API size_t cRemoveExtraSpaces(const char *input, size_t length, char *output,
                                        size_t capacity);

#ifdef __cplusplus
}
#endif
