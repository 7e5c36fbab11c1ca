/*
 * Builds a generated document once per word count and returns it as RTF bytes. A QTextDocument is
 * filled through a cursor with words picked by a seeded generator, in plain, bold, italic or link
 * formats, with a 3×3 table now and then. RtfWriter then writes it, and the bytes are cached in a
 * static map. Later calls with the same count return a reference to the cached bytes.
 */
#pragma once

// The generated novel of the RTF benchmarks: 200,000 words make about 1.2 million characters in
// 3,000 paragraphs, with bold and italic runs, a link every 500 words and a table of three rows
// every 100 paragraphs.
#include "platform/richtext/RtfWriter.h"

#include <QByteArray>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <cstdint>
#include <iterator>
#include <map>

namespace Novel {
// Integer division gives 66, so a new paragraph starts before every 66th word.
inline constexpr int wordsPerParagraph = 200000 / 3000;

inline constexpr const char *vocabulary[] = {
    "the", "keeper", "wrote", "every", "night", "in", "small", "careful", "letters", "and",
    "underlined", "storms", "lighthouse", "sea", "was", "grey", "against", "rocks", "her", "lamp",
    "burned", "until", "morning", "when", "boats", "came", "home", "through", "fog", "silence",
};

// A deterministic novel of the given length in RTF, built as a user would see it.
inline const QByteArray &rtf(int words)
{
    static std::map<int, QByteArray> made;
    // operator[] adds an empty entry for a new count, and an empty entry means not built yet. The
    // reference stays valid because std::map never moves its nodes.
    QByteArray &rtf = made[words];
    if (!rtf.isEmpty())
        return rtf;
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextCharFormat plain, bold, italic, link;
    plain.setFontFamilies({"Palatino"});
    plain.setFontPointSize(10);
    bold = plain;
    bold.setFontWeight(QFont::Bold);
    italic = plain;
    italic.setFontItalic(true);
    link = plain;
    link.setAnchor(true);
    link.setFontUnderline(true);
    uint32_t seed = 12345;
    for (int i = 0; i < words; ++i) {
        if (i > 0 && i % wordsPerParagraph == 0) {
            cursor.insertBlock();
            // Every 6,600 words (100 paragraphs) a table follows the break. Its nine cells are
            // filled by row cell / 3 and column cell % 3, so cell 5 is row 1, column 2.
            if (i % (wordsPerParagraph * 100) == 0) {
                QTextTable *table = cursor.insertTable(3, 3);
                for (int cell = 0; cell < 9; ++cell) {
                    QTextCursor in = table->cellAt(cell / 3, cell % 3).firstCursorPosition();
                    in.insertText(QStringLiteral("cell %1").arg(cell), plain);
                }
                // The main cursor moves past the table to the block after it, so the next words
                // land outside the table.
                cursor = table->lastCursorPosition();
                cursor.movePosition(QTextCursor::NextBlock);
            }
        }
        // The fixed seed gives the same word sequence on every run. The high bits (seed >> 16)
        // pick one of the 30 vocabulary words.
        seed = seed * 1664525u + 1013904223u;
        const QString word = QString::fromLatin1(vocabulary[(seed >> 16) % std::size(vocabulary)]);
        // Words 250, 750, 1250 and so on become links, each with its own href.
        if (i % 500 == 250) {
            link.setAnchorHref(QStringLiteral("https://example.org/notes/%1").arg(i));
            cursor.insertText(word, link);
        } else {
            // Bold is checked first, so a word such as 851 (23 × 37) is bold, not italic.
            const QTextCharFormat &format = i % 23 == 0 ? bold : i % 37 == 0 ? italic : plain;
            cursor.insertText(word, format);
        }
        // Every 11th word (10, 21, 32, …) is followed by a comma.
        cursor.insertText(i % 11 == 10 ? QStringLiteral(", ") : QStringLiteral(" "), plain);
    }
    rtf = RtfWriter::write(doc).toLatin1();
    return rtf;
}
}
