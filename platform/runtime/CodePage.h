#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

// The code page of the byte boundary: UTF-8 out; in, UTF-8 where the bytes are valid UTF-8
// throughout, else line by line as CodePageTally tells from the bytes: UTF-8, UTF-8 with stray
// Windows-1252 bytes, or Windows-1252, so no character of a legacy line is lost and no character of
// a UTF-8 line changes, whoever wrote the file's other lines.
namespace CodePage {
// Written first, it marks a file as UTF-8, so that reading it needs no guess; decode drops it.
inline constexpr char16_t byteOrderMark = 0xFEFF;

// Which lines of a file (each without its line end: CR LF, LF or CR) are no evidence for UTF-8 (a
// scrambled password, whose characters are those of Windows-1252's bytes 0x81 to 0xDF): such a
// line reads in the one reading that gives only those characters, else tells only where it can't
// be UTF-8 of Windows-1252 characters, and else reads as the lines around it.
using LineTest = std::function<bool(QByteArrayView line)>;

QString decode(const QByteArray &bytes, const LineTest &noEvidence = {});
QByteArray encode(const QString &text);
// The valid runs as UTF-8, each stray byte as its Windows-1252 character.
QString decodeUtf8WithStrayBytes(const QByteArray &bytes);
bool isValidUtf8(const QByteArray &bytes);
// The length of the unit the bytes begin with: 1 for a byte below 0x80, 2 to 4 for a valid UTF-8
// sequence (strict: no overlong forms, no surrogates, nothing above U+10FFFF), 0 when the first
// byte begins no valid sequence, and minus the bytes there are when they end inside a sequence
// that is valid so far.
int utf8UnitLength(const unsigned char *bytes, qsizetype available);
QString decodeWindows1252(const QByteArray &bytes);
// The Windows-1252 byte of a character, or -1 when the code page has none.
int windows1252Byte(char16_t character);
// Windows-1252 bytes of the text; a character the code page lacks becomes "?", as the system's
// own conversion writes it.
QByteArray encodeWindows1252(const QString &text);
// Whether every character of the text has a Windows-1252 byte.
bool fitsWindows1252(const QString &text);
}
