#pragma once

#include <QTextFormat>

class QTextBlockFormat;

// Format properties that keep what RTF states in twips exactly (the layout works in pixels) and
// the original bytes of a picture, so that writing gives back what was read.
namespace RtfProperty {
enum : int {
    // Block formats: \li, \fi and \ri of the paragraph.
    LeftIndentTwips = QTextFormat::UserProperty + 0x5254,
    FirstIndentTwips,
    RightIndentTwips,
    // Image formats: the PNG or JPEG bytes and the shown size.
    ImageData,
    ImageWidthTwips,
    ImageHeightTwips,
};

// Sets the indents of a paragraph in twips (\li, \fi, \ri) and the layout margins that show them.
void setIndents(QTextBlockFormat &format, int left, int first, int right);
int leftIndent(const QTextBlockFormat &format);
int firstIndent(const QTextBlockFormat &format);
int rightIndent(const QTextBlockFormat &format);

// Twips to layout pixels: 1440 twips an inch at the screen's logical resolution.
double twipsToPixels(int twips);
int pixelsToTwips(double pixels);
}
