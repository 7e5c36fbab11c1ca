#include "platform/richtext/RichTextResource.h"

#include "platform/runtime/RegularFile.h"

#include <QFile>
#include <QUrl>

#include <fcntl.h>

namespace {
// Enough for any picture format to say what it is.
constexpr qint64 headBytes = 4096;

// The local file a document reads for a resource's address: a file address, or a name without a
// scheme, which Qt takes as a path from the current folder. Empty for an address of another kind.
QString pathOf(const QUrl &address)
{
    QUrl local = address;
    if (local.isRelative())
        local.setScheme(QStringLiteral("file"));
    return local.toLocalFile();
}
}

RichTextResource::Read RichTextResource::read(const QString &path, QByteArray *bytes)
{
    bytes->clear();
    QFile file(path);
    if (!RegularFile::open(file, O_RDONLY))
        return Read::NoFile;
    // A file that grows while it is read is as large as what was read.
    *bytes = file.read(file.size() > maxBytes ? headBytes : maxBytes + 1);
    // The read holds room for the bound, which a picture's bytes would keep for as long as it lives.
    bytes->squeeze();
    if (bytes->size() <= maxBytes && file.size() <= maxBytes)
        return Read::Whole;
    bytes->truncate(headBytes);
    return Read::TooLarge;
}

QVariant RichTextResource::load(const QUrl &address)
{
    const QString path = pathOf(address);
    if (path.isEmpty())
        return {};
    QByteArray bytes;
    if (read(path, &bytes) != Read::Whole)
        bytes.clear();
    return bytes;
}
