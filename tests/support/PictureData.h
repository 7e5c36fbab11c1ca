#pragma once

#include "platform/richtext/RtfProperty.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFormat>

#include <vector>

// The bytes of a picture in a file format.
inline QByteArray imageBytes(const QImage &image, const char *format = "PNG")
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The pictures of a document: their bytes as a save keeps them, and their shown size in twips.
struct Picture {
    QByteArray bytes;
    int widthTwips;
    int heightTwips;
};

inline std::vector<Picture> picturesOf(const QTextDocument &doc)
{
    std::vector<Picture> pictures;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            for (int i = 0; format.isImageFormat() && i < it.fragment().length(); ++i)
                pictures.push_back({format.property(RtfProperty::ImageData).toByteArray(),
                                    format.intProperty(RtfProperty::ImageWidthTwips),
                                    format.intProperty(RtfProperty::ImageHeightTwips)});
        }
    }
    return pictures;
}
