#pragma once

class QWidget;

// The form runtime's units of length and its conversions between them (ScaleX / ScaleY). A form
// or picture box measures in its own scale mode, twips unless set otherwise; a twip is 1/1440
// inch, a point 1/72 inch and a pixel 1/(logical DPI) inch of the widget's screen.
namespace ScaleUnits {
enum Mode : int { Twips = 1, Points = 2, Pixels = 3 };

Mode scaleMode(const QWidget *widget);
void setScaleMode(QWidget *widget, Mode mode);

// A length converted between units, across (X, with the horizontal DPI) or down (Y).
double scaleX(const QWidget *widget, double value, Mode from, Mode to);
double scaleY(const QWidget *widget, double value, Mode from, Mode to);
}
