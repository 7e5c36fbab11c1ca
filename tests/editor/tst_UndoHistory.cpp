#include "editor/UndoHistory.h"
#include "tests/support/TrapCapture.h"

#include <gtest/gtest.h>

namespace {
QString textNo(int i)
{
    return QStringLiteral("text %1").arg(i);
}

void fill(UndoHistory &history, int from, int count)
{
    for (int i = from; i < from + count; ++i)
        history.addSnapshot(textNo(i));
}
}

TEST(UndoHistoryTest, SnapshotIsAddedOnlyWhenTheTextDiffersExactly)
{
    UndoHistory history;
    history.addSnapshot(QStringLiteral("Once"));
    history.addSnapshot(QStringLiteral("Once"));
    history.addSnapshot(QStringLiteral("once"));
    history.addSnapshot(QStringLiteral("Once"));
    EXPECT_EQ(history.UndoList(), QStringList({"Once", "once", "Once"}));
    EXPECT_TRUE(history.RedoList().isEmpty());
}

TEST(UndoHistoryTest, SnapshotsDropTheOldestItemPastForty)
{
    UndoHistory history;
    fill(history, 1, 45);
    ASSERT_EQ(history.UndoList().size(), UndoHistory::Limit);
    EXPECT_EQ(history.UndoList().first(), textNo(6));
    EXPECT_EQ(history.UndoList().last(), textNo(45));
}

TEST(UndoHistoryTest, UndoAndRedoMoveTextsBetweenTheLists)
{
    UndoHistory history;
    fill(history, 1, 2);
    EXPECT_EQ(history.undo(QStringLiteral("typed")), textNo(2));
    EXPECT_EQ(history.undo(textNo(2)), textNo(1));
    EXPECT_EQ(history.undo(textNo(1)), std::nullopt);
    EXPECT_EQ(history.RedoList(), QStringList({"typed", textNo(2)}));

    EXPECT_EQ(history.redo(textNo(1)), textNo(2));
    EXPECT_EQ(history.redo(textNo(2)), QStringLiteral("typed"));
    EXPECT_EQ(history.redo(QStringLiteral("typed")), std::nullopt);
    EXPECT_EQ(history.UndoList(), QStringList({textNo(1), textNo(2)}));
}

TEST(UndoHistoryTest, NewSnapshotsKeepTheRedoList)
{
    UndoHistory history;
    fill(history, 1, 2);
    history.undo(QStringLiteral("typed"));
    history.addSnapshot(QStringLiteral("new words"));
    EXPECT_EQ(history.RedoList(), QStringList({"typed"}));
    EXPECT_EQ(history.redo(QStringLiteral("new words")), QStringLiteral("typed"));
}

// From a full list: 10 undos, 10 new snapshots (back to 40), 10 redos leave 50 items, and every
// later snapshot keeps the list at 50.
TEST(UndoHistoryTest, RedosMayLeaveTheListAboveTheLimit)
{
    UndoHistory history;
    fill(history, 1, 40);
    QString current = QStringLiteral("current");
    for (int i = 0; i < 10; ++i)
        current = *history.undo(current);
    fill(history, 100, 10);
    ASSERT_EQ(history.UndoList().size(), 40);
    for (int i = 0; i < 10; ++i)
        current = *history.redo(current);
    EXPECT_EQ(history.UndoList().size(), 50);
    fill(history, 200, 3);
    EXPECT_EQ(history.UndoList().size(), 50);
    EXPECT_EQ(history.UndoList().last(), textNo(202));
}

TEST(UndoHistoryTest, ClearEmptiesBothLists)
{
    UndoHistory history;
    fill(history, 1, 3);
    history.undo(QStringLiteral("x"));
    history.clear();
    EXPECT_TRUE(history.UndoList().isEmpty());
    EXPECT_TRUE(history.RedoList().isEmpty());
}
