// A letter typed and taken back by Backspace in a document of 5,000 formats (a paragraph a
// colour), laid out and shown: after each key the box looks whether anything of it may be wider
// than the box. BM_KeyAmongFormats times the two keys as the box looks now, at the formats added
// since its last look; BM_KeyAmongFormatsEachScanned adds to each key the look of the build before,
// every format of the document at each change, done here beside it.
//
// Reference (Release, CPU time, the shared 8-core build machine under load), the two keys: 0.07 to
// 0.11 ms looking at what is new, 0.20 to 0.29 ms with every format scanned at each key (2.6 to 2.8
// times as long).
#include "bench/WidgetBenchMain.h"
#include "platform/richtext/RichTextBox.h"

#include <benchmark/benchmark.h>

#include <QKeyEvent>
#include <QTextCursor>

#include <algorithm>

namespace {
constexpr int formatCount = 5000;

void fill(RichTextBox &box)
{
    QByteArray rtf = "{\\rtf1{\\colortbl;";
    for (int i = 0; i < formatCount; ++i)
        rtf += "\\red" + QByteArray::number(i % 256) + "\\green" + QByteArray::number(i / 256) + "\\blue0;";
    rtf += "}";
    for (int i = 0; i < formatCount; ++i)
        rtf += "\\pard\\cf" + QByteArray::number(i + 1) + " Words of a paragraph in a colour of its own.\\par ";
    box.setTextRTF(rtf + "}");
}

void keyAmongFormats(benchmark::State &state, bool eachScanned)
{
    RichTextBox box;
    box.setLineWrapMode(QTextEdit::WidgetWidth);
    box.resize(600, 400);
    box.show();
    fill(box);
    layOutWhole(box);
    box.moveCursor(QTextCursor::End);
    state.counters["formats"] = double(box.document()->allFormats().size());
    const auto scanned = [&] {
        if (!eachScanned)
            return;
        const QList<QTextFormat> formats = box.document()->allFormats();
        benchmark::DoNotOptimize(
            std::any_of(formats.begin(), formats.end(), [](const QTextFormat &f) { return f.isImageFormat(); }));
    };
    for (auto _ : state) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(&box, &key);
        scanned();
        QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QString());
        QApplication::sendEvent(&box, &back);
        scanned();
    }
}

void BM_KeyAmongFormats(benchmark::State &state)
{
    keyAmongFormats(state, false);
}
BENCHMARK(BM_KeyAmongFormats)->Unit(benchmark::kMillisecond);

void BM_KeyAmongFormatsEachScanned(benchmark::State &state)
{
    keyAmongFormats(state, true);
}
BENCHMARK(BM_KeyAmongFormatsEachScanned)->Unit(benchmark::kMillisecond);
}

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
