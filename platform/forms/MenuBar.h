#pragma once

#include <QMenuBar>

// A window's menu bar, taken by the keyboard as the old platform's was: Alt pressed and released
// alone puts it on its first title, whatever the style says. While it holds the keys (no menu
// open), its current title is drawn as when its menu is open, so the user sees where the keys go;
// a key that would type in the widget that had the keys, a character that an input method
// composes and a dead key give the keys back to that widget, which gets them, so nothing typed
// is lost.
class MenuBar : public QMenuBar
{
    Q_OBJECT
public:
    explicit MenuBar(QWidget *parent = nullptr);

protected:
    void initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    bool holdsKeys() const;
    void giveBack(QEvent *event);
};
