#include "MainWindowFixture.h"

#include "internet/UpdateInstaller.h"
#include "internet/fSHAREDInternet.h"
#include "internet/fSHAREDUpdater.h"
#include "platform/seams/Clock.h"
#include "platform/seams/Shell.h"
#include "tests/support/TestWait.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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

// Leaving while the checker waits for its transfer ends that transfer with the program.
TEST_F(UpdateHookupTest, LeavingDuringACheckCancelsItsTransfer)
{
    start();
    Clock::install(nullptr);
    // A server that takes the connection and never answers.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&address), length), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length), 0);
    c().setUpdateServer(u"http://127.0.0.1:"_s + QString::number(ntohs(address.sin_port)));

    fSHAREDInternet *transfer = nullptr;
    bool stillTransferring = true;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget *form : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<fSHAREDInternet *>(form); found && found->Connected())
                transfer = found;
        }
        if (!transfer)
            return;
        watcher.stop();
        quit();
        stillTransferring = transfer->Connected();
    });
    watcher.start(0);
    c().CheckForUpdate(false);
    ::close(listener);
    ASSERT_NE(transfer, nullptr) << "the check never started its transfer";
    EXPECT_FALSE(stillTransferring);
    EXPECT_EQ(RecordingAppControl::installed().endRequests, 1);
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

    // Handed over without a digest (no checker vouched for it): it never starts, and the user
    // who was told it would hears that it did not.
    TestFiles::put(installer, "#!/bin/sh\n");
    dialogs().answerMessageBox(MsgBox::OK, u"The installer "_s + installer + u" was not started"_s);
    quit();
    EXPECT_EQ(dialogs().pending(), 0);
    EXPECT_TRUE(RecordingShell::installed().started.isEmpty());
    EXPECT_TRUE(RecordingShell::installed().opened.isEmpty());
    EXPECT_EQ(RecordingAppControl::installed().endRequests, 1);
    const auto logTexts = [&] {
        QStringList texts;
        for (const QString &line : QString::fromUtf8(TestFiles::contentOf(dataFolder + u"/log.txt"_s)).split(u"\r\n"_s))
            texts << line.section(u", "_s, 1);
        return texts;
    };
    EXPECT_TRUE(logTexts().contains(u"Installer not started at exit: "_s + installer));

    // The next start's fresh log still says so, once.
    start();
    EXPECT_EQ(logTexts().filter(u"not started at exit"_s),
              QStringList({u"At the last exit: Installer not started at exit: "_s + installer}));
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
    dialogs().answerMessageBox(MsgBox::OK, u"was not started"_s);
    quit();
    EXPECT_TRUE(RecordingShell::installed().started.isEmpty()) << "a changed installer is not started";

    TestFiles::put(installer, "#!/bin/sh\ntouch \"$0.ran\"\n");
    start();
    c().setInstallerPath(installer, digest);
    Shell::install(nullptr);
    quit();
    Shell::install(&RecordingShell::installed());
    EXPECT_TRUE(TestWait::pumpUntil([&] { return QFileInfo::exists(marker); })) << "the installer did not run";
    EXPECT_FALSE(QFileInfo::exists(path(u"pwned"_s)));
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(u"pwned"_s)));
}
