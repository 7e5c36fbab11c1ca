#include "platform/seams/Shell.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

namespace {
// A launcher that writes down its arguments and answers with the exit status given.
QString launcher(const QTemporaryDir &folder, const char *body)
{
    const QString path = folder.filePath(QStringLiteral("launcher"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/asked\"\n") + body + "\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

TEST(DesktopShellTest, OpenIsTrueOnlyWhenTheLauncherFoundAProgram)
{
    const struct {
        const char *body;
        bool opened;
    } cases[] = {
        {"exit 0", true},
        {"echo 'no method available' >&2; exit 3", false},
        {"exit 4", false},
        // Still running after the wait: it runs the program it found in the foreground.
        {"sleep 2", true},
    };
    for (const auto &c : cases) {
        QTemporaryDir folder;
        DesktopShell shell(launcher(folder, c.body), 300);
        EXPECT_EQ(shell.open(QUrl(QStringLiteral("https://zarnote.example/help?x=1"))), c.opened) << c.body;
        QFile asked(folder.filePath(QStringLiteral("asked")));
        ASSERT_TRUE(asked.open(QIODevice::ReadOnly));
        EXPECT_EQ(asked.readAll(), QByteArray("https://zarnote.example/help?x=1")) << c.body;
    }
    // The launcher left running ends by itself; its process is released then.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 2500) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(DesktopShellTest, AFileGoesToTheLauncherAsAPathAndAMissingLauncherOpensNothing)
{
    QTemporaryDir folder;
    DesktopShell shell(launcher(folder, "exit 0"), 1000);
    EXPECT_TRUE(shell.open(QUrl::fromLocalFile(QStringLiteral("/tmp/some folder/Letter.txt"))));
    QFile asked(folder.filePath(QStringLiteral("asked")));
    ASSERT_TRUE(asked.open(QIODevice::ReadOnly));
    EXPECT_EQ(asked.readAll(), QByteArray("/tmp/some folder/Letter.txt"));

    DesktopShell none(folder.filePath(QStringLiteral("no-such-launcher")), 1000);
    EXPECT_FALSE(none.open(QUrl(QStringLiteral("https://zarnote.example/"))));
}
}
