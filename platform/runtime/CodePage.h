#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

// The code page of the byte boundary: UTF-8 out; in, line by line, since several programs may
// have written a file: a line that is valid UTF-8 reads as UTF-8 wherever it stands, and only a
// line that holds stray bytes is judged (Windows-1252, or UTF-8 with its stray bytes as their
// Windows-1252 characters), so no line's reading depends on another's.
namespace CodePage {
// Written first, it marks a file as UTF-8; decode drops it.
inline constexpr char16_t byteOrderMark = 0xFEFF;

enum class Reading { Utf8, Windows1252 };

// Lines of a file that keep their own alphabet (a stored password): which lines (each without its
// line end), and which characters beyond ASCII the alphabet holds.
struct Field
{
    std::function<bool(QByteArrayView line)> holds;
    std::function<bool(char16_t character)> inAlphabet;
};

// How one line (without its line end) reads: UTF-8 where it is valid UTF-8, else as CodePageStrays
// judges its stray bytes; but a line of the field reads as Windows-1252 where it holds a stray
// byte, and in the one reading that gives only characters of its alphabet, where only one does.
Reading readingOf(QByteArrayView line, const Field &field = {});

// The file's text: each line by readingOf, the mark dropped.
QString decode(const QByteArray &bytes, const Field &field = {});
// The same for bytes that do not begin a file: a U+FEFF at their start is text.
QString decodeLines(QByteArrayView bytes, const Field &field = {});
QByteArray encode(const QString &text);
// The valid runs as UTF-8, each stray byte as its Windows-1252 character.
QString decodeUtf8WithStrayBytes(const QByteArray &bytes);
bool isValidUtf8(QByteArrayView bytes);
// The length of the unit the bytes begin with: 1 for a byte below 0x80, 2 to 4 for a valid UTF-8
// sequence (strict: no overlong forms, no surrogates, nothing above U+10FFFF), 0 when the first
// byte begins no valid sequence, and minus the bytes there are when they end inside a sequence
// that is valid so far.
int utf8UnitLength(const unsigned char *bytes, qsizetype available);
QString decodeWindows1252(const QByteArray &bytes);
// The Windows-1252 character of a byte; the five bytes the code page leaves undefined keep their
// Latin-1 code point.
char16_t windows1252Character(unsigned char byte);
// The Windows-1252 byte of a character, or -1 when the code page has none.
int windows1252Byte(char16_t character);
// Windows-1252 bytes of the text; a character the code page lacks becomes "?", as the system's
// own conversion writes it.
QByteArray encodeWindows1252(const QString &text);
// Whether every character of the text has a Windows-1252 byte.
bool fitsWindows1252(const QString &text);
}
