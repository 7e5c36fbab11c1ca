/*
 * Tests which edits mark the document changed, that undo can return to the document's first state,
 * and that View Log writes pending log lines before the viewer opens the log. ChangesTest builds
 * on MainWindowFixture with small helpers. startWith picks the empty or an opened document.
 * quitAsks runs the exit check with a No answer queued and reports whether a question came.
 * commitComposed and dropText feed input-method and drop events to the box. Each case calls
 * startWith or start first, so every step is judged from the same starting text.
 */
#include "MainWindowFixture.h"

#include "core/cSharedLogging.h"

#include <QAction>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>

namespace {
class ChangesTest : public MainWindowFixture
{
protected:
    // The empty document, or one opened from a file, with the caret at its start.
    void startWith(bool opened)
    {
        if (opened) {
            // The caret sits at the start of this text, so Delete finds a character to remove here
            // but finds none in the empty document.
            TestFiles::put(path("story.txt"), "Once upon a time");
            start(path("story.txt"));
        } else {
            start();
        }
    }

    // What File > Quit does: asks only where the document changed. The question is answered No.
    bool quitAsks()
    {
        // Counting the requests first makes asked true only when ConfirmExit itself put up a
        // question.
        const int before = int(dialogs().requests().size());
        dialogs().answerMessageBox(MsgBox::No, "Are you sure you want to exit without saving?");
        const bool leaves = c().ConfirmExit();
        const bool asked = dialogs().requests().size() > before;
        // With no question asked, the No queued above was never used; reset drops it so it cannot
        // answer a later question.
        if (!asked)
            dialogs().reset();
        // Asking and leaving exclude each other: the question is answered No, so the program
        // stays, and with no question it leaves.
        EXPECT_NE(asked, leaves);
        return asked;
    }

    void commitComposed(const QString &preedit, const QString &commit)
    {
        // An event with a preedit and no commit string is text still being composed, so "ka"
        // changes nothing. One with only a commit string inserts it, as "é" does below.
        QInputMethodEvent event(preedit, {});
        event.setCommitString(commit);
        QApplication::sendEvent(&box(), &event);
    }

    void dropText(const QString &text)
    {
        QMimeData dropped;
        dropped.setText(text);
        drop(dropped, QPoint(2, 2));
    }
};
}

// Moving, selecting, copying and the keys that type nothing change no text and no format: Quit
// does not ask. The keys and commands that change the document are asked about.
TEST_F(ChangesTest, OnlyKeysAndCommandsThatChangeTheDocumentMarkItChanged)
{
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    struct Case {
        const char *name;
        std::function<void()> act;
        bool changesEmpty;    // in the empty document
        bool changesOpened;   // in the opened one, the caret at its start
    };
    // The returned action captures code, modifiers and text by value, because it runs after key()
    // has returned.
    const auto key = [this](int code, Qt::KeyboardModifiers modifiers, const QString &text = {}) {
        return [=, this] { press(code, modifiers, text); };
    };
    const Case cases[] = {
        {"Left", key(Qt::Key_Left, none), false, false},
        {"Right", key(Qt::Key_Right, none), false, false},
        {"Up", key(Qt::Key_Up, none), false, false},
        {"Down", key(Qt::Key_Down, none), false, false},
        {"Home", key(Qt::Key_Home, none), false, false},
        {"End", key(Qt::Key_End, none), false, false},
        {"Ctrl+End", key(Qt::Key_End, ctrl), false, false},
        {"PgUp", key(Qt::Key_PageUp, none), false, false},
        {"PgDn", key(Qt::Key_PageDown, none), false, false},
        {"Shift+Right", key(Qt::Key_Right, shift), false, false},
        {"Shift+End", key(Qt::Key_End, shift), false, false},
        {"Ctrl+A", key(Qt::Key_A, ctrl, QString(QChar(1))), false, false},
        {"Ctrl+C", [this] {
             // Ctrl+A selects everything first, so Ctrl+C has something to copy and still changes
             // nothing.
             press(Qt::Key_A, Qt::ControlModifier, QString(QChar(1)));
             press(Qt::Key_C, Qt::ControlModifier, QString(QChar(3)));
         }, false, false},
        {"Ctrl+Insert", [this] {
             // Shift+End selects to the end of the line, so Ctrl+Insert copies a real selection.
             press(Qt::Key_End, Qt::ShiftModifier);
             press(Qt::Key_Insert, Qt::ControlModifier);
         }, false, false},
        {"Escape", key(Qt::Key_Escape, none, "\x1b"), false, false},
        {"F1", key(Qt::Key_F1, none), false, false},
        {"F5", key(Qt::Key_F5, none), false, false},
        {"F12", key(Qt::Key_F12, none), false, false},
        {"Alt alone", key(Qt::Key_Alt, Qt::AltModifier), false, false},
        {"Shift alone", key(Qt::Key_Shift, shift), false, false},
        {"Ctrl alone", key(Qt::Key_Control, ctrl), false, false},
        {"Insert", key(Qt::Key_Insert, none), false, false},
        {"Backspace at the start", key(Qt::Key_Backspace, none, "\b"), false, false},
        {"Ctrl+X of nothing", key(Qt::Key_X, ctrl, QString(QChar(24))), false, false},
        {"a composition not yet committed", [this] { commitComposed("ka", {}); }, false, false},
        {"a letter", key(Qt::Key_X, none, "x"), true, true},
        {"Enter", key(Qt::Key_Return, none, "\r"), true, true},
        {"Delete", key(Qt::Key_Delete, none), false, true},
        {"Backspace", [this] {
             // The caret goes to End first. In the opened document Backspace then removes the last
             // letter; in the empty one there is nothing before it.
             press(Qt::Key_End, Qt::NoModifier);
             press(Qt::Key_Backspace, Qt::NoModifier, "\b");
         }, false, true},
        {"Ctrl+X", [this] {
             // After select-all, Ctrl+X empties the opened document, while in the empty one it
             // cuts nothing.
             press(Qt::Key_A, Qt::ControlModifier, QString(QChar(1)));
             press(Qt::Key_X, Qt::ControlModifier, QString(QChar(24)));
         }, false, true},
        {"Ctrl+V", [this] {
             // The clipboard is filled for this paste and cleared after it, so no later case
             // pastes this text.
             QApplication::clipboard()->setText("pasted");
             press(Qt::Key_V, Qt::ControlModifier, QString(QChar(22)));
             QApplication::clipboard()->clear();
         }, true, true},
        {"a composed commit", [this] { commitComposed({}, QStringLiteral("é")); }, true, true},
        {"a drop", [this] { dropText("dropped"); }, true, true},
        {"typing undone", [this] {
             // Undoing the typing returns to the starting text, so it counts as no change; a redo
             // makes it one again.
             type("abc");
             window->mnuUndo()->trigger();
         }, false, false},
        {"typing undone and redone", [this] {
             type("abc");
             window->mnuUndo()->trigger();
             window->mnuRedo()->trigger();
         }, true, true},
    };
    // Every case runs twice, in the empty document and in the opened one, and each run picks its
    // own expected flag.
    for (const bool opened : {false, true}) {
        for (const Case &step : cases) {
            SCOPED_TRACE(std::string(step.name) + (opened ? " in an opened document" : " in the empty document"));
            startWith(opened);
            const QString before = box().Text();
            step.act();
            const bool changes = opened ? step.changesOpened : step.changesEmpty;
            // The visible text and the exit question must agree: a change shows in both or in
            // neither.
            EXPECT_EQ(box().Text() != before, changes) << qPrintable(box().Text());
            EXPECT_EQ(quitAsks(), changes);
            // Unchanged, no idle tick counts, snapshots or backs it up.
            if (!changes) {
                EXPECT_EQ(c().TextChanged(), 0);
            }
        }
    }
}

// The empty document is the first state an undo returns to, as the file is for an opened one:
// the first words typed can be undone at once or after a pause, also after Close.
TEST_F(ChangesTest, TheFirstWordsTypedCanBeUndone)
{
    struct Case {
        const char *name;
        bool opened;
        bool closeFirst;
        bool pause;
    } cases[] = {
        {"new document, at once", false, false, false},
        {"new document, after a pause", false, false, true},
        {"opened document, at once", true, false, false},
        {"opened document, after a pause", true, false, true},
        {"after Close, at once", true, true, false},
        {"after Close, after a pause", true, true, true},
    };
    for (const Case &t : cases) {
        SCOPED_TRACE(t.name);
        startWith(t.opened);
        // Close runs on an unchanged document here, so it asks nothing and leaves the empty
        // document.
        if (t.closeFirst)
            c().Close();
        const QString first = box().Text();
        const QString rtf = box().TextRTF();
        type("A first sentence");
        // The idle tick stands for a pause in typing. Undo must reach the first state whether or
        // not the tick has run.
        if (t.pause)
            idleTick();
        ASSERT_TRUE(window->mnuUndo()->isEnabled());
        window->mnuUndo()->trigger();
        EXPECT_EQ(box().Text(), first);
        EXPECT_EQ(box().TextRTF(), rtf);
        // Undo is disabled once the first state is reached: there is nothing older to return to.
        EXPECT_FALSE(window->mnuUndo()->isEnabled());
        EXPECT_TRUE(window->mnuRedo()->isEnabled());
        // Back where it began: nothing to ask about.
        EXPECT_FALSE(quitAsks());
        window->mnuRedo()->trigger();
        // The caret was at the start, so the redone words come before the opened file's text, e.g.
        // "A first sentence" + "Once upon a time".
        EXPECT_EQ(box().Text(), "A first sentence" + first);
        EXPECT_TRUE(quitAsks());
        // Destroying the window gives the next case a fresh one.
        window.reset();
    }
}

// The viewer shows what this run logged up to the moment it opens: pending lines are written first.
TEST_F(ChangesTest, ViewLogWritesThePendingLinesBeforeTheViewerOpensTheLog)
{
    // WatchingShell reads the log file the moment the viewer is asked to open it, so the check
    // sees exactly what had been written by then.
    class WatchingShell : public RecordingShell
    {
    public:
        bool open(const QUrl &target) override
        {
            shown = TestFiles::contentOf(target.toLocalFile());
            return RecordingShell::open(target);
        }
        QByteArray shown;
    } shell;
    start();
    // The watching shell replaces the installed one only for this command; the recording shell is
    // put back before the checks.
    Shell::install(&shell);
    // The line queued here must appear in the file the viewer gets, and no action may still be
    // pending afterwards.
    gSharedLogging().AddAction("A link that failed");
    window->findChild<QAction *>("mnuViewLog")->trigger();
    Shell::install(&RecordingShell::installed());
    ASSERT_EQ(shell.opened.size(), 1);
    EXPECT_TRUE(shell.shown.contains("Program startup")) << shell.shown.constData();
    EXPECT_TRUE(shell.shown.contains(", A link that failed")) << shell.shown.constData();
    EXPECT_TRUE(gSharedLogging().CurrentAction().isEmpty());
}
