#pragma once

#include <QList>
#include <QStatusBar>

class QLabel;

// The status-bar control of the forms: a row of text panels along the bottom edge, numbered
// from 1, each at least its design width in twips and never narrower than its text (our fonts are
// wider than the ones the widths were chosen for). The last panel takes the room left over.
class StatusBar : public QStatusBar
{
    Q_OBJECT
public:
    explicit StatusBar(const QList<int> &panelWidthsTwips, QWidget *parent = nullptr);

    int panelCount() const { return int(m_panels.size()); }
    // An index outside 1 .. panelCount raises error 35600.
    QString panelText(int index) const;
    void setPanelText(int index, const QString &text);

    static constexpr int IndexOutOfBounds = 35600;

private:
    QLabel *panel(int index) const;

    QList<QLabel *> m_panels;
    QList<int> m_designWidths;   // pixels
};
