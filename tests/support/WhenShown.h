#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Acts on the first visible top-level window of that class once it shows: how a test plays the
// user of a real dialog offscreen.
template <class Dialog>
void whenShown(std::function<void(Dialog *)> user)
{
    QTimer::singleShot(0, [user] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<Dialog *>(widget); dialog && dialog->isVisible()) {
                user(dialog);
                return;
            }
        }
        whenShown(user);
    });
}
