#pragma once

#include "tests/support/PasteDrop.h"
#include "tests/support/PictureData.h"

#include <QMimeData>

#include <utility>
#include <vector>

// Data pasted into or dropped on a text box, as another program hands it over.
namespace PastedData {
// Data of each form with its bytes.
inline QMimeData *forms(const std::vector<std::pair<QString, QByteArray>> &forms)
{
    auto *data = new QMimeData;
    for (const auto &[format, bytes] : forms)
        data->setData(format, bytes);
    return data;
}

inline QByteArray pngChunk(const char *type, const QByteArray &data)
{
    QByteArray chunk;
    const quint32 length = quint32(data.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk += char((length >> shift) & 0xff);
    const QByteArray named = QByteArray(type) + data;
    quint32 crc = 0xffffffffu;
    for (const char byte : named) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xffffffffu;
    chunk += named;
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk += char((crc >> shift) & 0xff);
    return chunk;
}

// A PNG of some 300 KB, every row of it there, of 10,001 x 10,001 black pixels: just over what the
// box reads.
inline QByteArray pictureTooLargeToRead()
{
    constexpr int side = 10001;
    QByteArray header;
    for (int i = 0; i < 2; ++i)
        header += QByteArray::fromHex("00002711");
    header += QByteArray::fromHex("0802000000");   // 8-bit RGB, no interlace
    // Each row: its filter byte and its pixels, all zero. qCompress puts the length before zlib's data.
    const QByteArray rows = qCompress(QByteArray(qsizetype(side) * (3 * side + 1), '\0'), 9).mid(4);
    return QByteArray::fromHex("89504e470d0a1a0a") + pngChunk("IHDR", header) + pngChunk("IDAT", rows)
           + pngChunk("IEND", {});
}
}
