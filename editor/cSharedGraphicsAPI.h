#pragma once

#include <QImage>
#include <QString>

#include <cstdint>

class PictureBox;
class QComboBox;
class QWidget;

// Window metrics, window placement and drawing routines for the program's forms. Stateless:
// every operation works on its arguments alone. Windows pass as their widgets, a null widget
// standing for none (or for the screen where a routine maps points).
class cSharedGraphicsAPI
{
public:
    // A position in device pixels.
    struct Point {
        int32_t x = 0;
        int32_t y = 0;
    };

    // Freezes the painting of one window while code rewrites it; a null window releases the
    // lock and repaints. Only one window is locked at a time: locking another while one is
    // locked does nothing.
    void LockWindowUpdate(QWidget *hWnd);

    // Draws picSrc into picDest rotated by `angle` radians about the source's centre.
    void RotatePictureBox(PictureBox *picSrc, PictureBox *picDest, double angle);
    // Grows the form by the amount its title bar exceeds 276 of its units.
    void AdjustWindowHeight(QWidget *aForm);
    // A picture of the screen, or of the active window with its frame.
    QImage GetScreenBitmap(bool ActiveWindow = false);
    // Lets the drop-down list of `cbo` show as many rows as fit above `max_extent` (in the form's
    // units) when it holds more than 8 items.
    void SetDropdownHeight(QWidget *fForm, QComboBox *cbo, int16_t max_extent);

    // Window metrics in the scale units of `frm`, rounded halves to even.
    int32_t hScrollBarHeight(QWidget *frm);
    int32_t vScrollBarWidth(QWidget *frm);
    int32_t hWindowFrameWidth(QWidget *frm);
    int32_t FrameThickness(QWidget *frm);
    int32_t BorderThickness(QWidget *frm);
    int32_t WindowFrameWidth(QWidget *frm);
    int32_t WindowTitleHeight(QWidget *frm);
    int32_t WindowMenuHeight(QWidget *frm);

    // The window leaves, or joins, the always-on-top band, keeping its place and size.
    void MakeNormal(QWidget *hWnd);
    void MakeTopMost(QWidget *hWnd);

    // Prints `txt` in a bold font rotated by `angle` degrees counter-clockwise, centred on (X, y)
    // in the box's units.
    void DrawCenteredRotatedText(PictureBox *pic, const QString &txt, const QString &Fontname, float X,
                                 float y, float angle, int16_t font_points);

    // The mouse position on the screen.
    void GetCursorPosition(Point &lpPoint);
    // Maps `cPoints` points from the coordinates of one window to another's.
    void MapPoints(QWidget *hwndFrom, QWidget *hwndTo, Point *lppt, int32_t cPoints);
    // Copies a rectangle of one canvas onto another, stretched to the destination rectangle, with
    // a raster operation; non-zero on success.
    int32_t StretchCopy(PictureBox *hDestDC, int32_t x, int32_t y, int32_t nWidth, int32_t nHeight,
                        PictureBox *hSrcDC, int32_t xSrc, int32_t ySrc, int32_t nSrcWidth, int32_t nSrcHeight,
                        int32_t dwRop);
    // The same copy without stretching.
    void BlockCopy(PictureBox *hDestDC, int32_t x, int32_t y, int32_t nWidth, int32_t nHeight,
                   PictureBox *hSrcDC, int32_t xSrc, int32_t ySrc, int32_t dwRop);

    // Turns `point` about the centre by `angle` radians; the point is replaced and returned.
    static Point RotatePoint(Point center, Point &point, double angle);
};

cSharedGraphicsAPI &gSharedGraphicsAPI();
