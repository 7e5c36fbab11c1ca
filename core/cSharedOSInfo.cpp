/*
 * Answers platform questions from one version record read through the overridable readVersion,
 * with a process-wide family override that GetWinPlatform checks first, and through it IsWindows95
 * and IsWindowsNT. readVersion here fills the record from uname and reports the NT family, so
 * those callers take NT branches on this system. fOSName keeps the system's own name and falls
 * back to windowsName only when a record has none. Failures are trapped and logged under the
 * routine's name, leaving 0 or empty text.
 */
#include "core/cSharedOSInfo.h"

#include "platform/runtime/ErrorTrap.h"

#include <QSysInfo>
#include <QVersionNumber>

#include <sys/utsname.h>

namespace {
const QString moduleTag = QStringLiteral("mSHAREDOSINFO");

// A function-local static, so the override is one value shared by every instance; empty means ask
// the system.
std::optional<int32_t> &familySet()
{
    static std::optional<int32_t> platformId;
    return platformId;
}
}

void cSharedOSInfo::setPlatformFamily(std::optional<int32_t> platformId)
{
    familySet() = platformId;
}

bool cSharedOSInfo::IsWindows95()
{
    // These are bit tests, not equality: family 1 passes only this test and family 2 only
    // IsWindowsNT, while 0 (an unreadable record) passes neither.
    return (GetWinPlatform() & 1) != 0;
}

bool cSharedOSInfo::IsWindowsNT()
{
    return (GetWinPlatform() & 2) != 0;
}

bool cSharedOSInfo::IsXPorGreater()
{
    // Reads the record directly, so a family set through setPlatformFamily does not change this
    // answer.
    const std::optional<VersionRecord> record = readVersion();
    if (!record || record->platformId != 2)
        return false;
    // A kernel release of 6.1 gives major 6 and so true; 5.0 gives false and 5.1 gives true.
    return (record->majorVersion == 5 && record->minorVersion >= 1) || record->majorVersion >= 6;
}

int32_t cSharedOSInfo::GetWinPlatform()
{
    if (familySet())
        return *familySet();
    // Stays 0 when the record cannot be read or reading throws.
    int32_t platform = 0;
    ErrorTrap trap(QStringLiteral("GetWinPlatform"), moduleTag);
    trap([&] {
        if (const std::optional<VersionRecord> record = readVersion())
            platform = record->platformId;
    });
    return platform;
}

QString cSharedOSInfo::fOSName()
{
    QString name;
    ErrorTrap trap(QStringLiteral("fOSName"), moduleTag);
    trap([&] {
        if (const std::optional<VersionRecord> record = readVersion()) {
            // A record that already carries a system name keeps it; only an empty name is looked
            // up by version.
            name = record->systemName.isEmpty()
                ? windowsName(record->platformId, record->majorVersion, record->minorVersion)
                : record->systemName;
        }
    });
    return name;
}

QString cSharedOSInfo::windowsName(int32_t platformId, int32_t majorVersion, int32_t minorVersion)
{
    if (platformId == 2) {
        if (majorVersion >= 7)
            return QStringLiteral("WINNT7+");
        if (majorVersion == 6)
            return minorVersion == 0 ? QStringLiteral("Vista/Svr2008") : QStringLiteral("WINNT6+");
        if (majorVersion == 5) {
            switch (minorVersion) {
            case 0: return QStringLiteral("Win2K");
            case 1: return QStringLiteral("WinXP");
            case 2: return QStringLiteral("XP64/Svr2003");
            default: return QStringLiteral("WINNT5+");
            }
        }
        return QStringLiteral("WinNT");
    }
    if (platformId == 1) {
        // For family 1 only the minor version decides: 4.10 gives "Win98" whatever the major is.
        switch (minorVersion) {
        case 10: return QStringLiteral("Win98");
        case 0: return QStringLiteral("Win95");
        case 90: return QStringLiteral("WinME");
        default: return QStringLiteral("WIN32");
        }
    }
    return {};
}

// The kernel's release gives the version numbers; the name is the distribution's pretty name
// with the kernel release, such as "Debian GNU/Linux 12 (bookworm), kernel 6.1.0-18-amd64".
std::optional<cSharedOSInfo::VersionRecord> cSharedOSInfo::readVersion()
{
    utsname system {};
    if (uname(&system) != 0)
        return std::nullopt;
    const QString release = QString::fromLocal8Bit(system.release);
    // fromString takes the leading numeric segments, so "6.1.0-18-amd64" gives major 6 and minor
    // 1; a release with no leading number gives 0 and 0.
    const QVersionNumber version = QVersionNumber::fromString(release);
    VersionRecord record;
    record.majorVersion = version.majorVersion();
    record.minorVersion = version.minorVersion();
    // Every readable system is reported as the NT family.
    record.platformId = 2;
    record.systemName = QSysInfo::prettyProductName() + QStringLiteral(", kernel ") + release;
    return record;
}

cSharedOSInfo &gSharedOSInfo()
{
    static auto *p = new cSharedOSInfo;
    return *p;
}
