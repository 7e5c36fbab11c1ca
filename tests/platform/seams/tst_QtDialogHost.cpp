/*
 * Drives the production QtDialogHost's file, message and input dialogs offscreen. Each test
 * arranges a callback, through whenShown or a zero-time timer, that runs once the dialog is up.
 * The callback checks how the request reached the Qt widget, acts as a user would and closes the
 * dialog, and the host call then returns the answer built from it. The file-dialog fixture puts
 * two files in a temporary folder so listing, filtering and picking can be checked, and file
 * results are compared in the NUL-separated, padded form the host returns.
 */
#include "platform/seams/DialogHost.h"

#include "tests/support/ScriptedDialogHost.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestWait.h"
#include "tests/support/WhenShown.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

// The production file dialog, driven offscreen as a user would: these tests prove how the
// request's filter, folder, name and flags reach Qt's dialog and how its answer comes back.
namespace {
const QChar nul(0);

// Builds a NUL-separated filter string from its written form through the scripted host's helper.
QString nuls(const QString &text)
{
    return ScriptedDialogHost::withNuls(text);
}

// The names the dialog lists in its folder, once the model has read the folder.
QStringList listedNames(QFileDialog *dialog, int expectedCount)
{
    // The dialog's own file system model, and its index for the folder the dialog shows, under
    // which the file rows appear.
    auto *model = dialog->findChild<QFileSystemModel *>();
    const QModelIndex folder = model->index(dialog->directory().absolutePath());
    // The model reads the folder on a thread of its own.
    EXPECT_TRUE(TestWait::pumpUntil([&] { return model->rowCount(folder) >= expectedCount; }))
        << "the dialog never listed its folder";
    // By now at least the expected rows are there; more may have arrived, so all current rows are
    // collected.
    QStringList names;
    for (int row = 0; row < model->rowCount(folder); ++row)
        names << model->fileName(model->index(row, 0, folder));
    // Sorted so the comparison does not depend on the order the model lists files.
    names.sort();
    return names;
}

// Clicks the file in the dialog's list.
void pick(QFileDialog *dialog, const QString &name)
{
    auto *view = dialog->findChild<QListView *>(QStringLiteral("listView"));
    ASSERT_NE(view, nullptr);
    for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
        const QModelIndex index = view->model()->index(row, 0, view->rootIndex());
        if (index.data().toString() == name) {
            // ClearAndSelect with Rows leaves only this row selected and makes it current.
            view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            return;
        }
    }
    // Reached only when no listed row has that name.
    ADD_FAILURE() << name.toStdString() << " is not listed";
}

class QtFileDialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Each test gets one rich-text file and one plain-text file, removed with the temporary
        // folder.
        TestFiles::put(folder.filePath("notes.rtf"), "{\\rtf1 }");
        TestFiles::put(folder.filePath("other.txt"), "text");
    }
    QTemporaryDir folder;
    QtDialogHost host;
};
}

TEST_F(QtFileDialogTest, PickingAFileInTheFolderWithAFilterThatIgnoresCase)
{
    FileDialogRequest request;
    // filterIndex counts from one, so 2 selects the RTF filter. Only notes.rtf is listed although
    // the patterns are upper case.
    request.filter = nuls("*.TXT 0 *.TXT0*.RTF 0 *.RTF00");
    request.filterIndex = 2;
    request.initialFolder = folder.path();
    request.title = QStringLiteral("Open a document");
    QStringList listed;
    bool nonModal = false;
    whenShown<QFileDialog>([&](QFileDialog *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Open a document"));
        EXPECT_EQ(dialog->nameFilters(), QStringList({"*.TXT (*.TXT)", "*.RTF (*.RTF)"}));
        EXPECT_EQ(dialog->selectedNameFilter(), QStringLiteral("*.RTF (*.RTF)"));
        EXPECT_EQ(dialog->fileMode(), QFileDialog::AnyFile);
        // Recorded inside the callback and checked after the host returns, once the dialog is
        // closed.
        nonModal = dialog->windowModality() == Qt::NonModal;
        listed = listedNames(dialog, 1);
        pick(dialog, QStringLiteral("notes.rtf"));
        static_cast<QDialog *>(dialog)->accept();
    });
    const FileDialogResult result = host.fileDialog(request);
    EXPECT_TRUE(nonModal);
    EXPECT_EQ(listed, QStringList{"notes.rtf"});
    ASSERT_EQ(result.outcome, FileDialogResult::Chosen);
    // With no maxFile given, the chosen path comes back padded with NULs to 260 characters.
    EXPECT_EQ(result.file, folder.filePath("notes.rtf") + QString(260 - folder.filePath("notes.rtf").size(), nul));
    // The filter left selected comes back as its one-based index.
    EXPECT_EQ(result.filterIndex, 2);
}

TEST_F(QtFileDialogTest, TypingANameInTheSaveDialogAddsTheDefaultExtension)
{
    FileDialogRequest request;
    request.kind = FileDialogRequest::Save;
    request.flags = FileDialogFlag::OverwritePrompt | FileDialogFlag::HideReadOnly;
    request.filter = nuls("All (*.*)0 *.*00");
    request.initialFolder = folder.path();
    request.file = QStringLiteral("New File.txt");
    request.defaultExt = QStringLiteral("txt");
    whenShown<QFileDialog>([&](QFileDialog *dialog) {
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        // OverwritePrompt reaches Qt as overwrite confirmation left on.
        EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), QStringLiteral("New File.txt"));
        // "*.*" lists every file, those without a dot too.
        EXPECT_EQ(listedNames(dialog, 2), QStringList({"notes.rtf", "other.txt"}));
        // A bare name typed in the save dialog gets the default extension, so draft becomes
        // draft.txt in the folder.
        name->setText(QStringLiteral("draft"));
        static_cast<QDialog *>(dialog)->accept();
    });
    const FileDialogResult result = host.fileDialog(request);
    ASSERT_EQ(result.outcome, FileDialogResult::Chosen);
    // Only the start is compared, the path followed by a NUL, since the rest is padding.
    EXPECT_TRUE(result.file.startsWith(folder.filePath("draft.txt") + nul));
    EXPECT_EQ(result.flags, request.flags);
}

TEST_F(QtFileDialogTest, CancelAndTheOwnersModality)
{
    QWidget owner;
    owner.show();
    FileDialogRequest request;
    request.filter = nuls("00");
    request.initialFolder = folder.path();
    request.owner = &owner;
    whenShown<QFileDialog>([&](QFileDialog *dialog) {
        EXPECT_EQ(dialog->parentWidget(), &owner);
        // With an owner, the dialog is its child and window-modal; the first test shows that
        // without one it is non-modal.
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        EXPECT_EQ(dialog->directory().absolutePath(), QDir(folder.path()).absolutePath());
        dialog->reject();
    });
    const FileDialogResult result = host.fileDialog(request);
    EXPECT_EQ(result.outcome, FileDialogResult::Cancelled);
    // A cancelled dialog returns an empty file, not a padded one.
    EXPECT_EQ(result.file, QString());
}

TEST_F(QtFileDialogTest, SeveralFilesComeBackInTheMultiSelectionFormat)
{
    FileDialogRequest request;
    request.flags = FileDialogFlag::AllowMultiSelect | FileDialogFlag::Explorer;
    // maxFile sets the length the result is padded to, so the returned text is exactly 8192
    // characters.
    request.maxFile = 8192;
    request.filter = nuls("All0*.*00");
    request.initialFolder = folder.path();
    whenShown<QFileDialog>([&](QFileDialog *dialog) {
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
        // Quoted names typed in the name field select several files at once.
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText("\"notes.rtf\" \"other.txt\"");
        static_cast<QDialog *>(dialog)->accept();
    });
    const FileDialogResult result = host.fileDialog(request);
    ASSERT_EQ(result.outcome, FileDialogResult::Chosen);
    // The multi-selection layout is the folder, then each file name, all NUL-separated, with a
    // second NUL ending the list.
    const QString expected = folder.path() + nul + "notes.rtf" + nul + "other.txt" + nul + nul;
    EXPECT_EQ(result.file.left(expected.size()), expected);
    EXPECT_EQ(result.file.size(), 8192);
}

TEST(QtDialogHostTest, MessageAndInputPromptsAreShownAsPlainText)
{
    const QString prompt = QStringLiteral("<b>Not bold</b> <a href=\"x\">no link</a>");
    QtDialogHost host;
    // The timer fires inside the modal box's event loop, so activeModalWidget is the box the host
    // just opened.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // Plain text keeps the markup in the prompt from rendering as bold or as a link.
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        box->button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(host.messageBox(prompt, MsgBox::YesNo, QString()), MsgBox::Yes);

    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        int promptLabels = 0;
        for (QLabel *label : dialog->findChildren<QLabel *>()) {
            if (label->text() == prompt) {
                ++promptLabels;
                EXPECT_EQ(label->textFormat(), Qt::PlainText);
            }
        }
        // Exactly one label carries the prompt unrendered, so it is neither missing nor shown
        // twice.
        EXPECT_EQ(promptLabels, 1);
        dialog->setTextValue(QStringLiteral("typed"));
        dialog->accept();
    });
    // Starts true so the check shows inputBox clears it when the dialog is accepted.
    bool cancelled = true;
    EXPECT_EQ(host.inputBox(prompt, QString(), QStringLiteral("default"), &cancelled), QStringLiteral("typed"));
    EXPECT_FALSE(cancelled);
}

// A Yes / No box left with Escape or its close box gives neither answer.
TEST(QtDialogHostTest, ABoxClosedWithoutPressingAButtonAnswersAsDismissed)
{
    // Escape arrives as a key press sent to the box, as a user pressing it would.
    const auto escape = [](QMessageBox *box) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(box, &press);
    };
    struct Case {
        const char *how;
        int style;
        std::function<void(QMessageBox *)> leave;
        int answer;
    } cases[] = {
        {"Yes", MsgBox::YesNo, [](QMessageBox *box) { box->button(QMessageBox::Yes)->click(); }, MsgBox::Yes},
        {"No", MsgBox::YesNo, [](QMessageBox *box) { box->button(QMessageBox::No)->click(); }, MsgBox::No},
        {"Escape", MsgBox::YesNo, escape, MsgBox::Cancel},
        {"close box", MsgBox::YesNo, [](QMessageBox *box) { box->close(); }, MsgBox::Cancel},
        {"Escape", MsgBox::YesNoCancel, escape, MsgBox::Cancel},
        {"Escape", MsgBox::OKOnly, escape, MsgBox::OK},
    };
    QtDialogHost host;
    for (const Case &test : cases) {
        // The timer fires during this iteration's messageBox call, so the captured test case is
        // still the current one.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            test.leave(box);
        });
        EXPECT_EQ(host.messageBox(QStringLiteral("Do you want to save your changes?"), test.style, QString()), test.answer)
            << test.how << " " << test.style;
    }
}
