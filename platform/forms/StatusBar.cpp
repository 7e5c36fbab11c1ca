#include "platform/forms/StatusBar.h"

#include "platform/forms/Twips.h"
#include "platform/runtime/VbError.h"

#include <QLabel>
#include <QPainter>

#include <cmath>

namespace {
// A panel asks for its design width, or its text's where that is wider. It keeps room for the
// whole text while the bar has room; an empty panel, and the last one, give way first. What does
// not fit is cut when painted, so the window never has to grow for it.
class Panel final : public QLabel
{
public:
    Panel(int designWidth, bool givesWay, QWidget *parent)
        : QLabel(parent), m_designWidth(designWidth), m_givesWay(givesWay)
    {
        // Panels show their texts as they stand, also texts that came from a server.
        setTextFormat(Qt::PlainText);
        setFrameShape(QFrame::Panel);
        setFrameShadow(QFrame::Sunken);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }

    QSize minimumSizeHint() const override
    {
        const int frames = width() - contentsRect().width();
        return {text().isEmpty() || m_givesWay ? frames : wholeTextWidth(), QLabel::minimumSizeHint().height()};
    }
    QSize sizeHint() const override { return {qMax(m_designWidth, wholeTextWidth()), QLabel::sizeHint().height()}; }

    // The text as it shows: whole, or cut to the panel's width.
    QString shownText() const
    {
        return fontMetrics().elidedText(text(), Qt::ElideRight, textRect().width());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        drawFrame(&painter);
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(textRect(), int(alignment()), shownText());
    }

private:
    int wholeTextWidth() const
    {
        // In fractions of a pixel, as the cut measures it: rounded down, the whole text would be cut.
        const int textWidth = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text())));
        return textWidth + 2 * indentWidth() + width() - contentsRect().width();
    }
    int indentWidth() const { return frameWidth() > 0 ? fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0; }
    QRect textRect() const { return contentsRect().adjusted(indentWidth(), 0, -indentWidth(), 0); }

    int m_designWidth;
    bool m_givesWay;
};
}

StatusBar::StatusBar(const QList<int> &panelWidthsTwips, QWidget *parent)
    : QStatusBar(parent)
{
    setSizeGripEnabled(true);
    for (int i = 0; i < panelWidthsTwips.size(); ++i) {
        const bool last = i == panelWidthsTwips.size() - 1;
        auto *label = new Panel(Twips::toPixelsX(panelWidthsTwips[i], this), last, this);
        // Permanent widgets are not hidden by temporary messages, which the forms never use.
        addPermanentWidget(label, last ? 1 : 0);
        m_panels.append(label);
    }
}

QSize StatusBar::minimumSizeHint() const
{
    return {0, QStatusBar::minimumSizeHint().height()};
}

QString StatusBar::panelText(int index) const
{
    return panel(index)->text();
}

QString StatusBar::shownPanelText(int index) const
{
    return static_cast<const Panel *>(panel(index))->shownText();
}

void StatusBar::setPanelText(int index, const QString &text)
{
    QLabel *label = panel(index);
    label->setText(text);
    label->setToolTip(text);
}

QLabel *StatusBar::panel(int index) const
{
    if (index < 1 || index > m_panels.size())
        throw VbError(IndexOutOfBounds, QStringLiteral("StatusBar"), QStringLiteral("Index out of bounds"));
    return m_panels[index - 1];
}
