#include "editor/DocumentContent.h"

#include "platform/richtext/RtfStart.h"

#include <algorithm>
#include <string_view>

namespace {
using namespace std::string_view_literals;

// The first bytes of the files a writer meets beside documents. Each holds a control byte, or a
// run that no text begins with, so no text is taken for one.
struct Signature {
    const char *kind;
    std::string_view first;
    qsizetype laterAt = 0;
    std::string_view later = {};
};

constexpr char zip[] = "a ZIP archive (as OpenDocument, Word and EPUB files are)";

constexpr Signature signatures[] = {
    {zip, "PK\x03\x04"sv},
    {zip, "PK\x05\x06"sv},   // an empty archive
    {zip, "PK\x07\x08"sv},   // one written in parts
    {"a PDF file", "%PDF-"sv},
    {"an older Microsoft Office file (.doc, .xls or .ppt)", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv},
    {"a PNG picture", "\x89PNG\r\n\x1A\n"sv},
    {"a JPEG picture", "\xFF\xD8\xFF"sv},
    {"a GIF picture", "GIF87a"sv},
    {"a GIF picture", "GIF89a"sv},
    {"a BMP picture", "BM"sv, 6, "\0\0\0\0"sv},   // its four reserved bytes
    {"a TIFF picture", "II*\0"sv},
    {"a TIFF picture", "MM\0*"sv},
    {"a WebP picture", "RIFF"sv, 8, "WEBP"sv},
};

bool begins(QByteArrayView bytes, const Signature &signature)
{
    return bytes.startsWith(QByteArrayView(signature.first))
           && bytes.sliced(std::min(signature.laterAt, bytes.size())).startsWith(QByteArrayView(signature.later));
}
}

QString DocumentContent::refusal(QByteArrayView bytes)
{
    // Rich text may carry any byte in its binary data.
    if (RtfStart::of(bytes) >= 0)
        return QString();
    for (const Signature &signature : signatures)
        if (begins(bytes, signature))
            return QStringLiteral("it is ") + QLatin1StringView(signature.kind)
                   + QStringLiteral(", not a text or RTF document");
    // Its byte-order mark tells it; its NUL bytes would tell it too.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return QStringLiteral("it is UTF-16 text, which Zarnote does not read (save it as UTF-8 in another editor)");
    // No text holds a NUL: what does is another program's data, whatever its name says.
    if (bytes.contains('\0'))
        return QStringLiteral("it is not a text or RTF document (it holds NUL bytes)");
    return QString();
}
