/*
 * The Qt side of the program's modal dialogs; instance() returns the installed host if any, else a
 * QtDialogHost made on first need. Message boxes turn the runtime's style bits into Qt buttons, an
 * icon and a default button, then turn the pressed button back into a runtime answer. Modal forms
 * are shown and then waited on in a local event loop that ends when the form is hidden or
 * destroyed.
 */
#include "platform/DialogHost.h"

#include "platform/AppFacts.h"

#include <QEvent>
#include <QEventLoop>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace {
DialogHost *&installed()
{
    static DialogHost *host = nullptr;
    return host;
}

// Ends a local event loop when the watched window is hidden or goes away.
class HideWatcher : public QObject
{
public:
    HideWatcher(QWidget *window, QEventLoop *loop) : m_loop(loop)
    {
        window->installEventFilter(this);
        connect(window, &QObject::destroyed, loop, &QEventLoop::quit);
    }

protected:
    // Returning the base result lets the window still handle its own Hide event.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            m_loop->quit();
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop *m_loop;
};

struct ButtonChoice {
    QMessageBox::StandardButton button;
    int answer;
};

QList<ButtonChoice> buttonsFor(int style)
{
    // Only the low three bits choose the buttons; the values 6 and 7 fall back to a single OK.
    switch (style & MsgBox::buttonsMask) {
    case MsgBox::OKCancel: return {{QMessageBox::Ok, MsgBox::OK}, {QMessageBox::Cancel, MsgBox::Cancel}};
    case MsgBox::AbortRetryIgnore:
        return {{QMessageBox::Abort, MsgBox::Abort}, {QMessageBox::Retry, MsgBox::Retry}, {QMessageBox::Ignore, MsgBox::Ignore}};
    case MsgBox::YesNoCancel:
        return {{QMessageBox::Yes, MsgBox::Yes}, {QMessageBox::No, MsgBox::No}, {QMessageBox::Cancel, MsgBox::Cancel}};
    case MsgBox::YesNo: return {{QMessageBox::Yes, MsgBox::Yes}, {QMessageBox::No, MsgBox::No}};
    case MsgBox::RetryCancel: return {{QMessageBox::Retry, MsgBox::Retry}, {QMessageBox::Cancel, MsgBox::Cancel}};
    default: return {{QMessageBox::Ok, MsgBox::OK}};
    }
}

QMessageBox::Icon iconFor(int style)
{
    // The icon sits in bits 4 to 6; the values 80, 96 and 112 get no icon.
    switch (style & MsgBox::iconMask) {
    case MsgBox::Critical: return QMessageBox::Critical;
    case MsgBox::Question: return QMessageBox::Question;
    case MsgBox::Exclamation: return QMessageBox::Warning;
    case MsgBox::Information: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}
}

DialogHost &DialogHost::instance()
{
    if (DialogHost *host = installed())
        return *host;
    static QtDialogHost *qtHost = new QtDialogHost;
    return *qtHost;
}

void DialogHost::install(DialogHost *host)
{
    installed() = host;
}

int QtDialogHost::messageBox(const QString &prompt, int style, const QString &title)
{
    QMessageBox box(iconFor(style), title.isEmpty() ? AppFacts::title() : title, prompt);
    const QList<ButtonChoice> choices = buttonsFor(style);
    for (const ButtonChoice &choice : choices)
        box.addButton(choice.button);
    // DefaultButton3 wins over DefaultButton2. An index past the buttons, such as DefaultButton3
    // with OKCancel, sets no default.
    const int defaultIndex = (style & MsgBox::DefaultButton3) ? 2 : (style & MsgBox::DefaultButton2) ? 1 : 0;
    if (defaultIndex < choices.size())
        box.setDefaultButton(choices[defaultIndex].button);
    box.exec();
    const auto pressed = box.standardButton(box.clickedButton());
    for (const ButtonChoice &choice : choices)
        if (choice.button == pressed)
            return choice.answer;
    // The close box answers Cancel where there is one, else the only button.
    for (const ButtonChoice &choice : choices)
        if (choice.answer == MsgBox::Cancel)
            return MsgBox::Cancel;
    // Example: a YesNo box closed without a button answers Cancel (2), though it offers no Cancel.
    return choices.size() == 1 ? choices.front().answer : MsgBox::Cancel;
}

QString QtDialogHost::inputBox(const QString &prompt, const QString &title, const QString &defaultText, bool *cancelled)
{
    bool ok = false;
    const QString text = QInputDialog::getText(nullptr, title.isEmpty() ? AppFacts::title() : title, prompt,
                                               QLineEdit::Normal, defaultText, &ok);
    if (cancelled)
        *cancelled = !ok;
    // Cancelling returns empty text even when a default text was offered.
    return ok ? text : QString();
}

void QtDialogHost::showModal(QWidget *form, QWidget *owner)
{
    if (!form)
        return;
    // An owner that is already the parent does not make the form window-modal; such a form is
    // application-modal, like one with no owner.
    if (owner && form->parentWidget() != owner) {
        form->setParent(owner, form->windowFlags() | Qt::Dialog);
        form->setWindowModality(Qt::WindowModal);
    } else {
        form->setWindowModality(Qt::ApplicationModal);
    }
    waitUntilHidden(form);
}

void QtDialogHost::waitUntilHidden(QWidget *window)
{
    QPointer<QWidget> guard(window);
    QEventLoop loop;
    HideWatcher watcher(window, &loop);
    window->show();
    // show() can itself hide or destroy the window. The loop runs only while the window is still
    // shown, because nothing else would end it.
    if (guard && guard->isVisible())
        loop.exec(QEventLoop::DialogExec);
}
