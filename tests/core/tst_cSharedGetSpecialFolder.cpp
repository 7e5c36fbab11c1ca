/*
 * Checks that cSharedGetSpecialFolder gives Qt's writable standard locations with one trailing
 * slash added, and that its temp folder follows TMPDIR. ScopedEnv sets a variable for one block.
 * On destruction it restores the old value, or unsets the variable if there was none, so later
 * tests see the environment unchanged.
 */
#include "core/cSharedGetSpecialFolder.h"

#include <gtest/gtest.h>

#include <QStandardPaths>
#include <QTemporaryDir>

namespace {
// Sets an environment variable for the length of a test.
class ScopedEnv
{
public:
    // Whether the variable was set is kept apart from its value, because a variable set to an
    // empty value is not the same as no variable.
    ScopedEnv(const char *name, const QByteArray &value) : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    QByteArray m_old;
    bool m_had;
};
}

TEST(cSharedGetSpecialFolder, FoldersEndInASlash)
{
    const cSharedGetSpecialFolder folders;
    const struct {
        QString folder;
        QStandardPaths::StandardLocation location;
    } cases[] = {
        {folders.MyDocsFolder(), QStandardPaths::DocumentsLocation},
        {folders.LocalAppsFolder(), QStandardPaths::GenericDataLocation},
        {folders.DesktopFolder(), QStandardPaths::DesktopLocation},
        {folders.SystemTempFolder(), QStandardPaths::TempLocation},
    };
    for (const auto &c : cases) {
        ASSERT_FALSE(c.folder.isEmpty());
        EXPECT_EQ(c.folder, QStandardPaths::writableLocation(c.location) + QLatin1Char('/'));
    }
}

TEST(cSharedGetSpecialFolder, TempFolderFollowsTheSystemSetting)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    {
        ScopedEnv tmpdir("TMPDIR", temp.path().toLocal8Bit());
        EXPECT_EQ(cSharedGetSpecialFolder().SystemTempFolder(), temp.path() + QLatin1Char('/'));
    }
    {
        // A TMPDIR that already ends in "/" still gives a single slash.
        ScopedEnv tmpdir("TMPDIR", (temp.path() + QLatin1Char('/')).toLocal8Bit());   // no double slash
        EXPECT_EQ(cSharedGetSpecialFolder().SystemTempFolder(), temp.path() + QLatin1Char('/'));
    }
}
