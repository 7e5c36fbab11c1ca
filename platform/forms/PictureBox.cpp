/*
 * Draws onto an image kept by the box, which paintEvent copies to the widget. Each access to the
 * canvas first fits it to the widget's size. Print converts the current position from the box's
 * scale mode to pixels, draws, then advances the position in that mode. Printed texts build up the
 * accessible name, which Cls and setBackColor reset.
 */
#include "platform/forms/PictureBox.h"

#include "platform/forms/ScaleUnits.h"

#include <QFontMetricsF>
#include <QPainter>

PictureBox::PictureBox(QWidget *parent)
    : QWidget(parent)
{
    fitCanvas();
}

QImage &PictureBox::canvas()
{
    fitCanvas();
    return m_canvas;
}

const QImage &PictureBox::canvas() const
{
    fitCanvas();
    return m_canvas;
}

void PictureBox::setBackColor(const QColor &colour)
{
    m_backColor = colour;
    canvas().fill(m_backColor);
    setAccessibleName(QString());
    update();
}

double PictureBox::ScaleWidth() const
{
    return ScaleUnits::scaleX(this, width(), ScaleUnits::Pixels, ScaleUnits::scaleMode(this));
}

double PictureBox::ScaleHeight() const
{
    return ScaleUnits::scaleY(this, height(), ScaleUnits::Pixels, ScaleUnits::scaleMode(this));
}

double PictureBox::TextWidth(const QString &text) const
{
    // The widest line, as the runtime measures a text of several lines.
    const QFontMetricsF metrics(font());
    double pixels = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        pixels = qMax(pixels, metrics.horizontalAdvance(line));
    return ScaleUnits::scaleX(this, pixels, ScaleUnits::Pixels, ScaleUnits::scaleMode(this));
}

double PictureBox::TextHeight(const QString &text) const
{
    // The font height times the line count: two lines of 15 pixels is 30 pixels, 450 twips at 96
    // DPI.
    const double pixels = QFontMetricsF(font()).height() * (text.count(QLatin1Char('\n')) + 1);
    return ScaleUnits::scaleY(this, pixels, ScaleUnits::Pixels, ScaleUnits::scaleMode(this));
}

void PictureBox::Print(const QString &text)
{
    const ScaleUnits::Mode mode = ScaleUnits::scaleMode(this);
    // CurrentX and CurrentY are in the box's mode: 1440 twips at 96 DPI is 96 pixels.
    const QPointF at(ScaleUnits::scaleX(this, m_currentX, mode, ScaleUnits::Pixels),
                     ScaleUnits::scaleY(this, m_currentY, mode, ScaleUnits::Pixels));
    QPainter painter(&canvas());
    painter.setFont(font());
    painter.setPen(m_foreColor);
    // An empty rect with TextDontClip puts the text's top left at the point without clipping it.
    painter.drawText(QRectF(at, QSizeF()), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
    m_currentX = 0;
    // TextHeight is in the box's units, the same as m_currentY.
    m_currentY += TextHeight(text);
    // What is drawn is a picture to assistive technology; the texts printed are its words.
    const QString shown = accessibleName();
    setAccessibleName(shown.isEmpty() ? text : shown + QLatin1Char('\n') + text);
    update();
}

void PictureBox::Cls()
{
    canvas().fill(m_backColor);
    m_currentX = 0;
    m_currentY = 0;
    setAccessibleName(QString());
    update();
}

void PictureBox::Refresh()
{
    repaint();
}

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, canvas());
}

void PictureBox::fitCanvas() const
{
    // A box of zero size still gets a 1x1 canvas.
    const QSize wanted = size().expandedTo(QSize(1, 1));
    if (m_canvas.size() == wanted)
        return;
    QImage fitted(wanted, QImage::Format_ARGB32_Premultiplied);
    fitted.fill(m_backColor);
    QPainter painter(&fitted);
    // The old content keeps its place at the origin; when the box shrinks, whatever lies outside
    // the new size is lost.
    painter.drawImage(0, 0, m_canvas);
    painter.end();
    m_canvas = fitted;
}
