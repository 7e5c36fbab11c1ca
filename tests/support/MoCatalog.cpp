/*
 * Turns the bytes of a gettext catalog into its translated texts. Reader reads bounds-checked
 * 32-bit words and table strings in the byte order that readMagic settles, so readMagic must run
 * before any other read. translations walks the two tables in step, keeps the charset of the
 * header entry, splits the other translations at NULs, and decodes all of them with one decoder
 * once the charset is known.
 */
#include "MoCatalog.h"

#include <QStringDecoder>

#include <optional>

namespace {
// Holds only a reference to the bytes, so it must not outlive the array it was built from.
class Reader
{
public:
    explicit Reader(const QByteArray &bytes) : m_bytes(bytes) {}

    bool readMagic()
    {
        const std::optional<quint32> magic = word(0);
        if (magic == 0x950412deU)
            return true;
        // If the word does not match little-endian, read it again big-endian; every later word is
        // then read that way too.
        m_bigEndian = true;
        return word(0) == 0x950412deU;
    }

    std::optional<quint32> word(qsizetype at) const
    {
        // Example: with 20 bytes, word(16) reads the last four and word(17) gives nullopt.
        if (at < 0 || at + 4 > m_bytes.size())
            return std::nullopt;
        const auto *b = reinterpret_cast<const unsigned char *>(m_bytes.constData() + at);
        return m_bigEndian ? quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | b[3]
                           : quint32(b[3]) << 24 | quint32(b[2]) << 16 | quint32(b[1]) << 8 | b[0];
    }

    // The string the table entry describes (a length and an offset), or nullopt past the end.
    std::optional<QByteArray> string(qsizetype entry) const
    {
        const std::optional<quint32> length = word(entry);
        const std::optional<quint32> offset = word(entry + 4);
        if (!length || !offset || qsizetype(*offset) + qsizetype(*length) > m_bytes.size())
            return std::nullopt;
        return m_bytes.mid(*offset, *length);
    }

private:
    const QByteArray &m_bytes;
    bool m_bigEndian = false;
};

// Example: a header holding charset=KOI8-R followed by a newline gives KOI8-R, stopping at a
// newline, space or semicolon; a header without charset= counts as UTF-8.
QByteArray charsetOf(const QByteArray &header)
{
    const qsizetype at = header.indexOf("charset=");
    if (at < 0)
        return "UTF-8";
    qsizetype end = at + 8;
    while (end < header.size() && header.at(end) != '\n' && header.at(end) != ' ' && header.at(end) != ';')
        ++end;
    return header.mid(at + 8, end - at - 8);
}
}

QStringList MoCatalog::translations(const QByteArray &bytes, QString &error)
{
    Reader reader(bytes);
    const bool magic = reader.readMagic();
    const std::optional<quint32> count = reader.word(8);
    const std::optional<quint32> originals = reader.word(12);
    const std::optional<quint32> translated = reader.word(16);
    if (!magic || !count || !originals || !translated) {
        error = QStringLiteral("not a catalog");
        return {};
    }
    QList<QByteArray> texts;
    QByteArray charset = "UTF-8";
    for (quint32 i = 0; i < *count; ++i) {
        // Entry i of either table lies 8 * i bytes past the table's start, as a length word
        // followed by an offset word.
        const std::optional<QByteArray> original = reader.string(qsizetype(*originals) + 8 * qsizetype(i));
        const std::optional<QByteArray> translation = reader.string(qsizetype(*translated) + 8 * qsizetype(i));
        if (!original || !translation) {
            error = QStringLiteral("entry %1 lies past the end").arg(i);
            return {};
        }
        // The empty original is the header entry. Its charset applies to every text wherever the
        // entry stands, because decoding waits until the loop ends.
        if (original->isEmpty())
            charset = charsetOf(*translation);
        else
            texts += translation->split('\0');
    }
    QStringDecoder decoder(charset.constData());
    if (!decoder.isValid()) {
        error = QStringLiteral("no decoder for ") + QString::fromLatin1(charset);
        return {};
    }
    QStringList result;
    for (const QByteArray &text : std::as_const(texts)) {
        if (!text.isEmpty())
            result << decoder.decode(text);
    }
    // Checked once, after all the texts are decoded.
    if (decoder.hasError()) {
        error = QStringLiteral("not valid ") + QString::fromLatin1(charset);
        return {};
    }
    return result;
}
