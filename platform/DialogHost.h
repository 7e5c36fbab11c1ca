#pragma once

#include <QString>

class QWidget;

// The runtime's message-box styles and answers.
namespace MsgBox {
enum Buttons : int { OKOnly = 0, OKCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5 };
enum Icon : int { Critical = 16, Question = 32, Exclamation = 48, Information = 64 };
enum DefaultButton : int { DefaultButton1 = 0, DefaultButton2 = 256, DefaultButton3 = 512 };
enum Answer : int { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };
inline constexpr int buttonsMask = 7;
inline constexpr int iconMask = 112;
}

// Every modal interaction goes through the one program-wide host: message boxes, the input box
// and our own modal forms. Production shows Qt's dialogs; tests install a scripted host that
// answers from a queue and fails the test on a dialog nobody expected.
class DialogHost
{
public:
    virtual ~DialogHost() = default;

    // MsgBox(prompt, style, title): the answer pressed; an empty title is the program's title.
    virtual int messageBox(const QString &prompt, int style, const QString &title) = 0;
    // InputBox(prompt, title, default): the text entered, or empty text when cancelled
    // (cancelled is set when given).
    virtual QString inputBox(const QString &prompt, const QString &title, const QString &defaultText,
                             bool *cancelled = nullptr) = 0;
    // form.Show vbModal: returns when the form has been hidden, closed or destroyed.
    // With an owner the form is modal to that window only.
    virtual void showModal(QWidget *form, QWidget *owner = nullptr) = 0;

    static DialogHost &instance();
    static void install(DialogHost *host);   // not owned; nullptr restores the Qt host
};

// The production host: Qt's own dialogs.
class QtDialogHost : public DialogHost
{
public:
    int messageBox(const QString &prompt, int style, const QString &title) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &defaultText,
                     bool *cancelled = nullptr) override;
    void showModal(QWidget *form, QWidget *owner = nullptr) override;

    // Shows a window and waits in a local event loop until it is hidden, closed or destroyed;
    // the program's other windows stay usable unless the window is modal.
    static void waitUntilHidden(QWidget *window);
};
