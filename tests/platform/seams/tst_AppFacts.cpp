#include "platform/seams/AppFacts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

TEST(AppFactsTest, ResourceFoldersAreLookedForBesideTheProgramFirst)
{
    QTemporaryDir program;
    const QString previous = AppFacts::programFolder();
    AppFacts::setProgramFolder(program.path() + QStringLiteral("/"));
    ASSERT_TRUE(QDir(program.path()).mkdir(QStringLiteral("Help")));

    EXPECT_EQ(AppFacts::programFolder(), program.path());
    EXPECT_EQ(AppFacts::resourceFolder(QStringLiteral("Help")), program.path() + QStringLiteral("/Help"));
    // Where neither place has it, the answer stays beside the program, so messages name that path.
    EXPECT_EQ(AppFacts::resourceFolder(QStringLiteral("NoSuchFolder")), program.path() + QStringLiteral("/NoSuchFolder"));

    AppFacts::setProgramFolder(previous);
}
