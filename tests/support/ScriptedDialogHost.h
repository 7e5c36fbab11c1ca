#pragma once

#include "platform/DialogHost.h"

#include <QList>
#include <QString>

#include <functional>

// A dialog host that answers from a queue, in order, and records every request. A dialog that
// nobody queued fails the current test at once and is answered with Cancel (or No, or OK), so a
// test never blocks.
class ScriptedDialogHost : public DialogHost
{
public:
    enum class Kind { MessageBox, InputBox, Form };
    struct Request {
        Kind kind;
        QString prompt;
        QString title;
        QString defaultText;
        int style = 0;
        QString formName;   // objectName of the form, else its class name
    };

    // The next message box is answered with `answer`; when `promptContains` is given, the prompt
    // must contain it.
    void answerMessageBox(int answer, const QString &promptContains = {});
    // The next input box: `text` typed and OK pressed, or Cancel when `cancel` is set.
    void answerInputBox(const QString &text, bool cancel = false);
    // The next modal form: `user` acts on the shown form and must leave it hidden or closed.
    void handleForm(std::function<void(QWidget *)> user, const QString &formName = {});

    const QList<Request> &requests() const { return m_requests; }
    int pending() const { return int(m_queue.size()); }
    void reset();

    int messageBox(const QString &prompt, int style, const QString &title) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &defaultText,
                     bool *cancelled = nullptr) override;
    void showModal(QWidget *form, QWidget *owner = nullptr) override;

    // The host the test program installs for every test.
    static ScriptedDialogHost &installed();

private:
    struct Answer {
        Kind kind;
        int button = 0;
        QString text;
        bool cancel = false;
        QString expect;
        std::function<void(QWidget *)> user;
    };
    bool takeAnswer(Kind kind, const Request &request, Answer *answer);

    QList<Request> m_requests;
    QList<Answer> m_queue;
};
