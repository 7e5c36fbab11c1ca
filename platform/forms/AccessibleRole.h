#pragma once

#include <QAccessible>

class QWidget;

// What assistive technology is told a widget is, where Qt's own answer is wrong: a plain widget
// that is a window, or a label that the user clicks, reports itself as a mere client area or as
// static text. A widget given the role Link or Button can also be pressed through assistive
// technology, which clicks it as the mouse does.
namespace AccessibleRole {
void set(QWidget *widget, QAccessible::Role role);
}
