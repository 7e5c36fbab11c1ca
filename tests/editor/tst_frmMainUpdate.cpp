#include "MainWindowFixture.h"

#include "internet/UpdateInstaller.h"
#include "internet/fSHAREDUpdater.h"
#include "platform/Clock.h"
#include "platform/Shell.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QThread>

using namespace Qt::Literals::StringLiterals;

namespace {
class UpdateHookupTest : public MainWindowFixture
{
protected:
    // Quits with an unchanged text: no question, straight to the shutdown.
    void quit() { c().Quit(); }
};
}

TEST_F(UpdateHookupTest, TheCheckerIsMadeOnceAndItsStatusShowsInPanelFive)
{
    start();
    // The check waits for its transfer, pumping on the real clock.
    Clock::install(nullptr);
    c().setUpdateServer(u"http://127.0.0.1:1"_s);   // nobody listens: the check fails at once
    QAction *command = nullptr;
    for (QAction *menu : window->menuBar()->actions()) {
        for (QAction *item : menu->menu()->actions()) {
            if (item->text() == u"Check for Update"_s)
                command = item;
        }
    }
    ASSERT_NE(command, nullptr);
    command->trigger();
    fSHAREDUpdater *checker = c().Updater();
    ASSERT_NE(checker, nullptr);
    EXPECT_EQ(panel(5), u"Update check failed. Visit zarnote.example to update this program manually."_s);
    EXPECT_EQ(checker->DownloadFolder(), dataFolder);

    command->trigger();
    EXPECT_EQ(c().Updater(), checker) << "the same checker for every check";

    c().Updater_Status(u"<b>1.0.9</b>"_s);
    EXPECT_EQ(panel(5), u"<b>1.0.9</b>"_s);
    EXPECT_EQ(window->StatusBar1()->findChildren<QLabel *>().at(4)->textFormat(), Qt::PlainText);
}

TEST_F(UpdateHookupTest, InstallFileNamesTheInstallerInTheDataFolder)
{
    start();
    const QString installer = dataFolder + u"/ZarnoteUpd.exe"_s;
    dialogs().answerMessageBox(MsgBox::OK, u"The installer will begin when you exit Zarnote. If it doesn't, run "_s + installer
                                               + u" manually."_s);
    c().Updater_InstallFile();
    EXPECT_EQ(dialogs().pending(), 0);
    EXPECT_EQ(c().InstallerPath(), installer);

    // Handed over without a digest (no checker vouched for it): it never starts.
    TestFiles::put(installer, "#!/bin/sh\n");
    quit();
    EXPECT_TRUE(RecordingShell::installed().started.isEmpty());
    EXPECT_TRUE(RecordingShell::installed().opened.isEmpty());
    EXPECT_EQ(RecordingAppControl::installed().endRequests, 1);
}

// The real start: a script in a folder whose name a shell would read as a command.
TEST_F(UpdateHookupTest, AVerifiedInstallerStartsAtExitAndAChangedOneDoesNot)
{
    start();
    const QString folder = path(u"my updates $(touch pwned)"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString installer = folder + u"/ZarnoteUpd.exe"_s;
    const QString marker = installer + u".ran"_s;
    TestFiles::put(installer, "#!/bin/sh\ntouch \"$0.ran\"\n");
    const QString digest = UpdateInstaller::sha256Of(installer);

    // A detached start would show only later, so the refusal is read from the recorded starts.
    TestFiles::put(installer, "#!/bin/sh\ntouch \"$0.ran\"\n# changed after the check\n");
    c().setInstallerPath(installer, digest);
    quit();
    EXPECT_TRUE(RecordingShell::installed().started.isEmpty()) << "a changed installer is not started";

    TestFiles::put(installer, "#!/bin/sh\ntouch \"$0.ran\"\n");
    start();
    c().setInstallerPath(installer, digest);
    Shell::install(nullptr);
    quit();
    Shell::install(&RecordingShell::installed());
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(marker) && waited.elapsed() < 20000)
        QThread::msleep(20);
    EXPECT_TRUE(QFileInfo::exists(marker));
    EXPECT_FALSE(QFileInfo::exists(path(u"pwned"_s)));
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(u"pwned"_s)));
}
