#pragma once

#include "core/cSharedFileSubs.h"
#include "platform/runtime/ErrorTrap.h"
#include "tests/support/OpenWatch.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TimeZoneScope.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The zones the file times are tried in: without an offset, and one with summer time.
inline const char *const fileTimeZones[] = {"UTC", "Europe/Berlin"};

// A temporary folder that the unprivileged user can enter, every action line logged while the
// test runs ("text in routine of module tag") and every immediate log line of the file utilities.
class FileSubsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        ::chmod(QFile::encodeName(temp.path()).constData(), 0755);
        ErrorTrap::setActionLogger([this](const QString &text, const QString &routine, const QString &tag) {
            actions << text + QStringLiteral(" in ") + routine + QStringLiteral(" of module ") + tag;
        });
        cSharedFileSubs::setEventLogger([this](const QString &message) { events << message; });
    }
    void TearDown() override
    {
        ErrorTrap::setActionLogger({});
        cSharedFileSubs::setEventLogger({});
    }

    QString path(const QString &name) const { return temp.filePath(name); }

    QString makeFile(const QString &name, const QByteArray &bytes = "old", QFile::Permissions permissions = {}) const
    {
        const QString filePath = path(name);
        TestFiles::put(filePath, bytes);
        if (permissions)
            QFile::setPermissions(filePath, permissions);
        return filePath;
    }

    // Runs a step with the rights of the user "nobody": root passes every permission check.
    // Returns false (and the test should skip) when the rights cannot be changed.
    static bool asNobody(const std::function<void()> &step)
    {
        if (::geteuid() != 0)
            return false;
        std::vector<gid_t> groups(std::max(::getgroups(0, nullptr), 0));
        ::getgroups(int(groups.size()), groups.data());
        if (::setgroups(0, nullptr) != 0 || ::setegid(nobody) != 0 || ::seteuid(nobody) != 0)
            return false;
        step();
        const bool restored = ::seteuid(0) == 0 && ::setegid(0) == 0
                              && ::setgroups(groups.size(), groups.data()) == 0;
        EXPECT_TRUE(restored);
        return restored;
    }

    static constexpr uid_t nobody = 65534;
    QTemporaryDir temp;
    QStringList actions;
    QStringList events;
};
