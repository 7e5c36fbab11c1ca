#include "internet/UpdateInstaller.h"

#include "OpenWatch.h"
#include "RecordingShell.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using Verdict = UpdateInstaller::Verdict;

namespace {
QString digestOf(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

class UpdateInstallerTest : public testing::Test
{
protected:
    QString put(const QByteArray &bytes)
    {
        TestFiles::put(path, bytes);
        return path;
    }
    QTemporaryDir folder;
    const QString path = folder.filePath(u"ZarnoteUpd.exe"_s);
};
}

TEST_F(UpdateInstallerTest, AcceptanceTable)
{
    const QByteArray installer(25000, 'x');
    const QByteArray page = "<!DOCTYPE html>\n<Html><title>Not Found</title></Html>\n";
    struct Case {
        const char *name;
        QByteArray bytes;
        bool transferOk;
        int32_t declared;
        QString sha256;
        Verdict verdict;
        bool kept;
    } cases[] = {
        {"25000 bytes, digest right", installer, true, 25000, digestOf(installer), Verdict::Verified, true},
        {"digest in capitals", installer, true, -1, digestOf(installer).toUpper(), Verdict::Verified, true},
        {"digest wrong", installer, true, 25000, digestOf("other"), Verdict::Unverified, true},
        {"no digest", installer, true, 25000, QString(), Verdict::Unverified, true},
        {"24999 bytes", QByteArray(24999, 'x'), true, 24999, digestOf(QByteArray(24999, 'x')), Verdict::TooShort, true},
        {"error page in any case", page, true, int32_t(page.size()), QString(), Verdict::NotFound, false},
        {"short read", installer, true, 40000, digestOf(installer), Verdict::Incomplete, false},
        {"transfer failed", installer, false, 25000, digestOf(installer), Verdict::Failed, false},
    };
    for (const Case &c : cases) {
        put(c.bytes);
        EXPECT_EQ(UpdateInstaller::judge(path, c.transferOk, c.declared, c.sha256), c.verdict) << c.name;
        EXPECT_EQ(QFile::exists(path), c.kept) << c.name;
        if (c.kept) {
            const QFile::Permissions kept = QFile::permissions(path);
            EXPECT_EQ(kept & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner), QFile::ReadOwner | QFile::WriteOwner) << c.name;
            EXPECT_FALSE(kept & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther)) << c.name;
        }
    }
}

TEST_F(UpdateInstallerTest, StartsOnlyAFileWhoseDigestStillMatches)
{
    RecordingShell &shell = RecordingShell::installed();
    const QByteArray installer(25000, 'i');
    put(installer);

    EXPECT_FALSE(UpdateInstaller::startVerified(path, QString()));
    EXPECT_FALSE(UpdateInstaller::startVerified(path, digestOf("something else")));
    EXPECT_TRUE(shell.started.isEmpty());

    ASSERT_TRUE(UpdateInstaller::startVerified(path, digestOf(installer)));
    ASSERT_EQ(shell.started.size(), 1);
    EXPECT_EQ(shell.started.at(0).program, path);
    EXPECT_TRUE(shell.started.at(0).arguments.isEmpty());
    EXPECT_EQ(shell.started.at(0).workingFolder, folder.path());
    EXPECT_TRUE(QFile::permissions(path) & QFile::ExeOwner);

    put(installer + "tampered after the check");
    EXPECT_FALSE(UpdateInstaller::startVerified(path, digestOf(installer)));
    EXPECT_EQ(shell.started.size(), 1);
    EXPECT_FALSE(UpdateInstaller::startVerified(folder.filePath(u"missing"_s), digestOf(installer)));
}

// A link's target can be swapped after the check, so a link is never judged nor started.
TEST_F(UpdateInstallerTest, ALinkAtTheInstallersPlaceIsNeverTrusted)
{
    RecordingShell &shell = RecordingShell::installed();
    const QByteArray installer(25000, 'i');
    const QString target = folder.filePath(u"elsewhere"_s);
    TestFiles::put(target, installer);
    ASSERT_TRUE(QFile::link(target, path));

    EXPECT_FALSE(UpdateInstaller::startVerified(path, digestOf(installer)));
    EXPECT_TRUE(shell.started.isEmpty());
    EXPECT_FALSE(QFile::permissions(target) & QFile::ExeOwner);

    EXPECT_EQ(UpdateInstaller::judge(path, true, 25000, digestOf(installer)), Verdict::Failed);
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_EQ(TestFiles::contentOf(target), installer);
}

// Nor is a FIFO or a device: a FIFO would hold the window until a writer came (the alarm ends a
// test that hangs), a device's bytes may never end. It is never opened, never digested, never
// started; in the installer's place it is no download.
TEST_F(UpdateInstallerTest, APipeOrADeviceIsNeverReadNorStarted)
{
    RecordingShell &shell = RecordingShell::installed();
    const QString digest = digestOf(QByteArray(25000, 'i'));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    ::alarm(30);
    {
        const OpenWatch watch(path);
        for (const QString &entry : {path, u"/dev/zero"_s}) {
            EXPECT_EQ(UpdateInstaller::sha256Of(entry), QString()) << qPrintable(entry);
            EXPECT_FALSE(UpdateInstaller::startVerified(entry, digest)) << qPrintable(entry);
        }
        EXPECT_FALSE(watch.opened());
    }
    EXPECT_TRUE(shell.started.isEmpty());
    // Erased unopened: an open would wait here for a writer.
    EXPECT_EQ(UpdateInstaller::judge(path, true, -1, digest), Verdict::Failed);
    ::alarm(0);
    EXPECT_FALSE(QFileInfo::exists(path));
}
