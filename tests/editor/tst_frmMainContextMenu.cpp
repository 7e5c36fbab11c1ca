#include "MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>

namespace {
class ContextMenuTest : public MainWindowFixture
{
protected:
    // The menu the box shows for a right click or the menu key; closed again once looked at.
    QList<QAction *> contextMenuFor(QContextMenuEvent::Reason reason)
    {
        QWidget *target = reason == QContextMenuEvent::Mouse ? box().viewport() : static_cast<QWidget *>(&box());
        QContextMenuEvent event(reason, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(target, &event);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return {};
        const QList<QAction *> actions = menu->actions();
        menu->close();
        return actions;
    }
};
}

// The box's context menu offers the window's own Undo and Redo, as the Edit menu shows them, and
// no second pair; its other items stay.
TEST_F(ContextMenuTest, TheBoxsMenuOffersTheWindowsUndoAndRedo)
{
    for (const auto reason : {QContextMenuEvent::Mouse, QContextMenuEvent::Keyboard}) {
        SCOPED_TRACE(reason == QContextMenuEvent::Mouse ? "right click" : "menu key");
        start();
        window->show();
        type("Words");
        idleTick();
        const QList<QAction *> actions = contextMenuFor(reason);
        ASSERT_FALSE(actions.isEmpty());
        QStringList undoOrRedo;
        QStringList names;
        for (QAction *action : actions) {
            names << action->objectName();
            const QString text = action->text().remove(u'&');
            if (text.startsWith("Undo") || text.startsWith("Redo"))
                undoOrRedo << action->objectName();
        }
        EXPECT_EQ(undoOrRedo, QStringList({"mnuUndo", "mnuRedo"}));
        EXPECT_TRUE(names.contains("edit-copy"));
        EXPECT_TRUE(names.contains("edit-paste"));
        EXPECT_TRUE(window->mnuUndo()->isEnabled());
        EXPECT_FALSE(window->mnuRedo()->isEnabled());
        actions.at(names.indexOf("mnuUndo"))->trigger();
        EXPECT_EQ(box().Text(), "");
        window.reset();
    }
}
