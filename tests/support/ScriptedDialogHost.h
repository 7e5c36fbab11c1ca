#pragma once

#include "platform/seams/DialogHost.h"

#include <QList>
#include <QString>

#include <functional>

// A dialog host that answers from a queue, in order, and records every request. A dialog that
// nobody queued fails the current test at once and is answered as a box closed with Escape
// (MsgBox::dismissed), so a test never blocks.
class ScriptedDialogHost : public DialogHost
{
public:
    enum class Kind { MessageBox, InputBox, Form, FileDialog, ColorDialog, FontDialog, PrintDialog, PageSetupDialog };
    struct Request {
        Kind kind = Kind::MessageBox;
        QString prompt;
        QString title;
        QString defaultText;
        int style = 0;
        QString formName;   // objectName of the form, else its class name
        FileDialogRequest fileDialog;
        ColorDialogRequest colorDialog;
        FontDialogRequest fontDialog;
        PrintDialogRequest printDialog;
        PageSetupRequest pageSetupDialog;
    };
    // Looks at a file dialog's request before the scripted user acts (EXPECT_EQ on its fields).
    using FileDialogCheck = std::function<void(const FileDialogRequest &)>;

    // The next message box is answered with `answer`; when `promptContains` is given, the prompt
    // must contain it.
    void answerMessageBox(int answer, const QString &promptContains = {});
    // The next message box is closed with Escape or its close box, pressing none of its buttons.
    void dismissMessageBox(const QString &promptContains = {});
    // The next input box: `text` typed and OK pressed, or Cancel when `cancel` is set.
    void answerInputBox(const QString &text, bool cancel = false);
    // The next modal form: `user` acts on the shown form and must leave it hidden or closed.
    void handleForm(std::function<void(QWidget *)> user, const QString &formName = {});

    // The next file dialog: the user picks `names` (existing files) in `folder`, the dialog's
    // own folder when empty, and confirms.
    void chooseInFileDialog(const QString &folder, const QStringList &names, FileDialogCheck check = {});
    // The next file dialog: the user types `text` in the name box and confirms. A relative text
    // is taken in the dialog's folder; a name without extension gets the default extension. A
    // typed name of an existing file in a save dialog that asks first is confirmed as well.
    void typeInFileDialog(const QString &text, FileDialogCheck check = {});
    void cancelFileDialog(FileDialogCheck check = {});
    // The next file dialog fails with the extended error.
    void failFileDialog(int extendedError, FileDialogCheck check = {});

    // The next colour dialog: `user` looks at the request and acts (see the helpers below).
    void answerColorDialog(std::function<ColorDialogResult(const ColorDialogRequest &)> user);
    // The next colour dialog: the user picks `color` and confirms; the custom colours stay.
    void chooseColor(RgbValue color);
    void cancelColorDialog();
    // The next font dialog: `user` looks at the request and acts.
    void answerFontDialog(std::function<FontDialogResult(const FontDialogRequest &)> user);
    void cancelFontDialog();

    // The next print dialog: `user` looks at the request and acts.
    void answerPrintDialog(std::function<PrintDialogResult(const PrintDialogRequest &)> user);
    // The next print dialog: the user confirms `settings` (the chosen printer's) as they are.
    void confirmPrintDialog(const PrinterSettings &settings);
    void cancelPrintDialog();
    // The next page-setup dialog: `user` looks at the request and acts.
    void answerPageSetupDialog(std::function<PageSetupResult(const PageSetupRequest &)> user);

    // What a confirmed dialog gives back when the user changed nothing but `color`.
    static ColorDialogResult colorChosen(const ColorDialogRequest &request, RgbValue color);
    // What a confirmed font dialog gives back when the user took the font it opened with.
    static FontDialogResult fontKept(const FontDialogRequest &request);

    // The text with every "0" a NUL: filter lists and file buffers as written in tests.
    static QString withNuls(const QString &text);

    const QList<Request> &requests() const { return m_requests; }
    int pending() const { return int(m_queue.size()); }
    void reset();

    int messageBox(const QString &prompt, int style, const QString &title) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &defaultText,
                     bool *cancelled = nullptr) override;
    void showModal(QWidget *form, QWidget *owner = nullptr) override;
    FileDialogResult fileDialog(const FileDialogRequest &request) override;
    ColorDialogResult colorDialog(const ColorDialogRequest &request) override;
    FontDialogResult fontDialog(const FontDialogRequest &request) override;
    PrintDialogResult printDialog(const PrintDialogRequest &request) override;
    PageSetupResult pageSetupDialog(const PageSetupRequest &request) override;

    // The host the test program installs for every test.
    static ScriptedDialogHost &installed();

private:
    static constexpr int dismissedAnswer = -1;
    struct Answer {
        Kind kind = Kind::MessageBox;
        int button = 0;
        QString text;
        bool cancel = false;
        QString expect;
        std::function<void(QWidget *)> user;
        std::function<FileDialogResult(const FileDialogRequest &)> fileUser;
        std::function<ColorDialogResult(const ColorDialogRequest &)> colorUser;
        std::function<FontDialogResult(const FontDialogRequest &)> fontUser;
        std::function<PrintDialogResult(const PrintDialogRequest &)> printUser;
        std::function<PageSetupResult(const PageSetupRequest &)> pageSetupUser;
    };
    void queueFileDialog(FileDialogCheck check, std::function<FileDialogResult(const FileDialogRequest &)> user);
    bool takeAnswer(Kind kind, const Request &request, Answer *answer);

    QList<Request> m_requests;
    QList<Answer> m_queue;
};
