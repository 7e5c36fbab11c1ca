#include "platform/forms/MenuBar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace {
class AltKeyMenuStyle final : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_MenuBar_AltKeyNavigation)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// A key that would put a character into a text; an Alt or Ctrl combination never does.
bool types(const QKeyEvent &event)
{
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    return !event.text().isEmpty() && event.text().at(0).isPrint();
}
}

MenuBar::MenuBar(QWidget *parent)
    : QMenuBar(parent)
{
    auto *altKeyStyle = new AltKeyMenuStyle;
    altKeyStyle->setParent(this);
    setStyle(altKeyStyle);
}

// The bar takes the focus only while the keyboard works it; an open menu holds the keys itself.
bool MenuBar::holdsKeys() const
{
    return hasFocus() && !QApplication::activePopupWidget();
}

void MenuBar::initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const
{
    QMenuBar::initStyleOption(option, action);
    // Some styles (Fusion among them) highlight a title only while its menu is open.
    if (action == activeAction() && holdsKeys())
        option->state |= QStyle::State_Selected | QStyle::State_Sunken;
}

void MenuBar::keyPressEvent(QKeyEvent *event)
{
    QMenuBar::keyPressEvent(event);
    if (event->isAccepted() || !holdsKeys() || !types(*event))
        return;
    // Escape is the bar's own way of giving the keys back.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QMenuBar::keyPressEvent(&escape);
    QWidget *text = QApplication::focusWidget();
    if (!text || text == this)
        return;
    QKeyEvent key(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                  event->nativeVirtualKey(), event->nativeModifiers(), event->text(), event->isAutoRepeat(),
                  event->count(), event->device());
    QCoreApplication::sendEvent(text, &key);
    event->accept();
}
