#pragma once

#include <QString>
#include <QStringList>

// The 200,000-word novel of the window benchmarks (about 1.2 million characters): paragraphs of
// 100 words, each ended by a full stop and a line break.
inline QString novel()
{
    static const QStringList vocabulary = QStringLiteral(
        "the of and to a in was he that it his her she had with for as you not on at but be "
        "said him they all were this one from have by what so my there would an if no about "
        "stairs window letter garden morning silence river promise shadow voice door")
                                              .split(QLatin1Char(' '));
    QString text;
    text.reserve(1200000);
    for (int word = 0; word < 200000; ++word) {
        text += vocabulary[word * 7919 % vocabulary.size()];
        text += word % 100 == 99 ? QStringLiteral(".\n") : QStringLiteral(" ");
    }
    return text;
}
