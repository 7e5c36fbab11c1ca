#pragma once

#include <QList>
#include <QStatusBar>

class QLabel;

// The status-bar control of the forms: a row of text panels along the bottom edge, numbered
// from 1. A panel takes its design width in twips, or the width of its text where that is wider;
// the last panel takes the room left over. The window's size is the user's: a longer text never
// widens it. Where the room is short, the empty panels and the last one give way first, then the
// longest texts; a text that does not fit its panel is cut with "…", the whole text in the
// panel's tool tip.
class StatusBar : public QStatusBar
{
    Q_OBJECT
public:
    explicit StatusBar(const QList<int> &panelWidthsTwips, QWidget *parent = nullptr);

    // No text asks the window for more width.
    QSize minimumSizeHint() const override;

    int panelCount() const { return int(m_panels.size()); }
    // An index outside 1 .. panelCount raises error 35600.
    QString panelText(int index) const;
    void setPanelText(int index, const QString &text);
    // The text as the panel shows it: whole, or cut to its width.
    QString shownPanelText(int index) const;

    static constexpr int IndexOutOfBounds = 35600;

private:
    QLabel *panel(int index) const;

    QList<QLabel *> m_panels;
};
