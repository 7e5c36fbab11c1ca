#include "platform/richtext/RichTextResource.h"

#include "platform/runtime/RegularFile.h"

#include <QFile>
#include <QUrl>

#include <fcntl.h>

namespace {
// Enough for any picture format to say what it is.
constexpr qint64 headBytes = 4096;
}

std::optional<QString> RichTextResource::pathOf(const QUrl &address)
{
    QUrl local = address;
    if (local.isRelative())
        local.setScheme(QStringLiteral("file"));
    const QString path = local.toLocalFile();
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

RichTextResource::Read RichTextResource::read(const QString &path, QByteArray *bytes)
{
    bytes->clear();
    QFile file(path);
    if (!RegularFile::open(file, O_RDONLY))
        return Read::NoFile;
    // A file that grows while it is read is as large as what was read.
    *bytes = file.read(file.size() > maxBytes ? headBytes : maxBytes + 1);
    if (bytes->size() <= maxBytes && file.size() <= maxBytes)
        return Read::Whole;
    bytes->truncate(headBytes);
    return Read::TooLarge;
}

QVariant RichTextResource::load(const QUrl &address)
{
    const std::optional<QString> path = pathOf(address);
    if (!path)
        return {};
    QByteArray bytes;
    if (read(*path, &bytes) != Read::Whole)
        bytes.clear();
    return bytes;
}
