#include "platform/runtime/CodePage.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <iostream>
#include <random>

// Short texts of real words from Debian's word lists, read back in UTF-8 with a stray
// Windows-1252 line, in Windows-1252, and as files two programs wrote in turn.
namespace {
struct Language
{
    const char *list;    // in /usr/share/dict
    QString open;        // the language's quotes
    QString close;
};

const Language languages[] = {
    {"french", QStringLiteral("\u00AB\u00A0"), QStringLiteral("\u00A0\u00BB")},
    {"ngerman", QStringLiteral("\u201E"), QStringLiteral("\u201C")},
    {"spanish", QStringLiteral("\u00AB"), QStringLiteral("\u00BB")},
    {"italian", QStringLiteral("\u00AB"), QStringLiteral("\u00BB")},
    {"portuguese", QStringLiteral("\u201C"), QStringLiteral("\u201D")},
    {"catalan", QStringLiteral("\u00AB"), QStringLiteral("\u00BB")},
    {"swedish", QStringLiteral("\u201D"), QStringLiteral("\u201D")},
    {"danish", QStringLiteral("\u00BB"), QStringLiteral("\u00AB")},
    {"dutch", QStringLiteral("\u2018"), QStringLiteral("\u2019")},
    {"polish", QStringLiteral("\u201E"), QStringLiteral("\u201D")},
};

struct Words
{
    QStringList plain;
    QStringList accented;
};

Words wordsOf(const QString &path)
{
    QFile file(path);
    Words words;
    if (!file.open(QIODevice::ReadOnly))
        return words;
    for (const QString &word : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const bool accented = std::any_of(word.cbegin(), word.cend(), [](QChar c) { return c.unicode() >= 0x80; });
        (accented ? words.accented : words.plain) << word;
    }
    return words;
}

// Lines of two to seven words, half of them accented: a capital at the start of each sentence, now
// and then a word in capitals, quotes, apostrophes, dashes and ellipses as a writer types them.
class TextMaker
{
public:
    TextMaker(const Words &words, const Language &language) : m_words(words), m_language(language) {}

    QString text()
    {
        QString text;
        const int lines = 1 + pick(4);
        for (int line = 0; line < lines; ++line)
            text += this->line() + QStringLiteral("\r\n");
        return text;
    }

private:
    int pick(int count) { return int(m_random() % unsigned(count)); }

    QString word()
    {
        const QStringList &list = pick(2) == 0 || m_words.plain.isEmpty() ? m_words.accented : m_words.plain;
        QString word = list.at(pick(int(list.size())));
        if (pick(8) == 0)
            word = word.toUpper();
        return word;
    }

    QString line()
    {
        static const QString marks[] = {QStringLiteral(","), QStringLiteral(";"), QStringLiteral(" \u2014"),
                                        QStringLiteral("\u2026"), QStringLiteral(" \u2013"), QStringLiteral(":")};
        static const QString ends[] = {QStringLiteral("."), QStringLiteral("\u2026"), QStringLiteral("!"),
                                       QStringLiteral("?"), QStringLiteral("\u00A0!"), QString()};
        const bool quoted = pick(3) == 0;
        QString line = pick(6) == 0 ? QStringLiteral("\u2014 ") : QString();
        if (quoted)
            line += m_language.open;
        const int count = 2 + pick(6);
        for (int i = 0; i < count; ++i) {
            QString next = word();
            if (i == 0)
                next[0] = next[0].toUpper();
            line += next;
            if (i + 1 == count)
                break;
            const int gap = pick(10);
            if (gap == 0)
                line += QStringLiteral("\u2019");
            else if (gap == 1)
                line += marks[pick(6)] + QLatin1Char(' ');
            else
                line += QLatin1Char(' ');
        }
        if (quoted)
            line += m_language.close;
        return line + ends[pick(6)];
    }

    const Words &m_words;
    const Language &m_language;
    std::mt19937 m_random {20260401};
};

QStringList linesOf(const QString &text)
{
    QStringList lines = text.split(QStringLiteral("\r\n"));
    lines.removeLast();
    return lines;
}
}

TEST(CodePageRealText, ShortTextsOfRealWordsReadAsWritten)
{
    constexpr int textsPerLanguage = 3000;
    qint64 texts = 0;
    qint64 legacyTexts = 0;
    qint64 bothWays = 0;
    qint64 wrong = 0;
    QStringList examples;
    int lists = 0;
    for (const Language &language : languages) {
        const Words words = wordsOf(QStringLiteral("/usr/share/dict/") + QLatin1String(language.list));
        if (words.accented.isEmpty())
            continue;
        ++lists;
        TextMaker maker(words, language);
        std::mt19937 random(7);
        const auto report = [&](const char *how, const QString &text, const QString &read) {
            if (++wrong <= 12)
                examples << QLatin1String(language.list) + u' ' + QLatin1String(how) + QStringLiteral(": ")
                                + QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" / "))
                                + QStringLiteral(" read as ") + QString(read).replace(QStringLiteral("\r\n"), QStringLiteral(" / "));
        };
        for (int n = 0; n < textsPerLanguage; ++n) {
            const QString text = maker.text();
            ++texts;

            // UTF-8 with one stray Windows-1252 byte on another line, anywhere.
            QStringList lines = linesOf(text);
            const int at = int(random() % unsigned(lines.size() + 1));
            QByteArray bytes;
            QString expected;
            for (int i = 0; i <= lines.size(); ++i) {
                if (i == at) {
                    bytes += "caf\xE9\r\n";
                    expected += QStringLiteral("caf\u00E9\r\n");
                }
                if (i < lines.size()) {
                    bytes += lines.at(i).toUtf8() + "\r\n";
                    expected += lines.at(i) + QStringLiteral("\r\n");
                }
            }
            const QString read = CodePage::decode(bytes);
            if (read != expected)
                report("utf-8 with a stray byte", expected, read);

            if (!CodePage::fitsWindows1252(text))
                continue;
            // Pure Windows-1252: a text may read otherwise only where that gives Windows-1252
            // letters too.
            ++legacyTexts;
            const QString legacy = CodePage::decode(CodePage::encodeWindows1252(text));
            if (legacy != text) {
                if (CodePage::fitsWindows1252(legacy))
                    ++bothWays;
                else
                    report("windows-1252", text, legacy);
            }

            // Two programs in turn: this text in UTF-8, then another in Windows-1252, and the reverse.
            const QString other = maker.text();
            if (!CodePage::fitsWindows1252(other) || CodePage::decode(CodePage::encodeWindows1252(other)) != other)
                continue;
            for (const bool utf8First : {true, false}) {
                const QByteArray turns = utf8First ? text.toUtf8() + CodePage::encodeWindows1252(other)
                                                   : CodePage::encodeWindows1252(other) + text.toUtf8();
                const QString both = utf8First ? text + other : other + text;
                const QString readBoth = CodePage::decode(turns);
                if (readBoth != both)
                    report(utf8First ? "utf-8 then windows-1252" : "windows-1252 then utf-8", both, readBoth);
            }
            // A file of this program's behind the mark, then another program's lines.
            const QString readMarked = CodePage::decode("\xEF\xBB\xBF" + text.toUtf8() + CodePage::encodeWindows1252(other));
            if (readMarked != text + other)
                report("marked utf-8 then windows-1252", text + other, readMarked);
        }
    }
    if (lists == 0)
        GTEST_SKIP() << "no word lists in /usr/share/dict: scripts/setup installs them (wfrench, wngerman, ...)";
    EXPECT_EQ(wrong, 0) << " of " << texts << " texts read wrong, such as:\n" << examples.join(u'\n').toStdString();
    // The share the README states: Windows-1252 texts that read as UTF-8 of Windows-1252 letters.
    const double share = double(bothWays) / double(qMax<qint64>(legacyTexts, 1));
    std::cout << bothWays << " of " << legacyTexts << " Windows-1252 texts read both ways (" << share * 100 << " %)\n";
    EXPECT_LT(share, 0.001);
}
