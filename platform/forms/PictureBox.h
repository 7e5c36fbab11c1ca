#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

// The form runtime's picture box: a widget that keeps what is drawn on it (a canvas of its own
// size, so drawing persists) with the runtime's drawing state. Positions and text sizes are in
// the box's own scale mode (ScaleUnits, twips unless set otherwise). The texts printed since the
// box was last cleared are its accessible name.
class PictureBox : public QWidget
{
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent = nullptr);

    double CurrentX() const { return m_currentX; }
    double CurrentY() const { return m_currentY; }
    void setCurrentX(double x) { m_currentX = x; }
    void setCurrentY(double y) { m_currentY = y; }

    QColor ForeColor() const { return m_foreColor; }
    void setForeColor(const QColor &colour) { m_foreColor = colour; }
    QColor BackColor() const { return m_backColor; }
    // As in the runtime, a new background colour erases everything drawn.
    void setBackColor(const QColor &colour);

    // The inner size in the box's own units.
    double ScaleWidth() const;
    double ScaleHeight() const;

    // The size of a text in the box's font, in its own units.
    double TextWidth(const QString &text) const;
    double TextHeight(const QString &text) const;

    // Prints at the current position in the fore colour and ends the line: the position moves to
    // the left edge, one text height lower.
    void Print(const QString &text);
    // Clears to the background colour; the position goes back to the top left corner.
    void Cls();
    // Shows what has been drawn now.
    void Refresh();

    // What has been drawn, one canvas pixel to a widget pixel; the graphics routines paint on it.
    QImage &canvas();
    const QImage &canvas() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The canvas follows the box's size (a hidden box gets no resize events); what was drawn
    // stays where it was.
    void fitCanvas() const;

    mutable QImage m_canvas;
    QColor m_foreColor = Qt::black;
    QColor m_backColor = Qt::white;
    double m_currentX = 0;
    double m_currentY = 0;
};
