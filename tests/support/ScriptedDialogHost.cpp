#include "ScriptedDialogHost.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QWidget>

namespace {
const char *kindName(ScriptedDialogHost::Kind kind)
{
    switch (kind) {
    case ScriptedDialogHost::Kind::MessageBox: return "message box";
    case ScriptedDialogHost::Kind::InputBox: return "input box";
    case ScriptedDialogHost::Kind::Form: return "form";
    }
    return "dialog";
}

int refusal(int style)
{
    switch (style & MsgBox::buttonsMask) {
    case MsgBox::OKCancel:
    case MsgBox::YesNoCancel:
    case MsgBox::RetryCancel: return MsgBox::Cancel;
    case MsgBox::YesNo: return MsgBox::No;
    case MsgBox::AbortRetryIgnore: return MsgBox::Abort;
    default: return MsgBox::OK;
    }
}
}

void ScriptedDialogHost::answerMessageBox(int answer, const QString &promptContains)
{
    m_queue.append({Kind::MessageBox, answer, {}, false, promptContains, {}});
}

void ScriptedDialogHost::answerInputBox(const QString &text, bool cancel)
{
    m_queue.append({Kind::InputBox, 0, text, cancel, {}, {}});
}

void ScriptedDialogHost::handleForm(std::function<void(QWidget *)> user, const QString &formName)
{
    m_queue.append({Kind::Form, 0, {}, false, formName, std::move(user)});
}

void ScriptedDialogHost::reset()
{
    m_requests.clear();
    m_queue.clear();
}

bool ScriptedDialogHost::takeAnswer(Kind kind, const Request &request, Answer *answer)
{
    m_requests.append(request);
    const QString what = request.kind == Kind::Form ? request.formName : request.prompt;
    if (m_queue.isEmpty()) {
        ADD_FAILURE() << "unexpected " << kindName(kind) << ": " << what.toStdString();
        return false;
    }
    *answer = m_queue.takeFirst();
    if (answer->kind != kind) {
        ADD_FAILURE() << "expected a " << kindName(answer->kind) << " but got a " << kindName(kind) << ": "
                      << what.toStdString();
        return false;
    }
    if (!answer->expect.isEmpty() && !what.contains(answer->expect)) {
        ADD_FAILURE() << kindName(kind) << " \"" << what.toStdString() << "\" does not contain \""
                      << answer->expect.toStdString() << "\"";
    }
    return true;
}

int ScriptedDialogHost::messageBox(const QString &prompt, int style, const QString &title)
{
    Answer answer;
    if (!takeAnswer(Kind::MessageBox, {Kind::MessageBox, prompt, title, {}, style, {}}, &answer))
        return refusal(style);
    return answer.button;
}

QString ScriptedDialogHost::inputBox(const QString &prompt, const QString &title, const QString &defaultText,
                                     bool *cancelled)
{
    Answer answer;
    const bool taken = takeAnswer(Kind::InputBox, {Kind::InputBox, prompt, title, defaultText, 0, {}}, &answer);
    const bool cancel = !taken || answer.cancel;
    if (cancelled)
        *cancelled = cancel;
    return cancel ? QString() : answer.text;
}

void ScriptedDialogHost::showModal(QWidget *form, QWidget *owner)
{
    if (!form)
        return;
    const QString name = form->objectName().isEmpty() ? QString::fromLatin1(form->metaObject()->className())
                                                      : form->objectName();
    QPointer<QWidget> guard(form);
    Answer answer;
    const bool taken = takeAnswer(Kind::Form, {Kind::Form, {}, form->windowTitle(), {}, 0, name}, &answer);
    form->show();
    if (taken && answer.user)
        answer.user(form);
    if (guard && guard->isVisible()) {
        if (taken)
            ADD_FAILURE() << "form " << name.toStdString() << " is still shown after the scripted user acted";
        guard->hide();
    }
}

ScriptedDialogHost &ScriptedDialogHost::installed()
{
    static ScriptedDialogHost *host = new ScriptedDialogHost;
    return *host;
}
