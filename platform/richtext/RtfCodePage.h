#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <array>
#include <memory>

// The code pages of RTF text: \ansicpgN and the font table's \fcharsetN name the code page of
// the \'hh bytes. Single-byte pages decode through a 256-entry table, multi-byte pages (the
// CJK ones) through a decoder of the whole byte run.
class RtfCodePage
{
public:
    explicit RtfCodePage(int codePage);

    int codePage() const { return m_codePage; }
    bool isMultiByte() const { return m_multiByte; }

    // Single-byte pages only: the character of one byte (U+FFFD when the page has none).
    char16_t character(uchar byte) const { return m_table[byte]; }
    // Any page: the text of a run of bytes.
    QString decode(QByteArrayView bytes);

    // The code page that an \fcharsetN names; 0 when it names none of its own (the document's
    // code page then holds).
    static int forCharset(int charset);

private:
    int m_codePage;
    bool m_multiByte;
    std::array<char16_t, 256> m_table{};
    std::unique_ptr<QStringDecoder> m_decoder;
};
