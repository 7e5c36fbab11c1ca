// Pastes whose paragraphs carry page breaks, beside the same pastes without breaks: 5,000 short
// paragraphs with a break before every 50th at the end of the generated novel, laid out whole as
// a user has it in front of them, and 300 paragraphs of 400 words with a break before each into
// an empty box. The breaks are turned in the paste's own edit, which the layout takes in once.
#include "bench/RtfNovel.h"
#include "bench/WidgetBenchMain.h"
#include "platform/richtext/RichTextBox.h"

#include <benchmark/benchmark.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QMimeData>

namespace {
QString pasted(int paragraphs, int words, int breakEvery)
{
    QString body;
    for (int w = 0; w < words; ++w)
        body += QLatin1String(Novel::vocabulary[w % std::size(Novel::vocabulary)]) + u' ';
    QString html;
    for (int i = 0; i < paragraphs; ++i) {
        const bool breaks = breakEvery > 0 && i % breakEvery == 0;
        html += QLatin1String(breaks ? "<p style='page-break-before:always'>" : "<p>") + body
                + QString::number(i) + QLatin1String("</p>");
    }
    return html;
}

// Each run pastes into the box as the novel or empty, laid out and shown; only the paste is timed.
void paste(benchmark::State &state, int paragraphs, int words, bool intoNovel)
{
    const QString html = pasted(paragraphs, words, int(state.range(0)));
    RichTextBox box;
    box.resize(800, 600);
    box.show();
    for (auto _ : state) {
        state.PauseTiming();
        if (intoNovel) {
            box.setTextRTF(Novel::rtf(200000));
            layOutWhole(box);
            box.setSelStart(box.Text().size());
        } else {
            box.setText(QString());
        }
        QCoreApplication::processEvents();
        auto *data = new QMimeData;
        data->setHtml(html);
        QApplication::clipboard()->setMimeData(data);
        state.ResumeTiming();
        box.paste();
        benchmark::DoNotOptimize(box.document()->characterCount());
    }
    QApplication::clipboard()->clear();
}

// The argument: a break before every so many paragraphs; 0 for none.
void BM_PasteAtTheEndOfTheNovel(benchmark::State &state)
{
    paste(state, 5000, 10, true);
}

void BM_PasteLargeParagraphs(benchmark::State &state)
{
    paste(state, 300, 400, false);
}
}

BENCHMARK(BM_PasteAtTheEndOfTheNovel)->Arg(0)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteLargeParagraphs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
