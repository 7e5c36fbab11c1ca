#pragma once

#include "core/cSHAREDDelay.h"

#include <QColor>
#include <QString>

class PictureBox;

// A horizontal progress bar with a centred caption on a picture box, and text printed centred on
// one. Ordinary bar updates are throttled per instance: one that comes less than 0.15 s after the
// instance's last drawing is dropped unless it is complete (current value equals maximum) or
// forced. Every drawn bar pumps window messages once, through the instance's own pump.
//
// Colours not given (an invalid QColor) leave the default: the light-green bar, the box's own
// text and background colours. Trapped errors (a box that no longer exists) are logged under the
// routine's name and the module tag "modProgressIndicator".
class cSharedProgress
{
public:
    void ShowProgressPercent(PictureBox *StatusBar, double CurrentValue, double Maxvalue,
                             const QColor &ForeColour = {}, const QColor &BackColour = {});
    // The caption is TextString, or the percentage when that is empty.
    void ShowProgressString(PictureBox *StatusBar, double CurrentValue, double Maxvalue, const QString &TextString,
                            const QColor &ForeColour = {}, const QColor &BackColour = {});
    void ShowProgressStringForced(PictureBox *StatusBar, double CurrentValue, double Maxvalue,
                                  const QString &TextString, const QColor &ForeColour = {},
                                  const QColor &BackColour = {});
    // Prints the text centred across the box, on its current line, bold when asked.
    void PrintHorzCenter(PictureBox *Picture, const QString &TextString, const QColor &Colour = {},
                         float FontSize = 0, bool BoldFace = false);
    // Prints the text centred across and down the box, clearing it first when asked.
    void PrintCentered(PictureBox *picBox, const QString &TextString, bool ClearFirst,
                       const QColor &TextColour = {}, const QColor &BackColour = {});

    // The bar's colour when the caller gives none: light green.
    static QColor defaultBarColour() { return QColor(128, 255, 128); }

private:
    void ShowProgress(PictureBox *box, double current, double maximum, const QString &caption, bool showPercent,
                      bool forced, const QColor &foreColour, const QString &routine);
    void PrintDeadCenter(PictureBox *box, const QString &text, bool clear, float fontSize, const QColor &textColour,
                         const QColor &backColour);

    // Monotonic seconds before which an ordinary update is dropped; the first one is drawn.
    double m_nextDrawTime = 0;
    cSHAREDDelay m_delay;
};

// The program-wide instance, created on first use and never destroyed.
cSharedProgress &gSharedProgress();
