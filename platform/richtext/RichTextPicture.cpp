/*
 * Brings pictures from pasted or dropped data, or from raw bytes, into the form a save keeps:
 * bytes stay PNG or JPEG or become PNG, and a size in twips is fitted within the room of the
 * picture's paragraph. formatOf is where every path ends: it stores bytes and size in the format
 * and puts the shown image among the document's resources under a name made from the bytes.
 * keepSaveable adopts the pictures of pasted HTML, insertBytes places new ones, and fit, with
 * fittingIn and fitInCells, sizes pictures again once their room changes. placedIn finds the
 * fragments of each of these, and shown refuses pictures too costly to decode or reads them at the
 * size they show at.
 */
#include "platform/richtext/RichTextPicture.h"

#include "platform/richtext/PastedResources.h"
#include "platform/richtext/RichTextPictureFiles.h"
#include "platform/richtext/RichTextPaste.h"
#include "platform/richtext/RtfProperty.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {
const QString pngFormat = QStringLiteral("image/png");

QByteArray pngOf(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// PNG and JPEG stay as they are; any other format that Qt reads becomes PNG.
QByteArray keptBytes(QByteArray bytes)
{
    // Picked by their leading bytes; any other format is decoded and written as PNG, and bytes Qt
    // cannot read give empty bytes, which callers take as no picture.
    if (RichTextPicture::isJpeg(bytes) || bytes.startsWith("\x89PNG"))
        return bytes;
    const QImage image = QImage::fromData(bytes);
    return image.isNull() ? QByteArray() : pngOf(image);
}

// The room a picture has in a paragraph, in twips: as wide as the paragraph's narrowest line within
// the text of a page or of its cell, and as tall as the text of a page.
QSize roomIn(const QTextBlock &block)
{
    // cellEdges gives each column's right edge. A cell at column 1 spanning 2 with edges {2000,
    // 5000, 9000} has last = min(3, 3) - 1 = 2 and width 9000 - 2000 = 7000, less twice the
    // padding; the min keeps a span reaching past the edges within them.
    double width = RtfProperty::pageTextTwips;
    if (const QTextTable *table = QTextCursor(block).currentTable()) {
        const QTextTableCell cell = table->cellAt(block.position());
        const QList<int> edges = RtfProperty::cellEdges(table->format(), table->columns());
        const int last = std::min(cell.column() + cell.columnSpan(), int(edges.size())) - 1;
        width = edges[last] - (cell.column() > 0 ? edges[cell.column() - 1] : 0)
                - 2.0 * RtfProperty::cellPaddingTwips(table->format(), cell.format().toTableCellFormat());
    }
    const QTextBlockFormat format = block.blockFormat();
    const int left = RtfProperty::leftIndent(format);
    // The first line indent, which can be negative, is added to the left one: left 720 with first
    // -360 takes 720 away, with first 360 it takes 1080.
    width -= std::max(left, left + RtfProperty::firstIndent(format)) + double(RtfProperty::rightIndent(format));
    // A line narrower than a pixel still shows one.
    return {int(std::max(width, double(RtfProperty::pixelsToTwips(1)))), RtfProperty::pageTextHeightTwips};
}

// The size a picture shown at so many twips goes in at: within the room, keeping its shape.
QSize fitted(QSizeF twips, QSize room)
{
    // The scale never goes above 1, so a picture is only made smaller; the max with 1.0 keeps a
    // zero side from dividing by zero. 12000x6000 twips in room 9000x13000 gives min(1, 0.75,
    // 2.17) = 0.75, or 9000x4500.
    const double scale = std::min({1.0, room.width() / std::max(twips.width(), 1.0),
                                   room.height() / std::max(twips.height(), 1.0)});
    return {int(std::nearbyint(twips.width() * scale)), int(std::nearbyint(twips.height() * scale))};
}

QSizeF twipsOf(QSizeF pixels)
{
    return {double(RtfProperty::pixelsToTwips(pixels.width())), double(RtfProperty::pixelsToTwips(pixels.height()))};
}

// A pasted picture of the box's own (a cut and a paste, a drag within the box) is the picture of
// its name, in its size.
std::optional<QTextImageFormat> ownPicture(const QTextDocument &document, QTextImageFormat format)
{
    // The first image format of the document with stored bytes under the same name gives its bytes
    // and size; the pasted format keeps its other properties.
    const QList<QTextFormat> formats = document.allFormats();
    for (const QTextFormat &own : formats) {
        if (!own.isImageFormat() || !own.hasProperty(RtfProperty::ImageData)
            || own.toImageFormat().name() != format.name())
            continue;
        RtfProperty::setPicture(format, own.property(RtfProperty::ImageData).toByteArray(),
                                own.intProperty(RtfProperty::ImageWidthTwips),
                                own.intProperty(RtfProperty::ImageHeightTwips));
        return format;
    }
    return std::nullopt;
}

// The box's own form of a pasted picture, in the size the paste gives it; none where a save would
// have nothing to keep of it.
std::optional<QTextImageFormat> adopted(QTextDocument &document, QTextImageFormat format, QSize room,
                                        const PastedResources &gathered)
{
    // A copy of the box names each picture by its bytes; those the paste gathered as they are kept
    // are named so already.
    const QByteArray gatheredBytes = gathered.bytesOf(format.name());
    // Where keptBytes gives the gathered bytes back untouched they still share their buffer, so
    // the name the paste gathered for them holds; converted bytes are named anew by their content.
    QByteArray bytes = keptBytes(gatheredBytes);
    QString name;
    if (!bytes.isEmpty()) {
        name = bytes.isSharedWith(gatheredBytes) ? gathered.boxNameOf(format.name()) : RichTextPicture::resourceName(bytes);
        format.setName(name);
    }
    // A picture the box holds already keeps the size it has there and is not fitted again.
    if (std::optional<QTextImageFormat> own = ownPicture(document, format))
        return own;
    // Without gathered bytes, whatever the document holds for the name is used.
    if (bytes.isEmpty())
        bytes = RichTextPicture::bytesOf(document, format);
    const QSize pixels = RichTextPicture::pixelSize(bytes);
    // No readable size gives none, and keepSaveable then takes the picture out.
    if (pixels.isEmpty())
        return std::nullopt;
    // A side of zero or less is unset and is taken from the other by the pixels' shape: 400x300
    // pixels with height 150 gives width 150 * 400 / 300 = 200.
    QSizeF shown(format.width(), format.height());
    if (shown.width() <= 0 && shown.height() <= 0)
        shown = pixels;
    else if (shown.width() <= 0)
        shown.setWidth(shown.height() * pixels.width() / pixels.height());
    else if (shown.height() <= 0)
        shown.setHeight(shown.width() * pixels.height() / pixels.width());
    // The size shown is read as pixels and turned into twips before fitting; an empty name leaves
    // formatOf to name the picture by its bytes.
    return RichTextPicture::formatOf(document, format, bytes, fitted(twipsOf(shown), room), name);
}
}

bool RichTextPicture::holdsOne(const QMimeData &data)
{
    return data.hasFormat(pngFormat) || data.hasImage();
}

bool RichTextPicture::isWhatItBrings(const QMimeData &data, const RichTextPaste &paste)
{
    if (!holdsOne(data))
        return false;
    // With HTML, the picture is what the data brings only where the written HTML held pictures and
    // nothing else; otherwise the data's text must only name its URLs.
    if (data.hasHtml())
        return paste.picturesOnly();
    return data.hasUrls() && RichTextPictureFiles::namesOnly(data.text(), data.urls());
}

bool RichTextPicture::insert(QTextCursor &cursor, const QMimeData &data)
{
    // Data without PNG yields empty bytes, which fail to size, so the data's image is used,
    // written as PNG.
    if (insertBytes(cursor, data.data(pngFormat)))
        return true;
    const QImage image = qvariant_cast<QImage>(data.imageData());
    return !image.isNull() && insertBytes(cursor, pngOf(image));
}

bool RichTextPicture::insertBytes(QTextCursor &cursor, const QByteArray &bytes)
{
    const QSize pixels = pixelSize(bytes);
    if (pixels.isEmpty())
        return false;
    QTextImageFormat base;
    // The picture takes the character properties in place at the cursor.
    base.merge(cursor.charFormat());
    // The room is taken from the paragraph where the selection begins.
    const QSize room = roomIn(cursor.document()->findBlock(cursor.selectionStart()));
    const std::optional<QTextImageFormat> format =
        RichTextPicture::formatOf(*cursor.document(), base, bytes, fitted(twipsOf(pixels), room));
    if (!format)
        return false;
    // What is typed or set after the picture is text in the format around it, as Qt types it.
    QTextCharFormat text = cursor.charFormat();
    // Without this, text typed after the picture would take on its object type.
    text.clearProperty(QTextFormat::ObjectType);
    cursor.insertImage(*format);
    cursor.setCharFormat(text);
    return true;
}

int RichTextPicture::keepSaveable(QTextCursor &cursor, int from, int to, const PastedResources &gathered)
{
    QTextDocument &document = *cursor.document();
    // Takes pictures in [from, to) without stored bytes, which are those the paste put in as HTML
    // names.
    const std::vector<Placed> runs = placedIn(document.findBlock(from), to, [from, to](const QTextFragment &fragment) {
        const QTextCharFormat format = fragment.charFormat();
        return format.isImageFormat() && !format.hasProperty(RtfProperty::ImageData) && fragment.position() >= from
               && fragment.position() < to;
    });
    // From the last on, so that the positions of the others stay.
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        cursor.setPosition(run->position);
        cursor.setPosition(run->position + run->length, QTextCursor::KeepAnchor);
        const QSize room = roomIn(document.findBlock(run->position));
        if (const std::optional<QTextImageFormat> own = adopted(document, run->format, room, gathered)) {
            cursor.setCharFormat(*own);
        } else {
            cursor.removeSelectedText();
            to -= run->length;
        }
    }
    return to;
}

void RichTextPicture::fitInCells(QTextCursor &cursor, int from, int to)
{
    QTextDocument &document = *cursor.document();
    // Only pictures with stored bytes that stand in a table are fitted; paragraphs beginning at or
    // after to are not visited.
    fit(cursor, placedIn(document.findBlock(from), to, [&document, from](const QTextFragment &fragment) {
            const QTextCharFormat format = fragment.charFormat();
            return format.isImageFormat() && format.hasProperty(RtfProperty::ImageData) && fragment.position() >= from
                && QTextCursor(document.findBlock(fragment.position())).currentTable();
        }));
}

std::vector<RichTextPicture::Placed> RichTextPicture::fittingIn(const QTextDocument &document, int from, int to)
{
    // A text without pictures, as most are, is not searched for them.
    const QList<QTextFormat> formats = document.allFormats();
    if (std::none_of(formats.begin(), formats.end(),
                     [](const QTextFormat &format) { return format.isImageFormat() && format.hasProperty(RtfProperty::ImageData); }))
        return {};
    // Gives the pictures that fit now, so that fit can size them again after the change of room.
    return placedIn(document.findBlock(from), to, [&document, from](const QTextFragment &fragment) {
        const QTextCharFormat format = fragment.charFormat();
        if (!format.isImageFormat() || !format.hasProperty(RtfProperty::ImageData) || fragment.position() < from)
            return false;
        const QSize room = roomIn(document.findBlock(fragment.position()));
        return format.intProperty(RtfProperty::ImageWidthTwips) <= room.width()
            && format.intProperty(RtfProperty::ImageHeightTwips) <= room.height();
    });
}

void RichTextPicture::fit(QTextCursor &cursor, const std::vector<Placed> &pictures)
{
    QTextDocument &document = *cursor.document();
    // All refits go in one edit block, one undo step.
    cursor.beginEditBlock();
    for (const Placed &run : pictures) {
        const QSize twips(run.format.intProperty(RtfProperty::ImageWidthTwips),
                          run.format.intProperty(RtfProperty::ImageHeightTwips));
        const QSize fit = fitted(QSizeF(twips), roomIn(document.findBlock(run.position)));
        // A picture that fits its room as it stands is left alone.
        if (fit == twips)
            continue;
        const std::optional<QTextImageFormat> format =
            formatOf(document, run.format, run.format.property(RtfProperty::ImageData).toByteArray(), fit);
        if (!format)
            continue;
        cursor.setPosition(run.position);
        cursor.setPosition(run.position + run.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(*format);
    }
    cursor.endEditBlock();
}

QString RichTextPicture::resourceName(const QByteArray &bytes)
{
    // Equal bytes give one name, so pictures of the same bytes share one resource.
    return QStringLiteral("rtf-image:") + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

std::optional<QTextImageFormat> RichTextPicture::formatOf(QTextDocument &document, QTextImageFormat format,
                                                          const QByteArray &bytes, QSize twips, QString name)
{
    if (name.isEmpty())
        name = resourceName(bytes);
    // A picture decoded whole shows the same wherever it stands: one decoding serves each.
    const QVariant decoded = document.resource(QTextDocument::ImageResource, QUrl(name));
    // A decoded whole image already under the name serves as it is; a picture read at a scaled
    // size depends on twips, so it is decoded anew and its resource replaced.
    if (decoded.userType() != QMetaType::QImage || !isDecodedWhole(bytes)) {
        const QImage image = shown(bytes, twips.width(), twips.height());
        if (image.isNull())
            return std::nullopt;
        document.addResource(QTextDocument::ImageResource, QUrl(name), image);
    }
    format.setName(name);
    RtfProperty::setPicture(format, bytes, twips.width(), twips.height());
    return format;
}

std::vector<RichTextPicture::Placed> RichTextPicture::placedIn(const QTextBlock &first, int end,
                                                              const std::function<bool(const QTextFragment &)> &takes)
{
    std::vector<Placed> pictures;
    // Every fragment of a visited paragraph is offered, also those past end, so takes has to bound
    // them itself.
    for (QTextBlock block = first; block.isValid() && block.position() < end; block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (takes(fragment))
                pictures.push_back({fragment.position(), fragment.length(), fragment.charFormat().toImageFormat()});
        }
    }
    return pictures;
}

bool RichTextPicture::isJpeg(const QByteArray &bytes)
{
    return bytes.startsWith("\xff\xd8");
}

QByteArray RichTextPicture::bytesOf(const QTextDocument &document, const QTextImageFormat &format)
{
    // Stored bytes first; else the document's resource under the name, an image or pixmap written
    // as PNG.
    const QByteArray own = format.property(RtfProperty::ImageData).toByteArray();
    if (!own.isEmpty())
        return keptBytes(own);
    const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(format.name()));
    switch (resource.userType()) {
    case QMetaType::QImage: return pngOf(resource.value<QImage>());
    case QMetaType::QPixmap: return pngOf(resource.value<QPixmap>().toImage());
    case QMetaType::QByteArray: return keptBytes(resource.toByteArray());
    default: return {};
    }
}

QSize RichTextPicture::pixelSize(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The reader looks only at the header for the size, and gives an invalid size where it reads
    // none.
    return QImageReader(&buffer).size();
}

qint64 RichTextPicture::decodeCost(const QByteArray &bytes)
{
    const QSize pixels = pixelSize(bytes);
    if (pixels.isEmpty())
        return -1;
    // A JPEG costs a 64th, an eighth on each side: 16000x16000 gives 4,000,000.
    return qint64(pixels.width()) * pixels.height() / (isJpeg(bytes) ? 64 : 1);
}

namespace {
bool beyondDecodingLimit(QSize pixels)
{
    // Qt's allocation limit is in megabytes, and 0 turns it off; 4 bytes are reckoned for each
    // pixel.
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    return limit > 0 && pixels.isValid() && qint64(pixels.width()) * pixels.height() * 4 > limit;
}
}

bool RichTextPicture::isDecodedWhole(const QByteArray &bytes)
{
    return !beyondDecodingLimit(pixelSize(bytes));
}

QImage RichTextPicture::shown(const QByteArray &bytes, int widthTwips, int heightTwips)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize pixels = reader.size();
    // Qt decodes every pixel of a picture, also to show it smaller, except of JPEG, which it reads
    // at an eighth of its size: a few megabytes can claim 50,000 x 50,000 pixels, which hold the
    // window for a minute. Such a picture is not read.
    const qint64 cost = qint64(pixels.width()) * pixels.height() / (isJpeg(bytes) ? 64 : 1);
    // An invalid size gets past this, and the read that follows then gives a null image.
    if (pixels.isValid() && cost > maxReadPixels)
        return {};
    if (beyondDecodingLimit(pixels)) {
        // The device pixel ratio applies only where a GUI application runs; the size is bounded by
        // the picture's own pixels, so it is never read larger.
        const qreal ratio = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? qGuiApp->devicePixelRatio() : 1.0;
        const QSize wanted(std::max(1, int(std::nearbyint(RtfProperty::twipsToPixels(widthTwips) * ratio))),
                           std::max(1, int(std::nearbyint(RtfProperty::twipsToPixels(heightTwips) * ratio))));
        reader.setScaledSize(wanted.boundedTo(pixels));
    }
    return reader.read();
}
