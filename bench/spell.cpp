// The spell checker against the generated novel, with six generated word lists of about 300,000
// words in all: setting the lists up, and checking the whole novel (word count, lookups and
// colouring). Each beside the same work done naively: the runtime's keyed collection with an error
// for every missing key, and one format call per word outside an edit block.
#include "bench/RtfNovel.h"
#include "bench/WidgetBenchMain.h"
#include "core/cSharedCol.h"
#include "editor/cDict.h"
#include "editor/cSharedSpell.h"
#include "platform/richtext/RichTextBox.h"
#include "platform/runtime/Collection.h"
#include "platform/runtime/FileNumbers.h"
#include "platform/runtime/VbConv.h"
#include "platform/runtime/VbDate.h"
#include "platform/runtime/VbError.h"
#include "platform/seams/AppFacts.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <array>
#include <memory>

namespace {
constexpr int32_t foreground = 0x000000;
constexpr int32_t misspelt = 0x0000ff;
constexpr int wordsPerList = 50000;
const char *const publicLists[] = {"2of12inf.txt", "5desk.txt", "2of4brif.txt", "2of12.txt", "6of12.txt", "3esl.txt"};

// A word of nine letters, different for every number below 26 to the 8th.
QByteArray madeUpWord(uint32_t number)
{
    QByteArray word = "q";
    for (uint32_t n = number; word.size() < 9; n /= 26)
        word += char('a' + n % 26);
    return word;
}

void writeList(const QString &path, int words, uint32_t first, const QList<QByteArray> &extra = {})
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QByteArray bytes;
    for (const QByteArray &word : extra)
        bytes += word + "\r\n";
    for (int i = 0; i < words; ++i)
        bytes += madeUpWord(first + uint32_t(i)) + "\r\n";
    file.write(bytes);
}

// The program folder with its "Dict": the novel's words but two are in the first public list.
class DictFolder
{
public:
    DictFolder()
    {
        QDir().mkpath(dict());
        QFile(dict() + "/Custom.txt").open(QIODevice::WriteOnly);
        QList<QByteArray> novelWords;
        for (const char *word : Novel::vocabulary) {
            if (qstrcmp(word, "lighthouse") != 0 && qstrcmp(word, "underlined") != 0)
                novelWords << word;
        }
        for (int i = 0; i < int(std::size(publicLists)); ++i)
            writeList(dict() + '/' + publicLists[i], wordsPerList, uint32_t(i * wordsPerList),
                      i == 0 ? novelWords : QList<QByteArray>{});
        AppFacts::setProgramFolder(m_folder.path());
    }
    QString dict() const { return m_folder.path() + "/Dict"; }

private:
    QTemporaryDir m_folder;
};

DictFolder &dictFolder()
{
    static DictFolder folder;
    return folder;
}

// The lists as the runtime's keyed collections, a duplicate refused with error 457.
using NaiveLists = std::array<Collection, 7>;

void loadNaively(NaiveLists &lists)
{
    const char *const files[] = {"Custom.txt", "2of12inf.txt", "5desk.txt", "2of4brif.txt", "2of12.txt", "6of12.txt", "3esl.txt"};
    for (int i = 0; i < 7; ++i) {
        const QString path = dictFolder().dict() + '/' + files[i];
        if (QFileInfo(path).size() == 0)
            continue;
        const int number = FileNumbers::freeFile();
        FileNumbers::open(path, FileNumbers::Mode::Input, number);
        while (!FileNumbers::eof(number)) {
            const QString word = FileNumbers::lineInput(number);
            try {
                lists[i].add(Variant(word), word);
            } catch (const VbError &) {
                // A word the list holds already, in some case.
            }
        }
        FileNumbers::close(number);
    }
}

bool wordOkNaively(const NaiveLists &lists, const QString &word)
{
    if (Vb::readNumber(word) || VbDate::fromText(word))
        return true;
    for (const Collection &list : lists) {
        if (gSharedCol().KeyUsedS(list, word))
            return true;
    }
    return false;
}

RichTextBox &novelBox()
{
    static RichTextBox *box = [] {
        auto *made = new RichTextBox;
        made->resize(800, 600);
        made->show();
        made->setTextRTF(Novel::rtf(200000));
        layOutWhole(*made);
        return made;
    }();
    return *box;
}

void BM_InitDict(benchmark::State &state)
{
    dictFolder();
    for (auto _ : state) {
        cSharedSpell spell;
        benchmark::DoNotOptimize(spell.InitDict());
    }
    state.counters["list_words"] = 6.0 * wordsPerList;
}

void BM_InitDictNaive(benchmark::State &state)
{
    dictFolder();
    for (auto _ : state) {
        NaiveLists lists;
        loadNaively(lists);
        benchmark::DoNotOptimize(lists[1].count());
    }
}

void BM_SpellCheckNovel(benchmark::State &state)
{
    dictFolder();
    cSharedSpell spell;
    spell.InitDict();
    RichTextBox &box = novelBox();
    for (auto _ : state)
        spell.SpellCheckRichText(box, 0, foreground, misspelt);
    state.counters["chars"] = double(box.Text().size());
}

// Every word checked and given its colour by a format call of its own, outside an edit block.
void BM_SpellCheckNovelNaive(benchmark::State &state)
{
    dictFolder();
    NaiveLists lists;
    loadNaively(lists);
    cSharedSpell cleaner;
    RichTextBox &box = novelBox();
    for (auto _ : state) {
        QString text = box.Text();
        cleaner.CleanUpScene(text);
        const QStringList words = text.split(u' ');
        int position = 0;
        for (const QString &word : words) {
            if (!word.isEmpty()) {
                box.setSelStart(position);
                box.setSelLength(int(word.size()));
                box.setSelColor(wordOkNaively(lists, word) ? foreground : misspelt);
            }
            position += int(word.size()) + 1;
        }
    }
}

// Bad input: a list file of 50 MB, and a document of 1 MB without a blank.
void BM_LoadDict50MB(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString path = folder.path() + "/huge.txt";
    writeList(path, 5'000'000, 0);
    for (auto _ : state) {
        cDict list;
        list.LoadDict(path);
        benchmark::DoNotOptimize(list.Available);
    }
    state.counters["file_MB"] = QFileInfo(path).size() / 1e6;
}

void BM_SpellCheckMegabyteWithoutBlank(benchmark::State &state)
{
    dictFolder();
    cSharedSpell spell;
    spell.InitDict();
    RichTextBox box;
    box.resize(800, 600);
    box.show();
    box.setText(QString(1'000'000, u'q'));
    layOutWhole(box);
    for (auto _ : state)
        spell.SpellCheckRichText(box, 0, foreground, misspelt);
}
}

BENCHMARK(BM_InitDict)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InitDictNaive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpellCheckNovel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpellCheckNovelNaive)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LoadDict50MB)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SpellCheckMegabyteWithoutBlank)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
