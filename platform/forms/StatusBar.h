#pragma once

#include <QList>
#include <QStatusBar>

class QLabel;

// The status-bar control of the forms: a row of text panels along the bottom edge, numbered
// from 1. A panel takes the width of its text where the window has room, and never less than its
// design width in twips; the last panel takes the room left over. The window's size is the
// user's: a longer text never widens it. A text that does not fit its panel is cut with "…", the
// whole text in the panel's tool tip.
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
};
