// Opens one large generated document in the shown main window, as a writer opens it, and reports
// the CPU time until the text is laid out, the longest time the window did not answer (the
// longest gap between the ticks of a 10 ms timer) and the peak memory the open added.
// bench/open-growth.sh runs it over a growth series, each case in a process of its own.
#include "bench/ProcessMemory.h"
#include "bench/WidgetBenchMain.h"
#include "editor/frmMain.h"
#include "platform/richtext/RichTextBox.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The document of a case: "paragraphs MB" (short paragraphs), "empty COUNT" (empty
// paragraphs), "rows COUNT" (a table of two-cell rows) or "plain MB" (plain text).
QByteArray document(const QByteArray &kind, qint64 amount)
{
    const qint64 megabyte = 1024 * 1024;
    QByteArray out;
    if (kind == "plain") {
        const QByteArray line = "The keeper wrote every night in small careful letters.\n";
        out.reserve(amount * megabyte + line.size());
        while (out.size() < amount * megabyte)
            out += line;
        return out;
    }
    out = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs24\n";
    if (kind == "paragraphs") {
        for (qint64 i = 0; out.size() < amount * megabyte; ++i)
            out += "Paragraph " + QByteArray::number(i) + " of the night the lamp burned.\\par\n";
    } else if (kind == "empty") {
        for (qint64 i = 0; i < amount; ++i)
            out += "\\par\n";
    } else if (kind == "rows") {
        for (qint64 i = 0; i < amount; ++i)
            out += "\\trowd\\cellx2000\\cellx4000\\intbl row " + QByteArray::number(i) + "\\cell second\\cell\\row\n";
        out += "\\pard after\\par\n";
    }
    return out + "}";
}
}

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::puts("driver_open_growth KIND AMOUNT SECONDS (run by bench/open-growth.sh)");
        return 0;
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TagwrightLibrary::instance().setFolders({QCoreApplication::applicationDirPath() + QStringLiteral("/../app")});
    const QByteArray kind = argv[1];
    const qint64 amount = QByteArray(argv[2]).toLongLong();
    const qint64 limit = QByteArray(argv[3]).toLongLong() * 1000;

    QTemporaryDir home;
    useHome(home);
    const QString file = home.filePath(kind == "plain" ? QStringLiteral("large.txt") : QStringLiteral("large.rtf"));
    double megabytes = 0;
    {
        const QByteArray content = document(kind, amount);
        megabytes = double(content.size()) / (1024.0 * 1024.0);
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
    }

    frmMain window;
    window.Load(QString());
    window.show();
    QCoreApplication::processEvents();
    resetPeak();
    const qint64 before = statusKiB("VmRSS:");
    const double cpuBefore = cpuSeconds();

    QElapsedTimer clock;
    clock.start();
    std::atomic<qint64> lastTick = 0;
    std::atomic<qint64> longestGap = 0;
    const auto noteGap = [&] {
        const qint64 now = clock.elapsed();
        longestGap = std::max(longestGap.load(), now - lastTick.load());
        lastTick = now;
    };
    const QTextDocument *doc = window.RichTextBox1()->document();
    const auto report = [&](bool laidOut) {
        const double peak = double(statusKiB("VmHWM:") - before) / 1024.0;
        std::printf("%-10s %9lld %8.1f MB %8.2f s CPU %8.2f s unanswered %8.0f MB peak %6.1f MB/MB %s\n",
                    kind.constData(), amount, megabytes, cpuSeconds() - cpuBefore, double(longestGap) / 1000.0,
                    peak, peak / megabytes, laidOut ? "laid out" : "not laid out in time");
        std::fflush(stdout);
        // A layout that never ends would hold the window's teardown too.
        std::_Exit(0);
    };
    // A layout that holds the window for good never comes back to the loop below.
    std::thread watchdog([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(limit + 1000));
        longestGap = std::max(longestGap.load(), clock.elapsed() - lastTick.load());
        report(false);
    });
    watchdog.detach();
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, noteGap);
    tick.start();
    window.controller().OpenDocument(file);
    const auto laidOut = [doc] { return doc->lastBlock().layout()->lineCount() > 0; };
    while (!laidOut() && clock.elapsed() < limit)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    noteGap();
    report(laidOut());
}
