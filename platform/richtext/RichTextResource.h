#pragma once

#include <QByteArray>
#include <QString>

// Local files that pasted or dropped data names (a picture, a style sheet, a background), read
// as the box takes them in: only a regular file, and only up to a bound. A device, a pipe or a
// folder named there is never opened, and a huge file never read, so none of them can hold the
// window or fill the memory; Qt's own documents read whatever a name gives, whole.
namespace RichTextResource {
constexpr qint64 maxBytes = 64 * 1024 * 1024;

enum class Read { Whole, TooLarge, NoFile };
// A regular file's bytes, at most `bound` of them; of a larger file, only its first bytes, enough
// to tell what it holds. NoFile for anything else (missing, a folder, a device, a pipe).
Read read(const QString &path, QByteArray *bytes, qint64 bound = maxBytes);
}
