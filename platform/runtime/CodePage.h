#pragma once

#include <QByteArray>
#include <QString>

// The code page of the byte boundary: UTF-8 out; in, UTF-8 when the bytes are valid UTF-8,
// otherwise Windows-1252, so no character of a legacy file is lost.
namespace CodePage {
QString decode(const QByteArray &bytes);
QByteArray encode(const QString &text);
bool isValidUtf8(const QByteArray &bytes);
// Checks a piece of bytes as the start of a UTF-8 text: -1 when no valid text starts so, else how
// many bytes at its end begin a character the piece cuts short (0 when it ends between characters).
qsizetype checkUtf8Piece(const char *data, qsizetype size);
QString decodeWindows1252(const QByteArray &bytes);
// The Windows-1252 byte of a character, or -1 when the code page has none.
int windows1252Byte(char16_t character);
// Windows-1252 bytes of the text; a character the code page lacks becomes "?", as the system's
// own conversion writes it.
QByteArray encodeWindows1252(const QString &text);
// Whether every character of the text has a Windows-1252 byte.
bool fitsWindows1252(const QString &text);
}
