// Pastes whose paragraphs carry page breaks, beside the same pastes without breaks: 5,000 short
// paragraphs with a break before every 50th at the end of the generated novel, laid out whole as
// a user has it in front of them, and 300 paragraphs of 400 words with a break before each into
// an empty box. The breaks are turned in the paste's own edit, which the layout takes in once.
// A paste where a page may begin (into the empty box) looks whether the pasted rich text asks for
// a break before its first paragraph: the door reads the HTML once for the whole paste, and its
// writing is read into a document once more only where it names a break (BM_BeginsPage/1 against
// BM_BeginsPage/0, without one); the paste then takes as long as the same paste after a word,
// where no page can begin.
#include "bench/RtfNovel.h"
#include "bench/WidgetBenchMain.h"
#include "platform/richtext/RichTextBox.h"
#include "platform/richtext/RichTextMimeData.h"
#include "platform/richtext/RichTextPaste.h"

#include <benchmark/benchmark.h>

#include <QClipboard>
#include <QTextCursor>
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

enum class Into { Novel, EmptyBox, AfterAWord };

// Each run pastes into the box as the novel, empty or after a word, laid out and shown; only the
// paste is timed.
void paste(benchmark::State &state, int paragraphs, int words, Into into)
{
    const QString html = pasted(paragraphs, words, int(state.range(0)));
    RichTextBox box;
    box.resize(800, 600);
    box.show();
    for (auto _ : state) {
        state.PauseTiming();
        switch (into) {
        case Into::Novel:
            box.setTextRTF(Novel::rtf(200000));
            layOutWhole(box);
            box.setSelStart(box.Text().size());
            break;
        case Into::EmptyBox: box.setText(QString()); break;
        case Into::AfterAWord:
            box.setText(QStringLiteral("Word"));
            box.setSelStart(4);
            break;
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
    paste(state, 5000, 10, Into::Novel);
}

void BM_PasteLargeParagraphs(benchmark::State &state)
{
    paste(state, 300, 400, Into::EmptyBox);
}

void BM_PasteLargeParagraphsAfterAWord(benchmark::State &state)
{
    paste(state, 300, 400, Into::AfterAWord);
}

// The argument: 1 for a break before every paragraph, 0 for none.
void BM_BeginsPage(benchmark::State &state)
{
    QMimeData data;
    data.setHtml(pasted(300, 400, int(state.range(0))));
    // The door reads the HTML once for the whole paste; the look at its first paragraph comes after.
    for (auto _ : state) {
        const RichTextPaste paste(data, QTextCursor());
        benchmark::DoNotOptimize(RichTextMimeData::beginsPage(data, paste));
    }
}
}

BENCHMARK(BM_PasteAtTheEndOfTheNovel)->Arg(0)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteLargeParagraphs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteLargeParagraphsAfterAWord)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BeginsPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
