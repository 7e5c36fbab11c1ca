#pragma once

#include <QMenuBar>

// A window's menu bar, taken by the keyboard as the old platform's was: Alt pressed and released
// alone puts it on its first title, whatever the style says. While it holds the keys (no menu
// open), its current title is drawn as when its menu is open, so the user sees where the keys go;
// a typing key that opens no menu gives the keys back to the widget that had them, which gets
// that key, so nothing typed is lost.
class MenuBar : public QMenuBar
{
    Q_OBJECT
public:
    explicit MenuBar(QWidget *parent = nullptr);

protected:
    void initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool holdsKeys() const;
};
