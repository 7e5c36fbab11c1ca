#include "platform/richtext/RichTextResource.h"

#include "platform/runtime/RegularFile.h"

#include <QFile>

#include <fcntl.h>

namespace {
// Enough for any picture format to say what it is.
constexpr qint64 headBytes = 4096;
}

RichTextResource::Read RichTextResource::read(const QString &path, QByteArray *bytes, qint64 bound)
{
    bytes->clear();
    QFile file(path);
    if (!RegularFile::open(file, O_RDONLY))
        return Read::NoFile;
    // A file that grows while it is read is as large as what was read.
    *bytes = file.read(file.size() > bound ? headBytes : bound + 1);
    // The read holds room for the bound, which a picture's bytes would keep for as long as it lives.
    bytes->squeeze();
    if (bytes->size() <= bound && file.size() <= bound)
        return Read::Whole;
    bytes->truncate(headBytes);
    return Read::TooLarge;
}
