#pragma once

#include <QString>

class QPushButton;
class QWidget;

// Building the internet forms from their design values: controls named as designed, placed in
// twips, and buttons that Enter does not press.
namespace FormBuilder {
template <class T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

void place(QWidget *widget, int left, int top, int width, int height);
QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QString &toolTip = {});
}
