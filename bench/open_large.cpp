// Opening a plain-text document in the main window: the 200,000-word novel (about 1.2 MB) and
// large files of many novels. Each run reports the open time and the peak memory the open
// added, both per MB of file, so a large file can be held against the novel.
#include "bench/Novel.h"
#include "bench/ProcessMemory.h"
#include "bench/RtfNovel.h"
#include "bench/WidgetBenchMain.h"
#include "editor/frmMain.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

namespace {
// Argument: the number of novels in the file (1 is the novel itself).
void OpenPlainText(benchmark::State &state)
{
    QTemporaryDir home;
    useHome(home);
    const QString file = home.filePath(QStringLiteral("large.txt"));
    {
        const QByteArray one = novel().toUtf8();
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the file");
            return;
        }
        for (int64_t i = 0; i < state.range(0); ++i)
            out.write(one);
    }
    const double megabytes = double(QFile(file).size()) / (1024.0 * 1024.0);

    double seconds = 0;
    double peakMegabytes = 0;
    for (auto _ : state) {
        frmMain window;
        window.Load(QString());
        resetPeak();
        const qint64 before = statusKiB("VmRSS:");
        QElapsedTimer timer;
        timer.start();
        window.controller().OpenDocument(file);
        seconds = double(timer.nsecsElapsed()) / 1e9;
        peakMegabytes = double(statusKiB("VmHWM:") - before) / 1024.0;
    }
    state.counters["file MB"] = megabytes;
    state.counters["s per MB"] = seconds / megabytes;
    state.counters["peak MB per MB"] = peakMegabytes / megabytes;
}
BENCHMARK(OpenPlainText)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(1);

// The RTF novel (argument: its words) opened in the shown main window, as a writer opens it:
// the reading, the default format over the whole text and the word count. 1,600,000 words make a
// file of about 10 MB.
// The RTF novel of the benchmark's argument in words, written in the home folder; empty where it
// could not be written.
QString novelFile(benchmark::State &state, const QTemporaryDir &home)
{
    const QString file = home.filePath(QStringLiteral("novel.rtf"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(Novel::rtf(int(state.range(0)))) < 0) {
        state.SkipWithError("cannot write the file");
        return QString();
    }
    state.counters["file MB"] = double(out.size()) / (1024.0 * 1024.0);
    return file;
}

void OpenRtfInShownWindow(benchmark::State &state)
{
    QTemporaryDir home;
    useHome(home);
    const QString file = novelFile(state, home);
    if (file.isEmpty())
        return;
    for (auto _ : state) {
        state.PauseTiming();
        frmMain window;
        window.Load(QString());
        window.show();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        window.controller().OpenDocument(file);
        state.PauseTiming();
        window.close();
        state.ResumeTiming();
    }
}
BENCHMARK(OpenRtfInShownWindow)->Arg(200000)->Arg(400000)->Arg(1600000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The default format alone, over the RTF novel opened in the shown window: the share of the open
// that the fonts and the page's indents over every paragraph take.
void DefaultFormatOfOpenedRtf(benchmark::State &state)
{
    QTemporaryDir home;
    useHome(home);
    const QString file = novelFile(state, home);
    if (file.isEmpty())
        return;
    frmMain window;
    window.Load(QString());
    window.show();
    window.controller().OpenDocument(file);
    for (auto _ : state)
        window.controller().ApplyDefaultFormat();
    window.close();
}
BENCHMARK(DefaultFormatOfOpenedRtf)->Arg(1600000)->Unit(benchmark::kMillisecond)->Iterations(3);
}

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
