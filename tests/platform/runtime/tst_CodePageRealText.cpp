#include "platform/runtime/CodePage.h"
#include "platform/runtime/CodePageTally.h"

#include "RealTextSources.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <iostream>
#include <random>

// Short texts of real text nobody here wrote, of every script the system's packages hold: sentences
// of words from Debian's word lists and hunspell dictionaries, the translations of the iso-codes
// catalogs, lines of Japanese and Chinese manual pages. Each is read back in every shape a file
// takes: alone, behind the mark, in Windows-1252, among another program's Windows-1252 lines and
// blocks, with each line end; and a line appended to each must read back and change no line before.
namespace {
using Text = QStringList;   // lines, without their line ends

bool beyondAscii(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x80; });
}

bool beyondAscii(const Text &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](const QString &line) { return beyondAscii(line); });
}

bool fitsWindows1252(const Text &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](const QString &line) { return CodePage::fitsWindows1252(line); });
}

// Whether a line of the text, in Windows-1252, is UTF-8 of other Windows-1252 characters (real
// text read wrong once, "mÃ­nimo"): both readings are Windows-1252 text, and no rule can tell them.
bool readsBothWays(const Text &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](const QString &line) {
        const QByteArray bytes = CodePage::encodeWindows1252(line);
        return beyondAscii(line) && CodePage::fitsWindows1252(line) && CodePage::isValidUtf8(bytes)
               && CodePage::fitsWindows1252(QString::fromUtf8(bytes));
    });
}

// Whether a line of the bytes beyond ASCII is valid UTF-8, so that it reads as UTF-8.
bool holdsALineOfUtf8(const QByteArray &bytes)
{
    const QList<QByteArray> lines = QByteArray(bytes).replace('\r', '\n').split('\n');
    return std::any_of(lines.cbegin(), lines.cend(), [](const QByteArray &line) {
        return std::any_of(line.cbegin(), line.cend(), [](char c) { return uchar(c) >= 0x80; }) && CodePage::isValidUtf8(line);
    });
}

QList<Text> windows1252Texts(const QList<Text> &texts)
{
    QList<Text> fitting;
    for (const Text &text : texts) {
        if (fitsWindows1252(text))
            fitting << text;
    }
    return fitting;
}

struct Language
{
    QString name;
    QList<Text> texts;      // each with a character beyond ASCII
};

struct WordList
{
    const char *path;
    const char *encoding;   // as the list is written; Swedish is still Latin-1
    QString open;           // the language's quotes
    QString close;
};

const WordList wordLists[] = {
    {"/usr/share/dict/french", "UTF-8", QStringLiteral("\u00AB\u00A0"), QStringLiteral("\u00A0\u00BB")},
    {"/usr/share/dict/ngerman", "UTF-8", QStringLiteral("\u201E"), QStringLiteral("\u201C")},
    {"/usr/share/dict/spanish", "UTF-8", QStringLiteral("\u00AB"), QStringLiteral("\u00BB")},
    {"/usr/share/dict/italian", "UTF-8", QStringLiteral("\u00AB"), QStringLiteral("\u00BB")},
    {"/usr/share/dict/portuguese", "UTF-8", QStringLiteral("\u201C"), QStringLiteral("\u201D")},
    {"/usr/share/dict/catalan", "UTF-8", QStringLiteral("\u00AB"), QStringLiteral("\u00BB")},
    {"/usr/share/dict/swedish", "ISO-8859-1", QStringLiteral("\u201D"), QStringLiteral("\u201D")},
    {"/usr/share/dict/danish", "UTF-8", QStringLiteral("\u00BB"), QStringLiteral("\u00AB")},
    {"/usr/share/dict/dutch", "UTF-8", QStringLiteral("\u2018"), QStringLiteral("\u2019")},
    {"/usr/share/dict/polish", "UTF-8", QStringLiteral("\u201E"), QStringLiteral("\u201D")},
    {"/usr/share/hunspell/vi_VN.dic", nullptr, QStringLiteral("\u201C"), QStringLiteral("\u201D")},
    {"/usr/share/hunspell/ru_RU.dic", nullptr, QStringLiteral("\u00AB"), QStringLiteral("\u00BB")},
    {"/usr/share/hunspell/el_GR.dic", nullptr, QStringLiteral("\u00AB"), QStringLiteral("\u00BB")},
    {"/usr/share/hunspell/cs_CZ.dic", nullptr, QStringLiteral("\u201E"), QStringLiteral("\u201C")},
    {"/usr/share/hunspell/tr_TR.dic", nullptr, QStringLiteral("\u201C"), QStringLiteral("\u201D")},
    {"/usr/share/hunspell/hu_HU.dic", nullptr, QStringLiteral("\u201E"), QStringLiteral("\u201D")},
};

// A word alone, or lines of two to seven words, half of them beyond ASCII: a capital at the start of each sentence,
// now and then a word in capitals, quotes, apostrophes, dashes and ellipses as a writer types them.
class TextMaker
{
public:
    TextMaker(const QStringList &words, const WordList &list) : m_list(list)
    {
        for (const QString &word : words)
            (beyondAscii(word) ? m_accented : m_plain) << word;
    }

    // One text in four is a word alone.
    Text text()
    {
        if (pick(4) == 0)
            return {word()};
        Text text;
        const int lines = 1 + pick(4);
        for (int line = 0; line < lines; ++line)
            text << this->line();
        return text;
    }

private:
    int pick(int count) { return int(m_random() % unsigned(count)); }

    QString word()
    {
        const QStringList &list = pick(2) == 0 || m_plain.isEmpty() ? m_accented : m_plain;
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
            line += m_list.open;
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
            line += m_list.close;
        return line + ends[pick(6)];
    }

    QStringList m_plain;
    QStringList m_accented;
    const WordList &m_list;
    std::mt19937 m_random {20260401};
};

// Texts of one to four entries of a catalog, or of one to five lines of manual pages in a row, one
// at least beyond ASCII.
QList<Text> textsOfEntries(const QStringList &entries, bool inARow, int count)
{
    QList<int> starts;
    for (int i = 0; i < entries.size(); ++i) {
        if (beyondAscii(entries.at(i)))
            starts << i;
    }
    std::mt19937 random(7);
    QList<Text> texts;
    for (int n = 0; n < std::min<qsizetype>(count, starts.size()); ++n) {
        const int start = starts.at(int(random() % unsigned(starts.size())));
        Text text {entries.at(start)};
        const int more = int(random() % (inARow ? 5U : 4U));
        for (int i = 1; i <= more; ++i)
            text << entries.at(inARow ? std::min<int>(start + i, int(entries.size()) - 1) : int(random() % unsigned(entries.size())));
        texts << text;
    }
    return texts;
}

// The characters beyond ASCII the entries hold, each a text alone (a title, a list of
// characters), so many of them spread evenly.
QList<Text> charactersAlone(const QStringList &entries, int count)
{
    QStringList characters;
    for (const QString &entry : entries) {
        for (qsizetype i = 0; i < entry.size(); ++i) {
            const qsizetype length = entry.at(i).isHighSurrogate() ? 2 : 1;
            if (entry.at(i).unicode() >= 0x80)
                characters << entry.mid(i, length);
            i += length - 1;
        }
    }
    characters.sort();
    characters.removeDuplicates();
    QList<Text> texts;
    const qsizetype step = std::max<qsizetype>(1, characters.size() / count);
    for (qsizetype i = 0; i < characters.size(); i += step)
        texts << Text {characters.at(i)};
    return texts;
}

QList<Language> languages()
{
    constexpr int sampledWords = 20000;
    constexpr int madeTexts = 1000;
    constexpr int catalogTexts = 100;
    constexpr int manualPages = 150;
    constexpr int manualTexts = 300;
    QList<Language> languages;
    for (const WordList &list : wordLists) {
        const QString path = QLatin1String(list.path);
        const QStringList words = list.encoding ? RealTextSources::linesOf(path, list.encoding, sampledWords)
                                                : RealTextSources::hunspellWords(path, sampledWords);
        if (!std::any_of(words.cbegin(), words.cend(), [](const QString &word) { return beyondAscii(word); }))
            continue;
        TextMaker maker(words, list);
        Language language {path.section(u'/', -1), {}};
        while (language.texts.size() < madeTexts) {
            const Text text = maker.text();
            if (beyondAscii(text))
                language.texts << text;
        }
        languages << language;
    }
    for (const RealTextSources::Catalog &catalog : RealTextSources::isoCodesCatalogs()) {
        QStringList entries = catalog.texts;
        entries.removeIf([](const QString &entry) { return entry.contains(u'\n') || entry.contains(u'\r'); });
        const QList<Text> texts = textsOfEntries(entries, false, catalogTexts) + charactersAlone(entries, catalogTexts / 2);
        if (!texts.isEmpty())
            languages << Language {QStringLiteral("iso-codes ") + catalog.language, texts};
    }
    // Lines of manual pages of every language in a row, and their words: the runs of characters
    // beyond ASCII.
    const QRegularExpression runs(QStringLiteral("[^\\x{0}-\\x{7F}]+"));
    const QDir manuals(QStringLiteral("/usr/share/man"));
    for (const QString &folder : manuals.entryList({QStringLiteral("[a-z][a-z]*")}, QDir::Dirs, QDir::Name)) {
        if (folder.startsWith(QStringLiteral("man")))
            continue;
        const QStringList lines = RealTextSources::manualPageLines(manuals.filePath(folder), manualPages);
        QStringList words;
        for (const QString &line : lines) {
            for (const QRegularExpressionMatch &run : runs.globalMatch(line))
                words << run.captured();
        }
        const QList<Text> texts = textsOfEntries(lines, true, manualTexts) + textsOfEntries(words, false, manualTexts)
                                  + charactersAlone(lines, manualTexts);
        if (!texts.isEmpty())
            languages << Language {QStringLiteral("manual pages ") + folder, texts};
    }
    // Each line of the copyright files beyond ASCII, alone: names of every script, U+FEFF at the
    // start of a line.
    QStringList notices = RealTextSources::copyrightLines();
    notices.removeIf([](const QString &line) { return !beyondAscii(line); });
    notices.sort();
    notices.removeDuplicates();
    Language copyright {QStringLiteral("copyright files"), {}};
    for (const QString &line : std::as_const(notices))
        copyright.texts << Text {line};
    if (!copyright.texts.isEmpty())
        languages << copyright;
    // Text once read in the wrong code page is no text of its language in any shape.
    for (Language &language : languages)
        language.texts.removeIf(readsBothWays);
    return languages;
}

bool writtenInWindows1252(const Language &language)
{
    const auto fitting = std::count_if(language.texts.cbegin(), language.texts.cend(), [](const Text &text) { return fitsWindows1252(text); });
    return fitting * 10 >= language.texts.size() * 9;
}

struct ScriptGroup
{
    QChar::Script script;
    const char *name;
};

const ScriptGroup scriptGroups[] = {
    {QChar::Script_Latin, "Latin"},       {QChar::Script_Greek, "Greek"},
    {QChar::Script_Cyrillic, "Cyrillic"}, {QChar::Script_Armenian, "Armenian"},
    {QChar::Script_Georgian, "Georgian"}, {QChar::Script_Hebrew, "Hebrew"},
    {QChar::Script_Arabic, "Arabic"},     {QChar::Script_Thaana, "Thaana"},
    {QChar::Script_Ethiopic, "Ethiopic"}, {QChar::Script_Hangul, "Hangul"},
    {QChar::Script_Han, "Han and kana"},  {QChar::Script_Hiragana, "Han and kana"},
    {QChar::Script_Katakana, "Han and kana"}, {QChar::Script_Bopomofo, "Han and kana"},
    {QChar::Script_Thai, "Southeast Asian and Tibetan"}, {QChar::Script_Lao, "Southeast Asian and Tibetan"},
    {QChar::Script_Khmer, "Southeast Asian and Tibetan"}, {QChar::Script_Myanmar, "Southeast Asian and Tibetan"},
    {QChar::Script_Tibetan, "Southeast Asian and Tibetan"},
};

QString groupOf(QChar::Script script)
{
    for (const ScriptGroup &group : scriptGroups) {
        if (group.script == script)
            return QLatin1String(group.name);
    }
    if (script >= QChar::Script_Devanagari && script <= QChar::Script_Sinhala)
        return QStringLiteral("Indic");
    return QStringLiteral("other");
}

// The script most of the language's letters beyond ASCII are of; Latin of the languages Windows-1252
// is made for apart from the rest of Latin.
QString scriptOf(const Language &language)
{
    QMap<QString, qint64> letters;
    for (const Text &text : language.texts) {
        for (const QString &line : text) {
            for (const QChar c : line) {
                if (c.unicode() >= 0x80 && c.isLetter())
                    ++letters[groupOf(c.script())];
            }
        }
    }
    QString script = QStringLiteral("other");
    for (auto it = letters.cbegin(); it != letters.cend(); ++it) {
        if (it.value() > letters.value(script))
            script = it.key();
    }
    if (script == QStringLiteral("Latin") && writtenInWindows1252(language))
        return QStringLiteral("Latin of Windows-1252");
    return script;
}

// The shapes a file of the text takes. The Windows-1252 lines of the mixed shapes are of a text of
// the same language where the language is written in Windows-1252, else of one of those languages.
enum Shape {
    Utf8,
    Marked,
    Windows1252,
    StrayLine,               // UTF-8 with a Windows-1252 line anywhere
    Utf8Line,                // Windows-1252 with a UTF-8 line anywhere
    Utf8ThenWindows1252,     // two programs' blocks in turn
    Windows1252ThenUtf8,
    MarkedThenWindows1252,   // this program's marked file, then another program's lines
    BothInALine,             // a UTF-8 line with Windows-1252 words added to it, their bytes stray
    CutAtItsEnd,             // UTF-8 whose last character lost its last byte (a full disk)
    shapeCount
};
const char *const shapeNames[shapeCount] = {"utf-8", "behind the mark", "windows-1252", "utf-8 with a windows-1252 line",
                                            "windows-1252 with a utf-8 line", "utf-8 then windows-1252",
                                            "windows-1252 then utf-8", "marked, then windows-1252",
                                            "utf-8 and windows-1252 in a line", "utf-8 cut at its end"};

struct File
{
    QByteArray bytes;
    QString text;

    void add(const QString &line, bool utf8, const QString &end)
    {
        bytes += utf8 ? line.toUtf8() : CodePage::encodeWindows1252(line);
        bytes += end.toLatin1();
        text += line + end;
    }
    void add(const QString &utf8, const QString &windows1252, const QString &end)
    {
        bytes += utf8.toUtf8() + ' ' + CodePage::encodeWindows1252(windows1252) + end.toLatin1();
        text += utf8 + u' ' + windows1252 + end;
    }
    void add(const Text &lines, bool utf8, const QString &end)
    {
        for (const QString &line : lines)
            add(line, utf8, end);
    }
};

// A line of the text beyond ASCII; which one, at picks.
QString lineBeyondAscii(const Text &text, unsigned at)
{
    Text lines = text;
    lines.removeIf([](const QString &line) { return !beyondAscii(line); });
    return lines.at(qsizetype(at % unsigned(lines.size())));
}

File fileOf(Shape shape, const Text &text, const Text &other, unsigned at, const QString &end)
{
    File file;
    if (shape == Marked || shape == MarkedThenWindows1252)
        file.bytes = "\xEF\xBB\xBF";
    switch (shape) {
    case Utf8:
    case Marked:
        file.add(text, true, end);
        break;
    case Windows1252:
        file.add(text, false, end);
        break;
    case StrayLine:
    case Utf8Line: {
        const Text &lines = shape == StrayLine ? text : other;
        const qsizetype stray = qsizetype(at % unsigned(lines.size() + 1));
        for (qsizetype i = 0; i <= lines.size(); ++i) {
            if (i == stray)
                file.add(shape == StrayLine ? lineBeyondAscii(other, at) : lineBeyondAscii(text, at), shape == Utf8Line, end);
            if (i < lines.size())
                file.add(lines.at(i), shape == StrayLine, end);
        }
        break;
    }
    case Utf8ThenWindows1252:
    case MarkedThenWindows1252:
        file.add(text, true, end);
        file.add(other, false, end);
        break;
    case Windows1252ThenUtf8:
        file.add(other, false, end);
        file.add(text, true, end);
        break;
    case CutAtItsEnd:
        file.add(text, true, end);
        file.bytes.chop(end.size());
        file.text.chop(end.size());
        // Only the line cut short may read otherwise: the text is what the lines before it hold.
        if (file.text.back().unicode() >= 0x80) {
            file.bytes.chop(1);
            file.text.truncate(std::max(file.text.lastIndexOf(u'\n'), file.text.lastIndexOf(u'\r')) + 1);
        }
        break;
    case BothInALine: {
        const QString joined = lineBeyondAscii(text, at);
        for (const QString &line : text) {
            if (line == joined)
                file.add(line, lineBeyondAscii(other, at), end);
            else
                file.add(line, true, end);
        }
        break;
    }
    case shapeCount:
        break;
    }
    return file;
}

// The text on one line, its line ends as " | " and characters that show nothing by their numbers.
QString shown(const QString &text)
{
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\r' || c == u'\n') {
            shown += QStringLiteral(" | ");
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
        } else if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == CodePage::byteOrderMark) {
            shown += QStringLiteral("<U+%1>").arg(unsigned(c), 4, 16, QLatin1Char('0'));
        } else {
            shown += text.at(i);
        }
    }
    return shown;
}

struct Count
{
    qint64 files = 0;
    qint64 wrong = 0;
    qint64 appends = 0;
    qint64 appendsWrong = 0;
    qint64 bothWays = 0;    // Windows-1252 files with a line beyond ASCII that is valid UTF-8 as well
    QStringList examples;

    void note(const QString &example, bool append)
    {
        if ((append ? m_appendExamples : m_readExamples)++ < 3)
            examples << example;
    }

private:
    int m_readExamples = 0;
    int m_appendExamples = 0;
};

// What an append of the line does to the file: it reads back after the file's lines as they read
// before, or it is refused where neither code page would keep it and every line before; refused,
// what is written with "?" for it changes no line before either.
QString appendFault(const QByteArray &bytes, const QString &before, const QString &line)
{
    CodePageTally tally;
    tally.add(bytes.constData(), bytes.size());
    const QString after = CodePage::decode(bytes + tally.bytesFor(line));
    if (tally.holds(line))
        return after == before + line ? QString() : QStringLiteral("read back as ") + shown(after);
    if (!after.startsWith(before))
        return QStringLiteral("refused, and what was written for it changed the file to ") + shown(after);
    if (CodePage::decode(bytes + line.toUtf8()) == before + line)
        return QStringLiteral("refused, though its UTF-8 would keep it");
    if (CodePage::fitsWindows1252(line) && CodePage::decode(bytes + CodePage::encodeWindows1252(line)) == before + line)
        return QStringLiteral("refused, though its Windows-1252 would keep it");
    return {};
}

// Files of a line of both programs read wrong, by script: its UTF-8 that does not speak beside
// stray bytes ("\xC4\x85", "ą", alone as "Ä…"; a C1 control).
const QMap<QString, qint64> bothInALineWrongAllowed = {
    {QStringLiteral("Latin"), 53},
    {QStringLiteral("Latin of Windows-1252"), 11},
    {QStringLiteral("Cyrillic"), 3},
};
}

struct Counts
{
    QMap<QString, std::array<Count, shapeCount>> byScript;
    QMap<QString, int> languages;
};

// The corpus is read once for all the tests.
class CodePageRealText : public testing::Test
{
protected:
    static void SetUpTestSuite() { s_languages = new QList<Language>(languages()); }
    static void TearDownTestSuite()
    {
        delete s_languages;
        s_languages = nullptr;
    }

    void SetUp() override
    {
        if (s_languages->isEmpty())
            GTEST_SKIP() << "no word lists, dictionaries, catalogs or manual pages: scripts/setup installs them";
    }

    // Every text of every language in each of the shapes, and a line appended to each file; the
    // counts by script, also printed with a few examples of each fault.
    static Counts read(std::initializer_list<Shape> shapes);

    static QList<Language> *s_languages;
};

QList<Language> *CodePageRealText::s_languages = nullptr;

Counts CodePageRealText::read(std::initializer_list<Shape> shapes)
{
    QList<Text> western;    // Windows-1252 texts of the languages written in it
    for (const Language &language : *s_languages) {
        if (writtenInWindows1252(language))
            western += windows1252Texts(language.texts);
    }
    if (western.isEmpty()) {
        ADD_FAILURE() << "no Windows-1252 text";
        return {};
    }

    const QString ends[] = {QStringLiteral("\n"), QStringLiteral("\r\n"), QStringLiteral("\r")};
    Counts counts;
    for (const Language &language : *s_languages) {
        const QString script = scriptOf(language);
        ++counts.languages[script];
        std::array<Count, shapeCount> &count = counts.byScript[script];
        const QList<Text> others = writtenInWindows1252(language) ? windows1252Texts(language.texts) : western;
        std::mt19937 random(11);
        for (qsizetype n = 0; n < language.texts.size(); ++n) {
            const Text &text = language.texts.at(n);
            const Text &other = others.at(qsizetype(random() % unsigned(others.size())));
            const unsigned at = unsigned(random());
            const QString &end = ends[n % 3];   // each line end in turn
            const QString appended = lineBeyondAscii(language.texts.at((n + 1) % language.texts.size()), at) + end;
            for (const Shape shape : shapes) {
                const int s = shape;
                if (shape == Windows1252 && !fitsWindows1252(text))
                    continue;
                // Only bytes that begin no UTF-8 character can tell another program's words in a line.
                const QString added = lineBeyondAscii(other, at);
                if (shape == BothInALine && CodePage::decodeUtf8WithStrayBytes(CodePage::encodeWindows1252(added)) != added)
                    continue;
                const File file = fileOf(shape, text, other, at, end);
                const QString read = CodePage::decode(file.bytes);
                // A file that begins with U+FEFF begins with the mark.
                const QString expected = shape != Marked && shape != MarkedThenWindows1252 && file.text.startsWith(QChar(CodePage::byteOrderMark))
                                             ? file.text.mid(1) : file.text;
                ++count[s].files;
                const QString where = language.name + QStringLiteral(": ");
                if (shape == Windows1252 && holdsALineOfUtf8(file.bytes)) {
                    ++count[s].bothWays;
                } else if (shape == CutAtItsEnd ? !read.startsWith(expected) : read != expected) {
                    ++count[s].wrong;
                    count[s].note(where + shown(expected) + QStringLiteral(" read as ") + shown(read), false);
                }
                ++count[s].appends;
                const QString fault = appendFault(file.bytes, read, appended);
                if (!fault.isEmpty()) {
                    ++count[s].appendsWrong;
                    count[s].note(where + shown(file.text) + QStringLiteral(", then ") + shown(appended) + QStringLiteral(": ") + fault, true);
                }
            }
        }
    }

    for (auto it = counts.byScript.cbegin(); it != counts.byScript.cend(); ++it) {
        std::cout << it.key().toStdString() << " (" << counts.languages.value(it.key()) << " languages):\n";
        for (const Shape shape : shapes) {
            const Count &count = it.value()[shape];
            std::cout << "  " << shapeNames[shape] << ": " << count.wrong << " of " << count.files << " read wrong, "
                      << count.appendsWrong << " appends wrong";
            if (count.bothWays > 0)
                std::cout << ", " << count.bothWays << " with a line of UTF-8 as well";
            std::cout << "\n";
            for (const QString &example : count.examples)
                std::cout << "    " << example.toStdString() << "\n";
        }
    }
    return counts;
}

TEST_F(CodePageRealText, TextOfEveryScriptReadsAsWrittenInEveryShape)
{
    const Counts counts = read({Utf8, Marked, Windows1252, StrayLine, Utf8Line, Utf8ThenWindows1252, Windows1252ThenUtf8,
                                MarkedThenWindows1252, CutAtItsEnd});
    qint64 legacy = 0;
    qint64 bothWays = 0;
    for (auto it = counts.byScript.cbegin(); it != counts.byScript.cend(); ++it) {
        const std::string script = it.key().toStdString();
        legacy += it.value()[Windows1252].files;
        bothWays += it.value()[Windows1252].bothWays;
        // A line that is valid UTF-8 reads so wherever it stands, so no file of real text reads
        // wrong, of one encoding or mixed.
        for (int s = 0; s < shapeCount; ++s) {
            const Count &count = it.value()[s];
            EXPECT_EQ(count.wrong, 0) << script << ", " << shapeNames[s];
            EXPECT_EQ(count.appendsWrong, 0) << script << ", " << shapeNames[s];
        }
    }
    // Such a line reads as UTF-8, as it must: the share the README states.
    const double share = double(bothWays) / double(qMax<qint64>(legacy, 1));
    std::cout << bothWays << " of " << legacy << " Windows-1252 texts hold a line beyond ASCII that is valid UTF-8 ("
              << share * 100 << " %)\n";
    EXPECT_LT(share, 0.001);
}

// A line of UTF-8 text to which another program added Windows-1252 words reads as UTF-8 with its
// stray bytes as their Windows-1252 characters: that keeps every character, in every script, but
// for the figures the README gives.
TEST_F(CodePageRealText, ALineOfBothProgramsKeepsEveryCharacter)
{
    const Counts counts = read({BothInALine});
    for (auto it = counts.byScript.cbegin(); it != counts.byScript.cend(); ++it) {
        EXPECT_LE(it.value()[BothInALine].wrong, bothInALineWrongAllowed.value(it.key())) << it.key().toStdString();
        EXPECT_EQ(it.value()[BothInALine].appendsWrong, 0) << it.key().toStdString();
    }
}
