// Reading text files: 20 MB of ASCII, Latin, Cyrillic, Vietnamese and CJK text in UTF-8 (one of
// CJK whose lines Windows-1252 would read as well), of Windows-1252 and of UTF-8 with a
// Windows-1252 line now and then, through the code page's decode, each beside the same bytes
// through QString::fromUtf8 alone. Appends of 4,000 to 32,000 characters that neither reading
// keeps whole show that judging them grows with their length.
//
// The reference is the build before the rule that reads each valid UTF-8 line as UTF-8 (5c32673):
// build this file against its CodePage and CodePageTally too, and run the two in turn.
#include "platform/runtime/CodePage.h"
#include "platform/runtime/CodePageTally.h"

#include <benchmark/benchmark.h>

#include <QStringList>

namespace {
constexpr qsizetype fileSize = 20 * 1000 * 1000;

enum class Kind { Ascii, Latin, Cyrillic, Vietnamese, Cjk, CjkUnsure, Windows1252, Mixed };

QStringList vocabulary(Kind kind)
{
    switch (kind) {
    case Kind::Ascii:
        return QStringLiteral("the of and to a in was he that it his her she had with for as you not on at but be said "
                              "stairs window letter garden morning silence river promise shadow voice door")
            .split(u' ');
    case Kind::Latin:
    case Kind::Windows1252:
    case Kind::Mixed:
        return QStringLiteral("le la et \u00E0 un une d\u00E9j\u00E0 \u00E9t\u00E9 caf\u00E9 na\u00EFve fen\u00EAtre "
                              "\u00C9tat \u00C0 c\u0153ur gar\u00E7on r\u00EAve \u00AB\u00A0Oui\u00A0\u00BB \u2014 "
                              "l\u2019\u00E9cole peut-\u00EAtre\u2026 o\u00F9 jardin lettre matin silence rivi\u00E8re")
            .split(u' ');
    case Kind::Cyrillic:
        return QStringLiteral("\u0438 \u0432 \u043D\u0435 \u043D\u0430 \u0447\u0442\u043E \u043E\u043D "
                              "\u043E\u043A\u043D\u043E \u043F\u0438\u0441\u044C\u043C\u043E \u0441\u0430\u0434 "
                              "\u0443\u0442\u0440\u043E \u0442\u0438\u0448\u0438\u043D\u0430 \u0440\u0435\u043A\u0430 "
                              "\u2014 \u00AB\u0434\u0430\u00BB")
            .split(u' ');
    case Kind::Vietnamese:
        return QStringLiteral("v\u00E0 c\u1EE7a l\u00E0 c\u00F3 \u0111\u01B0\u1EE3c trong m\u1ED9t nh\u1EEFng "
                              "d\u1ED7 g\u1ED7 ch\u00F4n t\u00E0 ng\u01B0\u1EDDi kh\u00F4ng \u0111\u00E3 "
                              "n\u00E0y c\u00E1c")
            .split(u' ');
    case Kind::Cjk:
        return QStringLiteral("\u6211\u4EEC \u7684 \u6587\u672C\uFF0C \u597D\u3002 \u7A97\u6237 \u4FE1 \u82B1\u56ED "
                              "\u65E9\u6668 \u5B89\u9759 \u6CB3\u6D41 \u300C\u662F\u300D")
            .split(u' ');
    case Kind::CjkUnsure:
        // Characters whose UTF-8 Windows-1252 reads as a small letter and closing punctuation.
        return QStringLiteral("\u65E0 \u4EC5 \u9ED1 \u9ED2 \uC5D4 \u65E0\u4EC5 \u9ED1\u65E0").split(u' ');
    }
    return {};
}

// Lines of ten words, as many as make 20 MB in the kind's bytes.
QByteArray fileOf(Kind kind)
{
    const QStringList words = vocabulary(kind);
    QByteArray bytes;
    bytes.reserve(fileSize + 200);
    for (qsizetype line = 0; bytes.size() < fileSize; ++line) {
        QString text;
        for (qsizetype word = 0; word < 10; ++word)
            text += words.at((line * 7 + word * 13) % words.size()) + u' ';
        text += QStringLiteral("\r\n");
        if (kind == Kind::Windows1252 || (kind == Kind::Mixed && line % 50 == 49))
            bytes += CodePage::encodeWindows1252(text);
        else
            bytes += text.toUtf8();
    }
    return bytes;
}

void Decode(benchmark::State &state, Kind kind)
{
    const QByteArray bytes = fileOf(kind);
    for (auto _ : state)
        benchmark::DoNotOptimize(CodePage::decode(bytes));
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

// An append to a Windows-1252 log whose open line holds stray bytes, of Chinese that neither
// reading keeps and pairs that would make the line speak for UTF-8: judged character by character.
void AppendThatFitsNeitherReading(benchmark::State &state)
{
    const QByteArray bytes("caf\xE9\r\nd\xE9j\xE0 cr\xE8me");
    const QString text = QStringLiteral("\u4EC5.\u00C3\u00A9 ").repeated(state.range(0) / 5);
    CodePageTally tally;
    tally.add(bytes.constData(), bytes.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(tally.bytesFor(text));
    state.SetComplexityN(text.size());
}

void FromUtf8(benchmark::State &state, Kind kind)
{
    const QByteArray bytes = fileOf(kind);
    for (auto _ : state)
        benchmark::DoNotOptimize(QString::fromUtf8(bytes));
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

BENCHMARK_CAPTURE(Decode, ascii, Kind::Ascii)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FromUtf8, ascii, Kind::Ascii)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Decode, latin, Kind::Latin)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FromUtf8, latin, Kind::Latin)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Decode, cyrillic, Kind::Cyrillic)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FromUtf8, cyrillic, Kind::Cyrillic)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Decode, vietnamese, Kind::Vietnamese)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FromUtf8, vietnamese, Kind::Vietnamese)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Decode, cjk, Kind::Cjk)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FromUtf8, cjk, Kind::Cjk)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Decode, cjkUnsure, Kind::CjkUnsure)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FromUtf8, cjkUnsure, Kind::CjkUnsure)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Decode, windows1252, Kind::Windows1252)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FromUtf8, windows1252, Kind::Windows1252)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Decode, mixed, Kind::Mixed)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FromUtf8, mixed, Kind::Mixed)->Unit(benchmark::kMillisecond);
BENCHMARK(AppendThatFitsNeitherReading)->RangeMultiplier(2)->Range(4000, 32000)->Unit(benchmark::kMillisecond)->Complexity();
}

BENCHMARK_MAIN();
