#include "editor/UndoHistory.h"
#include "tests/support/TrapCapture.h"

#include <gtest/gtest.h>

#include <QTextDocument>

namespace {
QString textNo(int i)
{
    return QStringLiteral("text %1").arg(i);
}

RichTextSnapshot snapshotOf(const QString &text)
{
    QTextDocument document;
    document.setPlainText(text);
    return RichTextSnapshot::capture(document);
}

std::optional<QString> textOf(const std::optional<RichTextSnapshot> &snapshot)
{
    return snapshot ? std::optional<QString>(snapshot->plainText()) : std::nullopt;
}

void fill(UndoHistory &history, int from, int count)
{
    for (int i = from; i < from + count; ++i)
        history.addSnapshot(snapshotOf(textNo(i)));
}

RichTextSnapshot boldSnapshotOf(const QString &text)
{
    QTextDocument bold;
    bold.setHtml("<b>" + text + "</b>");
    return RichTextSnapshot::capture(bold);
}

// A state written as its words, in bold when they stand between asterisks.
RichTextSnapshot stateOf(const QString &content)
{
    return content.startsWith(u'*') ? boldSnapshotOf(content.mid(1).chopped(1)) : snapshotOf(content);
}

// The window's side of undo and redo: what the box shows after each step of the user.
class WindowOverHistory
{
public:
    void apply(const QString &step)
    {
        const QString verb = step.section(u' ', 0, 0);
        const QString content = step.section(u' ', 1);
        if (verb == "type") {
            m_shown = stateOf(content);
        } else if (verb == "pause") {
            history.addSnapshot(m_shown);
        } else {
            const std::optional<RichTextSnapshot> restored = verb == "undo" ? history.undo(m_shown)
                                                                            : history.redo(m_shown);
            if (restored) {
                m_shown = *restored;
                history.keepShown(m_shown);
            }
            EXPECT_TRUE(m_shown.sameContent(stateOf(content))) << "shows " << m_shown.plainText().toStdString();
        }
    }

    UndoHistory history;

private:
    RichTextSnapshot m_shown = snapshotOf(QString());
};

struct Sequence {
    const char *name;
    QStringList steps;   // "type <content>", "pause", "undo <content shown after>", "redo <content shown after>"
    QStringList undoList;
    QStringList redoList;
};

Sequence limitSequence()
{
    Sequence limit{"forty snapshots, ten undos, ten snapshots, ten redos, three snapshots", {}, {}, {}};
    const auto typeAndPause = [&](int i) { limit.steps << "type " + textNo(i) << "pause"; };
    for (int i = 1; i <= 40; ++i)
        typeAndPause(i);
    for (int i = 39; i >= 30; --i)
        limit.steps << "undo " + textNo(i);
    for (int i = 100; i < 110; ++i)
        typeAndPause(i);
    for (int i = 31; i <= 40; ++i)
        limit.steps << "redo " + textNo(i);
    for (int i = 200; i < 203; ++i)
        typeAndPause(i);
    // The redos leave the list above the limit; every later snapshot keeps it at 50.
    for (const auto &[from, to] : {std::pair(4, 30), std::pair(100, 109), std::pair(31, 40), std::pair(200, 202)}) {
        for (int i = from; i <= to; ++i)
            limit.undoList << textNo(i);
    }
    return limit;
}
}

TEST(UndoHistoryTest, SnapshotIsAddedOnlyWhenTheContentDiffers)
{
    UndoHistory history;
    history.addSnapshot(snapshotOf("Once"));
    history.addSnapshot(snapshotOf("Once"));
    history.addSnapshot(snapshotOf("once"));
    history.addSnapshot(snapshotOf("Once"));
    // The same words in another format are another state, as a save would write it.
    history.addSnapshot(boldSnapshotOf("Once"));
    history.addSnapshot(boldSnapshotOf("Once"));
    EXPECT_EQ(UndoHistory::plainTexts(history.UndoList()), QStringList({"Once", "once", "Once", "Once"}));
    EXPECT_TRUE(history.RedoList().isEmpty());
}

// An item that holds what the window holds would bring nothing back: undo and redo pass over it
// at the first call. When nothing else is left, nothing moves, so a later change can still be
// undone back to that state.
TEST(UndoHistoryTest, UndoAndRedoPassOverItemsEqualToTheCurrentContent)
{
    UndoHistory history;
    fill(history, 1, 2);
    EXPECT_TRUE(history.canUndo(snapshotOf(textNo(2))));
    EXPECT_EQ(textOf(history.undo(snapshotOf(textNo(2)))), textNo(1));
    EXPECT_TRUE(history.UndoList().isEmpty());
    EXPECT_EQ(UndoHistory::plainTexts(history.RedoList()), QStringList({textNo(2)}));

    UndoHistory redone;
    fill(redone, 1, 2);
    redone.undo(snapshotOf("typed"));
    redone.undo(snapshotOf(textNo(2)));
    ASSERT_EQ(UndoHistory::plainTexts(redone.RedoList()), QStringList({"typed", textNo(2)}));
    // The window was typed back to text 2: the redo passes over it.
    EXPECT_TRUE(redone.canRedo(snapshotOf(textNo(2))));
    EXPECT_EQ(textOf(redone.redo(snapshotOf(textNo(2)))), "typed");
    EXPECT_TRUE(redone.RedoList().isEmpty());
    EXPECT_EQ(UndoHistory::plainTexts(redone.UndoList()), QStringList({textNo(2)}));

    // The same words in another format are no equal item.
    UndoHistory formats;
    formats.addSnapshot(snapshotOf("Once"));
    EXPECT_FALSE(formats.canUndo(snapshotOf("Once")));
    EXPECT_EQ(textOf(formats.undo(snapshotOf("Once"))), std::nullopt);
    EXPECT_EQ(formats.UndoList().size(), 1);
    EXPECT_TRUE(formats.RedoList().isEmpty());
    EXPECT_TRUE(formats.canUndo(boldSnapshotOf("Once")));
    EXPECT_EQ(textOf(formats.undo(boldSnapshotOf("Once"))), "Once");
}


// After an undo or a redo the undo list ends with the state the window shows: typing on, with or
// without a pause, and an undo come back to it at the first call, and redo walks forward through
// the same states. No list holds one state twice in a row.
TEST(UndoHistoryTest, AnUndoAfterChangingARestoredStateComesBackToIt)
{
    const Sequence sequences[] = {
        {"undo, type on, pause, undo",
         {"type One", "pause", "type One two", "pause", "undo One", "type One three", "pause", "undo One", "undo One",
          "redo One three", "redo One two"},
         {"One", "One three", "One two"},
         {}},
        {"undo, type on without a pause, undo",
         {"type One", "pause", "type One two", "pause", "undo One", "type One three", "undo One", "redo One three"},
         {"One", "One three"},
         {"One two"}},
        {"redo, type on, pause, undo",
         {"type One", "pause", "type One two", "pause", "undo One", "redo One two", "type One two three", "pause",
          "undo One two", "undo One", "redo One two", "redo One two three"},
         {"One", "One two", "One two three"},
         {}},
        {"a redo to the same words in bold, type on, pause, undo",
         {"type One", "pause", "type *One*", "pause", "undo One", "redo *One*", "type *One two*",
          "pause", "undo *One*", "undo One"},
         {"One"},
         {"One two", "One"}},
        {"undo, undo, redo, redo",
         {"type One", "pause", "type One two", "pause", "type One two three", "pause", "undo One two", "undo One",
          "redo One two", "redo One two three"},
         {"One", "One two", "One two three"},
         {}},
        limitSequence(),
    };
    for (const Sequence &sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        WindowOverHistory window;
        for (const QString &step : sequence.steps) {
            SCOPED_TRACE(step.toStdString());
            window.apply(step);
        }
        EXPECT_EQ(UndoHistory::plainTexts(window.history.UndoList()), sequence.undoList);
        EXPECT_EQ(UndoHistory::plainTexts(window.history.RedoList()), sequence.redoList);
    }
}

TEST(UndoHistoryTest, SnapshotsDropTheOldestItemPastForty)
{
    UndoHistory history;
    fill(history, 1, 45);
    ASSERT_EQ(history.UndoList().size(), UndoHistory::Limit);
    EXPECT_EQ(history.UndoList().first().plainText(), textNo(6));
    EXPECT_EQ(history.UndoList().last().plainText(), textNo(45));
}

TEST(UndoHistoryTest, UndoAndRedoMoveTextsBetweenTheLists)
{
    UndoHistory history;
    fill(history, 1, 2);
    EXPECT_EQ(textOf(history.undo(snapshotOf("typed"))), textNo(2));
    EXPECT_EQ(textOf(history.undo(snapshotOf(textNo(2)))), textNo(1));
    EXPECT_EQ(textOf(history.undo(snapshotOf(textNo(1)))), std::nullopt);
    EXPECT_EQ(UndoHistory::plainTexts(history.RedoList()), QStringList({"typed", textNo(2)}));

    EXPECT_EQ(textOf(history.redo(snapshotOf(textNo(1)))), textNo(2));
    EXPECT_EQ(textOf(history.redo(snapshotOf(textNo(2)))), "typed");
    EXPECT_EQ(textOf(history.redo(snapshotOf("typed"))), std::nullopt);
    EXPECT_EQ(UndoHistory::plainTexts(history.UndoList()), QStringList({textNo(1), textNo(2)}));
}

TEST(UndoHistoryTest, NewSnapshotsKeepTheRedoList)
{
    UndoHistory history;
    fill(history, 1, 2);
    history.undo(snapshotOf("typed"));
    history.addSnapshot(snapshotOf("new words"));
    EXPECT_EQ(UndoHistory::plainTexts(history.RedoList()), QStringList({"typed"}));
    EXPECT_EQ(textOf(history.redo(snapshotOf("new words"))), "typed");
}

// From a full list: 10 undos, 10 new snapshots (back to 40), 10 redos leave 50 items, and every
// later snapshot keeps the list at 50.
TEST(UndoHistoryTest, RedosMayLeaveTheListAboveTheLimit)
{
    UndoHistory history;
    fill(history, 1, 40);
    RichTextSnapshot current = snapshotOf("current");
    for (int i = 0; i < 10; ++i)
        current = *history.undo(current);
    fill(history, 100, 10);
    ASSERT_EQ(history.UndoList().size(), 40);
    for (int i = 0; i < 10; ++i)
        current = *history.redo(current);
    EXPECT_EQ(history.UndoList().size(), 50);
    fill(history, 200, 3);
    EXPECT_EQ(history.UndoList().size(), 50);
    EXPECT_EQ(history.UndoList().last().plainText(), textNo(202));
}

TEST(UndoHistoryTest, ClearEmptiesBothLists)
{
    UndoHistory history;
    fill(history, 1, 3);
    history.undo(snapshotOf("x"));
    history.clear();
    EXPECT_TRUE(history.UndoList().isEmpty());
    EXPECT_TRUE(history.RedoList().isEmpty());
}
