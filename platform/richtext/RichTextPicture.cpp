#include "platform/richtext/RichTextPicture.h"

#include "platform/richtext/RtfProperty.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {
const QString pngFormat = QStringLiteral("image/png");
// No page is wider or taller than 22 inches, and a file's picture shows at most that large.
constexpr double maxPictureTwips = 31680;
}

bool RichTextPicture::holdsOne(const QMimeData &data)
{
    return data.hasFormat(pngFormat) || data.hasImage();
}

bool RichTextPicture::insert(QTextCursor &cursor, const QMimeData &data)
{
    QByteArray png = data.data(pngFormat);
    QImage image = QImage::fromData(png, "PNG");
    if (image.isNull()) {
        image = qvariant_cast<QImage>(data.imageData());
        if (image.isNull())
            return false;
        png.clear();
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    const double width = RtfProperty::pixelsToTwips(image.width());
    const double height = RtfProperty::pixelsToTwips(image.height());
    const double scale = std::min({1.0, maxPictureTwips / std::max(width, 1.0), maxPictureTwips / std::max(height, 1.0)});
    const int shownWidth = int(std::nearbyint(width * scale));
    const int shownHeight = int(std::nearbyint(height * scale));

    const QString name = QStringLiteral("rtf-image:")
        + QString::fromLatin1(QCryptographicHash::hash(png, QCryptographicHash::Sha1).toHex());
    cursor.document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat format;
    format.merge(cursor.charFormat());
    format.setName(name);
    RtfProperty::setPicture(format, png, shownWidth, shownHeight);
    cursor.insertImage(format);
    return true;
}
