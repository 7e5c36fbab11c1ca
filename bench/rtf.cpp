// Open and save of a generated novel: 200,000 words (about 1.2 million characters, 3,000
// paragraphs, bold and italic runs, links and tables) and twice that, to show that both grow
// linearly.
#include "bench/RtfNovel.h"
#include "bench/WidgetBenchMain.h"
#include "platform/richtext/RichTextBox.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfWriter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTextDocument>

#include <cstdint>

namespace {
void report(benchmark::State &state, qsizetype size)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
    state.counters["rtf_MB"] = double(size) / 1e6;
}

// The reader alone: RTF to a filled QTextDocument.
void BM_RtfRead(benchmark::State &state)
{
    const QByteArray &rtf = Novel::rtf(int(state.range(0)));
    for (auto _ : state) {
        QTextDocument doc;
        RtfReader::read(rtf, &doc);
        benchmark::DoNotOptimize(doc.characterCount());
    }
    report(state, rtf.size());
}

void BM_RtfWrite(benchmark::State &state)
{
    QTextDocument doc;
    RtfReader::read(Novel::rtf(int(state.range(0))), &doc);
    QString rtf;
    for (auto _ : state) {
        rtf = RtfWriter::write(doc);
        benchmark::DoNotOptimize(rtf.size());
    }
    report(state, rtf.size());
}

// Open and save as the editor does them, through the box.
void BM_BoxOpen(benchmark::State &state)
{
    const QByteArray &rtf = Novel::rtf(int(state.range(0)));
    RichTextBox box;
    for (auto _ : state) {
        box.setTextRTF(rtf);
        benchmark::DoNotOptimize(box.document()->characterCount());
    }
    report(state, rtf.size());
}

// Open in a box on screen, as the main window has it: the layout of what shows goes with the
// open, the rest of the text follows in steps while the box is shown.
void BM_BoxOpenShown(benchmark::State &state)
{
    const QByteArray &rtf = Novel::rtf(int(state.range(0)));
    RichTextBox box;
    box.resize(800, 600);
    box.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        box.setTextRTF(rtf);
        benchmark::DoNotOptimize(box.document()->characterCount());
    }
    report(state, rtf.size());
}

void BM_BoxSave(benchmark::State &state)
{
    RichTextBox box;
    box.setTextRTF(Novel::rtf(int(state.range(0))));
    QString rtf;
    for (auto _ : state) {
        rtf = box.TextRTF();
        benchmark::DoNotOptimize(rtf.size());
    }
    report(state, rtf.size());
}
}

BENCHMARK(BM_RtfRead)->Arg(200000)->Arg(400000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtfWrite)->Arg(200000)->Arg(400000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxOpen)->Arg(200000)->Arg(400000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxOpenShown)->Arg(200000)->Arg(400000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxSave)->Arg(200000)->Arg(400000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
