#include "platform/richtext/PastedResources.h"

#include "platform/richtext/RichTextPicture.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QUrl>

namespace {
// The bytes of a "data:" address.
QByteArray dataAddressBytes(const QString &address)
{
    const qsizetype comma = address.indexOf(u',');
    if (comma < 0)
        return {};
    const QByteArray data = QStringView(address).mid(comma + 1).toLatin1();
    if (QStringView(address).left(comma).trimmed().endsWith(QLatin1String(";base64"), Qt::CaseInsensitive))
        return QByteArray::fromBase64(data);
    return QByteArray::fromPercentEncoding(data);
}

// The local file a document would read for an address: a file address, or a name without a
// scheme, which Qt takes as a path from the current folder. Empty for an address of another kind.
QString pathOf(const QString &address)
{
    QUrl local(address);
    if (local.isRelative())
        local.setScheme(QStringLiteral("file"));
    return local.isLocalFile() ? local.toLocalFile() : QString();
}
}

PastedResources::File *PastedResources::fileAt(const QString &path)
{
    // Every spelling of one file is the one file.
    const QFileInfo info(path);
    const QString own = info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    auto read = m_files.find(own);
    if (read == m_files.end()) {
        QByteArray bytes;
        const RichTextResource::Read result = RichTextResource::read(path, &bytes, maxFileBytes - m_fileBytes);
        if (result == RichTextResource::Read::Whole)
            m_fileBytes += bytes.size();
        read = m_files.insert(own, {bytes, result == RichTextResource::Read::TooLarge, {}});
    }
    return &*read;
}

QByteArray PastedResources::file(const QString &path, bool *tooLarge)
{
    const File *read = fileAt(path);
    *tooLarge = read->tooLarge;
    return read->bytes;
}

QString PastedResources::boxNameOf(const QString &name) const
{
    const auto digest = m_digestByName.constFind(name);
    return digest == m_digestByName.cend() ? QString() : QStringLiteral("rtf-image:") + QString::fromLatin1(digest->toHex());
}

QString PastedResources::picture(const QString &address)
{
    if (m_pictures >= maxPictures)
        return {};
    const QString trimmed = address.trimmed();
    QByteArray bytes;
    QByteArray digest;
    if (trimmed.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
        bytes = dataAddressBytes(trimmed);
        digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
    } else if (const QString path = pathOf(trimmed); !path.isEmpty()) {
        // A file named again is neither read nor digested again.
        File *read = fileAt(path);
        if (read->tooLarge)
            return {};
        bytes = read->bytes;
        if (read->digest.isEmpty())
            read->digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
        digest = read->digest;
    }
    if (bytes.isEmpty())
        return {};
    // A picture decoded whole is decoded once however often it is named; one read at a smaller
    // size, each time it is shown.
    const qint64 cost = RichTextPicture::decodeCost(bytes);
    if (cost < 0)
        return {};
    const bool decodedOnce = RichTextPicture::isDecodedWhole(bytes);
    const qint64 charged = decodedOnce && m_decoded.contains(digest) ? 0 : cost;
    if (m_pixels + charged > RichTextPicture::maxReadPixels)
        return {};
    m_pixels += charged;
    if (decodedOnce)
        m_decoded.insert(digest);
    ++m_pictures;
    QString &name = m_nameByDigest[digest];
    if (name.isEmpty()) {
        name = QStringLiteral("pasted:%1").arg(m_byName.size() + 1);
        m_byName.insert(name, bytes);
        m_digestByName.insert(name, digest);
    }
    return name;
}
