/*
 * Builds controls from design values: place converts a twips rectangle into pixels for that
 * widget, and button makes a named push button with its tooltip that Enter does not press, since
 * autoDefault is off.
 */
#include "internet/FormBuilder.h"

#include "platform/forms/Twips.h"

#include <QPushButton>

namespace FormBuilder {

void place(QWidget *widget, int left, int top, int width, int height)
{
    widget->setGeometry(Twips::toPixelsX(left, widget), Twips::toPixelsY(top, widget), Twips::toPixelsX(width, widget),
                        Twips::toPixelsY(height, widget));
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QString &toolTip)
{
    auto *pushButton = named(new QPushButton(caption, parent), name);
    pushButton->setAutoDefault(false);
    pushButton->setToolTip(toolTip);
    return pushButton;
}

}
