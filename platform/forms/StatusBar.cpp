#include "platform/forms/StatusBar.h"

#include "platform/forms/Twips.h"
#include "platform/runtime/VbError.h"

#include <QLabel>

StatusBar::StatusBar(const QList<int> &panelWidthsTwips, QWidget *parent)
    : QStatusBar(parent)
{
    setSizeGripEnabled(true);
    for (int i = 0; i < panelWidthsTwips.size(); ++i) {
        auto *label = new QLabel(this);
        // Panels show their texts as they stand, also texts that came from a server.
        label->setTextFormat(Qt::PlainText);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        m_designWidths.append(Twips::toPixelsX(panelWidthsTwips[i], this));
        label->setMinimumWidth(m_designWidths.last());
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
    label->setMinimumWidth(qMax(m_designWidths[index - 1], label->sizeHint().width()));
}

QLabel *StatusBar::panel(int index) const
{
    if (index < 1 || index > m_panels.size())
        throw VbError(IndexOutOfBounds, QStringLiteral("StatusBar"), QStringLiteral("Index out of bounds"));
    return m_panels[index - 1];
}
