/*
 * Gives the forms graphics and window helpers built on Qt. They cover system metrics in each
 * form's scale units, picture-box rotation, rotated text, raster copies drawn with QPainter onto a
 * picture box's canvas, screen grabs, stay-on-top switching and point mapping. Results are rounded
 * through the runtime's CLng and CInt on a Variant, so those conversions decide rounding and
 * overflow. The drawing methods paint the canvas first and then ask the box to repaint.
 * gSharedGraphicsAPI hands out a single instance.
 */
#include "editor/cSharedGraphicsAPI.h"

#include "platform/seams/MessagePump.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/ScaleUnits.h"
#include "platform/forms/SystemMetrics.h"
#include "platform/runtime/Variant.h"
#include "platform/runtime/VbConv.h"
#include "platform/runtime/VbError.h"
#include "platform/forms/WindowUpdateLock.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTransform>
#include <QWidget>

#include <cmath>
#include <optional>

namespace {
// Rounds a double to 32 bits through the runtime's CLng. The sizes, positions and metrics below go
// through it.
int32_t toLong(double value)
{
    return Vb::CLng(Variant(value));
}

// The same through CInt, for 16-bit results such as row counts.
int16_t toInteger(double value)
{
    return Vb::CInt(Variant(value));
}

// A metric in pixels, as a single, in the form's scale units: across for widths, down for heights.
int32_t metric(QWidget *frm, SystemMetrics::Index index, bool across)
{
    const double pixels = SystemMetrics::get(index, frm);
    // The form's current scale mode picks the unit of the result, so one metric gives different
    // numbers on forms in different modes.
    const ScaleUnits::Mode mode = ScaleUnits::scaleMode(frm);
    const float units = float(across ? ScaleUnits::scaleX(frm, pixels, ScaleUnits::Pixels, mode)
                                     : ScaleUnits::scaleY(frm, pixels, ScaleUnits::Pixels, mode));
    return toLong(units);
}

// Works on the top-level window that holds the widget. A null widget, or a window already in the
// asked state, is left alone, so it is hidden and shown again only on a real change.
void setStaysOnTop(QWidget *hWnd, bool onTop)
{
    if (!hWnd)
        return;
    QWidget *window = hWnd->window();
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop)
        return;
    // Changing a window's flags hides it and may move it; the window keeps its place and size.
    const QRect geometry = window->geometry();
    const bool shown = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    window->setGeometry(geometry);
    // A window that was hidden before the change stays hidden.
    if (shown)
        window->show();
}

// The raster operations of the blits that QPainter can do; none for another code.
enum class Fill { None, Black, White };
// Pairs a composition mode with a fill. A fill other than None paints that colour over the target
// in place of drawing the source.
struct RasterOperation {
    QPainter::CompositionMode mode;
    Fill fill = Fill::None;
};

// Codes are compared as unsigned. An unlisted code gives none, which makes StretchCopy refuse and
// copy nothing.
std::optional<RasterOperation> rasterOperation(int32_t dwRop)
{
    switch (uint32_t(dwRop)) {
    case 0x00CC0020: return RasterOperation{QPainter::CompositionMode_Source};                     // SRCCOPY
    case 0x00EE0086: return RasterOperation{QPainter::RasterOp_SourceOrDestination};              // SRCPAINT
    case 0x008800C6: return RasterOperation{QPainter::RasterOp_SourceAndDestination};             // SRCAND
    case 0x00660046: return RasterOperation{QPainter::RasterOp_SourceXorDestination};             // SRCINVERT
    case 0x00440328: return RasterOperation{QPainter::RasterOp_SourceAndNotDestination};          // SRCERASE
    case 0x00330008: return RasterOperation{QPainter::RasterOp_NotSource};                        // NOTSRCCOPY
    case 0x001100A6: return RasterOperation{QPainter::RasterOp_NotSourceAndNotDestination};       // NOTSRCERASE
    case 0x00BB0226: return RasterOperation{QPainter::RasterOp_NotSourceOrDestination};           // MERGEPAINT
    // StretchCopy reads no source for this code. It fills black under this mode, which ignores the
    // colour and inverts the target.
    case 0x00550009: return RasterOperation{QPainter::RasterOp_NotDestination};                   // DSTINVERT
    // Both fills use Source mode, so the colour replaces the target's pixels outright.
    case 0x00000042: return RasterOperation{QPainter::CompositionMode_Source, Fill::Black};       // BLACKNESS
    case 0x00FF0062: return RasterOperation{QPainter::CompositionMode_Source, Fill::White};       // WHITENESS
    }
    return std::nullopt;
}

}

// Forwards to WindowUpdateLock, with the same meaning for a null widget.
void cSharedGraphicsAPI::LockWindowUpdate(QWidget *hWnd)
{
    WindowUpdateLock::LockWindowUpdate(hWnd);
}

// Turns the source picture by angle radians about its centre and draws it on the destination.
// RotatePoint turns three corners, each rounded to whole pixels, and an affine map sends the
// unturned rectangle onto them, so the fourth corner follows from the map.
void cSharedGraphicsAPI::RotatePictureBox(PictureBox *picSrc, PictureBox *picDest, double angle)
{
    // The box's size in pixels: the canvas is what is copied, whatever its container measures in.
    const int32_t width = picSrc->width();
    const int32_t height = picSrc->height();
    // The centre is rounded to a whole pixel before any corner is turned.
    const Point center{toLong(width / 2.0), toLong(height / 2.0)};
    Point upperLeft{0, 0};
    Point upperRight{width, 0};
    Point lowerLeft{0, height};
    RotatePoint(center, upperLeft, angle);
    RotatePoint(center, upperRight, angle);
    RotatePoint(center, lowerLeft, angle);

    // An empty box draws nothing, which keeps the map's divisions away from zero, yet the
    // destination is still refreshed.
    if (width > 0 && height > 0) {
        // The source rectangle goes onto the parallelogram of the three turned corners.
        const QTransform onto(double(upperRight.x - upperLeft.x) / width, double(upperRight.y - upperLeft.y) / width,
                              double(lowerLeft.x - upperLeft.x) / height, double(lowerLeft.y - upperLeft.y) / height,
                              upperLeft.x, upperLeft.y);
        // Drawn at the origin under the map, the copy's point (width, 0) lands on the turned upper
        // right corner and (0, height) on the turned lower left.
        const QImage source = picSrc->canvas().copy(0, 0, width, height);
        // The destination is painted over, not cleared, so its old picture stays outside the
        // turned rectangle.
        QPainter painter(&picDest->canvas());
        painter.setTransform(onto);
        painter.drawImage(0, 0, source);
    }
    // The painter ended with the block above, so the refresh shows the finished drawing.
    picDest->Refresh();
}

// Grows the form by what its title bar measures above 276. That excess is added to the outer
// height in twips, which is then turned back to pixels. A title of 276 or less leaves the form
// alone. For example, title 330 on an outer 6000 twips asks for 6054 twips.
void cSharedGraphicsAPI::AdjustWindowHeight(QWidget *aForm)
{
    const int32_t title = WindowTitleHeight(aForm);
    if (title <= 276)
        return;
    // The outer height is in twips; the window takes the nearest whole pixel.
    const double outerTwips = ScaleUnits::scaleY(aForm, aForm->frameGeometry().height(), ScaleUnits::Pixels,
                                                 ScaleUnits::Twips);
    const float grownTwips = float(outerTwips + title - 276.0);
    const int32_t grownPixels = toLong(ScaleUnits::scaleY(aForm, grownTwips, ScaleUnits::Twips, ScaleUnits::Pixels));
    // The frame's extra height is taken off, because resize sets the inside height while the
    // target is the outer one.
    const int frame = aForm->frameGeometry().height() - aForm->height();
    aForm->resize(aForm->width(), grownPixels - frame);
}

// Pictures the active window with its frame, or the primary screen's whole virtual desktop. It
// returns an empty image when there is no such window or screen.
QImage cSharedGraphicsAPI::GetScreenBitmap(bool ActiveWindow)
{
    // Let pending paints reach the screen before it is pictured.
    MessagePump::doEvents();
    if (ActiveWindow) {
        QWidget *window = QApplication::activeWindow();
        if (!window || !window->screen())
            return {};
        const QRect frame = window->frameGeometry();
        // Window id 0 grabs the screen area by coordinates, so anything overlapping the window is
        // pictured too.
        return window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
    }
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    // The virtual geometry spans every screen of the virtual desktop, so several monitors end up
    // in one image.
    const QRect desktop = screen->virtualGeometry();
    return screen->grabWindow(0, desktop.x(), desktop.y(), desktop.width(), desktop.height()).toImage();
}

// Limits the rows a combo box drops down so its list fits between the box and max_extent, in the
// form's units. Boxes of eight items or fewer are left alone.
void cSharedGraphicsAPI::SetDropdownHeight(QWidget *fForm, QComboBox *cbo, int16_t max_extent)
{
    if (cbo->count() <= 8)
        return;
    const ScaleUnits::Mode mode = ScaleUnits::scaleMode(fForm);
    const double comboTop = ScaleUnits::scaleY(fForm, cbo->y(), ScaleUnits::Pixels, mode);
    const double comboHeight = ScaleUnits::scaleY(fForm, cbo->height(), ScaleUnits::Pixels, mode);

    // One row counts as the box's own height less 8 pixels. It is taken to pixels and back to the
    // form's units, then rounded.
    const int16_t itemPixels = toInteger(ScaleUnits::scaleY(fForm, comboHeight, mode, ScaleUnits::Pixels) - 8);
    const float itemUnits = float(ScaleUnits::scaleY(fForm, itemPixels, ScaleUnits::Pixels, mode));
    // The room is the space below the box: max_extent less the box's top and height.
    const int32_t room = toLong(max_extent - comboTop - comboHeight);
    const int32_t itemHeight = toLong(itemUnits);
    // A row height that rounds to zero raises the runtime's division-by-zero error before the
    // division.
    if (itemHeight == 0)
        throw VbError(VbErr::DivisionByZero);
    const int16_t fit = toInteger(std::trunc(double(room) / itemHeight));
    // With room 2780 and row height 210, fit is 13. So 30 items show 13 rows, and 10 items show
    // all 10.
    const int rows = cbo->count() > fit ? fit : cbo->count();
    // The list that drops down is as long as its rows; there is always at least one.
    cbo->setMaxVisibleItems(qMax(1, rows));
}

int32_t cSharedGraphicsAPI::hScrollBarHeight(QWidget *frm)
{
    return metric(frm, SystemMetrics::CyHScroll, false);
}

int32_t cSharedGraphicsAPI::vScrollBarWidth(QWidget *frm)
{
    return metric(frm, SystemMetrics::CxVScroll, true);
}

// FrameThickness, BorderThickness and WindowFrameWidth below all return this same value.
int32_t cSharedGraphicsAPI::hWindowFrameWidth(QWidget *frm)
{
    return metric(frm, SystemMetrics::CxFrame, true);
}

int32_t cSharedGraphicsAPI::FrameThickness(QWidget *frm)
{
    return hWindowFrameWidth(frm);
}

int32_t cSharedGraphicsAPI::BorderThickness(QWidget *frm)
{
    return hWindowFrameWidth(frm);
}

int32_t cSharedGraphicsAPI::WindowFrameWidth(QWidget *frm)
{
    return hWindowFrameWidth(frm);
}

// The title bar height in the form's units, which AdjustWindowHeight compares with 276.
int32_t cSharedGraphicsAPI::WindowTitleHeight(QWidget *frm)
{
    return metric(frm, SystemMetrics::CyCaption, false);
}

int32_t cSharedGraphicsAPI::WindowMenuHeight(QWidget *frm)
{
    return metric(frm, SystemMetrics::CyMenu, false);
}

// Both switches go through setStaysOnTop, which may hide the window and show it again.
void cSharedGraphicsAPI::MakeNormal(QWidget *hWnd)
{
    setStaysOnTop(hWnd, false);
}

void cSharedGraphicsAPI::MakeTopMost(QWidget *hWnd)
{
    setStaysOnTop(hWnd, true);
}

// Draws bold text turned by angle degrees so that its centre lands on (X, y) in the box's units.
// Then it moves the box's print position to the next line. The point size becomes pixels at the
// box's vertical DPI: 12 points at 96 DPI gives 16 pixels.
void cSharedGraphicsAPI::DrawCenteredRotatedText(PictureBox *pic, const QString &txt, const QString &Fontname,
                                                 float X, float y, float angle, int16_t font_points)
{
    const int dpi = pic->logicalDpiY();
    const int32_t fontPixels = toLong(float(double(int32_t(font_points) * dpi) / 72.0));
    // The rotation uses the angle rounded to tenths of a degree, while the centring below uses the
    // unrounded angle.
    const double tenths = toLong(angle * 10.0);
    QFont font(Fontname);
    font.setPixelSize(qMax(1, fontPixels));
    font.setWeight(QFont::Bold);

    // Width and height in the box's own units, so the centring holds whatever it measures in.
    const ScaleUnits::Mode mode = ScaleUnits::scaleMode(pic);
    const float w = float(ScaleUnits::scaleX(pic, QFontMetricsF(font).horizontalAdvance(txt), ScaleUnits::Pixels, mode));
    // The height is the point size in the box's units, not the font's line height.
    const float h = float(ScaleUnits::scaleY(pic, font_points, ScaleUnits::Points, mode));
    const float a = -angle * 3.1415927f / 180.0f;
    // The start is the text's turned top left corner: half the width back along the text and half
    // the height up across it. At angle 0 it is (X - w/2, y - h/2).
    const float startX = X - w * std::cos(a) / 2.0f + h * std::sin(a) / 2.0f;
    const float startY = y - w * std::sin(a) / 2.0f - h * std::cos(a) / 2.0f;
    {
        QPainter painter(&pic->canvas());
        painter.translate(ScaleUnits::scaleX(pic, startX, mode, ScaleUnits::Pixels),
                          ScaleUnits::scaleY(pic, startY, mode, ScaleUnits::Pixels));
        // A positive painter rotation turns clockwise on screen, so a positive angle turns the
        // text counter-clockwise.
        painter.rotate(-tenths / 10.0);
        painter.setFont(font);
        painter.setPen(pic->ForeColor());
        // An empty rectangle with TextDontClip draws the text with its top left at the translated
        // origin.
        painter.drawText(QRectF(), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, txt);
    }
    // Printing ends the line, as Print does.
    pic->setCurrentX(0);
    // CurrentY moves one font line below the start point, not below the centre.
    pic->setCurrentY(startY + float(ScaleUnits::scaleY(pic, QFontMetricsF(font).height(), ScaleUnits::Pixels, mode)));
    pic->update();
}

// The cursor position in global screen pixels.
void cSharedGraphicsAPI::GetCursorPosition(Point &lpPoint)
{
    const QPoint position = QCursor::pos();
    lpPoint = {position.x(), position.y()};
}

// Converts cPoints points in place from one widget's coordinates to another's through global ones.
// A null widget on either side stands for the screen itself.
void cSharedGraphicsAPI::MapPoints(QWidget *hwndFrom, QWidget *hwndTo, Point *lppt, int32_t cPoints)
{
    for (int32_t i = 0; i < cPoints; ++i) {
        const QPoint local(lppt[i].x, lppt[i].y);
        const QPoint global = hwndFrom ? hwndFrom->mapToGlobal(local) : local;
        const QPoint mapped = hwndTo ? hwndTo->mapFromGlobal(global) : global;
        lppt[i] = {mapped.x(), mapped.y()};
    }
}

// Draws the source rectangle scaled onto the target rectangle with the operation's mode, or fills
// the target when no source is read. It returns 1 after painting and 0 when it refuses.
int32_t cSharedGraphicsAPI::StretchCopy(PictureBox *hDestDC, int32_t x, int32_t y, int32_t nWidth, int32_t nHeight,
                                        PictureBox *hSrcDC, int32_t xSrc, int32_t ySrc, int32_t nSrcWidth,
                                        int32_t nSrcHeight, int32_t dwRop)
{
    // A negative size (the system's mirrored copy) is not supported and copies nothing.
    const std::optional<RasterOperation> operation = rasterOperation(dwRop);
    if (!hDestDC || !operation || nWidth < 0 || nHeight < 0 || nSrcWidth < 0 || nSrcHeight < 0)
        return 0;
    const QRect target(x, y, nWidth, nHeight);
    // Only the copy-like codes read the source. The fills and the destination inversion leave
    // hSrcDC unused, so it may be null for them.
    const bool usesSource = operation->fill == Fill::None && operation->mode != QPainter::RasterOp_NotDestination;
    if (usesSource && !hSrcDC)
        return 0;
    // A copy first: source and destination may be the same canvas.
    const QImage source = usesSource ? hSrcDC->canvas().copy(xSrc, ySrc, nSrcWidth, nSrcHeight) : QImage();
    // The mode is set before drawing, so the fill below also runs under the inverting mode.
    QPainter painter(&hDestDC->canvas());
    painter.setCompositionMode(operation->mode);
    if (usesSource)
        painter.drawImage(target, source);
    else
        painter.fillRect(target, operation->fill == Fill::White ? Qt::white : Qt::black);
    // Ending the painter before update finishes the writes that the repaint will show.
    painter.end();
    hDestDC->update();
    return 1;
}

// An unscaled copy: the source rectangle takes the target's size.
void cSharedGraphicsAPI::BlockCopy(PictureBox *hDestDC, int32_t x, int32_t y, int32_t nWidth, int32_t nHeight,
                                   PictureBox *hSrcDC, int32_t xSrc, int32_t ySrc, int32_t dwRop)
{
    StretchCopy(hDestDC, x, y, nWidth, nHeight, hSrcDC, xSrc, ySrc, nWidth, nHeight, dwRop);
}

// Turns the point about the centre by angle radians, rounding each coordinate through CLng, and
// changes it in place as well as returning it. With y growing downward, (10, 0) about (0, 0) by
// pi/2 becomes (0, 10).
cSharedGraphicsAPI::Point cSharedGraphicsAPI::RotatePoint(Point center, Point &point, double angle)
{
    const int32_t dx = point.x - center.x;
    const int32_t dy = point.y - center.y;
    point = {center.x + toLong(std::cos(angle) * dx - std::sin(angle) * dy),
             center.y + toLong(std::sin(angle) * dx + std::cos(angle) * dy)};
    return point;
}

// Made on first call and never deleted, so it lasts for the rest of the program.
cSharedGraphicsAPI &gSharedGraphicsAPI()
{
    static auto *instance = new cSharedGraphicsAPI;
    return *instance;
}
