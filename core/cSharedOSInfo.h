#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// Where the program runs: platform tests, the platform identifier and a short system name for the
// log header and bug reports. Every answer is read from the system at the moment of the call.
class cSharedOSInfo
{
public:
    // The system's version record. Platform identifiers: 1 the Windows 95 family, 2 the NT
    // family; other systems report 2, so that the NT-family branches run.
    struct VersionRecord {
        int32_t majorVersion = 0;
        int32_t minorVersion = 0;
        int32_t platformId = 0;
        QString systemName;   // a system that is not Windows names itself; Windows is named by version
    };

    virtual ~cSharedOSInfo() = default;

    bool IsWindows95();
    bool IsWindowsNT();
    bool IsXPorGreater();
    int32_t GetWinPlatform();
    QString fOSName();

    // The platform family every instance reports from now on (1 or 2), in place of the system's;
    // nothing (std::nullopt) gives the system's again. For tests of the family's branches.
    static void setPlatformFamily(std::optional<int32_t> platformId);

    // The Windows name of a version: "WinXP", "WINNT6+", ...; empty when nothing matches.
    static QString windowsName(int32_t platformId, int32_t majorVersion, int32_t minorVersion);

private:
    // Reads the running system's record; nothing when it cannot be read. Virtual so that tests
    // can stand in for other systems.
    virtual std::optional<VersionRecord> readVersion();
};

// The program-wide instance, created on first use and never destroyed.
cSharedOSInfo &gSharedOSInfo();
