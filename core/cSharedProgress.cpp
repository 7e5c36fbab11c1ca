/*
 * Draws progress bars and centred text on picture boxes. The three public bar routines differ only
 * in their caption and forcing, and all pass into ShowProgress, which throttles through
 * m_nextDrawTime, paints the filled part and then prints the caption through PrintCentered and
 * PrintDeadCenter. The BackColour arguments of the bar routines are not used. Each routine traps
 * its own errors, so a nested failure is logged under the innermost routine.
 */
#include "core/cSharedProgress.h"

#include "platform/seams/Clock.h"
#include "platform/runtime/ErrorTrap.h"
#include "platform/forms/PictureBox.h"
#include "platform/runtime/Variant.h"
#include "platform/runtime/VbConv.h"
#include "platform/runtime/VbError.h"

#include <QPainter>
#include <QPalette>

namespace {
const QString moduleTag = QStringLiteral("modProgressIndicator");
// The minimum gap between ordinary bar drawings, compared against Clock's monotonic seconds.
constexpr double throttleSeconds = 0.15;

PictureBox &existing(PictureBox *box)
{
    // A missing box raises the object-not-set error, which the calling routine's trap logs.
    if (!box)
        throw VbError(VbErr::ObjectVariableNotSet);
    return *box;
}
}

void cSharedProgress::ShowProgressPercent(PictureBox *StatusBar, double CurrentValue, double Maxvalue,
                                          const QColor &ForeColour, const QColor &)
{
    // The caption is always the percentage here.
    ShowProgress(StatusBar, CurrentValue, Maxvalue, QString(), true, false, ForeColour, QStringLiteral("ShowProgress"));
}

void cSharedProgress::ShowProgressString(PictureBox *StatusBar, double CurrentValue, double Maxvalue,
                                         const QString &TextString, const QColor &ForeColour, const QColor &)
{
    ShowProgress(StatusBar, CurrentValue, Maxvalue, TextString, TextString.isEmpty(), false, ForeColour,
                 QStringLiteral("ShowProgressString"));
}

void cSharedProgress::ShowProgressStringForced(PictureBox *StatusBar, double CurrentValue, double Maxvalue,
                                               const QString &TextString, const QColor &ForeColour, const QColor &)
{
    ShowProgress(StatusBar, CurrentValue, Maxvalue, TextString, TextString.isEmpty(), true, ForeColour,
                 QStringLiteral("ShowProgressStringForced"));
}

// A box that is gone fails every step the same way, so it is logged once, under the caller's
// name, and nothing is drawn.
void cSharedProgress::ShowProgress(PictureBox *box, double current, double maximum, const QString &caption,
                                   bool showPercent, bool forced, const QColor &foreColour, const QString &routine)
{
    ErrorTrap trap(routine, moduleTag);
    trap([&] {
        PictureBox &bar = existing(box);
        const QColor barColour = foreColour.isValid() ? foreColour : defaultBarColour();
        const double now = Clock::instance().monotonicSeconds();
        // A dropped update leaves m_nextDrawTime unchanged, so the gap counts from the last
        // drawing, not from the last call.
        if (!forced && current != maximum && now < m_nextDrawTime)
            return;
        m_nextDrawTime = now + throttleSeconds;
        // A maximum of 0 divides by 1, and a negative result becomes 0; nothing caps the ratio
        // above 1, so 150 of 100 gives 1.5 and the caption "150%".
        const double ratio = qMax(0.0, current / (maximum == 0 ? 1.0 : maximum));
        // Resets the box to its palette colours before each drawing.
        bar.setBackColor(bar.palette().color(QPalette::Base));
        bar.setForeColor(bar.palette().color(QPalette::ButtonText));
        // A ratio of 0 clears the box instead of painting an empty bar.
        if (ratio != 0) {
            QPainter painter(&bar.canvas());
            painter.fillRect(QRectF(0, 0, bar.width() * ratio, bar.height()), barColour);
            painter.end();
            bar.update();
        } else {
            bar.Cls();
        }
        // The "0%" picture scales by 100, so a ratio of 0.42 reads as "42%".
        const QString text = showPercent ? Vb::Format(Variant(ratio), QStringLiteral("0%")) : caption;
        // foreColour is passed as the text colour, so a bar colour the caller gives also colours
        // the caption; with none given, the text keeps ButtonText.
        PrintCentered(&bar, text, false, foreColour, QColor());
        // Messages are pumped only after a drawing, never for a dropped update.
        m_delay.RegularDoEvents();
    });
}

void cSharedProgress::PrintHorzCenter(PictureBox *Picture, const QString &TextString, const QColor &Colour,
                                      float FontSize, bool BoldFace)
{
    ErrorTrap trap(QStringLiteral("PrintHorzCenter"), moduleTag);
    trap([&] {
        PictureBox &box = existing(Picture);
        QFont font = box.font();
        // A size of 0 keeps the box's font size; any other size is set and stays set after the
        // call.
        if (FontSize != 0)
            font.setPointSizeF(FontSize);
        font.setBold(BoldFace);
        box.setFont(font);
        if (Colour.isValid())
            box.setForeColor(Colour);
        // Only X is set, so the text prints on the box's current line; text wider than the box
        // starts at a negative X.
        box.setCurrentX((box.ScaleWidth() - box.TextWidth(TextString)) / 2);
        box.Print(TextString);
        // Bold is switched off again afterwards, but a changed size remains.
        font.setBold(false);
        box.setFont(font);
    });
}

void cSharedProgress::PrintCentered(PictureBox *picBox, const QString &TextString, bool ClearFirst,
                                    const QColor &TextColour, const QColor &BackColour)
{
    PrintDeadCenter(picBox, TextString, ClearFirst, 0, TextColour, BackColour);
}

void cSharedProgress::PrintDeadCenter(PictureBox *box, const QString &text, bool clear, float fontSize,
                                      const QColor &textColour, const QColor &backColour)
{
    ErrorTrap trap(QStringLiteral("PrintDeadCenter"), moduleTag);
    trap([&] {
        PictureBox &target = existing(box);
        if (clear)
            target.Cls();
        // Unlike PrintHorzCenter, only a positive size changes the font, and that change remains
        // on the box.
        if (fontSize > 0) {
            QFont font = target.font();
            font.setPointSizeF(fontSize);
            target.setFont(font);
        }
        if (backColour.isValid())
            target.setBackColor(backColour);
        if (textColour.isValid())
            target.setForeColor(textColour);
        // Centres on both axes from the box's scale size and the text's measured extent.
        target.setCurrentX((target.ScaleWidth() - target.TextWidth(text)) / 2);
        target.setCurrentY((target.ScaleHeight() - target.TextHeight(text)) / 2);
        target.Print(text);
    });
}

cSharedProgress &gSharedProgress()
{
    static auto *progress = new cSharedProgress;
    return *progress;
}
