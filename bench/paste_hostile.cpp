// Pastes of the shapes that held the window, or ended the program, while each bound was kept by
// a scanner of its own at one entry, and before that: each goes through the one door now, and
// comes in within the budget of the paste. Each paste after a word, laid out whole (Release, on an
// 8-core machine shared with other builds), against the builds before:
//   shape                                  now       before
//   0  20 tables in tables                 2.2 ms    2.5 ms with the scanners; 34 s without
//   1  10,000 tables in tables             237 ms    270 ms; without: a crash (Qt's layout stack)
//   2  100,000 blocks in blocks            255 ms    310 ms; without: minutes
//   3  20,000 pictures of the web          49 ms     260 ms; without: 3.6 s for 4,000
//   4  a PNG of 10,001 x 10,001 alone      6.9 ms    0.4 ms (into an empty box); without: 1.5 s
//   5  25 levels of <table/><tr/><td/>     0.2 ms    the window never answers again
//   6  25 levels of < table ><tr><td>      0.2 ms    the window never answers again
//   7  20,000 < ul >< li >                 150 ms    54 s
//   8  20,000 < blockquote >               177 ms    4 to 8 s
//   9  9,000 < img > in one paragraph      103 ms    7.2 s
//   10 25 tables in Markdown's HTML        1.8 ms    no bound at all
//   11 130 addresses of a 63 MB file       1.6 s     7.9 GB, then std::bad_alloc (one read now)
//   12 30 addresses of a 10,000^2 PNG      397 ms    34 s (one comes in; the rest is past the
//                                                    pixels of the paste)
//   13 100 MB of HTML                      522 ms    58 s and 1.6 GB (refused now)
//   14 a table into the innermost cell     2.7 ms    2, 3, 55, 811, 14,402 ms
//      of the one before, five times               (all five now)
#include "bench/WidgetBenchMain.h"
#include "platform/richtext/RichTextBox.h"
#include "tests/support/PastedData.h"

#include <benchmark/benchmark.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QUrl>

namespace {
// A PNG of side x side black pixels, every row of it there.
QByteArray blackPng(int side)
{
    QByteArray header;
    for (int i = 0; i < 2; ++i) {
        for (int shift = 24; shift >= 0; shift -= 8)
            header += char((side >> shift) & 0xff);
    }
    header += QByteArray::fromHex("0802000000");
    const QByteArray rows = qCompress(QByteArray(qsizetype(side) * (3 * side + 1), '\0'), 9).mid(4);
    return QByteArray::fromHex("89504e470d0a1a0a") + PastedData::pngChunk("IHDR", header) + PastedData::pngChunk("IDAT", rows)
           + PastedData::pngChunk("IEND", {});
}

QString file(const QTemporaryDir &dir, const char *name, const QByteArray &bytes, qint64 size)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(bytes);
    out.resize(std::max(size, qint64(bytes.size())));
    return QUrl::fromLocalFile(path).toString();
}

QString named(const QString &address, int times)
{
    return QStringLiteral("<p>") + QStringLiteral("<img src=\"%1\">").arg(address).repeated(times) + QStringLiteral("</p>");
}

// The argument: the shape. Each is pasted after a word, laid out whole; the tables into tables
// five times, each into the innermost cell of the one before.
void BM_PasteHostileShape(benchmark::State &state)
{
    const auto nested = [](const char *open, const char *close, int levels) {
        return QString::fromLatin1(open).repeated(levels) + QStringLiteral("core") + QString::fromLatin1(close).repeated(levels);
    };
    QTemporaryDir dir;
    auto *data = new QMimeData;
    int times = 1;
    switch (state.range(0)) {
    case 0: data->setHtml(nested("<table border=1><tr><td>x", "</td></tr></table>", 20)); break;
    case 1: data->setHtml(nested("<table><tr><td>x", "</td></tr></table>", 10000)); break;
    case 2: data->setHtml(nested("<div>x ", "</div>", 100000)); break;
    case 3: data->setHtml(QStringLiteral("<p>") + QStringLiteral("x <img src=\"https://example.org/a.png\">").repeated(20000)); break;
    case 4: data->setData(QStringLiteral("image/png"), PastedData::pictureTooLargeToRead()); break;
    case 5: data->setHtml(QStringLiteral("<table/><tr/><td/>x").repeated(25)); break;
    case 6: data->setHtml(QStringLiteral("< table ><tr><td>x").repeated(25)); break;
    case 7: data->setHtml(QStringLiteral("< ul >< li >x").repeated(20000)); break;
    case 8: data->setHtml(QStringLiteral("< blockquote >x").repeated(20000)); break;
    case 9: data->setHtml(QStringLiteral("<p>") + QStringLiteral("< img src=a.png>x").repeated(9000)); break;
    case 10: data->setData(QStringLiteral("text/markdown"), QByteArray("<table><tr><td>x").repeated(25) + "\n"); break;
    case 11: data->setHtml(named(file(dir, "large.png", blackPng(2), 63 * 1024 * 1024), 130)); break;
    case 12: data->setHtml(named(file(dir, "wide.png", blackPng(10000), 0), 30)); break;
    case 13: data->setHtml(QStringLiteral("<p>words words words</p>").repeated(100 * 1024 * 1024 / 24)); break;
    default:
        data->setHtml(QStringLiteral("<table border=1><tr><td>a<table border=1><tr><td>b</td></tr></table></td></tr></table>"));
        times = 5;
        break;
    }
    QApplication::clipboard()->setMimeData(data);
    RichTextBox box;
    box.resize(800, 600);
    box.show();
    for (auto _ : state) {
        state.PauseTiming();
        box.setText(QStringLiteral("Story."));
        box.setSelStart(6);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        for (int time = 0; time < times; ++time) {
            QTextCursor innermost = box.document()->find(QStringLiteral("b"), box.document()->characterCount(),
                                                         QTextDocument::FindBackward);
            if (times > 1 && !innermost.isNull()) {
                innermost.clearSelection();
                box.setTextCursor(innermost);
            }
            box.paste();
            layOutWhole(box);
        }
    }
    state.counters["characters"] = double(box.document()->characterCount());
    QApplication::clipboard()->clear();
}
}

BENCHMARK(BM_PasteHostileShape)->DenseRange(0, 14)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
