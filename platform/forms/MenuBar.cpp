#include "platform/forms/MenuBar.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

#include <memory>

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

// A key that the text box would type: Qt's rule for text input in a text edit (a tab included),
// less the box's own refusal of an Alt combination. AltGr is none, also where it comes as Ctrl+Alt.
bool types(const QKeyEvent &event)
{
    const QString text = event.text();
    if (text.isEmpty())
        return false;
    const QChar first = text.at(0);
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if ((modifiers & Qt::AltModifier) && !(modifiers & Qt::ControlModifier) && first.isPrint())
        return false;
    if (first.category() == QChar::Other_Format)
        return true;
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        return false;
    return first.isPrint() || first.category() == QChar::Other_PrivateUse || first == u'\t'
           || (first.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate());
}

// A dead key, or the Compose key, begins a character that no input method composes here.
bool beginsCharacter(int key)
{
    return (key >= Qt::Key_Dead_Grave && key <= Qt::Key_Dead_Longsolidusoverlay) || key == Qt::Key_Multi_key;
}
}

MenuBar::MenuBar(QWidget *parent)
    : QMenuBar(parent)
{
    auto *altKeyStyle = new AltKeyMenuStyle;
    altKeyStyle->setParent(this);
    setStyle(altKeyStyle);
    // While the bar holds the keys an input method still composes, and the character it composes
    // goes to the text; the bar has the focus only then.
    setAttribute(Qt::WA_InputMethodEnabled);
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
    // Qt's bar opens a menu on Space as on Enter, and goes to the next title on Tab; both type,
    // so here they go to the text.
    const bool barsOwn = event->key() == Qt::Key_Space || event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (barsOwn && holdsKeys() && types(*event)) {
        giveBack(event);
        return;
    }
    QMenuBar::keyPressEvent(event);
    if (event->isAccepted() || !holdsKeys() || !(types(*event) || beginsCharacter(event->key())))
        return;
    giveBack(event);
}

void MenuBar::inputMethodEvent(QInputMethodEvent *event)
{
    if (!holdsKeys() || (event->commitString().isEmpty() && event->preeditString().isEmpty())) {
        QMenuBar::inputMethodEvent(event);
        return;
    }
    giveBack(event);
}

// The keys go back to the widget that had them, and this event after them, as if the bar had
// never taken them.
void MenuBar::giveBack(QEvent *event)
{
    // Escape is the bar's own way of giving the keys back.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QMenuBar::keyPressEvent(&escape);
    event->accept();
    QWidget *text = QApplication::focusWidget();
    if (!text || text == this)
        return;
    const std::unique_ptr<QEvent> again(event->clone());
    QCoreApplication::sendEvent(text, again.get());
}
