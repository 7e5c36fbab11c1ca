/*
 * Maps the runtime's property names and part lists onto the Qt classes that play each control
 * kind. Each accessor tries its candidate classes in turn with qobject_cast. When none matches, it
 * throws VbError 438 through lacksIt or as, so a control that lacks a property gets the runtime's
 * error rather than a null pointer. Column headers arrive numbered from 1 and are shifted to Qt's
 * 0; tab indexes pass through unchanged.
 */
#include "platform/forms/TranslatableForm.h"

#include "platform/runtime/VbError.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>

namespace {
// Declared noreturn so the helpers below can end on it after their last cast fails, with no return
// value.
[[noreturn]] void lacksIt()
{
    throw VbError(VbErr::ObjectDoesNotSupportProperty);
}

// Casts or throws 438, so a member call can be chained on the result without a null check.
template <class T>
T *as(QObject *control)
{
    if (auto *typed = qobject_cast<T *>(control))
        return typed;
    lacksIt();
}

// Caption is the visible text of buttons and labels, a frame's title and a menu item's text; a
// text box has none and throws.
QString captionOf(QObject *control)
{
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        return button->text();
    if (auto *label = qobject_cast<QLabel *>(control))
        return label->text();
    if (auto *frame = qobject_cast<QGroupBox *>(control))
        return frame->title();
    if (auto *action = qobject_cast<QAction *>(control))
        return action->text();
    lacksIt();
}

void setCaptionOf(QObject *control, const QString &value)
{
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        return button->setText(value);
    if (auto *label = qobject_cast<QLabel *>(control))
        return label->setText(value);
    if (auto *frame = qobject_cast<QGroupBox *>(control))
        return frame->setTitle(value);
    if (auto *action = qobject_cast<QAction *>(control))
        return action->setText(value);
    lacksIt();
}

// Text is plain text: a QTextEdit's formatting is dropped on reading and replaced on writing. A
// menu item answers Text with its caption too.
QString textOf(QObject *control)
{
    if (auto *line = qobject_cast<QLineEdit *>(control))
        return line->text();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(control))
        return plain->toPlainText();
    if (auto *rich = qobject_cast<QTextEdit *>(control))
        return rich->toPlainText();
    if (auto *action = qobject_cast<QAction *>(control))
        return action->text();
    lacksIt();
}

void setTextOf(QObject *control, const QString &value)
{
    if (auto *line = qobject_cast<QLineEdit *>(control))
        return line->setText(value);
    if (auto *plain = qobject_cast<QPlainTextEdit *>(control))
        return plain->setPlainText(value);
    if (auto *rich = qobject_cast<QTextEdit *>(control))
        return rich->setPlainText(value);
    if (auto *action = qobject_cast<QAction *>(control))
        return action->setText(value);
    lacksIt();
}

QFont fontOf(QObject *control)
{
    if (auto *widget = qobject_cast<QWidget *>(control))
        return widget->font();
    if (auto *action = qobject_cast<QAction *>(control))
        return action->font();
    lacksIt();
}

void setFontNameOf(QObject *control, const QString &name)
{
    // Reading the font first raises 438 before any change when the control has no font. Only the
    // family is replaced, so size and weight stay.
    QFont font = fontOf(control);
    font.setFamily(name);
    if (auto *widget = qobject_cast<QWidget *>(control))
        return widget->setFont(font);
    // fontOf has already thrown for an object that is neither widget nor action, so this cast
    // always succeeds.
    as<QAction>(control)->setFont(font);
}
}

QString TranslatableForm::property(QObject *control, Property name)
{
    switch (name) {
    case Property::Caption: return captionOf(control);
    case Property::Text: return textOf(control);
    case Property::ToolTipText:
        if (auto *widget = qobject_cast<QWidget *>(control))
            return widget->toolTip();
        return as<QAction>(control)->toolTip();
    // Fontname and Font both read the font's family name.
    case Property::Fontname:
    case Property::Font: return fontOf(control).family();
    }
    lacksIt();
}

void TranslatableForm::setProperty(QObject *control, Property name, const QString &value)
{
    switch (name) {
    case Property::Caption: return setCaptionOf(control, value);
    case Property::Text: return setTextOf(control, value);
    case Property::ToolTipText:
        if (auto *widget = qobject_cast<QWidget *>(control))
            return widget->setToolTip(value);
        return as<QAction>(control)->setToolTip(value);
    case Property::Fontname:
    case Property::Font: return setFontNameOf(control, value);
    }
}

int TranslatableForm::columnHeaderCount(QObject *listView)
{
    return as<QTreeWidget>(listView)->columnCount();
}

QString TranslatableForm::columnHeaderText(QObject *listView, int index)
{
    // The runtime numbers columns from 1 and the header item from 0: index 1 is column 0.
    return as<QTreeWidget>(listView)->headerItem()->text(index - 1);
}

void TranslatableForm::setColumnHeaderText(QObject *listView, int index, const QString &text)
{
    as<QTreeWidget>(listView)->headerItem()->setText(index - 1, text);
}

QList<QObject *> TranslatableForm::toolbarButtons(QObject *toolbar)
{
    QList<QObject *> buttons;
    // Each toolbar action stands for one button, in the toolbar's order; a separator added to the
    // toolbar is an action too and is listed.
    for (QAction *action : as<QToolBar>(toolbar)->actions())
        buttons.append(action);
    return buttons;
}

QList<QObject *> TranslatableForm::buttonMenus(QObject *button)
{
    QList<QObject *> items;
    // A button whose action has no menu gives an empty list; an object that is not an action
    // throws.
    if (QMenu *menu = as<QAction>(button)->menu()) {
        for (QAction *action : menu->actions())
            items.append(action);
    }
    return items;
}

int TranslatableForm::tabCount(QObject *control)
{
    // A QTabBar is tried before a QTabWidget; the index is Qt's zero-based one, not shifted here.
    if (auto *bar = qobject_cast<QTabBar *>(control))
        return bar->count();
    return as<QTabWidget>(control)->count();
}

QString TranslatableForm::tabCaption(QObject *control, int zeroBasedIndex)
{
    if (auto *bar = qobject_cast<QTabBar *>(control))
        return bar->tabText(zeroBasedIndex);
    return as<QTabWidget>(control)->tabText(zeroBasedIndex);
}

void TranslatableForm::setTabCaption(QObject *control, int zeroBasedIndex, const QString &text)
{
    if (auto *bar = qobject_cast<QTabBar *>(control))
        return bar->setTabText(zeroBasedIndex, text);
    as<QTabWidget>(control)->setTabText(zeroBasedIndex, text);
}
