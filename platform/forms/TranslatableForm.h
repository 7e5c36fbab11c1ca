#pragma once

#include <QList>
#include <QObject>
#include <QString>

// A form whose controls the language engine can walk: it lists them in design order, each with
// its kind. The texts and fonts of a control are reached through the runtime's property names;
// a property the control lacks raises error 438, as it does for the runtime's controls.
//
// Kinds and the Qt objects that play them: command button, check box and option button a
// QAbstractButton; label a QLabel; frame a QGroupBox; text box a QLineEdit, QPlainTextEdit or
// QTextEdit; menu item a QAction; list view a QTreeWidget (its header's columns); toolbar a
// QToolBar (its actions, and the actions of their menus); combo box a QComboBox; picture box any
// widget; timer a QTimer; tab strip a QTabBar; any other control, a QTabWidget among them.
class TranslatableForm
{
public:
    enum class Kind {
        CommandButton,
        Label,
        CheckBox,
        OptionButton,
        Frame,
        TextBox,
        MenuItem,
        ListView,
        Toolbar,
        ToolTipControl,
        ComboBox,
        PictureBox,
        Timer,
        TabStrip,
        Other
    };
    struct Control {
        Kind kind;
        QObject *object;
    };
    enum class Property { Caption, ToolTipText, Text, Fontname, Font };

    virtual ~TranslatableForm() = default;
    // The form's controls in design order.
    virtual QList<Control> formControls() const = 0;

    // A property by its runtime name; error 438 when the control has none. Font sets the font's
    // name, as assigning a name to a control's Font does.
    static QString property(QObject *control, Property name);
    static void setProperty(QObject *control, Property name, const QString &value);

    // The parts of the controls that have them, each with its own texts; error 438 when the
    // control has no such parts. Column headers and tabs are read and written by number, from 1.
    static int columnHeaderCount(QObject *listView);
    static QString columnHeaderText(QObject *listView, int index);
    static void setColumnHeaderText(QObject *listView, int index, const QString &text);
    static QList<QObject *> toolbarButtons(QObject *toolbar);
    static QList<QObject *> buttonMenus(QObject *button);
    // Tab strips count their tabs from 1 (Tabs.Count, Caption of Tabs(i)); tabbed dialog controls
    // count them from 0 (Tabs, TabCaption(i)).
    static int tabCount(QObject *control);
    static QString tabCaption(QObject *control, int zeroBasedIndex);
    static void setTabCaption(QObject *control, int zeroBasedIndex, const QString &text);
};
