// The live word count: the status bar counts the whole document at every refresh.
#include "text/TagwrightLibrary.h"
#include "text/cSharedHTML.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QStringList>

namespace {
// A novel of 200,000 words: sentences of plain words with the punctuation writers use.
QString novel()
{
    // The list mixes accented words, a curly apostrophe, hyphenated words and numbers with a comma
    // or a point, so the count meets each kind of token a writer types; it is built once, at the
    // first call.
    static const QStringList vocabulary = QStringLiteral(
        "the of and to a in was he that it his her she had with for as you not on at but be "
        "said him they all were this one from have by what so my there would an if no about "
        "could when which out up them me into their like time will we do now more little night "
        "caf\u00e9 na\u00efve well-known don\u2019t 1,000 3.14 r\u00e9sum\u00e9 half-light "
        "stairs window letter garden morning silence river promise shadow voice door")
                                              .split(QLatin1Char(' '));
    // The last ending also opens a new paragraph with a quotation mark.
    static const QString ends[] = {QStringLiteral(". "), QStringLiteral(", "), QStringLiteral("? "),
                                   QStringLiteral(" \u2014 "), QStringLiteral("\u2019 "),
                                   QStringLiteral(".\n\n\u201c")};
    // A fixed seed gives every run, and both benchmarks, the same text.
    QRandomGenerator random(1);
    QString text;
    text.reserve(1400000);
    for (int word = 0; word < 200000; ++word) {
        text += vocabulary[random.bounded(int(vocabulary.size()))];
        // bounded(8) is zero one time in eight, so about 25,000 of the 200,000 words end in
        // punctuation and the rest in a space.
        text += random.bounded(8) ? QStringLiteral(" ") : ends[random.bounded(int(std::size(ends)))];
    }
    return text;
}

void CalcWordCountOfANovel(benchmark::State &state)
{
    const QString text = novel();
    for (auto _ : state)
        benchmark::DoNotOptimize(gSharedHTML().CalcWordCount(text));
    // Throughput counts two bytes per QChar, which is the UTF-16 size and so not the UTF-8 size
    // the library benchmark reports.
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size() * int64_t(sizeof(QChar)));
}
BENCHMARK(CalcWordCountOfANovel)->Unit(benchmark::kMillisecond);

void LibraryWordCountOfANovel(benchmark::State &state)
{
    // The conversion happens once, outside the loop, so only the library's count is timed.
    const QByteArray text = novel().toUtf8();
    for (auto _ : state)
        benchmark::DoNotOptimize(TagwrightLibrary::instance().wordCount(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}
BENCHMARK(LibraryWordCountOfANovel)->Unit(benchmark::kMillisecond);
}

int main(int argc, char **argv)
{
    // applicationDirPath below needs the application object, so it is created first.
    QCoreApplication app(argc, argv);
    // The benchmark programs stand in the build's bench folder, the library in its app folder.
    TagwrightLibrary::instance().setFolders({QCoreApplication::applicationDirPath() + QStringLiteral("/../app")});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
