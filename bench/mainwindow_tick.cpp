// The main window's idle work on a long document: the tick after a change (count, compare,
// snapshot), a held Backspace (a snapshot for every repeat), one snapshot and one undo, and the
// memory of a full undo list. Argument 0 is the plain novel typed in, 1 the RTF novel (bold,
// italics, links, tables) opened from its file.
//
// Reference (Release, CPU time, the shared 8-core build machine under load), plain novel / RTF
// novel. Snapshots as whole plain-text copies: held Backspace 2.95 / 4.92 ms a repeat, one
// snapshot 0.86 / 10.6 ms, one undo 45 / 63 ms, the 40 snapshots of 45 edits hold 80 / 160 MiB
// and add 70 / 97 MiB at the peak (process peak 119 / 152 MiB). Snapshots sharing unchanged
// paragraphs: held Backspace 0.07 / 0.72 ms, one snapshot 0.08 / 0.60 ms (3 / 12 ms after a
// format change of the whole text), one undo 15 / 89 ms, the 40 snapshots hold 3.7 / 2.5 MiB
// and add under 1 MiB at the peak (process peak 53 / 58 MiB).
#include "bench/Novel.h"
#include "bench/ProcessMemory.h"
#include "bench/RtfNovel.h"
#include "bench/WidgetBenchMain.h"
#include "editor/frmMain.h"
#include "platform/seams/Clock.h"
#include "platform/richtext/RichTextBox.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextCursor>

namespace {
// A clock the benchmark moves: every tick comes after the user has been idle.
class SteppingClock : public Clock
{
public:
    QDateTime now() const override { return QDateTime(QDate(2024, 3, 5), QTime(9, 0)).addSecs(qint64(m_seconds)); }
    double monotonicSeconds() const override { return m_seconds; }
    void advance(double seconds) { m_seconds += seconds; }

private:
    double m_seconds = 1000;
};

// A started window with the novel; no backups (the interval is out of reach).
struct Session {
    explicit Session(bool rich = false)
    {
        useHome(home);
        Clock::install(&clock);
        window.Load(QString());
        if (rich) {
            const QString file = home.filePath(QStringLiteral("novel.rtf"));
            QFile out(file);
            if (out.open(QIODevice::WriteOnly))
                out.write(Novel::rtf(200000));
            out.close();
            window.controller().OpenDocument(file);
        } else {
            window.RichTextBox1()->setText(novel());
        }
        window.RichTextBox1()->moveCursor(QTextCursor::End);
    }
    ~Session() { Clock::install(nullptr); }

    void typeAtEnd(const QString &text)
    {
        QTextCursor cursor(window.RichTextBox1()->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text);
    }

    QTemporaryDir home;
    SteppingClock clock;
    frmMain window;
};

void IdleTickAfterAChange(benchmark::State &state)
{
    Session session;
    MainWindowController &c = session.window.controller();
    for (auto _ : state) {
        state.PauseTiming();
        session.typeAtEnd(QStringLiteral("x"));
        session.clock.advance(5);
        state.ResumeTiming();
        c.Tick();
    }
    state.counters["undo items"] = double(c.UndoList().size());
}
BENCHMARK(IdleTickAfterAChange)->Unit(benchmark::kMillisecond);

void HeldBackspace(benchmark::State &state)
{
    Session session(state.range(0) != 0);
    RichTextBox *box = session.window.RichTextBox1();
    for (auto _ : state) {
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(box, &repeat);
    }
}
BENCHMARK(HeldBackspace)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Times the step alone, each time after the preparation.
template<typename Prepare, typename Step>
void timeStep(benchmark::State &state, Prepare prepare, Step step)
{
    for (auto _ : state) {
        state.PauseTiming();
        prepare();
        state.ResumeTiming();
        step();
    }
}

// The snapshot of the idle tick after one letter typed.
void OneSnapshot(benchmark::State &state)
{
    Session session(state.range(0) != 0);
    MainWindowController &c = session.window.controller();
    timeStep(state, [&] { session.typeAtEnd(QStringLiteral("x")); }, [&] { c.AddUndoSnapshot(true); });
}
BENCHMARK(OneSnapshot)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The snapshot after a change of the whole text's format, which leaves nothing to share
// unseen (after an open or an undo, which lay the default format over the text).
void SnapshotAfterAFormatChangeOfTheWholeText(benchmark::State &state)
{
    Session session(state.range(0) != 0);
    MainWindowController &c = session.window.controller();
    timeStep(state, [&] { c.ApplyDefaultFormat(); }, [&] { c.AddUndoSnapshot(true); });
}
BENCHMARK(SnapshotAfterAFormatChangeOfTheWholeText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Edit > Undo after a letter typed behind the last snapshot.
void OneUndo(benchmark::State &state)
{
    Session session(state.range(0) != 0);
    MainWindowController &c = session.window.controller();
    timeStep(
        state,
        [&] {
            session.typeAtEnd(QStringLiteral("x"));
            c.AddUndoSnapshot(true);
            session.typeAtEnd(QStringLiteral("y"));
        },
        [&] { c.Undo(); });
}
BENCHMARK(OneUndo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

void AutoBackupWrite(benchmark::State &state)
{
    Session session;
    MainWindowController &c = session.window.controller();
    for (auto _ : state) {
        state.PauseTiming();
        session.typeAtEnd(QStringLiteral("x"));
        session.clock.advance(1);
        state.ResumeTiming();
        c.AutoBackup();
    }
}
BENCHMARK(AutoBackupWrite)->Unit(benchmark::kMillisecond);

// 45 edits, each with its snapshot, leave the undo list full of 40 different ones: the memory
// they hold, what they added at the peak, and the whole process's peak. The text is laid out before, as a shown
// window has it, so that only the snapshots count.
void MemoryOfFortySnapshots(benchmark::State &state)
{
    Session session(state.range(0) != 0);
    MainWindowController &c = session.window.controller();
    layOutWhole(*session.window.RichTextBox1());
    resetPeak();
    const qint64 before = statusKiB("VmRSS:");
    const size_t heapBefore = heapInUse();
    for (auto _ : state) {
        for (int i = 0; i < 45; ++i) {
            session.typeAtEnd(QStringLiteral("y"));
            c.AddUndoSnapshot(true);
        }
    }
    const qint64 peak = statusKiB("VmHWM:");
    state.counters["held MiB"] = double(heapInUse() - heapBefore) / (1024.0 * 1024.0);
    state.counters["added MiB"] = double(peak - before) / 1024.0;
    state.counters["peak MiB"] = double(peak) / 1024.0;
    state.counters["snapshots"] = double(c.UndoList().size());
}
BENCHMARK(MemoryOfFortySnapshots)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
}

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
