/*
 * Runs file and folder dialogs one call at a time. Each method builds a fresh cSharedFileSel, sets
 * its pattern and default folder, runs one dialog call, and reads the selector's chosen path and
 * name only when Cancelled is false. Each body runs inside an ErrorTrap tagged with the method's
 * name and moduleTag. The result is prepared before the trap, so a cancel or a trapped failure
 * returns that prepared value. joined turns the selector's folder and name into one full path.
 */
#include "dialogs/cSharedFileSelect.h"

#include "core/cSharedFileSubs.h"
#include "dialogs/cSharedFileSel.h"
#include "platform/seams/DialogHost.h"
#include "platform/runtime/ErrorTrap.h"

#include <QFileInfo>

namespace {
const QString moduleTag = QStringLiteral("mSHAREDFileSelect");

QString joined(const QString &folder, const QString &name)
{
    // AddSlashIfMissing is applied before the name is appended, so the folder and the name end up
    // separated by a slash.
    return gSharedFileSubs().AddSlashIfMissing(folder) + name;
}
}

cSharedFileSelect &gSharedFileSelect()
{
    // Built on the first call and never deleted, so the reference stays usable even while static
    // objects are being destroyed.
    static auto *select = new cSharedFileSelect;
    return *select;
}

QString cSharedFileSelect::GetPath(const QString &PathString)
{
    // Starts as the caller's folder, so a cancel or a trapped error hands PathString back
    // unchanged.
    QString result = PathString;
    ErrorTrap(QStringLiteral("GetPath"), moduleTag)([&] {
        cSharedFileSel selector;
        selector.setDefaultPath(PathString);
        selector.GetPath(0);
        if (!selector.Cancelled)
            result = selector.SelectedPath;
    });
    return result;
}

QString cSharedFileSelect::GetFile(const QString &DefaultPath, const QString &FileMask)
{
    QString result;
    ErrorTrap(QStringLiteral("GetFile"), moduleTag)([&] {
        cSharedFileSel selector;
        // An empty mask leaves the selector's own default pattern in place.
        if (!FileMask.isEmpty())
            selector.setFilepattern(FileMask);
        selector.setDefaultPath(DefaultPath);
        selector.GetFilename();
        if (!selector.Cancelled)
            result = joined(selector.SelectedPath, selector.SelectedFilename);
    });
    return result;
}

QString cSharedFileSelect::AskForFilename(const QString &Prompt, const QString &DefaultFile,
                                          const QString &DefaultExtension)
{
    QString result;
    ErrorTrap(QStringLiteral("AskForFilename"), moduleTag)([&] {
        const cSharedFileSubs &files = gSharedFileSubs();
        cSharedFileSel selector;
        selector.setFilepattern(DefaultExtension);
        selector.setDefaultPath(files.PathOnly(DefaultFile));
        selector.DefaultFilename = files.FileOnly(DefaultFile);
        selector.WindowTitle = Prompt;
        selector.GetFilename();
        if (!selector.Cancelled)
            result = joined(selector.SelectedPath, selector.SelectedFilename);
    });
    return result;
}

QString cSharedFileSelect::GetOutputFilename(const QString &Prompt, const QString &DefaultPath,
                                             const QString &DefaultFile, const QString &Filepattern)
{
    QString result;
    ErrorTrap(QStringLiteral("GetOutputFilename"), moduleTag)([&] {
        const cSharedFileSubs &files = gSharedFileSubs();
        cSharedFileSel selector;
        // The filter is upper-cased, and the extension check below compares without regard to
        // case.
        selector.setFilepattern(Filepattern.toUpper());
        selector.setDefaultPath(DefaultPath);
        // The dialog would ask about the name as typed, which may not be the one written: the
        // question is asked below, of the name returned.
        selector.GetOutputFile(Prompt, DefaultFile, -FileDialogFlag::OverwritePrompt);
        if (selector.Cancelled)
            return;
        QString path = joined(selector.SelectedPath, selector.OutputFile);
        // The rule the main window writes by: the extension of the name itself, never a folder's.
        const QString extension = files.ExtOnly(Filepattern);
        if (files.ExtOnly(path).compare(extension, Qt::CaseInsensitive) != 0)
            path += QLatin1Char('.') + extension.toUpper();
        // The caller writes this name at once. The exact name: the file utilities would take "*"
        // or "?" in it as a pattern.
        if (QFileInfo(path).isFile()) {
            // DefaultButton2 makes No the default button, so pressing Enter does not replace the
            // file. Any answer but Yes leaves result empty.
            const int answer = DialogHost::instance().messageBox(
                files.FileOnly(path) + QStringLiteral(" already exists.\nDo you want to replace it?"),
                int(MsgBox::YesNo) | MsgBox::Exclamation | MsgBox::DefaultButton2, Prompt);
            if (answer != MsgBox::Yes)
                return;
        }
        result = path;
    });
    return result;
}

CollectionRef cSharedFileSelect::GetFiles(const QString &Directory, const QString &FileMask)
{
    // Created before the trap, so a cancel or a failure still returns a non-null, empty
    // collection.
    auto chosen = std::make_shared<Collection>();
    ErrorTrap(QStringLiteral("GetFiles"), moduleTag)([&] {
        cSharedFileSel selector;
        if (!FileMask.isEmpty())
            selector.setFilepattern(FileMask);
        selector.setDefaultPath(Directory);
        QString folder = Directory;
        QStringList names;
        int32_t counter = 0;
        // names is read from index 1 up to counter. names.value gives an empty string for an index
        // it lacks.
        selector.GetMultiFiles(folder, names, counter, 0);
        // A single entry is added as the selector returned it, without the folder joined on.
        if (counter == 1) {
            chosen->add(names.value(1));
        } else if (counter > 1) {
            // Given a folder, the list starts with it; given none, the folder comes back apart.
            const bool folderListed = !Directory.isEmpty();
            const QString in = folderListed ? names.value(1) : folder;
            // Example: Directory "C:/d" and counter 3 with names[1]="C:/d", [2]="a", [3]="b" give
            // "C:/d/a" and "C:/d/b". With no Directory, entries 1 to counter are joined to the
            // returned folder.
            for (int32_t i = folderListed ? 2 : 1; i <= counter; ++i)
                chosen->add(joined(in, names.value(i)));
        }
    });
    return chosen;
}
