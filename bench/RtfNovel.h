#pragma once

// The generated novel of the RTF benchmarks: 200,000 words make about 1.2 million characters in
// 3,000 paragraphs, with bold and italic runs.
#include "platform/richtext/RtfWriter.h"

#include <QString>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdint>
#include <iterator>
#include <map>

namespace Novel {
inline constexpr int wordsPerParagraph = 200000 / 3000;

inline constexpr const char *vocabulary[] = {
    "the", "keeper", "wrote", "every", "night", "in", "small", "careful", "letters", "and",
    "underlined", "storms", "lighthouse", "sea", "was", "grey", "against", "rocks", "her", "lamp",
    "burned", "until", "morning", "when", "boats", "came", "home", "through", "fog", "silence",
};

// A deterministic novel of the given length in RTF, built as a user would see it.
inline const QString &rtf(int words)
{
    static std::map<int, QString> made;
    QString &rtf = made[words];
    if (!rtf.isEmpty())
        return rtf;
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextCharFormat plain, bold, italic;
    plain.setFontFamilies({"Palatino"});
    plain.setFontPointSize(10);
    bold = plain;
    bold.setFontWeight(QFont::Bold);
    italic = plain;
    italic.setFontItalic(true);
    uint32_t seed = 12345;
    for (int i = 0; i < words; ++i) {
        if (i > 0 && i % wordsPerParagraph == 0)
            cursor.insertBlock();
        seed = seed * 1664525u + 1013904223u;
        const QString word = QString::fromLatin1(vocabulary[(seed >> 16) % std::size(vocabulary)]);
        const QTextCharFormat &format = i % 23 == 0 ? bold : i % 37 == 0 ? italic : plain;
        cursor.insertText(word, format);
        cursor.insertText(i % 11 == 10 ? QStringLiteral(", ") : QStringLiteral(" "), plain);
    }
    rtf = RtfWriter::write(doc);
    return rtf;
}
}
