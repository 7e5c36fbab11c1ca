#pragma once

#include <QByteArray>
#include <QString>

// The code page of the byte boundary: UTF-8 out; in, UTF-8 when the bytes are valid UTF-8,
// otherwise Windows-1252, so no character of a legacy file is lost.
namespace CodePage {
QString decode(const QByteArray &bytes);
QByteArray encode(const QString &text);
bool isValidUtf8(const QByteArray &bytes);
QString decodeWindows1252(const QByteArray &bytes);
// The Windows-1252 byte of a character, or -1 when the code page has none.
int windows1252Byte(char16_t character);
}
