#include "platform/richtext/RichTextPictureFiles.h"

#include "platform/richtext/RichTextPicture.h"
#include "platform/richtext/PastedResources.h"

#include <QBuffer>
#include <QImageReader>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

namespace {
const QString gnomeCopiedFiles = QStringLiteral("x-special/gnome-copied-files");

// Whether the bytes begin as a picture of a format Qt reads.
bool isPicture(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return !QImageReader::imageFormat(&buffer).isEmpty();
}
}

bool RichTextPictureFiles::namesOnly(const QString &text, const QList<QUrl> &urls)
{
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    return !urls.isEmpty() && std::all_of(lines.begin(), lines.end(), [&urls](const QString &line) {
        const QString name = line.trimmed();
        return name.isEmpty() || urls.contains(QUrl(name)) || urls.contains(QUrl::fromLocalFile(name));
    });
}

QStringList RichTextPictureFiles::named(const QMimeData &data)
{
    if (data.hasHtml())
        return {};
    QList<QUrl> addresses = data.urls();
    // "copy" or "cut", then an address a line.
    if (addresses.isEmpty() && data.hasFormat(gnomeCopiedFiles)) {
        const QList<QByteArray> lines = data.data(gnomeCopiedFiles).split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            if (!lines[i].trimmed().isEmpty())
                addresses << QUrl::fromEncoded(lines[i].trimmed());
        }
    }
    // A text beside the lists that only names the files, as GNOME's file managers give one, is no
    // text of its own; another is what the data brings.
    if (data.hasFormat(QStringLiteral("text/plain")) && !namesOnly(data.text(), addresses))
        return {};
    QStringList paths;
    for (const QUrl &address : addresses) {
        if (address.isLocalFile())
            paths << address.toLocalFile();
    }
    return paths;
}

RichTextPictureFiles::Insert RichTextPictureFiles::insert(QTextCursor &cursor, const QStringList &paths,
                                                          PastedResources &resources)
{
    Insert result = Insert::Nothing;
    bool unreadable = false;
    for (const QString &path : paths) {
        bool tooLarge = false;
        const QByteArray bytes = resources.file(path, &tooLarge);
        if (!isPicture(bytes))
            continue;
        if (!tooLarge && RichTextPicture::insertBytes(cursor, bytes))
            result = Insert::Inserted;
        else
            unreadable = true;
    }
    return unreadable ? Insert::Unreadable : result;
}
