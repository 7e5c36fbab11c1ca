#include "MainWindowFixture.h"

#include "core/cSharedLogging.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QTextTable>

namespace {
class IdleTest : public MainWindowFixture
{
protected:
    QStringList backups() const
    {
        return QDir(dataFolder + "/Autobackups").entryList(QDir::Files, QDir::Name);
    }

    // The document as a save writes it after the words and a pause.
    QString typeAndPause(const QString &words)
    {
        type(words);
        idleTick();
        return box().TextRTF();
    }
};
}

TEST_F(IdleTest, TicksWhileTypingDoNothing)
{
    start();
    for (int i = 0; i < 10; ++i) {
        type("a");
        clock.advance(2.9);
        c().Tick();
    }
    EXPECT_EQ(c().SecondsSinceBackup(), 0);
    EXPECT_EQ(panel(2), "Count: 0");
    EXPECT_EQ(c().UndoList(), QStringList({""}));
    EXPECT_TRUE(window->Timer1().isActive());
}

TEST_F(IdleTest, IdleTickCountsWordsSnapshotsAndSetsTheUndoMenus)
{
    start();
    // Before any key: the first idle tick disables both items.
    idleTick();
    EXPECT_FALSE(window->mnuUndo()->isEnabled());
    EXPECT_FALSE(window->mnuRedo()->isEnabled());
    EXPECT_EQ(c().SecondsSinceBackup(), 5);

    type("two words");
    idleTick();
    EXPECT_EQ(panel(2), "Count: 2");
    EXPECT_EQ(panel(3), "To do: 498");
    EXPECT_EQ(c().UndoList(), QStringList({"", "two words"}));
    // Its snapshot is what the window shows: an undo goes back to the empty document.
    EXPECT_TRUE(window->mnuUndo()->isEnabled());
    // The text stays marked changed; the same text is not snapshotted twice.
    idleTick();
    EXPECT_EQ(c().UndoList().size(), 2);
    EXPECT_EQ(c().TextChanged(), -1);
}

// With "Seconds" at 300 the 61st idle tick (305 s) writes the backup, named by that moment.
TEST_F(IdleTest, SixtyFirstIdleTickWritesTheBackup)
{
    start();
    type("Backed up words");
    clock.setNow(QDateTime(QDate(2024, 3, 5), QTime(9, 1, 57)));
    for (int i = 0; i < 60; ++i)
        idleTick();
    EXPECT_TRUE(backups().isEmpty());
    EXPECT_EQ(c().SecondsSinceBackup(), 300);
    idleTick();
    EXPECT_EQ(backups(), QStringList({"AutoBackup-2024-03-05 09-07-02.txt"}));
    EXPECT_EQ(TestFiles::contentOf(dataFolder + "/Autobackups/AutoBackup-2024-03-05 09-07-02.txt"), "Backed up words");
    EXPECT_EQ(panel(4), "Backed up 09:07:02");
    EXPECT_EQ(c().SecondsSinceBackup(), 0);
    EXPECT_EQ(c().LastBackupText(), "Backed up words");
    EXPECT_TRUE(window->Timer1().isActive());
}

TEST_F(IdleTest, UnchangedTextIsNeverBackedUpTwice)
{
    writeSettings({"SECONDS, 3 "});
    start();
    type("Once");
    idleTick();
    idleTick();
    EXPECT_EQ(backups().size(), 1);
    // After Close and new typing, a text equal to the last backup is not written again.
    dialogs().answerMessageBox(MsgBox::No);
    c().Close();
    box().setText("Once");
    idleTick();
    EXPECT_EQ(backups().size(), 1);
}

TEST_F(IdleTest, IdleTicksWorkAcrossMidnight)
{
    writeSettings({"SECONDS, 3 "});
    start();
    clock.setNow(QDateTime(QDate(2024, 3, 5), QTime(23, 59, 58)));
    type("Late");
    idleTick();
    EXPECT_EQ(backups(), QStringList({"AutoBackup-2024-03-06 00-00-03.txt"}));
    EXPECT_EQ(panel(2), "Count: 1");
}

// A failed backup keeps no text, so the next interval tries again; the panel shows the failure
// until a backup succeeds, also across a Close.
TEST_F(IdleTest, FailedBackupIsShownAndTriedAgain)
{
    writeSettings({"SECONDS, 3 "});
    start();
    TestFiles::put(dataFolder + "/Autobackups", "a file where the folder should be");
    type("Words");
    idleTick();
    EXPECT_EQ(panel(4), "Backup failed 09:00:05");
    EXPECT_EQ(c().LastBackupText(), "");
    dialogs().answerMessageBox(MsgBox::No, "Do you want to save your changes?");
    c().Close();
    EXPECT_EQ(panel(4), "Backup failed 09:00:05");
    type("Other words");
    idleTick();
    EXPECT_EQ(panel(4), "Backup failed 09:00:10");
    QFile::remove(dataFolder + "/Autobackups");
    idleTick();
    EXPECT_EQ(backups().size(), 1);
    EXPECT_EQ(panel(4), "Backed up 09:00:15");
}

// Two windows on one data folder back up in the same second: neither replaces the other's file.
TEST_F(IdleTest, BackupsInTheSameSecondNeverReplaceEachOther)
{
    writeSettings({"SECONDS, 3 "});
    start();
    frmMain second;
    second.Load(QString());
    type("First window");
    second.RichTextBox1()->setText("Second window");
    idleTick();
    second.controller().Tick();
    EXPECT_EQ(backups(), QStringList({"AutoBackup-2024-03-05 09-00-05 (2).txt", "AutoBackup-2024-03-05 09-00-05.txt"}));
    QStringList texts;
    for (const QString &name : backups())
        texts << QString::fromUtf8(TestFiles::contentOf(dataFolder + "/Autobackups/" + name));
    texts.sort();
    EXPECT_EQ(texts, QStringList({"First window", "Second window"}));
}

TEST_F(IdleTest, DeletingKeysSnapshotTheTextBeforeThem)
{
    start();
    type("abc");
    for (int i = 0; i < 3; ++i)
        press(Qt::Key_Backspace);
    EXPECT_EQ(c().UndoList(), QStringList({"", "abc", "ab", "a"}));
    EXPECT_EQ(box().Text(), "");
    // Ctrl+X and Enter too; a plain letter does not.
    type("xy");
    press(Qt::Key_Return);
    press(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(c().UndoList().mid(4), QStringList({"xy", "xy\n"}));
}

TEST_F(IdleTest, UndoBringsBackTheLastSnapshotAndRedoTheTypedText)
{
    start();
    type("first");
    idleTick();
    type(" second");
    c().Undo();
    EXPECT_EQ(box().Text(), "first");
    EXPECT_EQ(c().RedoList(), QStringList({"first second"}));
    EXPECT_EQ(c().TextChanged(), 0);
    EXPECT_TRUE(window->mnuRedo()->isEnabled());
    // The empty document is still to go back to.
    EXPECT_TRUE(window->mnuUndo()->isEnabled());
    EXPECT_TRUE(window->Timer1().isActive());
    // The caret was at the end of the longer text: it goes to the end.
    EXPECT_EQ(box().SelStart(), 5);

    c().Redo();
    EXPECT_EQ(box().Text(), "first second");
    // Each ends the undo list with the text it brought back.
    EXPECT_EQ(c().UndoList(), QStringList({"", "first", "first second"}));
    EXPECT_TRUE(c().RedoList().isEmpty());
}

// The first Undo after a pause brings back the state before it, in everything a save writes (a
// pasted picture changes no word), and so does the first Redo; neither is offered where it
// would change nothing.
TEST_F(IdleTest, TheFirstUndoAfterAPauseBringsBackTheStateBefore)
{
    const Edit edits[] = {
        {"words typed", [&] { type(" and more"); }},
        {"a picture pasted", [&] { pastePicture(); }},
        {"a table inserted",
         [&] {
             QTextCursor cursor(box().document());
             cursor.movePosition(QTextCursor::End);
             cursor.insertTable(2, 2);
         }},
    };
    for (const auto &edit : edits) {
        SCOPED_TRACE(edit.name);
        start();
        type("Words");
        idleTick();
        const QString before = box().TextRTF();
        edit.apply();
        // As an undo or a redo leaves it.
        c().ApplyDefaultFormat();
        idleTick();
        const QString edited = box().TextRTF();
        ASSERT_NE(edited, before);
        type(" end");
        idleTick();
        const QString last = box().TextRTF();

        window->mnuUndo()->trigger();
        EXPECT_EQ(box().TextRTF(), edited);
        window->mnuUndo()->trigger();
        EXPECT_EQ(box().TextRTF(), before);
        // Below it only the empty document the words were typed into.
        EXPECT_EQ(c().UndoList(), QStringList({"", "Words"}));
        window->mnuRedo()->trigger();
        EXPECT_EQ(box().TextRTF(), edited);
        window->mnuRedo()->trigger();
        EXPECT_EQ(box().TextRTF(), last);
        EXPECT_FALSE(window->mnuRedo()->isEnabled());
        EXPECT_TRUE(window->mnuUndo()->isEnabled());
    }
}

// An Undo with nothing else to bring back changes nothing and keeps the lists: once the user
// types on, Undo is offered again and goes back to that state.
TEST_F(IdleTest, AnUndoWithNothingToBringBackKeepsTheStateForLater)
{
    TestFiles::put(path("words.txt"), "Words");
    start(path("words.txt"));
    c().Undo();
    EXPECT_EQ(box().Text(), "Words");
    EXPECT_EQ(c().UndoList(), QStringList({"Words"}));
    EXPECT_TRUE(c().RedoList().isEmpty());
    EXPECT_FALSE(window->mnuUndo()->isEnabled());
    type(" more");
    EXPECT_TRUE(window->mnuUndo()->isEnabled());
    idleTick();
    window->mnuUndo()->trigger();
    EXPECT_EQ(box().Text(), "Words");
}

// The state an Undo or a Redo brings back stays in the undo list: an edit after it that takes no
// snapshot of its own (no deleting key), a pause and an Undo come back to it at the first press,
// and nothing is lost to a later Redo.
TEST_F(IdleTest, AnUndoAfterEditingOnFromAnUndoneStateComesBackToIt)
{
    const Edit edits[] = {
        {"words typed", [&] { type(" three"); }},
        {"a picture pasted", [&] { pastePicture(); }},
    };
    for (const auto &edit : edits) {
        SCOPED_TRACE(edit.name);
        start();
        const QString one = typeAndPause("One");
        const QString two = typeAndPause(" two");
        window->mnuUndo()->trigger();
        ASSERT_EQ(box().TextRTF(), one);

        edit.apply();
        idleTick();
        const QString edited = box().TextRTF();
        ASSERT_NE(edited, one);
        window->mnuUndo()->trigger();
        EXPECT_EQ(box().TextRTF(), one);
        EXPECT_EQ(c().UndoList(), QStringList({"", "One"}));

        // The same after a Redo.
        window->mnuRedo()->trigger();
        EXPECT_EQ(box().TextRTF(), edited);
        const QString four = typeAndPause(" four");
        EXPECT_TRUE(window->mnuUndo()->isEnabled());
        window->mnuUndo()->trigger();
        EXPECT_EQ(box().TextRTF(), edited);
        window->mnuUndo()->trigger();
        EXPECT_EQ(box().TextRTF(), one);
        EXPECT_EQ(c().UndoList(), QStringList({"", "One"}));

        for (const QString &redone : {edited, four, two}) {
            EXPECT_TRUE(window->mnuRedo()->isEnabled());
            window->mnuRedo()->trigger();
            EXPECT_EQ(box().TextRTF(), redone);
        }
        EXPECT_FALSE(window->mnuRedo()->isEnabled());
    }
}

TEST_F(IdleTest, UndoKeepsTheCaretWhereItWas)
{
    start();
    type("a long first text");
    idleTick();
    type(" more");
    box().setSelStart(3);
    c().Undo();
    EXPECT_EQ(box().SelStart(), 3);
    EXPECT_EQ(box().SelLength(), 0);
}

TEST_F(IdleTest, UndoWithNothingToBringBackDoesNothing)
{
    start();
    window->Timer1().stop();
    c().Undo();
    c().Redo();
    EXPECT_EQ(box().Text(), "");
    EXPECT_FALSE(window->Timer1().isActive());
}

// Undo marks the text unchanged, so the tick does not snapshot it again; but the text differs
// from the saved one, so leaving still asks.
TEST_F(IdleTest, AfterUndoTheExitQuestionStillComes)
{
    start();
    type("first");
    idleTick();
    type(" second");
    c().Undo();
    idleTick();
    EXPECT_EQ(c().UndoList(), QStringList({"", "first"}));
    dialogs().answerMessageBox(MsgBox::No, "Are you sure you want to exit without saving?");
    c().Quit();
    EXPECT_EQ(dialogs().pending(), 0);
    dialogs().answerMessageBox(MsgBox::No, "Do you want to save your changes?");
    c().Close();
    EXPECT_EQ(dialogs().pending(), 0);
}

// An undo of an opened rich document, also one that changes no word, keeps its formats, links,
// table and picture, and so does a redo; the next save writes them. The default format stays.
TEST_F(IdleTest, UndoAndRedoKeepARichDocumentWhole)
{
    const QString file = ZARNOTE_FIXTURES "/rtf/link-bold-table-picture.rtf";
    TestFiles::put(path("rich.rtf"), TestFiles::contentOf(file));
    start();
    ASSERT_TRUE(c().OpenDocument(path("rich.rtf")));
    const QString opened = box().TextRTF();
    for (const char *kept : {"\\b ", "HYPERLINK \"https://example.org/notes\"", "\\trowd", "\\i ", "\\pict"})
        ASSERT_TRUE(opened.contains(kept)) << kept;
    c().Undo();
    EXPECT_EQ(box().TextRTF(), opened);
    c().Redo();
    EXPECT_EQ(box().TextRTF(), opened);

    type("More ");
    const QString typed = box().TextRTF();
    c().Undo();
    EXPECT_EQ(box().TextRTF(), opened);
    c().Redo();
    EXPECT_EQ(box().TextRTF(), typed);
    c().Undo();
    c().Save();
    EXPECT_EQ(TestFiles::contentOf(path("rich.rtf")), opened.toLatin1());
    box().setSelStart(0);
    box().setSelLength(int(box().Text().size()));
    EXPECT_EQ(box().SelFontName(), "Palatino");
    // The indents are the page's; the cells keep their own.
    for (const auto &[text, indent] : {std::pair{"A writer's note", 200}, std::pair{"Name", 0}, std::pair{"A picture", 200}}) {
        box().setSelStart(int(box().Text().indexOf(QLatin1String(text))));
        box().setSelLength(0);
        EXPECT_EQ(box().SelIndent(), indent) << text;
    }
}

// Undo and redo mark the text unchanged, yet leaving asks while the document differs in anything
// a save writes from its file, also where the plain text is the same; back at the file's state,
// it asks nothing.
TEST_F(IdleTest, AfterUndoAndRedoLeavingAsksWhileTheDocumentDiffersFromItsFile)
{
    const auto select = [this](int from, int length) {
        QTextCursor cursor(box().document());
        cursor.setPosition(from);
        cursor.setPosition(from + length, QTextCursor::KeepAnchor);
        box().setTextCursor(cursor);
    };
    const auto selectWords = [&](const QString &words) {
        select(int(box().document()->toRawText().indexOf(words)), int(words.size()));
    };
    const Edit edits[] = {
        {"a picture deleted",
         [&] {
             select(int(box().document()->toRawText().indexOf(QChar::ObjectReplacementCharacter)), 1);
             press(Qt::Key_Delete);
         }},
        {"a picture pasted", [&] { pastePicture(); }},
        {"a row added to the table",
         [&] {
             QTextCursor cursor(box().document());
             cursor.setPosition(int(box().document()->toRawText().indexOf("Name")));
             cursor.currentTable()->appendRows(1);
         }},
        {"bold taken off",
         [&] {
             selectWords("bold words");
             box().setSelBold(false);
         }},
        {"a link taken off",
         [&] {
             selectWords("a link");
             QTextCharFormat plain;
             plain.setAnchor(false);
             plain.setAnchorHref(QString());
             box().textCursor().mergeCharFormat(plain);
         }},
    };
    const auto leavingAsks = [this](const char *after, bool asks) {
        SCOPED_TRACE(after);
        if (asks)
            dialogs().answerMessageBox(MsgBox::No, "Are you sure you want to exit without saving?");
        EXPECT_EQ(c().ConfirmExit(), !asks);
        EXPECT_EQ(dialogs().pending(), 0);
    };
    for (const auto &edit : edits) {
        SCOPED_TRACE(edit.name);
        TestFiles::put(path("rich.rtf"), TestFiles::contentOf(ZARNOTE_FIXTURES "/rtf/link-bold-table-picture.rtf"));
        start();
        ASSERT_TRUE(c().OpenDocument(path("rich.rtf")));
        const QString opened = box().TextRTF();
        edit.apply();
        ASSERT_NE(box().TextRTF(), opened);
        c().Undo();
        leavingAsks("an undo back to the file", false);
        c().Redo();
        ASSERT_NE(box().TextRTF(), opened);
        leavingAsks("a redo", true);
        c().Save();
        c().Undo();
        ASSERT_EQ(box().TextRTF(), opened);
        leavingAsks("an undo after the save", true);
        c().Redo();
        leavingAsks("a redo back to the save", false);
    }
}

// The panels count the text that undo and redo bring back, and keep that count after a pause.
TEST_F(IdleTest, UndoAndRedoShowTheCountOfTheTextTheyBringBack)
{
    start();
    type("one two three");
    idleTick();
    type(" four five");
    idleTick();
    EXPECT_EQ(panel(2), "Count: 5");
    c().Undo();
    EXPECT_EQ(box().Text(), "one two three");
    EXPECT_EQ(panel(2), "Count: 3");
    EXPECT_EQ(panel(3), "To do: 497");
    idleTick();
    EXPECT_EQ(panel(2), "Count: 3");
    c().Redo();
    EXPECT_EQ(panel(2), "Count: 5");
    idleTick();
    EXPECT_EQ(panel(2), "Count: 5");
    EXPECT_EQ(c().TextChanged(), 0);
}

// A pasted list that goes on after a nested one, and two lists of one style side by side, come
// back from an undo numbered as they were pasted, and save as before the edit.
TEST_F(IdleTest, UndoGivesBackPastedListsAsTheyWere)
{
    start();
    auto *pasted = new QMimeData;
    pasted->setHtml("<ol><li>one<ol><li>inner</li></ol></li><li>two</li></ol>"
                    "<ol><li>a</li><li>b</li></ol><ol><li>c</li><li>d</li></ol>");
    QApplication::clipboard()->setMimeData(pasted);
    box().paste();
    QApplication::clipboard()->clear();
    // As an undo leaves it, so that the save before the edit and the one after the undo compare.
    c().ApplyDefaultFormat();
    const auto numbers = [this] {
        QStringList shown;
        for (QTextBlock block = box().document()->begin(); block.isValid(); block = block.next())
            shown << (block.textList() ? block.textList()->itemText(block) : QStringLiteral("-"));
        return shown;
    };
    ASSERT_EQ(numbers(), QStringList({"1.", "1.", "2.", "1.", "2.", "1.", "2."}));
    idleTick();
    const QString saved = box().TextRTF();
    type(" more");
    c().Undo();
    EXPECT_EQ(numbers(), QStringList({"1.", "1.", "2.", "1.", "2.", "1.", "2."}));
    EXPECT_EQ(box().TextRTF(), saved);
}

// The program goes on without its text library: no count, one message a run, one log line.
TEST_F(IdleTest, WithoutTheTextLibraryThePanelsShowNoCount)
{
    MissingLibrary missing;
    cSharedLogging::connectErrorTrap();
    start();
    EXPECT_EQ(panel(2), "Count: 0");   // an empty text needs no library
    type("words");
    dialogs().answerMessageBox(MsgBox::OK, "This program requires 'Tagwright.dll'");
    idleTick();
    EXPECT_EQ(panel(1), "Target: 500");
    EXPECT_EQ(panel(2), "Count: ?");
    EXPECT_EQ(panel(3), "To do: ?");
    type(" more");
    idleTick();
    EXPECT_EQ(dialogs().pending(), 0);
    gSharedLogging().WriteActionsToLog();
    EXPECT_EQ(TestFiles::contentOf(dataFolder + "/log.txt").count("in UpdateStatusBar of module frmMain"), 1);
}

// Undo and Redo are offered only where they would change the text: after every step that leaves
// nothing to go back or forward to, before any tick.
TEST_F(IdleTest, UndoAndRedoAreOfferedOnlyWhereTheyChangeTheText)
{
    const auto typedOn = [&](bool pause) {
        start(path("words.txt"));
        type(" more");
        if (pause)
            idleTick();
    };
    const struct {
        const char *name;
        std::function<void()> steps;
        bool undo, redo;
    } cases[] = {
        {"started empty", [&] { start(); }, false, false},
        {"started on a file", [&] { start(path("words.txt")); }, false, false},
        {"opened by File > Open",
         [&] {
             start();
             dialogs().chooseInFileDialog(home.path(), {"words.txt"});
             c().Open();
         },
         false, false},
        {"closed",
         [&] {
             typedOn(false);
             dialogs().answerMessageBox(MsgBox::No, "Do you want to save your changes?");
             c().Close();
         },
         false, false},
        {"saved as",
         [&] {
             start(path("words.txt"));
             dialogs().typeInFileDialog(path("copy.rtf"));
             c().SaveAs();
         },
         false, false},
        {"undone to the start", [&] { typedOn(true); c().Undo(); }, false, true},
        {"redone to the end", [&] { typedOn(true); c().Undo(); c().Redo(); }, true, false},
        {"typed into a file just opened", [&] { typedOn(false); }, true, false},
    };
    for (const auto &step : cases) {
        SCOPED_TRACE(step.name);
        TestFiles::put(path("words.txt"), "Words");
        step.steps();
        EXPECT_EQ(window->mnuUndo()->isEnabled(), step.undo);
        EXPECT_EQ(window->mnuRedo()->isEnabled(), step.redo);
        EXPECT_EQ(dialogs().pending(), 0);
        window.reset();
    }
}
