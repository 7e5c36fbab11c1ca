/*
 * Stands in for the program's dialogs in tests, using answers queued beforehand. Each queuing
 * method appends one Answer. Each dialog method records its Request in m_requests, then takeAnswer
 * removes the first queued Answer, which must be of the same kind, so answers must be queued in
 * the order the code under test opens its dialogs. A missing or mismatched answer adds a gtest
 * failure, and the dialog returns what a cancel or dismissal would. File, colour, font, print and
 * page-setup answers are functions of the request, so a scripted user can echo what the dialog was
 * given.
 */
#include "ScriptedDialogHost.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

namespace {
const char *kindName(ScriptedDialogHost::Kind kind)
{
    switch (kind) {
    case ScriptedDialogHost::Kind::MessageBox: return "message box";
    case ScriptedDialogHost::Kind::InputBox: return "input box";
    case ScriptedDialogHost::Kind::Form: return "form";
    case ScriptedDialogHost::Kind::FileDialog: return "file dialog";
    case ScriptedDialogHost::Kind::ColorDialog: return "colour dialog";
    case ScriptedDialogHost::Kind::FontDialog: return "font dialog";
    case ScriptedDialogHost::Kind::PrintDialog: return "print dialog";
    case ScriptedDialogHost::Kind::PageSetupDialog: return "page-setup dialog";
    }
    // Reached only for a value outside the listed kinds.
    return "dialog";
}

QString dialogFolder(const FileDialogRequest &request)
{
    // An empty initial folder stands for the current directory; names the scripted user types are
    // resolved against this folder.
    return request.initialFolder.isEmpty() ? QDir::currentPath() : request.initialFolder;
}

// The filter the dialog shows selected, as it reports it back.
int shownFilter(const FileDialogRequest &request)
{
    // Example: with three filter pairs, index 2 comes back as 2, and 0 or 5 come back as 1; with
    // no pairs the index is returned as given.
    const int count = int(request.filterPairs().size());
    if (count == 0)
        return request.filterIndex;
    return request.filterIndex >= 1 && request.filterIndex <= count ? request.filterIndex : 1;
}

// What a real dialog would refuse to be given.
void checkRecord(const FileDialogRequest &request)
{
    // Both checks only report; the dialog still goes on to take its answer.
    if (!request.filter.endsWith(QString(2, QChar(0))))
        ADD_FAILURE() << "the filter list does not end in two NULs";
    if (request.file.size() > request.maxFile)
        ADD_FAILURE() << "the file name does not fit the file buffer of " << request.maxFile;
}
}

void ScriptedDialogHost::answerMessageBox(int answer, const QString &promptContains)
{
    Answer queued;
    queued.kind = Kind::MessageBox;
    queued.button = answer;
    queued.expect = promptContains;
    m_queue.append(queued);
}

void ScriptedDialogHost::dismissMessageBox(const QString &promptContains)
{
    // The dismissedAnswer marker makes messageBox answer as MsgBox::dismissed gives for the box's
    // style, not with a button.
    answerMessageBox(dismissedAnswer, promptContains);
}

void ScriptedDialogHost::answerInputBox(const QString &text, bool cancel)
{
    Answer answer;
    answer.kind = Kind::InputBox;
    answer.text = text;
    answer.cancel = cancel;
    m_queue.append(answer);
}

void ScriptedDialogHost::handleForm(std::function<void(QWidget *)> user, const QString &formName)
{
    Answer answer;
    answer.kind = Kind::Form;
    answer.expect = formName;
    answer.user = std::move(user);
    m_queue.append(answer);
}

void ScriptedDialogHost::queueFileDialog(FileDialogCheck check,
                                         std::function<FileDialogResult(const FileDialogRequest &)> user)
{
    Answer answer;
    answer.kind = Kind::FileDialog;
    // Wraps the optional check and the scripted user into one function, so the check sees the
    // request before the answer is made.
    answer.fileUser = [check = std::move(check), user = std::move(user)](const FileDialogRequest &request) {
        if (check)
            check(request);
        return user(request);
    };
    m_queue.append(answer);
}

void ScriptedDialogHost::chooseInFileDialog(const QString &folder, const QStringList &names, FileDialogCheck check)
{
    queueFileDialog(std::move(check), [folder, names](const FileDialogRequest &request) {
        // Only an open dialog that allows multiple selection accepts several names; the failure is
        // reported, but the files are still returned.
        const bool multi = request.kind == FileDialogRequest::Open && (request.flags & FileDialogFlag::AllowMultiSelect);
        if (names.size() > 1 && !multi)
            ADD_FAILURE() << "several files picked in a single-select file dialog";
        // Names are taken in folder, or, when folder is empty, in the dialog's initial folder;
        // each must be an existing file.
        const QDir in(folder.isEmpty() ? dialogFolder(request) : folder);
        QStringList paths;
        for (const QString &name : names) {
            paths.append(in.filePath(name));
            if (!QFileInfo(paths.back()).isFile())
                ADD_FAILURE() << "the user cannot pick " << paths.back().toStdString() << ": no such file";
        }
        return FileDialogResult::chosen(request, paths, shownFilter(request));
    });
}

void ScriptedDialogHost::typeInFileDialog(const QString &text, FileDialogCheck check)
{
    queueFileDialog(std::move(check), [text](const FileDialogRequest &request) {
        // An absolute text keeps its own path, because QDir::filePath leaves absolute names as
        // they are.
        QString path = QDir(dialogFolder(request)).filePath(text);
        QString extension = request.defaultExt;
        // Example: default extension .txt and text notes give notes.txt in the dialog's folder,
        // while notes.md keeps its own suffix.
        while (extension.startsWith(QLatin1Char('.')))
            extension.remove(0, 1);
        if (!extension.isEmpty() && QFileInfo(path).suffix().isEmpty())
            path += QLatin1Char('.') + extension;
        // Multiple selection counts the same as FileMustExist here: either one makes an open
        // dialog refuse a name that is not a file.
        const bool mustExist = request.kind == FileDialogRequest::Open
                               && (request.flags & (FileDialogFlag::FileMustExist | FileDialogFlag::AllowMultiSelect));
        if (mustExist && !QFileInfo(path).isFile())
            ADD_FAILURE() << "the open dialog refuses " << path.toStdString() << ": no such file";
        return FileDialogResult::chosen(request, {path}, shownFilter(request));
    });
}

void ScriptedDialogHost::cancelFileDialog(FileDialogCheck check)
{
    // Cancelling still runs the check on the request.
    queueFileDialog(std::move(check), [](const FileDialogRequest &) { return FileDialogResult::cancelled(); });
}

void ScriptedDialogHost::failFileDialog(int extendedError, FileDialogCheck check)
{
    queueFileDialog(std::move(check),
                    [extendedError](const FileDialogRequest &) { return FileDialogResult::failed(extendedError); });
}

void ScriptedDialogHost::answerColorDialog(std::function<ColorDialogResult(const ColorDialogRequest &)> user)
{
    Answer answer;
    answer.kind = Kind::ColorDialog;
    answer.colorUser = std::move(user);
    m_queue.append(answer);
}

void ScriptedDialogHost::chooseColor(RgbValue color)
{
    answerColorDialog([color](const ColorDialogRequest &request) { return colorChosen(request, color); });
}

void ScriptedDialogHost::cancelColorDialog()
{
    answerColorDialog([](const ColorDialogRequest &request) {
        ColorDialogResult result;
        // The custom colours are handed back unchanged, and the outcome stays at its default.
        result.customColors = request.customColors;
        return result;
    });
}

void ScriptedDialogHost::answerFontDialog(std::function<FontDialogResult(const FontDialogRequest &)> user)
{
    Answer answer;
    answer.kind = Kind::FontDialog;
    answer.fontUser = std::move(user);
    m_queue.append(answer);
}

void ScriptedDialogHost::cancelFontDialog()
{
    answerFontDialog([](const FontDialogRequest &) { return FontDialogResult{}; });
}

void ScriptedDialogHost::answerPrintDialog(std::function<PrintDialogResult(const PrintDialogRequest &)> user)
{
    Answer answer;
    answer.kind = Kind::PrintDialog;
    answer.printUser = std::move(user);
    m_queue.append(answer);
}

void ScriptedDialogHost::confirmPrintDialog(const PrinterSettings &settings)
{
    answerPrintDialog([settings](const PrintDialogRequest &request) {
        PrintDialogResult result;
        result.outcome = DialogOutcome::Chosen;
        // Echoes the requested flags and page range, always with one copy and the given printer
        // settings.
        result.flags = request.flags;
        result.fromPage = request.fromPage;
        result.toPage = request.toPage;
        result.copies = 1;
        result.settings = settings;
        return result;
    });
}

void ScriptedDialogHost::cancelPrintDialog()
{
    answerPrintDialog([](const PrintDialogRequest &) { return PrintDialogResult{}; });
}

void ScriptedDialogHost::answerPageSetupDialog(std::function<PageSetupResult(const PageSetupRequest &)> user)
{
    Answer answer;
    answer.kind = Kind::PageSetupDialog;
    answer.pageSetupUser = std::move(user);
    m_queue.append(answer);
}

ColorDialogResult ScriptedDialogHost::colorChosen(const ColorDialogRequest &request, RgbValue color)
{
    ColorDialogResult result;
    result.outcome = DialogOutcome::Chosen;
    result.color = color;
    result.customColors = request.customColors;
    return result;
}

FontDialogResult ScriptedDialogHost::fontKept(const FontDialogRequest &request)
{
    FontDialogResult result;
    result.outcome = DialogOutcome::Chosen;
    result.font = request.font;
    result.pointSize = request.pointSize;
    result.flags = request.flags;
    result.color = request.color;
    // Example: weight 700 and italic give Screen, Bold and Italic; weight 400 and upright give
    // Screen and Regular.
    result.fontType = FontType::Screen | (request.font.weight >= 600 ? FontType::Bold : FontType::Regular)
                      | (request.font.italic ? FontType::Italic : 0);
    return result;
}

QString ScriptedDialogHost::withNuls(const QString &text)
{
    QString converted = text;
    // Lets a test write a filter list with 0 for each NUL, as in Text0*.txt00, which ends in two
    // NULs; a 0 meant as a digit cannot be written this way.
    converted.replace(QLatin1Char('0'), QChar(0));
    return converted;
}

void ScriptedDialogHost::reset()
{
    // Answers still queued are dropped without a failure.
    m_requests.clear();
    m_queue.clear();
}

bool ScriptedDialogHost::takeAnswer(Kind kind, const Request &request, Answer *answer)
{
    // Every request is recorded, including ones that no answer matches.
    m_requests.append(request);
    // The text named in failures and matched against expect: the form's name, the file dialog's
    // title, the font's family, or otherwise the prompt.
    const QString what = request.kind == Kind::Form         ? request.formName
                         : request.kind == Kind::FileDialog ? request.fileDialog.title
                         : request.kind == Kind::FontDialog ? request.fontDialog.font.family()
                                                            : request.prompt;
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
    // A missing expected text only reports; the answer is still used and true is returned.
    if (!answer->expect.isEmpty() && !what.contains(answer->expect)) {
        ADD_FAILURE() << kindName(kind) << " \"" << what.toStdString() << "\" does not contain \""
                      << answer->expect.toStdString() << "\"";
    }
    return true;
}

int ScriptedDialogHost::messageBox(const QString &prompt, int style, const QString &title)
{
    Request record;
    record.kind = Kind::MessageBox;
    record.prompt = prompt;
    record.title = title;
    record.style = style;
    Answer answer;
    // With no fitting answer, or with the dismissed marker, the result comes from
    // MsgBox::dismissed for the style.
    if (!takeAnswer(Kind::MessageBox, record, &answer) || answer.button == dismissedAnswer)
        return MsgBox::dismissed(style);
    return answer.button;
}

QString ScriptedDialogHost::inputBox(const QString &prompt, const QString &title, const QString &defaultText,
                                     bool *cancelled)
{
    Request record;
    record.kind = Kind::InputBox;
    record.prompt = prompt;
    record.title = title;
    record.defaultText = defaultText;
    Answer answer;
    const bool taken = takeAnswer(Kind::InputBox, record, &answer);
    // No fitting answer counts as a cancel. cancelled may be null, and a cancel always returns an
    // empty string.
    const bool cancel = !taken || answer.cancel;
    if (cancelled)
        *cancelled = cancel;
    return cancel ? QString() : answer.text;
}

void ScriptedDialogHost::showModal(QWidget *form, QWidget *owner)
{
    if (!form)
        return;
    // A form without an object name is matched by its class name.
    const QString name = form->objectName().isEmpty() ? QString::fromLatin1(form->metaObject()->className())
                                                      : form->objectName();
    // The scripted user may delete the form; the guard then becomes null, and the form is no
    // longer touched.
    QPointer<QWidget> guard(form);
    Request record;
    record.kind = Kind::Form;
    record.title = form->windowTitle();
    record.formName = name;
    Answer answer;
    const bool taken = takeAnswer(Kind::Form, record, &answer);
    // The form is shown without blocking, even when there is no answer, so the scripted user acts
    // on a live form.
    form->show();
    if (taken && answer.user)
        answer.user(form);
    // A form left open is a failure only when an answer was taken, because an unexpected form has
    // already failed; it is hidden either way.
    if (guard && guard->isVisible()) {
        if (taken)
            ADD_FAILURE() << "form " << name.toStdString() << " is still shown after the scripted user acted";
        guard->hide();
    }
}

FileDialogResult ScriptedDialogHost::fileDialog(const FileDialogRequest &request)
{
    Request record;
    record.kind = Kind::FileDialog;
    record.title = request.title;
    record.defaultText = request.file;
    record.style = request.flags;
    record.fileDialog = request;
    // Checked before taking an answer, so a malformed request fails even when no answer was
    // queued.
    checkRecord(request);
    Answer answer;
    if (!takeAnswer(Kind::FileDialog, record, &answer))
        return FileDialogResult::cancelled();
    return answer.fileUser(request);
}

ColorDialogResult ScriptedDialogHost::colorDialog(const ColorDialogRequest &request)
{
    Request record;
    record.kind = Kind::ColorDialog;
    record.style = request.flags;
    record.colorDialog = request;
    Answer answer;
    // Without an answer, the result is a default one that still carries the request's custom
    // colours.
    if (!takeAnswer(Kind::ColorDialog, record, &answer)) {
        ColorDialogResult cancelled;
        cancelled.customColors = request.customColors;
        return cancelled;
    }
    return answer.colorUser(request);
}

FontDialogResult ScriptedDialogHost::fontDialog(const FontDialogRequest &request)
{
    Request record;
    record.kind = Kind::FontDialog;
    record.style = request.flags;
    record.fontDialog = request;
    // The face name must be exactly faceNameSize long and end in a NUL.
    if (request.font.faceName.size() != LogicalFont::faceNameSize || !request.font.faceName.endsWith('\0'))
        ADD_FAILURE() << "the face name is not a NUL-ended field of 32 bytes";
    Answer answer;
    if (!takeAnswer(Kind::FontDialog, record, &answer))
        return {};
    return answer.fontUser(request);
}

PrintDialogResult ScriptedDialogHost::printDialog(const PrintDialogRequest &request)
{
    Request record;
    record.kind = Kind::PrintDialog;
    record.style = request.flags;
    record.printDialog = request;
    Answer answer;
    // Without an answer, the result is a default-built one.
    if (!takeAnswer(Kind::PrintDialog, record, &answer))
        return {};
    return answer.printUser(request);
}

PageSetupResult ScriptedDialogHost::pageSetupDialog(const PageSetupRequest &request)
{
    Request record;
    record.kind = Kind::PageSetupDialog;
    record.style = request.flags;
    record.pageSetupDialog = request;
    Answer answer;
    if (!takeAnswer(Kind::PageSetupDialog, record, &answer))
        return {};
    return answer.pageSetupUser(request);
}

ScriptedDialogHost &ScriptedDialogHost::installed()
{
    // One host per process, made on first use and never deleted.
    static ScriptedDialogHost *host = new ScriptedDialogHost;
    return *host;
}
