#include "platform/seams/DialogHost.h"

#include "platform/seams/AppFacts.h"
#include "platform/seams/Seam.h"

#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace {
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

const QChar nul(0);

// A filter pair as Qt's dialog takes it: "description (glob glob)". "*.*" means every file, as
// it does in the filter lists the system writes, also files without a dot.
QString qtNameFilter(const QString &description, const QString &pattern)
{
    QStringList globs;
    for (const QString &glob : pattern.split(QLatin1Char(';'))) {
        const QString bare = glob.trimmed();
        if (!bare.isEmpty())
            globs.append(bare == QLatin1String("*.*") ? QStringLiteral("*") : bare);
    }
    if (globs.isEmpty())
        globs.append(QStringLiteral("*"));
    return description.trimmed() + QStringLiteral(" (") + globs.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QMessageBox::Icon iconFor(int style)
{
    switch (style & MsgBox::iconMask) {
    case MsgBox::Critical: return QMessageBox::Critical;
    case MsgBox::Question: return QMessageBox::Question;
    case MsgBox::Exclamation: return QMessageBox::Warning;
    case MsgBox::Information: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}
}

QList<QPair<QString, QString>> FileDialogRequest::filterPairs() const
{
    QList<QPair<QString, QString>> pairs;
    const QStringList parts = filter.split(nul);
    // The list ends at the first empty description (its closing double NUL).
    for (qsizetype i = 0; i + 1 < parts.size() && !parts[i].isEmpty(); i += 2)
        pairs.append({parts[i], parts[i + 1]});
    return pairs;
}

FileDialogResult FileDialogResult::chosen(const FileDialogRequest &request, const QStringList &paths, int filterIndex)
{
    if (paths.isEmpty())
        return cancelled();
    const bool multiSelect = request.kind == FileDialogRequest::Open && (request.flags & FileDialogFlag::AllowMultiSelect);
    QString buffer;
    if (paths.size() == 1 || !multiSelect) {
        buffer = paths.front() + nul;
    } else {
        buffer = QFileInfo(paths.front()).path() + nul;
        for (const QString &path : paths)
            buffer += QFileInfo(path).fileName() + nul;
        buffer += nul;
    }
    if (buffer.size() > request.maxFile)
        return failed(FileDialogError::BufferTooSmall);
    buffer += QString(request.maxFile - buffer.size(), nul);
    FileDialogResult result;
    result.outcome = Chosen;
    result.file = buffer;
    result.filterIndex = filterIndex;
    result.flags = request.flags;
    return result;
}

FileDialogResult FileDialogResult::failed(int extendedError)
{
    FileDialogResult result;
    result.outcome = Failed;
    result.extendedError = extendedError;
    return result;
}

DialogHost &DialogHost::instance()
{
    return Seam<DialogHost, QtDialogHost>::instance();
}

void DialogHost::install(DialogHost *host)
{
    Seam<DialogHost, QtDialogHost>::install(host);
}

int QtDialogHost::messageBox(const QString &prompt, int style, const QString &title)
{
    QMessageBox box(iconFor(style), title.isEmpty() ? AppFacts::title() : title, prompt);
    // Prompts carry file names and server texts: never read them as markup.
    box.setTextFormat(Qt::PlainText);
    const QList<ButtonChoice> choices = buttonsFor(style);
    for (const ButtonChoice &choice : choices)
        box.addButton(choice.button);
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
    return choices.size() == 1 ? choices.front().answer : MsgBox::Cancel;
}

QString QtDialogHost::inputBox(const QString &prompt, const QString &title, const QString &defaultText, bool *cancelled)
{
    QInputDialog dialog;
    dialog.setWindowTitle(title.isEmpty() ? AppFacts::title() : title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    for (QLabel *label : dialog.findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    const bool ok = dialog.exec() == QDialog::Accepted;
    const QString text = dialog.textValue();
    if (cancelled)
        *cancelled = !ok;
    return ok ? text : QString();
}

void QtDialogHost::showModal(QWidget *form, QWidget *owner)
{
    if (!form)
        return;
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
    if (guard && guard->isVisible())
        loop.exec(QEventLoop::DialogExec);
}

FileDialogResult QtDialogHost::fileDialog(const FileDialogRequest &request)
{
    const bool save = request.kind == FileDialogRequest::Save;
    QString title = request.title;
    if (title.isEmpty())
        title = save ? QStringLiteral("Save As") : QStringLiteral("Open");
    QFileDialog dialog(request.owner, title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (save) {
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !(request.flags & FileDialogFlag::OverwritePrompt));
    } else if (request.flags & FileDialogFlag::AllowMultiSelect) {
        dialog.setFileMode(QFileDialog::ExistingFiles);
    } else {
        dialog.setFileMode((request.flags & FileDialogFlag::FileMustExist) ? QFileDialog::ExistingFile
                                                                            : QFileDialog::AnyFile);
    }

    QStringList nameFilters;
    for (const auto &[description, pattern] : request.filterPairs())
        nameFilters.append(qtNameFilter(description, pattern));
    if (!nameFilters.isEmpty()) {
        dialog.setNameFilters(nameFilters);
        const bool known = request.filterIndex >= 1 && request.filterIndex <= nameFilters.size();
        dialog.selectNameFilter(nameFilters.at(known ? request.filterIndex - 1 : 0));
    }
    dialog.setDirectory(request.initialFolder.isEmpty() ? QDir::currentPath() : request.initialFolder);
    if (!request.file.isEmpty())
        dialog.selectFile(request.file);
    QString suffix = request.defaultExt;
    while (suffix.startsWith(QLatin1Char('.')))
        suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);

    dialog.setWindowModality(request.owner ? Qt::WindowModal : Qt::NonModal);
    waitUntilHidden(&dialog);
    if (dialog.result() != QDialog::Accepted)
        return FileDialogResult::cancelled();
    const int filterIndex = nameFilters.isEmpty() ? request.filterIndex
                                                  : int(nameFilters.indexOf(dialog.selectedNameFilter())) + 1;
    return FileDialogResult::chosen(request, dialog.selectedFiles(), filterIndex);
}
