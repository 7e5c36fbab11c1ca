/*
 * Tests cSharedHelp's two openers against a program folder the test controls. RecordingShell
 * records what would be opened, and ScriptedDialogHost answers the message boxes. ShowHelp looks
 * for Help/Index.htm under the program folder and opens it, or reports it missing in an OK-only
 * box titled with the program title. ShowHelpFile runs a given file or reports that it is missing.
 * The last test points the program folder at the build output and checks that the page shipped
 * there names each help topic.
 */
#include "core/cSharedHelp.h"

#include "tests/support/RecordingShell.h"
#include "tests/support/ScriptedDialogHost.h"
#include "platform/seams/AppFacts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
class cSharedHelpTest : public testing::Test
{
protected:
    // Each test gets its own temporary program folder.
    void SetUp() override
    {
        ASSERT_TRUE(programFolder.isValid());
        AppFacts::setProgramFolder(programFolder.path());
    }
    // Clears the folder so that no later test inherits a deleted path.
    void TearDown() override { AppFacts::setProgramFolder({}); }

    // Creates the parent folders first, because QFile does not, and returns the absolute path.
    QString writeFile(const QString &relative)
    {
        const QString path = programFolder.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html></html>");
        return path;
    }

    QTemporaryDir programFolder;
    ScriptedDialogHost &dialogs = ScriptedDialogHost::installed();
    RecordingShell &shell = RecordingShell::installed();
};

TEST_F(cSharedHelpTest, ShowHelpOpensTheHelpPageInTheBrowser)
{
    const QString page = writeFile(QStringLiteral("Help/Index.htm"));
    // With context 77 and topic "Proxy", the page opened is still Index.htm.
    gSharedHelp().ShowHelp(77, QStringLiteral("Proxy"));
    ASSERT_EQ(shell.opened.size(), 1);
    EXPECT_EQ(shell.opened.at(0), QUrl::fromLocalFile(page));
    EXPECT_TRUE(dialogs.requests().isEmpty());
}

TEST_F(cSharedHelpTest, AMissingHelpPageIsReportedAndNothingOpens)
{
    const QString page = programFolder.path() + QStringLiteral("/Help/Index.htm");
    // The box is answered OK so that the call returns.
    dialogs.answerMessageBox(MsgBox::OK);
    gSharedHelp().ShowHelp(0);

    EXPECT_TRUE(shell.opened.isEmpty());
    EXPECT_TRUE(shell.started.isEmpty());
    ASSERT_EQ(dialogs.requests().size(), 1);
    EXPECT_EQ(dialogs.requests().at(0).prompt, QStringLiteral("Cannot find help file ") + page);
    // Only the button bits of the style are compared.
    EXPECT_EQ(dialogs.requests().at(0).style & MsgBox::buttonsMask, MsgBox::OKOnly);
    EXPECT_EQ(dialogs.requests().at(0).title, AppFacts::title());
}

TEST_F(cSharedHelpTest, ShowHelpFileRunsAnExistingFileAndReportsAMissingOne)
{
    const QString manual = writeFile(QStringLiteral("Manual/guide.pdf"));
    gSharedHelp().ShowHelpFile(manual);
    EXPECT_EQ(shell.opened.size() + shell.started.size(), 1);
    EXPECT_TRUE(dialogs.requests().isEmpty());

    shell.reset();
    const QString missing = programFolder.filePath(QStringLiteral("Manual/none.pdf"));
    // The answer is given together with text the prompt must carry. A pending() count of 0 shows
    // that the box was shown and answered.
    dialogs.answerMessageBox(MsgBox::OK, QStringLiteral("Cannot find help file ") + missing);
    gSharedHelp().ShowHelpFile(missing);
    EXPECT_EQ(shell.opened.size() + shell.started.size(), 0);
    EXPECT_EQ(dialogs.pending(), 0);

    // There, but nothing on the desktop opens it: the user hears of it.
    shell.succeed = false;
    dialogs.answerMessageBox(MsgBox::OK, QStringLiteral("could open ") + manual);
    gSharedHelp().ShowHelpFile(manual);
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(cSharedHelpTest, AHelpPageNoBrowserOpensIsToldToTheUser)
{
    const QString page = writeFile(QStringLiteral("Help/Index.htm"));
    shell.succeed = false;
    dialogs.answerMessageBox(MsgBox::OK, QStringLiteral("No browser or program on this computer could open ") + page);
    gSharedHelp().ShowHelp(0);
    EXPECT_EQ(dialogs.pending(), 0);
}
}

// The page the build ships beside the program is the one the help opener finds there.
TEST(cSharedHelpShipped, TheHelpPageBesideTheBuiltProgramOpens)
{
    // Uses the program folder the build produces, taken from the build-directory macro. It is
    // reset before the checks so that a failing assertion does not leave it set.
    AppFacts::setProgramFolder(QStringLiteral(ZARNOTE_BUILD_DIR "/app"));
    ScriptedDialogHost &dialogs = ScriptedDialogHost::installed();
    RecordingShell &shell = RecordingShell::installed();
    gSharedHelp().ShowHelp(0);
    AppFacts::setProgramFolder({});

    EXPECT_TRUE(dialogs.requests().isEmpty()) << "the help page is missing";
    ASSERT_EQ(shell.opened.size(), 1);
    const QString page = shell.opened.at(0).toLocalFile();
    EXPECT_EQ(page, QStringLiteral(ZARNOTE_BUILD_DIR "/app/Help/Index.htm"));
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // Each topic must appear somewhere in the page text.
    for (const char *topic : {"Target:", "Undo", "Autobackups", "Settings", "Proxy", "Check for Update"})
        EXPECT_TRUE(text.contains(QLatin1String(topic))) << topic;
}
