#pragma once

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QTextEdit>

#include <memory>

// Data put in a box as the writer puts it there: pasted from the clipboard, or dropped at the
// caret as a drag from elsewhere that ends there. The box takes the data.
inline void pasteData(QTextEdit &box, QMimeData *data)
{
    QApplication::clipboard()->setMimeData(data);
    box.paste();
    QApplication::clipboard()->clear();
}

inline void dropData(QTextEdit &box, QMimeData *data)
{
    const std::unique_ptr<QMimeData> dropped(data);
    const QPoint at = box.cursorRect().center();
    QDragEnterEvent drag(at, Qt::CopyAction, dropped.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box.viewport(), &drag);
    QDropEvent drop(at, Qt::CopyAction, dropped.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box.viewport(), &drop);
}
