// Pastes whose paragraphs carry page breaks, beside the same pastes without breaks: 5,000 short
// paragraphs with a break before every 50th at the end of the generated novel, laid out whole as
// a user has it in front of them, and 300 paragraphs of 400 words with a break before each into
// an empty box. The breaks are turned in the paste's own edit, which the layout takes in once.
// A paste where a page may begin (into the empty box) looks whether the pasted rich text asks for
// a break before its first paragraph: it reads the HTML once more only where the HTML names a
// break (BM_BeginsPage/1 against BM_BeginsPage/0, without one), and then takes as long as the same
// paste after a word, where no page can begin.
#include "bench/RtfNovel.h"
#include "bench/WidgetBenchMain.h"
#include "platform/richtext/RichTextBox.h"
#include "platform/richtext/RichTextMimeData.h"
#include "platform/richtext/RichTextPaste.h"
#include "tests/support/PastedData.h"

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

// Pastes that Qt's reading, its layout or a picture's decoding would hold the window for: tables
// in tables 20 deep (0), 10,000 deep (1), blocks in blocks 100,000 deep (2), a paragraph of 20,000
// pictures of the web (3), and a PNG of 10,001 x 10,001 pixels alone on the clipboard (4), just
// over what the box decodes. Each paste, laid out whole, on an 8-core machine shared with other
// builds (Release):
//                       with the bounds   the build before (HTML to Qt as it is, every pixel read)
//   20 tables                   2.5 ms   34 s (14 tables: 0.9 s; each level doubles it)
//   10,000 tables               270 ms   Qt's reading alone over 5 minutes, then a crash: its table
//                                        layout runs out of stack
//   100,000 blocks              310 ms   minutes (10,000 blocks: 7.1 s in Qt's reading alone)
//   20,000 pictures             260 ms   4,000 of them: 3.6 s in Qt's reading, 8 times that for
//                                        each doubling
//   the PNG                     0.4 ms   1.5 s (50,000 x 50,000 pixels in 7 MB: 51 s)
void BM_PasteBeyondTheBounds(benchmark::State &state)
{
    const auto nested = [](const char *open, const char *close, int levels) {
        return QString::fromLatin1(open).repeated(levels) + QStringLiteral("core") + QString::fromLatin1(close).repeated(levels);
    };
    auto *data = new QMimeData;
    switch (state.range(0)) {
    case 0: data->setHtml(nested("<table border=1><tr><td>x", "</td></tr></table>", 20)); break;
    case 1: data->setHtml(nested("<table><tr><td>x", "</td></tr></table>", 10000)); break;
    case 2: data->setHtml(nested("<div>x ", "</div>", 100000)); break;
    case 3: data->setHtml(QStringLiteral("<p>") + QStringLiteral("x <img src=\"https://example.org/a.png\">").repeated(20000)); break;
    default: data->setData(QStringLiteral("image/png"), PastedData::pictureTooLargeToRead()); break;
    }
    QApplication::clipboard()->setMimeData(data);
    RichTextBox box;
    box.resize(800, 600);
    box.show();
    for (auto _ : state) {
        state.PauseTiming();
        box.setText(QString());
        QCoreApplication::processEvents();
        state.ResumeTiming();
        box.paste();
        layOutWhole(box);
    }
    QApplication::clipboard()->clear();
}

BENCHMARK(BM_PasteAtTheEndOfTheNovel)->Arg(0)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteLargeParagraphs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteLargeParagraphsAfterAWord)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BeginsPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteBeyondTheBounds)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
