#include "platform/seams/Shell.h"

#include "tests/support/TestFiles.h"
#include "tests/support/TestWait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

namespace {
const QByteArray address("https://zarnote.example/help?x=1");

// A launcher that writes down its argument (the file appears whole, by a rename), then runs the
// body.
QString launcher(const QTemporaryDir &folder, const char *body)
{
    const QString path = folder.filePath(QStringLiteral("launcher"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("#!/bin/sh\ncd \"$(dirname \"$0\")\"\nprintf '%s' \"$1\" > asked.part && mv asked.part asked\n")
               + body + "\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Sees a process handed to deleteLater: the shell lets go of a launcher it kept once it ended.
class ProcessRelease : public QObject
{
public:
    ProcessRelease() { QCoreApplication::instance()->installEventFilter(this); }
    bool released = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::DeferredDelete && qobject_cast<QProcess *>(watched))
            released = true;
        return false;
    }
};

TEST(DesktopShellTest, OpenIsTrueOnlyWhenTheLauncherFoundAProgram)
{
    const struct {
        const char *body;
        bool opened;
    } cases[] = {
        {"exit 0", true},
        {"echo 'no method available' >&2; exit 3", false},
        {"exit 4", false},
    };
    for (const auto &c : cases) {
        QTemporaryDir folder;
        // A wait longer than any start of a shell: the answer is the exit status.
        DesktopShell shell(launcher(folder, c.body), TestWait::boundMs);
        EXPECT_EQ(shell.open(QUrl(QString::fromLatin1(address))), c.opened) << c.body;
        EXPECT_EQ(TestFiles::contentOf(folder.filePath(QStringLiteral("asked"))), address) << c.body;
    }
}

// Still running after the wait, the launcher runs the program it found in the foreground: that
// counts as opened, and its process is kept until it ends by itself.
TEST(DesktopShellTest, ALauncherStillRunningAfterTheWaitOpenedAndIsLetGoOnceItEnds)
{
    QTemporaryDir folder;
    // It runs until the test ends it: longer than any wait, however slowly it starts.
    DesktopShell shell(launcher(folder, "printf '%s' $$ > pid.part && mv pid.part pid\nexec sleep 300"), 300);
    ProcessRelease release;
    EXPECT_TRUE(shell.open(QUrl(QString::fromLatin1(address))));
    const QString pid = folder.filePath(QStringLiteral("pid"));
    ASSERT_TRUE(TestWait::pumpUntil([&] { return QFileInfo::exists(pid); })) << "the launcher never started";
    EXPECT_EQ(TestFiles::contentOf(folder.filePath(QStringLiteral("asked"))), address);
    EXPECT_FALSE(release.released);

    ASSERT_EQ(::kill(TestFiles::contentOf(pid).toInt(), SIGTERM), 0);
    EXPECT_TRUE(TestWait::pumpUntil([&] { return release.released; })) << "the ended launcher was never let go";
}

TEST(DesktopShellTest, AFileGoesToTheLauncherAsAPathAndAMissingLauncherOpensNothing)
{
    QTemporaryDir folder;
    DesktopShell shell(launcher(folder, "exit 0"), TestWait::boundMs);
    EXPECT_TRUE(shell.open(QUrl::fromLocalFile(QStringLiteral("/tmp/some folder/Letter.txt"))));
    EXPECT_EQ(TestFiles::contentOf(folder.filePath(QStringLiteral("asked"))), QByteArray("/tmp/some folder/Letter.txt"));

    DesktopShell none(folder.filePath(QStringLiteral("no-such-launcher")), 1000);
    EXPECT_FALSE(none.open(QUrl(QStringLiteral("https://zarnote.example/"))));
}
}
