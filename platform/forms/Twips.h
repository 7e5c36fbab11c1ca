#pragma once

class QPaintDevice;

// The forms measure in twips, 1440 to the inch: pixels = twips × logical DPI / 1440, rounded
// halves to even (15 twips a pixel at 96 DPI); across with the horizontal, down with the vertical
// DPI. Without a device the primary screen's DPI counts.
namespace Twips {
inline constexpr int perInch = 1440;

int toPixelsX(double twips, const QPaintDevice *device = nullptr);
int toPixelsY(double twips, const QPaintDevice *device = nullptr);
double fromPixelsX(int pixels, const QPaintDevice *device = nullptr);
double fromPixelsY(int pixels, const QPaintDevice *device = nullptr);
// Pixels to one twip, unrounded.
double pixelsPerTwipX(const QPaintDevice *device = nullptr);
double pixelsPerTwipY(const QPaintDevice *device = nullptr);
}
