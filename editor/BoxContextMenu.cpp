/*
 * Builds the box's context menu from the text edit's standard one, then puts the given Undo and
 * Redo in place of the standard items whose object names match.
 */
#include "editor/BoxContextMenu.h"

#include <QAction>
#include <QMenu>
#include <QScrollBar>
#include <QTextEdit>

#include <utility>

QMenu *BoxContextMenu::create(QTextEdit &box, const QPoint &at, QAction *undo, QAction *redo)
{
    // The edit reads the point in the document's coordinates, to offer a link under it.
    const QPoint scrolled(box.horizontalScrollBar()->value(), box.verticalScrollBar()->value());
    QMenu *menu = box.createStandardContextMenu(at + scrolled);
    const std::pair<QLatin1StringView, QAction *> own[] = {{QLatin1StringView("edit-undo"), undo},
                                                           {QLatin1StringView("edit-redo"), redo}};
    // The loop walks the action list as it was returned before any change, so removing items
    // inside the loop does not upset it.
    for (QAction *standard : menu->actions()) {
        for (const auto &[name, action] : own) {
            if (standard->objectName() == name) {
                // Inserting before removing puts the window's action exactly where the standard
                // item stood.
                menu->insertAction(standard, action);
                menu->removeAction(standard);
            }
        }
    }
    return menu;
}
