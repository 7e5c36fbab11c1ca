#pragma once

class QAction;
class QMenu;
class QPoint;
class QTextEdit;

// The box's context menu: the text edit's own items, with the window's Undo and Redo in place of
// the edit's, which never work (the window keeps the history) and carry other keys.
namespace BoxContextMenu {
// For a point of the box's viewport; the menu is the box's child.
QMenu *create(QTextEdit &box, const QPoint &at, QAction *undo, QAction *redo);
}
