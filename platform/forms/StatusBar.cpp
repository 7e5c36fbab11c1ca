#include "platform/forms/StatusBar.h"

#include "platform/forms/Twips.h"
#include "platform/runtime/VbError.h"

#include <QLabel>
#include <QPainter>

namespace {
// A panel asks for its text's width but can do with its design width: what does not fit is cut
// when painted, so the window never has to grow for it.
class Panel final : public QLabel
{
public:
    Panel(int designWidth, QWidget *parent) : QLabel(parent), m_designWidth(designWidth)
    {
        // Panels show their texts as they stand, also texts that came from a server.
        setTextFormat(Qt::PlainText);
        setFrameShape(QFrame::Panel);
        setFrameShadow(QFrame::Sunken);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }

    QSize minimumSizeHint() const override { return {m_designWidth, QLabel::minimumSizeHint().height()}; }
    QSize sizeHint() const override
    {
        const int textWidth = fontMetrics().horizontalAdvance(text()) + 2 * indentWidth() + width()
                              - contentsRect().width();
        return {qMax(m_designWidth, textWidth), QLabel::sizeHint().height()};
    }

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
    int indentWidth() const { return frameWidth() > 0 ? fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0; }
    QRect textRect() const { return contentsRect().adjusted(indentWidth(), 0, -indentWidth(), 0); }

    int m_designWidth;
};
}

StatusBar::StatusBar(const QList<int> &panelWidthsTwips, QWidget *parent)
    : QStatusBar(parent)
{
    setSizeGripEnabled(true);
    for (int i = 0; i < panelWidthsTwips.size(); ++i) {
        auto *label = new Panel(Twips::toPixelsX(panelWidthsTwips[i], this), this);
        const bool last = i == panelWidthsTwips.size() - 1;
        // Permanent widgets are not hidden by temporary messages, which the forms never use.
        addPermanentWidget(label, last ? 1 : 0);
        m_panels.append(label);
    }
}

QString StatusBar::panelText(int index) const
{
    return panel(index)->text();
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
