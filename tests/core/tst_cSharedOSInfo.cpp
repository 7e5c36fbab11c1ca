/*
 * Checks how cSharedOSInfo names a Windows version and answers the platform-family questions.
 * StandInOSInfo overrides readVersion to return a fixed record, nothing, or a thrown error. One
 * test uses the real reading on the host, which reports the NT family and ends its name with the
 * uname kernel release. A log capture shows which routines trap a failed reading and which let it
 * through.
 */
#include "core/cSharedOSInfo.h"

#include "SharedLogCapture.h"
#include "platform/runtime/ErrorTrap.h"
#include "tests/support/VbTestHelpers.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>

namespace {
// Stands in for the system that is asked.
class StandInOSInfo : public cSharedOSInfo
{
public:
    explicit StandInOSInfo(std::optional<VersionRecord> record) : m_record(std::move(record)) {}
    bool fails = false;

private:
    // With fails set, every reading throws OutOfMemory. Otherwise it returns the record from
    // construction, which may be nullopt.
    std::optional<VersionRecord> readVersion() override
    {
        if (fails)
            throw VbError(VbErr::OutOfMemory);
        return m_record;
    }
    std::optional<VersionRecord> m_record;
};

cSharedOSInfo::VersionRecord windows(int32_t platform, int32_t major, int32_t minor)
{
    // The record's fields run major, minor, platform, then a default last member, while windows
    // takes the platform first.
    return {major, minor, platform, {}};
}
}

TEST(cSharedOSInfo, WindowsVersionsAreNamedByTheFirstMatchingRow)
{
    struct Case {
        int32_t platform, major, minor;
        const char *name;
        bool xpOrGreater;
    };
    // Platform 2 rows go by major and then minor. Platform 1 rows go by minor alone, so 9.10 is
    // still Win98. Only NT 5.1 and later count as XP or greater. Platforms 0 and 3 get no name,
    // yet 3 counts as both 95 and NT.
    const Case cases[] = {
        {2, 10, 0, "WINNT7+", true},      {2, 7, 3, "WINNT7+", true},
        {2, 6, 0, "Vista/Svr2008", true}, {2, 6, 1, "WINNT6+", true},
        {2, 6, 2, "WINNT6+", true},       {2, 5, 0, "Win2K", false},
        {2, 5, 1, "WinXP", true},         {2, 5, 2, "XP64/Svr2003", true},
        {2, 5, 3, "WINNT5+", true},       {2, 4, 0, "WinNT", false},
        {1, 4, 10, "Win98", false},       {1, 9, 10, "Win98", false},
        {1, 4, 0, "Win95", false},        {1, 4, 90, "WinME", false},
        {1, 4, 3, "WIN32", false},        {0, 6, 1, "", false},
        {3, 6, 1, "", false},
    };
    for (const Case &c : cases) {
        StandInOSInfo info(windows(c.platform, c.major, c.minor));
        const QString where = QStringLiteral("%1 %2.%3").arg(c.platform).arg(c.major).arg(c.minor);
        EXPECT_EQ(info.fOSName(), QString::fromLatin1(c.name)) << qPrintable(where);
        EXPECT_EQ(info.IsXPorGreater(), c.xpOrGreater) << qPrintable(where);
        EXPECT_EQ(info.GetWinPlatform(), c.platform) << qPrintable(where);
        EXPECT_EQ(info.IsWindows95(), c.platform == 1 || c.platform == 3) << qPrintable(where);
        EXPECT_EQ(info.IsWindowsNT(), c.platform == 2 || c.platform == 3) << qPrintable(where);
    }
}

TEST(cSharedOSInfo, UnreadableVersionAnswersNothing)
{
    // Without a record, each question gives an empty name, 0, or false.
    StandInOSInfo info(std::nullopt);
    EXPECT_EQ(info.fOSName(), QString());
    EXPECT_EQ(info.GetWinPlatform(), 0);
    EXPECT_FALSE(info.IsWindows95());
    EXPECT_FALSE(info.IsWindowsNT());
    EXPECT_FALSE(info.IsXPorGreater());
}

TEST(cSharedOSInfo, ThisSystemIsOfTheNtFamilyAndNamesItsKernel)
{
    utsname system {};
    ASSERT_EQ(uname(&system), 0);
    cSharedOSInfo info;
    EXPECT_EQ(info.GetWinPlatform(), 2);
    EXPECT_TRUE(info.IsWindowsNT());
    EXPECT_FALSE(info.IsWindows95());
    // Only the ending is checked, because the rest of the name comes from the host.
    EXPECT_TRUE(info.fOSName().endsWith(QStringLiteral(", kernel ") + QString::fromLocal8Bit(system.release)))
        << qPrintable(info.fOSName());
}

TEST(cSharedOSInfo, AFailedReadingIsLoggedByEachRoutineThatTrapsIt)
{
    SharedLogCapture log;
    StandInOSInfo info(windows(2, 6, 1));
    info.fails = true;
    // The second log line comes from the IsWindowsNT call, whose failed reading is trapped under
    // the GetWinPlatform name.
    EXPECT_EQ(info.fOSName(), QString());
    EXPECT_FALSE(info.IsWindowsNT());
    EXPECT_EQ(log.texts(), QStringList({"Out of memory (7) in fOSName of module mSHAREDOSINFO",
                                        "Out of memory (7) in GetWinPlatform of module mSHAREDOSINFO"}));
    EXPECT_EQ(vbErrorOf([&] { info.IsXPorGreater(); }), VbErr::OutOfMemory);   // traps nothing
}
