// Open and save of a generated novel: 200,000 words (about 1.2 million characters, 3,000
// paragraphs, bold and italic runs, a link every 500 words, a table of three rows every 100
// paragraphs) and twice that, to show that both grow linearly.
#include "platform/richtext/RichTextBox.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfWriter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <cstdint>
#include <map>

namespace {
constexpr int wordsPerParagraph = 200000 / 3000;

const char *const vocabulary[] = {
    "the", "keeper", "wrote", "every", "night", "in", "small", "careful", "letters", "and",
    "underlined", "storms", "lighthouse", "sea", "was", "grey", "against", "rocks", "her", "lamp",
    "burned", "until", "morning", "when", "boats", "came", "home", "through", "fog", "silence",
};

// A deterministic novel of the given length, built as a user would see it.
const QByteArray &novel(int words)
{
    static std::map<int, QByteArray> made;
    QByteArray &rtf = made[words];
    if (!rtf.isEmpty())
        return rtf;
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextCharFormat plain, bold, italic, link;
    plain.setFontFamilies({"Palatino"});
    plain.setFontPointSize(10);
    bold = plain;
    bold.setFontWeight(QFont::Bold);
    italic = plain;
    italic.setFontItalic(true);
    link = plain;
    link.setAnchor(true);
    link.setFontUnderline(true);
    uint32_t seed = 12345;
    for (int i = 0; i < words; ++i) {
        if (i > 0 && i % wordsPerParagraph == 0) {
            cursor.insertBlock();
            if (i % (wordsPerParagraph * 100) == 0) {
                QTextTable *table = cursor.insertTable(3, 3);
                for (int cell = 0; cell < 9; ++cell) {
                    QTextCursor in = table->cellAt(cell / 3, cell % 3).firstCursorPosition();
                    in.insertText(QStringLiteral("cell %1").arg(cell), plain);
                }
                cursor = table->lastCursorPosition();
                cursor.movePosition(QTextCursor::NextBlock);
            }
        }
        seed = seed * 1664525u + 1013904223u;
        const QString word = QString::fromLatin1(vocabulary[(seed >> 16) % std::size(vocabulary)]);
        if (i % 500 == 250) {
            link.setAnchorHref(QStringLiteral("https://example.org/notes/%1").arg(i));
            cursor.insertText(word, link);
        } else {
            const QTextCharFormat &format = i % 23 == 0 ? bold : i % 37 == 0 ? italic : plain;
            cursor.insertText(word, format);
        }
        cursor.insertText(i % 11 == 10 ? QStringLiteral(", ") : QStringLiteral(" "), plain);
    }
    rtf = RtfWriter::write(doc).toLatin1();
    return rtf;
}

void report(benchmark::State &state, qsizetype size)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
    state.counters["rtf_MB"] = double(size) / 1e6;
}

// The reader alone: RTF to a filled QTextDocument.
void BM_RtfRead(benchmark::State &state)
{
    const QByteArray &rtf = novel(int(state.range(0)));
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
    RtfReader::read(novel(int(state.range(0))), &doc);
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
    const QByteArray &rtf = novel(int(state.range(0)));
    RichTextBox box;
    for (auto _ : state) {
        box.setTextRTF(rtf);
        benchmark::DoNotOptimize(box.document()->characterCount());
    }
    report(state, rtf.size());
}

void BM_BoxSave(benchmark::State &state)
{
    RichTextBox box;
    box.setTextRTF(novel(int(state.range(0))));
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
BENCHMARK(BM_BoxSave)->Arg(200000)->Arg(400000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
