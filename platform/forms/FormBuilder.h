#pragma once

#include <QString>

class QPushButton;
class QWidget;

// Building a form from its design values: controls named as designed, placed in twips (across
// with the horizontal, down with the vertical DPI), and buttons that Enter does not press.
//
// The design sizes were measured with a narrower font than a Linux desktop's. fitTexts scales
// the whole layout along an axis, just enough that every caption, label, button, check box and
// option button shows its whole text in its font: positions and order stay as designed. A form
// refits itself when its font changes (the language engine's interface font).
namespace FormBuilder {
template <class T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The form's inner size, in twips; fixed unless the form may be resized.
void designSize(QWidget *form, double width, double height, bool fixed = true);
// A control at its design place in its container, in twips.
void place(QWidget *widget, double left, double top, double width, double height);
// A button whose caption wraps onto a second line where its design height holds two; its
// property "wordWrap" says whether it may.
QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QString &toolTip = {});

// Shows a text too long for any design width (a path): cut with "…" to the control's width, the
// whole text in its tool tip. A QLabel or a QGroupBox's title; fitting passes it over.
void showElided(QWidget *control, const QString &text);

// Scales the form's layout to its texts, after every control has been placed.
void fitTexts(QWidget *form);
// Pixels for twips at the form's present scale.
int pixelsX(const QWidget *form, double twips);
int pixelsY(const QWidget *form, double twips);
}
