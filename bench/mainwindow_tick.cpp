// The main window's idle work on a long document: the tick after a change (count, compare,
// snapshot), a held Backspace (a snapshot for every repeat) and the memory of a full undo list.
#include "bench/Novel.h"
#include "bench/WidgetBenchMain.h"
#include "editor/frmMain.h"
#include "platform/seams/Clock.h"
#include "platform/richtext/RichTextBox.h"

#include <benchmark/benchmark.h>

#include <QApplication>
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

// A started window with the novel typed in; no backups (the interval is out of reach).
struct Session {
    Session()
    {
        useHome(home);
        Clock::install(&clock);
        window.Load(QString());
        window.RichTextBox1()->setText(novel());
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
    Session session;
    RichTextBox *box = session.window.RichTextBox1();
    for (auto _ : state) {
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(box, &repeat);
    }
}
BENCHMARK(HeldBackspace)->Unit(benchmark::kMillisecond);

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

// The undo list full of 40 different snapshots of the novel: the bytes its texts hold.
void MemoryOfFortySnapshots(benchmark::State &state)
{
    Session session;
    MainWindowController &c = session.window.controller();
    for (auto _ : state) {
        for (int i = 0; i < 40; ++i) {
            session.typeAtEnd(QStringLiteral("y"));
            c.AddUndoSnapshot(true);
        }
    }
    qint64 bytes = 0;
    for (const QString &snapshot : c.UndoList())
        bytes += snapshot.capacity() * qint64(sizeof(QChar));
    state.counters["snapshots"] = double(c.UndoList().size());
    state.counters["MB"] = double(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(MemoryOfFortySnapshots)->Unit(benchmark::kMillisecond)->Iterations(1);
}

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
