/*
 * Turns RTF code-page and charset numbers into Qt decoders and decodes bytes with them. The
 * constructor falls back to Windows-1252 when Qt lacks the page. Single-byte pages build a
 * 256-entry table once and decode through it. Multi-byte pages run the decoder on each call and
 * then clean the result.
 */
#include "platform/richtext/RtfCodePage.h"

#include <QHash>

namespace {
QByteArray decoderName(int codePage)
{
    switch (codePage) {
    case 437: return "IBM437";
    case 850: return "IBM850";
    case 874: return "windows-874";
    case 932: return "windows-932";
    case 936: return "windows-936";
    case 949: return "windows-949";
    case 950: return "windows-950";
    case 10000: return "macintosh";
    case 65001: return "UTF-8";
    // Any other page is tried as "windows-" plus its number; a name Qt lacks leaves the decoder
    // invalid.
    default: return "windows-" + QByteArray::number(codePage);
    }
}

bool isMultiBytePage(int codePage)
{
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950 || codePage == 65001;
}

// Decoders write U+001A or U+FFFD for bytes that a page leaves undefined.
char16_t cleaned(char16_t c)
{
    return c == 0x1a ? char16_t(0xfffd) : c;
}
}

RtfCodePage::RtfCodePage(int codePage)
    : m_codePage(codePage)
    , m_multiByte(isMultiBytePage(codePage))
{
    // Stateless: a multi-byte sequence split across two decode calls is not joined.
    auto decoder = std::make_unique<QStringDecoder>(decoderName(codePage).constData(),
                                                    QStringDecoder::Flag::Stateless);
    if (!decoder->isValid()) {
        // An unknown page reads as Windows-1252, the page of nearly every RTF file.
        m_codePage = 1252;
        m_multiByte = false;
        decoder = std::make_unique<QStringDecoder>("windows-1252", QStringDecoder::Flag::Stateless);
    }
    m_decoder = std::move(decoder);
    // Bytes below 0x80 map to themselves. Multi-byte pages never read the table for higher bytes.
    for (int b = 0; b < 256; ++b) {
        if (b < 0x80 || m_multiByte) {
            m_table[b] = b < 0x80 ? char16_t(b) : char16_t(0xfffd);
            continue;
        }
        const char byte = char(b);
        const QString text = m_decoder->decode(QByteArrayView(&byte, 1));
        // A byte that decodes to anything but one character becomes U+FFFD.
        m_table[b] = text.size() == 1 ? cleaned(text.at(0).unicode()) : char16_t(0xfffd);
    }
}

QString RtfCodePage::decode(QByteArrayView bytes)
{
    if (!m_multiByte) {
        QString text(bytes.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < bytes.size(); ++i)
            text[i] = QChar(m_table[uchar(bytes[i])]);
        return text;
    }
    QString text = m_decoder->decode(bytes);
    for (QChar &c : text)
        c = QChar(cleaned(c.unicode()));
    return text;
}

int RtfCodePage::forCharset(int charset)
{
    static const QHash<int, int> pages = {
        {0, 1252},   {77, 10000}, {128, 932},  {129, 949},  {134, 936},  {136, 950},
        {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256}, {186, 1257},
        {204, 1251}, {222, 874},  {238, 1250}, {254, 437},  {255, 850},
    };
    // An unlisted charset gives 0. Example: 204 gives 1251, decoded as "windows-1251".
    return pages.value(charset, 0);
}
