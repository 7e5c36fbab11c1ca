#include "editor/DocumentContent.h"

#include <gtest/gtest.h>

#include <QByteArray>

// Text opens whatever letters it begins with; another program's file is told by its first bytes
// even where it holds no NUL, and by a NUL anywhere else.
TEST(DocumentContent, OnlyRichTextAndTextInTheirCodePagesOpen)
{
    const QByteArray longText = QByteArray("It was a dark night.\r\n").repeated(50000);
    const struct {
        const char *name;
        QByteArray bytes;
        const char *refusedAs;   // empty: it opens
    } cases[] = {
        {"empty", "", ""},
        {"UTF-8 behind its mark", "\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F" "e", ""},
        {"Windows-1252", "\x84Spa\xDF\x93 \xFF\xFE", ""},
        {"control characters of old text", "Page one\fPage two\x1B[0m\r\n\x1A", ""},
        {"RTF with binary data", "{\\rtf1 {\\*\\data\\bin2 " + QByteArray(2, '\0') + "}Text\\par}", ""},
        {"a word a signature begins with", "BMX and BMW", ""},
        {"the letters of a signature", "PK, PDF and GIF89 are words.\nRIFF", ""},
        {"a BMP's first letters alone", "BM", ""},
        {"a RIFF that is no WebP", "RIFF\x1a\x1b\x1c\x1dWAVEfmt ", ""},
        {"an RTF name in the text", "The file {\\rtf1} shows.", ""},
        {"ZIP, no NUL", "PK\x03\x04\x14\x01", "a ZIP archive"},
        {"an empty ZIP", "PK\x05\x06", "a ZIP archive"},
        {"PDF, no NUL", "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj", "a PDF file"},
        {"OLE", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x01", "an older Microsoft Office file"},
        {"PNG", "\x89PNG\r\n\x1A\n\x01", "a PNG picture"},
        {"JPEG, no NUL", "\xFF\xD8\xFF\xDB\x01\x43", "a JPEG picture"},
        {"GIF87a, no NUL", "GIF87a\x04\x01\x03\x01", "a GIF picture"},
        {"GIF89a, no NUL", "GIF89a\x04\x01\x03\x01", "a GIF picture"},
        {"BMP", "BM\x46\x01\x01\x01" + QByteArray(4, '\0') + "\x36", "a BMP picture"},
        {"TIFF", QByteArray("MM\0*\1\1\1\x08", 8), "a TIFF picture"},
        {"WebP, no NUL", "RIFF\x1a\x1b\x1c\x1dWEBPVP8 ", "a WebP picture"},
        {"UTF-16 behind its mark", QByteArray("\xFF\xFEH\0i\0", 6), "UTF-16 text"},
        {"UTF-16, big end first", QByteArray("\xFE\xFF\0H\0i", 6), "UTF-16 text"},
        {"UTF-16 without its mark", QByteArray("H\0i\0", 4), "NUL bytes"},
        {"a NUL after a long text", longText + QByteArray(1, '\0'), "NUL bytes"},
        {"a NUL before RTF", QByteArray("\0{\\rtf1 Text\\par}", 17), "NUL bytes"},
    };
    for (const auto &t : cases) {
        const QString refusal = DocumentContent::refusal(t.bytes);
        if (*t.refusedAs)
            EXPECT_TRUE(refusal.contains(QLatin1String(t.refusedAs))) << t.name << ": " << refusal.toStdString();
        else
            EXPECT_EQ(refusal.toStdString(), "") << t.name;
    }
}
