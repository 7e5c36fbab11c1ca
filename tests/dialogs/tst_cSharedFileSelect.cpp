/*
 * Drives the shared file selector's pickers against a scripted dialog host that records each
 * dialog request and plays back a queued answer. Each test first queues an answer on the host,
 * sometimes with a callback that checks the request the picker built (kind, filter, flags, folder,
 * default name). It then calls the picker and checks what comes back. SetUp points the program
 * folder at a temporary folder holding four small text files, and TearDown puts the old one back.
 * TearDown also requires every queued answer to have been used, so each queued answer must be met
 * by exactly one dialog or message box.
 */
#include "dialogs/cSharedFileSelect.h"

#include "platform/seams/AppFacts.h"
#include "tests/core/SharedLogCapture.h"
#include "tests/support/ScriptedDialogHost.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

// The pickers through the real selector, wrapper and call layer, answered by the scripted user.
namespace {
const QChar nul(0);

// Expected filters are written in the host's readable notation and passed through the host's own
// converter, so they compare equal to the filter string the picker actually built.
QString nuls(const QString &text)
{
    return ScriptedDialogHost::withNuls(text);
}

class FileSelectTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The real program folder is saved before it is replaced so TearDown can restore it; the
        // four files give the chooser scripts existing names to pick.
        programFolder = AppFacts::programFolder();
        AppFacts::setProgramFolder(folder.path());
        for (const char *name : {"notes.txt", "a.txt", "b.txt", "c.txt"})
            TestFiles::put(folder.filePath(name), "x");
    }
    void TearDown() override
    {
        AppFacts::setProgramFolder(programFolder);
        // A leftover answer means a picker showed fewer dialogs or message boxes than the test
        // scripted.
        EXPECT_EQ(host().pending(), 0);
    }
    // One host reached through a static accessor serves every test, so an answer left unused in
    // one test would otherwise be taken by the next.
    static ScriptedDialogHost &host() { return ScriptedDialogHost::installed(); }
    QString path(const QString &name) const { return folder.filePath(name); }

    QTemporaryDir folder;
    QString programFolder;
    // The selector is the shared global instance rather than one per test, so whatever state it
    // keeps carries from test to test.
    cSharedFileSelect &select = gSharedFileSelect();
};
}

TEST_F(FileSelectTest, GetFileShowsTheOpenDialogInTheFolderWithThePatternAsItsFilter)
{
    host().chooseInFileDialog({}, {"notes.txt"}, [&](const FileDialogRequest &r) {
        EXPECT_EQ(r.kind, FileDialogRequest::Open);
        EXPECT_EQ(r.filter, nuls("*.txt;*.rtf 0 *.txt;*.rtf00"));
        EXPECT_EQ(r.filterIndex, 1);
        EXPECT_EQ(r.initialFolder, folder.path());
        EXPECT_EQ(r.flags, 0);   // a typed name need not exist; one file only
        EXPECT_EQ(r.owner, nullptr);
    });
    // The chosen name comes back joined to the folder the dialog opened in.
    EXPECT_EQ(select.GetFile(folder.path(), QStringLiteral("*.txt;*.rtf")), path("notes.txt"));

    // A typed name comes back as a full path in the same way, even though new.rtf does not exist.
    host().typeInFileDialog(QStringLiteral("new.rtf"));
    EXPECT_EQ(select.GetFile(folder.path(), QStringLiteral("*.txt;*.rtf")), path("new.rtf"));

    // No mask: no filter; no folder: the program folder.
    host().chooseInFileDialog({}, {"a.txt"}, [&](const FileDialogRequest &r) {
        // Without a mask only the filter's ending is left; the initial folder is the temporary
        // folder because SetUp made it the program folder.
        EXPECT_EQ(r.filter, nuls("00"));
        EXPECT_EQ(r.initialFolder, folder.path());
    });
    EXPECT_EQ(select.GetFile(QString()), path("a.txt"));
}

TEST_F(FileSelectTest, ACancelledPickerGivesItsEmptyResultAndLogsTheCancel)
{
    SharedLogCapture log;
    host().cancelFileDialog();
    EXPECT_EQ(select.GetFile(folder.path(), QStringLiteral("*.txt")), QString());
    host().cancelFileDialog();
    EXPECT_EQ(select.GetOutputFilename(QStringLiteral("Save"), folder.path(), QStringLiteral("x.rtf"),
                                       QStringLiteral("*.rtf")),
              QString());
    host().cancelFileDialog();
    // On cancel GetPath gives back the path it started from, not an empty string.
    EXPECT_EQ(select.GetPath(QStringLiteral("/start/here")), QStringLiteral("/start/here"));
    // A buffer-too-small failure is logged like a cancel but under its own error number, so only
    // its suffix is checked below; GetFiles then gives an empty collection, not a null one.
    host().failFileDialog(FileDialogError::BufferTooSmall);
    EXPECT_EQ(select.GetFiles(folder.path())->count(), 0);
    const QString cancelLine = QStringLiteral("User selected cancel. (20001) in DisplayDialog of module cSHAREDFileSel");
    const QStringList lines = log.texts();
    // One log line per dialog: three identical cancel lines, then the failure line.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines.mid(0, 3), QStringList({cancelLine, cancelLine, cancelLine}));
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral("(13451) in DisplayDialog of module cSHAREDFileSel")));
}

TEST_F(FileSelectTest, GetOutputFilenameEnforcesThePatternsExtension)
{
    QDir(folder.path()).mkdir(QStringLiteral("book.rtf drafts"));
    const QString drafts = path("book.rtf drafts");
    // Traced through the cases: the pattern's extension is compared case-insensitively with the
    // name's own last extension. When it differs or is missing, an upper-case copy is appended. So
    // notes.txt becomes notes.txt.RTF and "notes.rtf." becomes notes.rtf..RTF.
    const struct {
        QString in, typed, expected;
    } cases[] = {
        {folder.path(), "notes", path("notes.RTF")},
        {folder.path(), "notes.rtf", path("notes.rtf")},
        {folder.path(), "Notes.Rtf", path("Notes.Rtf")},
        {folder.path(), "notes.RTF", path("notes.RTF")},
        {folder.path(), "notes.txt", path("notes.txt.RTF")},
        // Only the name's own extension counts: a folder named ".rtf" or a trailing dot adds nothing.
        {drafts, "chapter", drafts + "/chapter.RTF"},
        {folder.path(), "notes.rtf.", path("notes.rtf..RTF")},
    };
    for (const auto &c : cases) {
        host().typeInFileDialog(c.typed, [&](const FileDialogRequest &r) {
            EXPECT_EQ(r.kind, FileDialogRequest::Save);
            // The picker asks before a file is replaced, of the name it returns.
            EXPECT_EQ(r.flags, FileDialogFlag::HideReadOnly);
            EXPECT_EQ(r.title, QStringLiteral("Please specify your output file"));
            // The filter is built from the upper-cased pattern even though the caller passed
            // *.rtf.
            EXPECT_EQ(r.filter, nuls("*.RTF 0 *.RTF00"));
            EXPECT_EQ(r.initialFolder, c.in);
            EXPECT_EQ(r.file, QStringLiteral("New File.rtf"));
        });
        EXPECT_EQ(select.GetOutputFilename(QStringLiteral("Please specify your output file"), c.in,
                                           QStringLiteral("New File.rtf"), QStringLiteral("*.rtf")),
                  c.expected);
    }
    // A default name with a folder goes into the name box whole.
    host().typeInFileDialog(QStringLiteral("x.rtf"),
                            [](const FileDialogRequest &r) { EXPECT_EQ(r.file, QStringLiteral("sub/old.rtf")); });
    // Only the request is checked here; the result is ignored.
    select.GetOutputFilename(QStringLiteral("Save"), folder.path(), QStringLiteral("sub/old.rtf"), QStringLiteral("*.rtf"));
}

TEST_F(FileSelectTest, TheReturnedNameNamingAnExistingFileIsConfirmedFirst)
{
    // This file is the one the enforced name notes.RTF will collide with.
    TestFiles::put(path("notes.RTF"), "{\\rtf1 old}");
    const QString prompt = QStringLiteral("Please specify your output file");
    // "notes.txt" exists, "notes.txt.RTF" does not: nothing is replaced, nothing asked.
    host().typeInFileDialog(QStringLiteral("notes.txt"));
    EXPECT_EQ(select.GetOutputFilename(prompt, folder.path(), QString(), QStringLiteral("*.rtf")), path("notes.txt.RTF"));
    // A name returned as typed is asked about the same way.
    host().typeInFileDialog(QStringLiteral("notes.RTF"));
    // The scripted answer is matched to the message box by text the box contains.
    host().answerMessageBox(MsgBox::No, QStringLiteral("notes.RTF already exists."));
    // No gives an empty result.
    EXPECT_EQ(select.GetOutputFilename(prompt, folder.path(), QString(), QStringLiteral("*.rtf")), QString());

    // "notes" collides only once the extension is added, so the existence check runs on the final
    // name.
    host().typeInFileDialog(QStringLiteral("notes"));
    host().answerMessageBox(MsgBox::No, QStringLiteral("notes.RTF already exists."));
    EXPECT_EQ(select.GetOutputFilename(prompt, folder.path(), QString(), QStringLiteral("*.rtf")), QString());
    // After the No, the last recorded request is still the save dialog with the caller's prompt.
    EXPECT_EQ(host().requests().back().title, prompt);

    host().typeInFileDialog(QStringLiteral("notes"));
    host().answerMessageBox(MsgBox::Yes, QStringLiteral("Do you want to replace it?"));
    // Yes returns the colliding path as the result.
    EXPECT_EQ(select.GetOutputFilename(prompt, folder.path(), QString(), QStringLiteral("*.rtf")), path("notes.RTF"));

    // A typed name is no pattern: "note*.RTF" does not exist, whatever "notes.RTF" does.
    host().typeInFileDialog(QStringLiteral("note*"));
    EXPECT_EQ(select.GetOutputFilename(prompt, folder.path(), QString(), QStringLiteral("*.rtf")), path("note*.RTF"));
}

TEST_F(FileSelectTest, GetFilesGivesFullPathsInTheDialogsOrder)
{
    // The collection is indexed from 1 to count inclusive.
    const auto texts = [](const CollectionRef &list) {
        QStringList items;
        for (int i = 1; i <= list->count(); ++i)
            items << list->item(i).toString();
        return items;
    };
    host().chooseInFileDialog({}, {"a.txt"}, [&](const FileDialogRequest &r) {
        // Multi-select picking uses the explorer style with an 8192-character name buffer.
        EXPECT_EQ(r.flags, FileDialogFlag::AllowMultiSelect | FileDialogFlag::Explorer);
        EXPECT_EQ(r.maxFile, 8192);
        EXPECT_EQ(r.filter, nuls("*.txt 0 *.txt00"));
    });
    EXPECT_EQ(texts(select.GetFiles(folder.path(), QStringLiteral("*.txt"))), QStringList{path("a.txt")});

    host().chooseInFileDialog({}, {"c.txt", "a.txt", "b.txt"});
    // The entries keep the order the dialog gave, not sorted order.
    EXPECT_EQ(texts(select.GetFiles(folder.path())), QStringList({path("c.txt"), path("a.txt"), path("b.txt")}));

    // Without a folder (the dialog opens in the program folder) every entry is a full path too.
    host().chooseInFileDialog({}, {"b.txt", "c.txt"});
    EXPECT_EQ(texts(select.GetFiles(QString())), QStringList({path("b.txt"), path("c.txt")}));
}

TEST_F(FileSelectTest, GetPathGivesTheFolderTheUserOpened)
{
    QDir(folder.path()).mkdir(QStringLiteral("chapters"));
    // The dialog is seeded with an instruction string as the file name; the folder part of the
    // path that comes back is the result.
    host().typeInFileDialog(path("chapters/Select path then click OPEN"), [](const FileDialogRequest &r) {
        EXPECT_EQ(r.file, QStringLiteral("Select path then click OPEN"));
        EXPECT_EQ(r.flags, 0);
    });
    EXPECT_EQ(select.GetPath(folder.path()), path("chapters"));
}

TEST_F(FileSelectTest, AskForFilenameStartsInTheDefaultFilesFolder)
{
    host().typeInFileDialog(QStringLiteral("draft.txt"), [&](const FileDialogRequest &r) {
        EXPECT_EQ(r.title, QStringLiteral("Name it"));
        EXPECT_EQ(r.filter, nuls("*.* 0 *.*00"));
        // The default path is split: its folder, with a trailing slash, becomes the initial folder
        // and its file name fills the name box. The typed name is returned joined to that folder.
        EXPECT_EQ(r.initialFolder, folder.path() + "/");
        EXPECT_EQ(r.file, QStringLiteral("old.txt"));
    });
    EXPECT_EQ(select.AskForFilename(QStringLiteral("Name it"), path("old.txt")), path("draft.txt"));
}
