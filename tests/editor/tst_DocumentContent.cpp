#include "editor/DocumentContent.h"

#include "platform/runtime/CodePage.h"
#include "tests/support/RealTextSources.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QRegularExpression>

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

namespace {
QByteArray utf16Of(const QString &text, bool bigEndian)
{
    QByteArray bytes;
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
    }
    return bytes;
}
}

// UTF-16 without its mark holds no NUL when it holds no ASCII character: it is told by its pairs,
// the low byte first or the high one, and refused as UTF-16 is behind its mark.
TEST(DocumentContent, UTF16WithoutItsMarkOrAnAsciiCharacterIsRefused)
{
    const QString texts[] = {
        QStringLiteral("\u6211\u7231\u5317\u4eac\u5929\u5b89\u95e8\uff0c\u5929\u5b89\u95e8\u4e0a\u592a\u9633\u5347\u3002"),
        QStringLiteral("\u3053\u3093\u306b\u3061\u306f\u3001\u4e16\u754c\u3002\u65e5\u672c\u8a9e\u306e\u6587\u7ae0\u3067\u3059\u3002"),
        QStringLiteral("\uc6b0\ub9ac\ub098\ub77c\uc758\ud55c\uad6d\uc5b4\ubb38\uc7a5\uc785\ub2c8\ub2e4"),
        QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442\u043c\u0438\u0440\u0443\u0441\u0441\u043a\u0438\u0439"),
        QStringLiteral("\u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1\u03ba\u03cc\u03c3\u03bc\u03b5"),
        QStringLiteral("\U00020001\U0002a6d6\u4e2d\u6587"),   // beyond the first plane, in pairs of surrogates
    };
    for (const QString &text : texts) {
        for (const bool bigEndian : {false, true}) {
            const QByteArray bytes = utf16Of(text, bigEndian);
            ASSERT_FALSE(bytes.contains('\0'));
            EXPECT_TRUE(DocumentContent::refusal(bytes).contains(QLatin1String("UTF-16 text")))
                << text.toStdString() << (bigEndian ? " big end first" : " little end first");
        }
    }
    // Pairs that read as no letters open: a lone surrogate, letters of two scripts, symbols.
    const QByteArray opened[] = {
        "\x01\xDC\x41\x4E",           // a low surrogate first
        "\x2D\x4E\x1F\x04\x87\x65",   // Han and Cyrillic
        "\x11\x22\x12\x22",           // mathematical signs
        "caf\xE9",                     // Windows-1252, which also reads as two Han characters
        "tr\xE8s bon",
    };
    for (const QByteArray &bytes : opened)
        EXPECT_EQ(DocumentContent::refusal(bytes).toStdString(), "") << bytes.toHex().toStdString();
}

namespace {

// Real text of every script the installed manual pages, catalogs and word lists hold, each file's
// lines as they stand.
QList<QStringList> realTexts()
{
    QList<QStringList> texts;
    for (const RealTextSources::Catalog &catalog : RealTextSources::isoCodesCatalogs())
        texts << catalog.texts;
    const QDir manuals(QStringLiteral("/usr/share/man"));
    for (const QString &folder : manuals.entryList({QStringLiteral("[a-z][a-z]*")}, QDir::Dirs, QDir::Name))
        if (!folder.startsWith(QStringLiteral("man")))
            texts << RealTextSources::manualPageLines(manuals.filePath(folder), 40);
    for (const char *list : {"french", "ngerman", "spanish", "italian", "portuguese", "catalan", "danish", "dutch"})
        texts << RealTextSources::linesOf(QStringLiteral("/usr/share/dict/") + QLatin1String(list), "UTF-8", 5000);
    texts << RealTextSources::linesOf(QStringLiteral("/usr/share/dict/swedish"), "ISO-8859-1", 5000);
    texts.removeIf([](const QStringList &lines) { return lines.isEmpty(); });
    return texts;
}
}

// No text of any script opens refused, in UTF-8 nor in Windows-1252 where it fits, a line alone
// or the lines together; and every script's text beyond ASCII, in UTF-16 without its mark, is
// refused, told as UTF-16 where no NUL tells it already, but for the little that reads as text.
TEST(DocumentContent, RealTextOfEveryScriptIsToldInEachEncoding)
{
    const QList<QStringList> texts = realTexts();
    if (texts.isEmpty())
        GTEST_SKIP() << "no word lists, catalogs or manual pages: scripts/setup installs them";
    const QRegularExpression beyondAscii(QStringLiteral("[^\\x{0}-\\x{7F}]+"));
    // Runs of letters: none with a symbol, a control or an unassigned character.
    const QRegularExpression symbol(QStringLiteral("[\\p{S}\\p{Cc}\\p{Cn}\\p{Co}]"));
    QStringList opened, refused;
    qsizetype utf16Texts = 0;
    for (const QStringList &lines : texts) {
        QStringList inWindows1252;
        QString runs;
        for (const QString &line : lines) {
            if (!DocumentContent::refusal(line.toUtf8()).isEmpty())
                refused << QStringLiteral("UTF-8: ") + line;
            if (CodePage::fitsWindows1252(line)) {
                inWindows1252 << line;
                if (!DocumentContent::refusal(CodePage::encodeWindows1252(line)).isEmpty())
                    refused << QStringLiteral("Windows-1252: ") + line;
            }
            for (const QRegularExpressionMatch &run : beyondAscii.globalMatch(line))
                if (!run.captured().contains(symbol))
                    runs += run.captured();
        }
        if (!DocumentContent::refusal(CodePage::encodeWindows1252(inWindows1252.join(QStringLiteral("\r\n")))).isEmpty())
            refused << QStringLiteral("Windows-1252, all lines: ") + inWindows1252.value(0);
        // The characters beyond ASCII run together, as a text without ASCII is written.
        constexpr qsizetype length = 24;
        for (qsizetype at = 0; at + length <= runs.size(); at += length) {
            QString text = runs.mid(at, length);
            if (text.back().isHighSurrogate())
                text.chop(1);
            for (const bool bigEndian : {false, true}) {
                const QByteArray bytes = utf16Of(text, bigEndian);
                const QString refusal = DocumentContent::refusal(bytes);
                ++utf16Texts;
                if (!refusal.contains(QLatin1String(bytes.contains('\0') ? "NUL bytes" : "UTF-16 text")))
                    opened << text + (bigEndian ? QStringLiteral(" (big end first)") : QString());
            }
        }
    }
    EXPECT_GT(utf16Texts, 1000);
    EXPECT_EQ(refused.size(), 0) << refused.mid(0, 20).join(u'\n').toStdString();
    // Where the pairs hold no control character, no unassigned byte and no sign among accents,
    // they also read as text in Windows-1252 and open as they always have: a short run of Han or
    // kana now and then, or of two scripts.
    EXPECT_LT(opened.size() * 100, utf16Texts) << opened.size() << " of " << utf16Texts << "\n"
                                               << opened.mid(0, 20).join(u'\n').toStdString();
}
