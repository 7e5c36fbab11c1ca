#include "platform/richtext/RtfProperty.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTextBlockFormat>

#include <algorithm>
#include <cmath>

namespace {
double logicalDpi()
{
    const QScreen *screen = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    return screen ? screen->logicalDotsPerInch() : 96.0;
}
}

double RtfProperty::twipsToPixels(int twips)
{
    return twips * logicalDpi() / 1440.0;
}

int RtfProperty::pixelsToTwips(double pixels)
{
    return int(std::nearbyint(pixels * 1440.0 / logicalDpi()));
}

void RtfProperty::setIndents(QTextBlockFormat &format, int left, int first, int right)
{
    format.setProperty(LeftIndentTwips, left);
    format.setProperty(FirstIndentTwips, first);
    format.setProperty(RightIndentTwips, right);
    // The layout cannot place text left of the page: a negative indent shows at the edge.
    const double leftPixels = std::max(twipsToPixels(left), 0.0);
    format.setLeftMargin(leftPixels);
    format.setTextIndent(std::max(twipsToPixels(left + first), 0.0) - leftPixels);
    format.setRightMargin(std::max(twipsToPixels(right), 0.0));
}

// Paragraphs that did not come through the reader (pasted text) have pixel margins only.
int RtfProperty::leftIndent(const QTextBlockFormat &format)
{
    return format.hasProperty(LeftIndentTwips) ? format.intProperty(LeftIndentTwips)
                                               : pixelsToTwips(format.leftMargin());
}

int RtfProperty::firstIndent(const QTextBlockFormat &format)
{
    return format.hasProperty(FirstIndentTwips) ? format.intProperty(FirstIndentTwips)
                                                : pixelsToTwips(format.textIndent());
}

int RtfProperty::rightIndent(const QTextBlockFormat &format)
{
    return format.hasProperty(RightIndentTwips) ? format.intProperty(RightIndentTwips)
                                                : pixelsToTwips(format.rightMargin());
}
