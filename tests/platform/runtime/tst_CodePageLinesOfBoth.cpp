/*
 * Checks CodePage::decode on single texts that mix UTF-8 with Windows-1252 bytes. One table of
 * named cases pairs raw bytes with the text they must read as. The cases cover several scripts,
 * the byte order mark and CR LF lines among Windows-1252 lines. Some byte runs in them are
 * well-formed UTF-8 yet must still read as Windows-1252.
 */
#include "platform/runtime/CodePage.h"

#include <gtest/gtest.h>

// A line of UTF-8 text to which another program added Windows-1252 words reads as UTF-8, its stray
// bytes as their Windows-1252 characters, in every script and shape of file; a Windows-1252 line
// whose accented letter and marks happen to be a valid sequence stays Windows-1252.
TEST(CodePageLinesOfBoth, EachCharacterOfBothProgramsIsKept)
{
    // Each case's name is streamed into the failure message, so a mismatch names the case that
    // broke.
    struct Case {
        const char *name;
        QByteArray bytes;
        QString text;
    };
    // The hardest kind of case: in "voil\xE0\xA0\xBB", the bytes E0 A0 BB form a well-formed
    // three-byte UTF-8 sequence. Yet the expected text reads them as the Windows-1252 characters
    // à, no-break space and ». So well-formed UTF-8 alone does not decide the reading.
    const Case cases[] = {
        {"katakana, then 1252 guillemets and capitals", "\xE3\x83\x8A\xE3\x83\x96\xE3\x83\xBC\xE3\x83\xAB \x97 \xAB" "EXHIBIR\xCD" "EU\x85\xBB",
         QStringLiteral("\u30CA\u30D6\u30FC\u30EB \u2014 \u00ABEXHIBIR\u00CDEU\u2026\u00BB")},
        {"an ideograph that 1252 reads as a letter and marks", "\xE5\x85\xAB Assurand\xF8rerne",
         QStringLiteral("\u516B Assurand\u00F8rerne")},
        {"Cyrillic, then 1252 quotes", "\xD0\xBD\xD0\xB0\xD1\x80\xD0\xB0\xD0\xB2\xD0\xBD\xD0\xB5 \x93" "CONECTIVAS\x85\x94",
         QStringLiteral("\u043D\u0430\u0440\u0430\u0432\u043D\u0435 \u201C" "CONECTIVAS\u2026\u201D")},
        {"a Vietnamese letter in a word", "l\xE1\xBB\x91 \x97 Appur\xF2", QStringLiteral("l\u1ED1 \u2014 Appur\u00F2")},
        {"a capital in a word of capitals before a dash", "GESP\xC3\x96TTELTE dickfl\xFCssig",
         QStringLiteral("GESP\u00D6TTELTE dickfl\u00FCssig")},
        {"a capital ending a word of capitals", "RICUPER\xC3\x92 Redargu\xEC", QStringLiteral("RICUPER\u00D2 Redargu\u00EC")},
        {"an emoji", "\xF0\x9F\x98\x80 caf\xE9", QString::fromUcs4(U"\U0001F600 caf\u00E9")},
        {"among 1252 lines, CR LF", "d\xE9j\xE0\r\n\xE5\x85\xAB Assurand\xF8rerne\r\ncr\xE8me\r\n",
         QStringLiteral("d\u00E9j\u00E0\r\n\u516B Assurand\u00F8rerne\r\ncr\u00E8me\r\n")},
        {"behind the mark", "\xEF\xBB\xBFok\n\xE3\x83\x8A\xE3\x83\x96 \xAB" "caf\xE9\xBB\n",
         QStringLiteral("ok\n\u30CA\u30D6 \u00AB" "caf\u00E9\u00BB\n")},
        {"1252: a small letter, a no-break space and a guillemet", "voil\xE0\xA0\xBB caf\xE9",
         QStringLiteral("voil\u00E0\u00A0\u00BB caf\u00E9")},
        {"1252: a capital and an apostrophe before a Latin letter", "\x97 \xD3\x92" "familiedomein Kroati\xEB",
         QStringLiteral("\u2014 \u00D3\u2019" "familiedomein Kroati\u00EB")},
        {"1252: a capital before the ellipsis", "CAF\xC9\x85 na\xEFve", QStringLiteral("CAF\u00C9\u2026 na\u00EFve")},
    };
    // Both sides are compared as std::string so that gtest can print them readably on a failure.
    for (const Case &c : cases)
        EXPECT_EQ(CodePage::decode(c.bytes).toStdString(), c.text.toStdString()) << c.name;
}
