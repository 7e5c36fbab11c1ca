#include "MainWindowFixture.h"

#include "internet/UpdateInstaller.h"

#include "core/cSHAREDSettings.h"
#include "core/cSharedLogging.h"
#include "platform/forms/FormsRegistry.h"
#include "platform/seams/Shell.h"

#include "platform/runtime/FileNumbers.h"
#include "platform/seams/AppFacts.h"
#include "tests/support/TestWait.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QInputMethodEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QMenuBar>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

namespace {
class StartupTest : public MainWindowFixture
{
protected:
    void TearDown() override
    {
        FileNumbers::failNextReadAfterBytesForTesting(-1);
        gSharedLogging().setNOLOGGING(false);
        MainWindowFixture::TearDown();
    }

    // Backdated by an hour: what a killed write left long ago.
    static void putOld(const QString &file)
    {
        TestFiles::put(file, "left over");
        const struct timeval times[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
        ASSERT_EQ(::utimes(QFile::encodeName(file).constData(), times), 0);
    }
};
}

// A file where the data folder should be: the user hears of it once; the program runs without
// log, backups and saved settings, and writes nothing beside the program.
TEST_F(StartupTest, WithoutADataFolderTheProgramRunsWithoutLogAndBackups)
{
    QDir().mkpath(home.path() + "/Documents");
    TestFiles::put(dataFolder, "a file named Zarnote");
    const QTemporaryDir programFolder;
    const QString oldProgramFolder = AppFacts::programFolder();
    AppFacts::setProgramFolder(programFolder.path());
    dialogs().answerMessageBox(MsgBox::OK, "Zarnote cannot create its data folder " + dataFolder);
    start();
    EXPECT_EQ(dialogs().pending(), 0);
    gSharedLogging().LogEvent("a line");
    box().setText("Words");
    for (int i = 0; i < 70; ++i)
        idleTick();
    dialogs().answerMessageBox(MsgBox::Yes, "Are you sure you want to exit without saving?");
    c().Quit();
    AppFacts::setProgramFolder(oldProgramFolder);
    EXPECT_EQ(dialogs().requests().size(), 2);   // nothing at exit about the settings
    EXPECT_TRUE(QDir(programFolder.path()).isEmpty());
    EXPECT_EQ(TestFiles::contentOf(dataFolder), "a file named Zarnote");
    EXPECT_EQ(panel(4), "");
}

// "Unable to read" of the command-line document leaves the empty document, shown at once.
TEST_F(StartupTest, ADocumentThatCannotBeReadLeavesTheEmptyDocumentShown)
{
    TestFiles::put(path("story.txt"), "Some words");
    FileNumbers::failNextReadAfterBytesForTesting(0);
    dialogs().answerMessageBox(MsgBox::OK, "Unable to read " + path("story.txt"));
    start(path("story.txt"));
    EXPECT_EQ(dialogs().pending(), 0);
    EXPECT_EQ(window->windowTitle(), "Zarnote - Unnamed");
    EXPECT_EQ(panel(1), "Target: 500");
    EXPECT_EQ(panel(2), "Count: 0");
    EXPECT_EQ(panel(3), "To do: 500");
}

// The temporary files of a write killed during the last exit go at the next start; only ours,
// never a user's own hidden file that looks like one.
TEST_F(StartupTest, StartSweepsStaleTemporaryFilesFromTheDataFolder)
{
    QDir().mkpath(dataFolder);
    putOld(dataFolder + "/.settings.ini.zarnote-0123456789abcdef.tmp");
    putOld(dataFolder + "/.log.txt.zarnote-00000000000009a0.tmp");
    putOld(dataFolder + "/notes.tmp");
    putOld(dataFolder + "/.mynotes.old.tmp");
    // A backup killed while it was written leaves its temporary file in the backup folder.
    QDir().mkpath(dataFolder + "/Autobackups");
    putOld(dataFolder + "/Autobackups/.AutoBackup-2024-03-05 09-07-02.txt.zarnote-000000000001b4af.tmp");
    putOld(dataFolder + "/Autobackups/.AutoBackup-2024-03-05 09-07-02.txt.zarnote-00000000001b4a.tmp");   // too short
    putOld(dataFolder + "/Autobackups/.mynotes.old.tmp");
    start();
    EXPECT_EQ(QDir(dataFolder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({".mynotes.old.tmp", "log.txt", "notes.tmp"}));
    EXPECT_EQ(QDir(dataFolder + "/Autobackups").entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({".AutoBackup-2024-03-05 09-07-02.txt.zarnote-00000000001b4a.tmp", ".mynotes.old.tmp"}));
}

// A settings file the start could not read keeps every setting in it: the exit writes nothing
// over it and says nothing more. A save that fails at exit for another reason is told.
TEST_F(StartupTest, SettingsAtExitAreNeverWrittenOverAnUnreadFileAndAFailureIsTold)
{
    writeSettings({"WORDS, 1200 ", "PROXYUSER,me"});
    const QByteArray held = TestFiles::contentOf(dataFolder + "/settings.ini");
    FileNumbers::failNextReadAfterBytesForTesting(5);
    dialogs().answerMessageBox(MsgBox::OK, "Unable to read your settings file");
    start();
    EXPECT_EQ(c().TargetWords(), 500);
    c().Quit();
    EXPECT_EQ(dialogs().pending(), 0);
    EXPECT_EQ(dialogs().requests().size(), 1);
    EXPECT_EQ(TestFiles::contentOf(dataFolder + "/settings.ini"), held);

    // A folder in the way of the file: the store cannot write it, and the user hears so.
    QFile::remove(dataFolder + "/settings.ini");
    QDir().mkpath(dataFolder + "/settings.ini");
    start();
    dialogs().answerMessageBox(MsgBox::OK, "Unable to save your settings to " + dataFolder + "/settings.ini");
    c().Quit();
    EXPECT_EQ(dialogs().pending(), 0);
}

// Files of gigabytes where the settings and the last run's log lie: the start reads neither, runs
// on the defaults, tells the user of the settings and writes nothing over them at exit.
TEST_F(StartupTest, SettingsAndALogOfGigabytesAreNotReadAndTheStartGoesOn)
{
    writeSettings({"WORDS, 1200 "});
    const QString settings = dataFolder + "/settings.ini";
    const QString log = dataFolder + "/log.txt";
    const qint64 huge = qint64(3) << 30;
    ASSERT_EQ(::truncate(QFile::encodeName(settings).constData(), off_t(huge)), 0);
    TestFiles::put(log, QByteArray());
    {
        QFile file(log);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.seek(huge));
        file.write("1 00:00:00, Installer not started at exit: /tmp/ZarnoteUpd.exe\r\n");
    }
    dialogs().answerMessageBox(MsgBox::OK, "Unable to read your settings file " + settings);
    start();
    EXPECT_EQ(c().TargetWords(), 500);
    c().Quit();
    EXPECT_EQ(dialogs().pending(), 0);
    EXPECT_EQ(QFileInfo(settings).size(), huge);
    const QByteArray fresh = TestFiles::contentOf(log);
    EXPECT_TRUE(fresh.contains("Program startup"));
    EXPECT_FALSE(fresh.contains("At the last exit"));
    const CapturedAction tooLarge{"Out of memory (7)", "LoadTextFile", "cFile"};
    EXPECT_EQ(actions, QList<CapturedAction>({tooLarge, tooLarge}));
}

TEST_F(StartupTest, StartMakesTheDataFolderWithAFreshLogAndReadsTheSettings)
{
    writeSettings({"WORDS, 1200 ", "SECONDS, 45 ", "RECENTPATH,/notes/"});
    start();
    EXPECT_EQ(c().DataFolder(), dataFolder);
    EXPECT_TRUE(QFileInfo(dataFolder).isDir());
    EXPECT_TRUE(TestFiles::contentOf(dataFolder + "/log.txt").contains("Program startup"));
    EXPECT_EQ(c().TargetWords(), 1200);
    EXPECT_EQ(c().AutosaveSeconds(), 45);
    EXPECT_EQ(c().RecentPath(), "/notes/");
    EXPECT_EQ(panel(1), "Target: 1200");
    EXPECT_EQ(panel(2), "Count: 0");
    EXPECT_EQ(panel(3), "To do: 1200");
    EXPECT_EQ(window->windowTitle(), "Zarnote - Unnamed");
    EXPECT_EQ(c().TextChanged(), 0);
    EXPECT_TRUE(window->Timer1().isActive());
    EXPECT_EQ(window->Timer1().interval(), 5000);
}

TEST_F(StartupTest, SettingsThatDoNotConvertGiveTheirDefaults)
{
    struct Case {
        QString words, seconds;
        int32_t target;
        int16_t interval;
    } cases[] = {
        {"abc", "", 500, 300},
        {" 99999999999 ", " 40000 ", 500, 300},
        {" 1200.5 ", " 90.5 ", 1200, 90},
        {" 1201.5 ", " -7 ", 1202, -7},
    };
    for (const Case &t : cases) {
        writeSettings({"WORDS," + t.words, "SECONDS," + t.seconds});
        start();
        EXPECT_EQ(c().TargetWords(), t.target) << qPrintable(t.words);
        EXPECT_EQ(c().AutosaveSeconds(), t.interval) << qPrintable(t.seconds);
    }
}

TEST_F(StartupTest, WithoutSettingsTheDefaultsHoldAndTheLastFolderIsTheDataFolder)
{
    start();
    EXPECT_EQ(c().TargetWords(), 500);
    EXPECT_EQ(c().AutosaveSeconds(), 300);
    EXPECT_EQ(c().RecentPath(), dataFolder);
    EXPECT_EQ(QFile::permissions(dataFolder) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)
        << "the data folder the start made is the owner's alone";
}

TEST_F(StartupTest, CommandLineNamesTheDocument)
{
    TestFiles::put(path("a b.txt"), "Opened at start");
    struct Case {
        QString commandLine;
        QString file;
        QString text;
    } cases[] = {
        {'"' + path("a b.txt") + '"', path("a b.txt"), "Opened at start"},
        {path("a b.txt"), path("a b.txt"), "Opened at start"},
        {path("new one.txt"), path("new one.txt"), ""},
    };
    for (const Case &t : cases) {
        start(t.commandLine);
        EXPECT_EQ(c().CurrentFile(), t.file) << qPrintable(t.commandLine);
        EXPECT_EQ(box().Text(), t.text) << qPrintable(t.commandLine);
        EXPECT_EQ(window->windowTitle(), "Zarnote - " + QFileInfo(t.file).fileName());
        EXPECT_EQ(c().RecentPath(), home.path() + "/");
        // The opened text is the first undo item, as after File > Open.
        EXPECT_EQ(c().UndoList(), QStringList({t.text}));
        EXPECT_EQ(c().TextChanged(), 0);
    }
}

// A document opened at start undoes back to its file in everything a save writes, as one opened
// with File > Open does; leaving then asks nothing.
TEST_F(StartupTest, ACommandLineDocumentUndoesBackToItsFile)
{
    TestFiles::put(path("rich.rtf"), TestFiles::contentOf(ZARNOTE_FIXTURES "/rtf/link-bold-table-picture.rtf"));
    const Edit edits[] = {
        {"words typed", [&] { type("First words "); }},
        {"a picture pasted", [&] { pastePicture(); }},
    };
    for (const auto &edit : edits) {
        SCOPED_TRACE(edit.name);
        start(path("rich.rtf"));
        const QString opened = box().TextRTF();
        edit.apply();
        idleTick();
        ASSERT_NE(box().TextRTF(), opened);
        window->mnuUndo()->trigger();
        EXPECT_EQ(box().TextRTF(), opened);
        EXPECT_TRUE(c().ConfirmExit());
    }
}

// A command-line document that cannot be opened opens nothing, and the user hears why; least of
// all the file whose name a lossy reading of the given name would make.
TEST_F(StartupTest, ACommandLineDocumentThatCannotBeOpenedIsToldAndOpensNothing)
{
    const QString lossy = path("caf" + QString(QChar(0xFFFD)) + ".txt");
    TestFiles::put(lossy, "Another file");
    const QByteArray latin1 = QFile::encodeName(home.path()) + "/caf\xe9.txt";
    const int made = ::open(latin1.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(made, 0);
    ::close(made);
    QDir().mkpath(path("folder"));
    ASSERT_EQ(::symlink("loop-b", QFile::encodeName(path("loop-a")).constData()), 0);
    ASSERT_EQ(::symlink("loop-a", QFile::encodeName(path("loop-b")).constData()), 0);
    TestFiles::put(path("story.txt"), "Some words");
    const QString told = "Unable to open ";
    struct Case {
        CommandLine commandLine;
        QString message;
    } cases[] = {
        {CommandLine::fromBytes(latin1), told + lossy + ": its name is not valid in the system's file-name encoding."},
        {path("folder"), told + path("folder") + ": it is a folder, not a document file."},
        {'"' + path("loop-a") + '"', told + path("loop-a") + ": " + QString::fromLocal8Bit(::strerror(ELOOP)) + "."},
        {path("story.txt/notes"), told + path("story.txt/notes") + ": " + QString::fromLocal8Bit(::strerror(ENOTDIR)) + "."},
    };
    for (const Case &t : cases) {
        dialogs().answerMessageBox(MsgBox::OK, told);
        start(t.commandLine);
        ASSERT_EQ(dialogs().pending(), 0) << qPrintable(t.message);
        EXPECT_EQ(dialogs().requests().last().prompt, t.message);
        EXPECT_EQ(window->windowTitle(), "Zarnote - Unnamed");
        EXPECT_EQ(c().CurrentFile(), "");
        EXPECT_EQ(box().Text(), "");
    }
    EXPECT_EQ(TestFiles::contentOf(lossy), "Another file");
}

TEST_F(StartupTest, MissingCommandLineDocumentIsWrittenThereBySave)
{
    start(path("fresh.txt"));
    type("Words");
    c().Save();
    EXPECT_EQ(TestFiles::contentOf(path("fresh.txt")), "Words");
    EXPECT_EQ(c().TextChanged(), 0);
    EXPECT_EQ(gSHAREDSettings().sGet("RecentPath").toString(), home.path() + "/");
}

TEST_F(StartupTest, TheDocumentTakesTheDefaultFormat)
{
    TestFiles::put(path("bold.rtf"), "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs40 plain \\b bold\\b0\\par}");
    start(path("bold.rtf"));
    box().setSelStart(0);
    box().setSelLength(int(box().Text().size()));
    EXPECT_EQ(box().SelFontName(), "Palatino");
    EXPECT_EQ(box().SelFontSize(), 10.0);
    EXPECT_EQ(box().SelIndent(), 200);
    EXPECT_EQ(box().SelRightIndent(), 150);
    EXPECT_EQ(box().SelHangingIndent(), -150);
    EXPECT_EQ(box().SelBold(), std::nullopt);   // the bold word keeps its bold
    box().setSelStart(6);
    box().setSelLength(4);
    EXPECT_EQ(box().SelBold(), true);
}

// The page's indents go to the paragraphs outside tables, however many pictures (which take a
// place in the document but none in the text) and blocks beside tables stand before them; the
// cells keep theirs.
TEST_F(StartupTest, TheDefaultIndentsGoToEveryParagraphOutsideTablesAndNoCell)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage(2, 2, QImage::Format_RGB32).save(&buffer, "PNG");
    const QByteArray picture = "{\\pict\\pngblip " + png.toHex() + "}";
    const QByteArray table = "\\trowd\\cellx3000 Cell\\cell\\row\\pard ";
    for (const QByteArray &rtf : {"{\\rtf1 See " + picture + picture + "\\par" + table + "After.\\par}",
                                  "{\\rtf1 " + table + "\\par " + picture + "After.\\par" + table + "End.\\par}"}) {
        SCOPED_TRACE(rtf.toStdString());
        TestFiles::put(path("pictures.rtf"), rtf);
        start(path("pictures.rtf"));
        for (QTextBlock block = box().document()->begin(); block.isValid(); block = block.next()) {
            SCOPED_TRACE(block.text().toStdString());
            QTextCursor at(block);
            box().setSelection(at);
            EXPECT_EQ(box().SelIndent(), at.currentTable() ? 0 : 200);
            EXPECT_EQ(box().SelRightIndent(), at.currentTable() ? 0 : 150);
        }
    }
}

TEST_F(StartupTest, UnchangedTextEndsWithoutAQuestionSavingSettingsAndTheLog)
{
    start();
    gSHAREDSettings().sSet("Words", 1200.0);
    gSharedLogging().AddAction("pending at exit");
    c().Quit();
    EXPECT_TRUE(dialogs().requests().isEmpty());
    EXPECT_TRUE(TestFiles::contentOf(dataFolder + "/settings.ini").contains("WORDS, 1200 \r\n"));
    EXPECT_TRUE(TestFiles::contentOf(dataFolder + "/log.txt").contains("pending at exit"));
    EXPECT_EQ(RecordingAppControl::installed().endRequests, 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->Timer1().isActive());
}

TEST_F(StartupTest, ExitQuestionAnsweredNoKeepsTheWindowAndRunsTheTimerAgain)
{
    start();
    type("Unsaved");
    dialogs().answerMessageBox(MsgBox::No, "Are you sure you want to exit without saving?");
    c().Quit();
    // Enter answers No: the text stays.
    EXPECT_EQ(dialogs().requests().last().style & (MsgBox::DefaultButton2 | MsgBox::DefaultButton3), MsgBox::DefaultButton2);
    EXPECT_EQ(RecordingAppControl::installed().endRequests, 0);
    EXPECT_TRUE(window->Timer1().isActive());
    EXPECT_FALSE(QFileInfo::exists(dataFolder + "/settings.ini"));
}

// The installer comes last: the settings and the log are on disk when it starts.
TEST_F(StartupTest, ExitAnsweredYesSavesSettingsThenTheLogThenStartsTheInstaller)
{
    class WatchingShell : public Shell
    {
    public:
        bool open(const QUrl &target) override
        {
            opened.append(target);
            return check();
        }
        bool start(const QString &program, const QStringList &, const QString &) override
        {
            started.append(program);
            return check();
        }
        bool check()
        {
            settingsThere = QFileInfo::exists(settings);
            logFlushed = TestFiles::contentOf(log).contains("before the installer");
            return true;
        }
        QString settings, log;
        QList<QUrl> opened;
        QStringList started;
        bool settingsThere = false, logFlushed = false;
    } shell;
    start();
    shell.settings = dataFolder + "/settings.ini";
    shell.log = dataFolder + "/log.txt";
    Shell::install(&shell);
    const QString installer = path("ZarnoteUpd.exe");
    TestFiles::put(installer, "#!/bin/sh\n");
    QFile::setPermissions(installer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    c().setInstallerPath(installer, UpdateInstaller::sha256Of(installer));
    type("Unsaved");
    gSharedLogging().AddAction("before the installer");
    dialogs().answerMessageBox(MsgBox::Yes, "Are you sure you want to exit without saving?");
    c().Quit();
    Shell::install(&RecordingShell::installed());
    EXPECT_EQ(shell.started.size() + shell.opened.size(), 1);
    EXPECT_TRUE(shell.settingsThere);
    EXPECT_TRUE(shell.logFlushed);
    EXPECT_EQ(RecordingAppControl::installed().endRequests, 1);
}

TEST_F(StartupTest, CloseBoxAsksButACloseByCodeSavesNothing)
{
    start();
    window->show();
    type("Unsaved");
    // By code: no question, no settings, no end request.
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(dialogs().requests().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dataFolder + "/settings.ini"));
    EXPECT_EQ(RecordingAppControl::installed().endRequests, 0);

    // By the user: the question; No keeps the window.
    dialogs().answerMessageBox(MsgBox::No, "exit without saving");
    EXPECT_FALSE(c().QueryUnload(true));
    dialogs().answerMessageBox(MsgBox::Yes, "exit without saving");
    EXPECT_TRUE(c().QueryUnload(true));
    EXPECT_EQ(RecordingAppControl::installed().endRequests, 1);
    EXPECT_TRUE(QFileInfo::exists(dataFolder + "/settings.ini"));
}

TEST_F(StartupTest, ShutDownUnloadsTheOtherFormsWithoutClosingThem)
{
    start();
    QWidget other;
    FormsRegistry::add(&other);
    other.show();
    c().Quit();
    EXPECT_FALSE(FormsRegistry::isLoaded(&other));
    EXPECT_FALSE(FormsRegistry::isLoaded(window.get()));
    EXPECT_FALSE(other.isVisible());
}

TEST_F(StartupTest, ToolsAndHelpCommands)
{
    start();
    c().ViewLog();
    ASSERT_EQ(RecordingShell::installed().opened.size(), 1);
    EXPECT_EQ(RecordingShell::installed().opened[0].toLocalFile(), dataFolder + "/log.txt");
    EXPECT_TRUE(dialogs().requests().isEmpty());
    // No program answers for the log: the user hears of it.
    RecordingShell::installed().succeed = false;
    dialogs().answerMessageBox(MsgBox::OK, "could open " + dataFolder + "/log.txt");
    c().ViewLog();
    EXPECT_EQ(dialogs().pending(), 0);
    RecordingShell::installed().succeed = true;

    dialogs().answerMessageBox(MsgBox::OK);
    c().ShowAutobackupFolder();
    EXPECT_EQ(dialogs().requests().last().prompt,
              "Zarnote automatically saves your work, settings and log files to:\r\n" + dataFolder
                  + "\r\n(Autobackups are dated and sequentially numbered)");
}

TEST_F(StartupTest, MenusCarryTheirCaptionsAndShortcuts)
{
    start();
    // Every menu and item, in order, by its design name, so the control walk, the language files
    // and assistive technology find it.
    QStringList items;
    for (QAction *menu : window->menuBar()->actions()) {
        items << menu->objectName() + " " + menu->text();
        for (QAction *item : menu->menu()->actions())
            items << "  " + item->objectName() + " " + (item->isSeparator() ? "-" : item->text());
    }
    EXPECT_EQ(items, QStringList({"mnuFile File",           "  mnuFileOpen Open",
                                  "  pbarsep2 -",           "  mnuFileSave Save",
                                  "  mnuSaveAs Save As ...", "  pbarsep1 -",
                                  "  mnuCloseFile Close",   "  mnuQuit Quit",
                                  "mnuEdit Edit",           "  mnuUndo Undo",
                                  "  mnuRedo Redo",         "mnuWords Words",
                                  "  mnuSetTarget Set target", "  mnuAdd500 Add 500",
                                  "  mnuAdd1000 Add 1000",  "mnuTools Tools",
                                  "  mnuSettings Settings", "  mnuCheckForUpdate Check for Update",
                                  "  mnuViewLog View Zarnote log", "mnuHelp Help",
                                  "  mnuAbout About",       "  mnuHelpAutobackups Where are the auto backups?"}));
    window->findChild<QAction *>("mnuAdd500")->trigger();
    EXPECT_EQ(c().TargetWords(), 1000);
    EXPECT_FALSE(window->RichTextBox1()->accessibleName().isEmpty());
    EXPECT_EQ(window->mnuUndo()->shortcut(), QKeySequence("Ctrl+Z"));
    EXPECT_EQ(window->mnuRedo()->shortcut(), QKeySequence("Ctrl+Y"));
}

// The menu bar is reached from the keyboard alone, and an Alt combination never types.
TEST_F(StartupTest, F10AndAltAloneOpenTheMenuBarAndAltCombinationsTypeNothing)
{
    start();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), TestWait::boundMs));
    QMenuBar *bar = window->menuBar();
    QMenu *file = window->findChild<QMenu *>("mnuFile");

    QTest::keyClick(&box(), Qt::Key_F, Qt::AltModifier);
    QTest::keyClick(&box(), Qt::Key_W, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(box().Text(), "");
    EXPECT_EQ(c().TextChanged(), 0);

    // Alt on its own puts the bar on its first menu; Down opens it, Escape twice leaves.
    QTest::keyClick(&box(), Qt::Key_Alt, Qt::AltModifier);
    EXPECT_EQ(bar->activeAction(), file->menuAction());
    QTest::keyClick(bar, Qt::Key_Down);
    EXPECT_TRUE(file->isVisible());
    QTest::keyClick(file, Qt::Key_Escape);
    QTest::keyClick(bar, Qt::Key_Escape);
    EXPECT_FALSE(file->isVisible());
    EXPECT_EQ(bar->activeAction(), nullptr);

    QTest::keyClick(&box(), Qt::Key_F10);
    EXPECT_EQ(bar->activeAction(), file->menuAction());
    EXPECT_TRUE(file->isVisible());
    QTest::keyClick(file, Qt::Key_Escape);
    EXPECT_EQ(box().Text(), "");
}

// Whenever the menu bar holds the keys, its active title shows it; a letter that opens no menu
// gives the keys back and reaches the text, and so does Escape. Keys arrive as the keyboard
// delivers them: to the open menu, else to the widget with the focus.
TEST_F(StartupTest, WhileTheMenuBarHoldsTheKeysItShowsItAndALetterStillReachesTheText)
{
    const auto key = [this](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window->windowHandle(), key, modifiers);
    };
    const auto menuTitle = [this](const char *name) { return window->findChild<QMenu *>(name)->menuAction(); };
    const auto look = [this](QAction *title) {
        return window->menuBar()->grab(window->menuBar()->actionGeometry(title)).toImage();
    };
    struct Case {
        const char *name;
        std::function<void()> takeKeys;
        const char *held;   // the menu whose title holds the keys; none: the text has them back
    } cases[] = {
        {"Alt alone", [&] { key(Qt::Key_Alt, Qt::AltModifier); }, "mnuFile"},
        {"Escape out of a menu opened with the mouse",
         [&] {
             QMenuBar *bar = window->menuBar();
             const QPoint title = bar->mapTo(window.get(), bar->actionGeometry(menuTitle("mnuEdit")).center());
             QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, title);
             ASSERT_TRUE(menuTitle("mnuEdit")->menu()->isVisible());
             key(Qt::Key_Escape);
         },
         "mnuEdit"},
        {"Escape out of a menu opened with F10",
         [&] {
             key(Qt::Key_F10);
             ASSERT_TRUE(menuTitle("mnuFile")->menu()->isVisible());
             key(Qt::Key_Escape);
         },
         "mnuFile"},
        {"Alt, then Escape",
         [&] {
             key(Qt::Key_Alt, Qt::AltModifier);
             key(Qt::Key_Escape);
         },
         nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        start();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QMenuBar *bar = window->menuBar();
        const QImage idle = look(menuTitle(c.held ? c.held : "mnuFile"));
        c.takeKeys();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        if (c.held) {
            EXPECT_EQ(bar->activeAction(), menuTitle(c.held));
            EXPECT_NE(look(menuTitle(c.held)), idle);
        } else {
            EXPECT_EQ(bar->activeAction(), nullptr);
        }
        key(Qt::Key_W);
        key(Qt::Key_E);
        EXPECT_EQ(box().Text(), "we");
        EXPECT_EQ(QApplication::focusWidget(), &box());
        EXPECT_EQ(bar->activeAction(), nullptr);
        EXPECT_EQ(look(menuTitle(c.held ? c.held : "mnuFile")), idle);
    }
}

// After Alt alone, a key that the box would type types there once, exactly as without Alt, and
// the bar gives the keys back, as it does at a dead key; an Alt combination types nothing and
// leaves the keys with the bar.
// An input method composes only for a focus object that takes input methods (as the compose
// table and the input method servers do); for any other the keys arrive as they are.
TEST_F(StartupTest, AfterAltAloneEveryKeyThatTheBoxWouldTypeTypesThereOnce)
{
    const auto key = [this](Qt::Key key, Qt::KeyboardModifiers modifiers, const QString &text) {
        QTest::sendKeyEvent(QTest::Click, window->windowHandle(), key, text, modifiers);
    };
    const auto takesInputMethods = [] {
        QInputMethodQueryEvent query(Qt::ImEnabled);
        QCoreApplication::sendEvent(QGuiApplication::focusObject(), &query);
        return query.value(Qt::ImEnabled).toBool();
    };
    const auto inputMethod = [](const QString &preedit, const QString &commit) {
        QInputMethodEvent event(preedit, {});
        event.setCommitString(commit);
        QCoreApplication::sendEvent(QGuiApplication::focusObject(), &event);
    };
    const QString euro(QChar(0x20AC));
    const QString eAcute(QChar(0xE9));
    const auto deadAcuteThenE = [&](bool showsAccent) {
        if (!takesInputMethods()) {
            key(Qt::Key_Dead_Acute, Qt::NoModifier, {});
            key(Qt::Key_E, Qt::NoModifier, "e");
            return;
        }
        if (showsAccent)
            inputMethod(QString(QChar(0xB4)), {});
        inputMethod({}, eAcute);
    };
    struct Case {
        const char *name;
        std::function<void()> keys;
        QString typed;
        bool barKeepsKeys;   // after Alt
    } cases[] = {
        {"AltGr sent as Ctrl+Alt", [&] { key(Qt::Key_E, Qt::ControlModifier | Qt::AltModifier, euro); }, euro, false},
        {"AltGr",
         [&] {
             QTest::sendKeyEvent(QTest::Press, window->windowHandle(), Qt::Key_AltGr, QString(), Qt::NoModifier);
             key(Qt::Key_E, Qt::GroupSwitchModifier, euro);
             QTest::sendKeyEvent(QTest::Release, window->windowHandle(), Qt::Key_AltGr, QString(), Qt::GroupSwitchModifier);
         },
         euro, false},
        {"a dead key and its letter, composed", [&] { deadAcuteThenE(false); }, eAcute, false},
        {"an input method that shows the accent before the letter", [&] { deadAcuteThenE(true); }, eAcute, false},
        {"Space", [&] { key(Qt::Key_Space, Qt::NoModifier, " "); }, " ", false},
        {"Tab", [&] { key(Qt::Key_Tab, Qt::NoModifier, "\t"); }, "\t", false},
        {"a dead key that nothing composes, then Down",
         [&] {
             key(Qt::Key_Dead_Acute, Qt::NoModifier, {});
             key(Qt::Key_Down, Qt::NoModifier, {});
         },
         {}, false},
        {"an Alt combination", [&] { key(Qt::Key_E, Qt::AltModifier, "e"); }, {}, true},
    };
    for (const Case &c : cases) {
        for (const bool altFirst : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (altFirst ? ", after Alt" : ", without Alt"));
            start();
            window->show();
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
            QMenuBar *bar = window->menuBar();
            if (altFirst)
                QTest::keyClick(window->windowHandle(), Qt::Key_Alt, Qt::AltModifier);
            c.keys();
            EXPECT_EQ(box().Text(), c.typed);
            EXPECT_EQ(this->c().TextChanged(), c.typed.isEmpty() ? 0 : -1);
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
            const bool held = altFirst && c.barKeepsKeys;
            EXPECT_EQ(bar->activeAction(), held ? window->findChild<QMenu *>("mnuFile")->menuAction() : nullptr);
            EXPECT_EQ(QApplication::focusWidget(), held ? static_cast<QWidget *>(bar) : &box());
        }
    }
}

// The box wraps to its width, a word longer than a line included: nothing to scroll across.
TEST_F(StartupTest, TheBoxWrapsToItsWidthWithoutAHorizontalScrollBar)
{
    start();
    window->show();
    QStringList paragraphs;
    for (int i = 0; i < 200; ++i)
        paragraphs << QString("Paragraph %1 of a long document, with words enough to wrap across the box.").arg(i);
    paragraphs << QString(300, QChar('x'));
    paragraphs << QStringList(QList<QString>(60, "word")).join(QChar(0xA0));
    paragraphs << QStringList(QList<QString>(40, "col")).join("\t");
    window->RichTextBox1()->setText(paragraphs.join("\n"));
    c().ApplyDefaultFormat();
    QApplication::processEvents();
    RichTextBox *box = window->RichTextBox1();
    EXPECT_FALSE(box->horizontalScrollBar()->isVisible());
    EXPECT_LE(box->document()->size().width(), box->viewport()->width());
}

// A long novel of plain text wraps at the box's width all through the layout that goes on a step
// at a time after the open: no horizontal scroll bar at any step, nor when the last step is done.
TEST_F(StartupTest, ALongPlainTextNeverScrollsAcross)
{
    const QStringList words = {"The", "keeper", "wrote", "every", "night,", "\u201cin", "small", "careful",
                               "letters\u201d", "and", "underlined\u2014the", "storms.", "a", "of"};
    QString text;
    for (int i = 0; i < 200'000; ++i)
        text += words[(i * 7 + i / 13) % words.size()] + (i % 150 == 149 ? u'\n' : u' ');
    TestFiles::put(path("novel.txt"), text.toUtf8());
    start(path("novel.txt"));
    RichTextBox *box = window->RichTextBox1();
    const QScrollBar *across = box->horizontalScrollBar();
    const QScrollBar *down = box->verticalScrollBar();
    int widest = 0;
    QObject::connect(across, &QScrollBar::rangeChanged, [&](int, int maximum) { widest = std::max(widest, maximum); });
    window->show();
    // The last step lays out the last paragraph; the bars then take the whole height.
    QTextDocument *doc = box->document();
    ASSERT_TRUE(TestWait::pumpUntil([&] {
        return doc->lastBlock().layout()->lineCount() > 0
               && down->maximum() == int(std::lround(doc->documentLayout()->documentSize().height())) - box->viewport()->height();
    }));
    EXPECT_EQ(widest, 0);
    EXPECT_EQ(across->maximum(), 0);
    EXPECT_FALSE(across->isVisible());
    EXPECT_GT(down->maximum(), 100'000);
}

// Only a table or a picture scrolls across: a text without one shows no bar across even where its
// layout comes out wider than the box (here the page's own frame made wider), and a wide table
// typed into it later brings the bar.
TEST_F(StartupTest, OnlyATableOrAPictureBringsTheBarAcross)
{
    TestFiles::put(path("story.txt"), "It was a dark night.\nThe keeper wrote.");
    start(path("story.txt"));
    window->show();
    RichTextBox *box = window->RichTextBox1();
    QTextDocument *doc = box->document();
    QTextFrameFormat page = doc->rootFrame()->frameFormat();
    page.setWidth(QTextLength(QTextLength::FixedLength, box->viewport()->width() + 40));
    doc->rootFrame()->setFrameFormat(page);
    QApplication::processEvents();
    ASSERT_GT(doc->documentLayout()->documentSize().width(), box->viewport()->width());
    EXPECT_FALSE(box->horizontalScrollBar()->isVisible());

    QTextCursor end(doc);
    end.movePosition(QTextCursor::End);
    QTextTableFormat wide;
    wide.setWidth(QTextLength(QTextLength::FixedLength, box->viewport()->width() * 2));
    end.insertTable(1, 2, wide);
    QApplication::processEvents();
    EXPECT_TRUE(box->horizontalScrollBar()->isVisible());
}

// A table or a picture wider than the box scrolls into view, a table's border and each of its
// cells too, while the paragraphs around it still wrap at the box's width; a save writes the
// widths the file gave.
TEST_F(StartupTest, WhatIsWiderThanTheBoxScrollsIntoView)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage(20, 10, QImage::Format_RGB32).save(&buffer, "PNG");
    const QByteArray words = QStringList(QList<QString>(60, "word")).join(' ').toLatin1();
    const struct Case {
        QByteArray wide, saved;
    } cases[] = {
        {"\\trowd\\cellx4680\\cellx9360\\pard\\intbl Left\\cell Right\\cell\\row\\pard ", "\\cellx4680\\cellx9360\r\n"},
        {"{\\pict\\pngblip\\picwgoal11520\\pichgoal1440 " + png.toHex() + "}\\par ", "\\picwgoal11520\\pichgoal1440"},
    };
    for (const Case &t : cases) {
        SCOPED_TRACE(t.saved.toStdString());
        TestFiles::put(path("wide.rtf"), "{\\rtf1 " + words + "\\par" + t.wide + words + "\\par}");
        start(path("wide.rtf"));
        window->show();
        QApplication::processEvents();
        RichTextBox *box = window->RichTextBox1();
        box->resize(600, box->height());
        QApplication::processEvents();

        const int shown = box->viewport()->width();
        const QScrollBar *bar = box->horizontalScrollBar();
        QTextDocument *doc = box->document();
        QAbstractTextDocumentLayout *layout = doc->documentLayout();
        // The bar scrolls by whole pixels, as far as the width of the text rounds to.
        const double reach = bar->maximum() + shown + 0.5;
        ASSERT_GT(layout->documentSize().width(), shown);
        EXPECT_TRUE(bar->isVisible());
        EXPECT_GE(reach, layout->documentSize().width());
        if (QTextTable *table = QTextCursor(doc->findBlock(int(doc->toRawText().indexOf("Left")))).currentTable()) {
            EXPECT_GE(reach, layout->frameBoundingRect(table).right());
            for (int column = 0; column < table->columns(); ++column) {
                const QRectF cell = layout->blockBoundingRect(table->cellAt(0, column).firstCursorPosition().block());
                const double scroll = std::clamp(std::ceil(cell.right()) - shown, 0.0, double(bar->maximum()));
                EXPECT_GE(cell.left() - scroll, 0) << column;
                EXPECT_LE(cell.right() - scroll, shown) << column;
            }
        }
        for (const QTextBlock &paragraph : {doc->firstBlock(), doc->lastBlock()}) {
            EXPECT_GT(paragraph.layout()->lineCount(), 1);
            EXPECT_LE(layout->blockBoundingRect(paragraph).right(), shown);
        }

        c().Save();
        EXPECT_TRUE(TestFiles::contentOf(path("wide.rtf")).contains(t.saved));
    }
}
