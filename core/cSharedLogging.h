#pragma once

#include "core/cSHAREDSubs.h"
#include "core/cSharedFileSubs.h"
#include "core/cSharedOSInfo.h"
#include "platform/runtime/VbError.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

// The program's log: one text file of lines "n HH:mm:ss, text", n being the runtime file number
// under which the log was open. Immediate lines (LogEvent) are written at once; action lines
// (AddAction, AddDebug) wait in memory with the time they were added and are written in batches:
// at the 21st pending one, on WriteActionsToLog, after LogError and when the logger ends.
// Every error that ErrorTrap catches anywhere in the program becomes an action line of the
// shared logger.
class cSharedLogging
{
public:
    cSharedLogging() = default;
    ~cSharedLogging();
    cSharedLogging(const cSharedLogging &) = delete;
    cSharedLogging &operator=(const cSharedLogging &) = delete;

    // When true, nothing is written or buffered.
    bool NOLOGGING() const { return m_noLogging; }
    void setNOLOGGING(bool NewVal) { m_noLogging = NewVal; }

    QString CurrentLogFilename() const { return m_logFilename; }
    // The most of a log file that is ever read back: far more than a run logs, so a larger
    // file was grown by something else.
    static constexpr qint64 maxReadBytes = 16 * 1024 * 1024;
    // A name in a folder that does not exist leaves the log without a file: nothing is ever
    // written beside the program.
    void OverrideLogFilename(const QString &NewFilename);

    // Errors while opening or writing the file reach the caller; the file is closed first. While
    // the log has no file, the line waits among the actions.
    void LogEvent(const QString &LogMessage, bool DeleteFirst = false);
    void LogToFile(const QString &LogFilename, const QString &LogMessage, bool DeleteFirst = false);
    void LogError(const VbError &oErr, const QString &vSubname, const QString &Modulename);

    void AddDebug(const QString &DebugString, const QString &vSubname = {}, const QString &vModulename = {});
    void AddAction(const QString &ActionString, const QString &vSubname = {}, const QString &vModulename = {});
    // Appends the pending actions, oldest first. When the file cannot be opened, or there is none
    // yet, they stay pending.
    void WriteActionsToLog();
    // The newest pending action, or empty text.
    QString CurrentAction() const;

    // Sends the action lines of trapped errors and the file utilities' immediate lines to the
    // shared logger. Done when the program starts; a test that gave ErrorTrap or the file utilities
    // a logger of its own calls it to put the shared one back.
    static void connectErrorTrap();

private:
    QString FormatLogLine(int16_t fileNumber, const QString &text, const QDateTime &time) const;
    void writeHeader(int fileNumber);

    QString m_logFilename;
    bool m_noLogging = false;
    QStringList m_actions;
    QList<QDateTime> m_actionTimes;
    // Set while the pending actions are written: the file utilities report their own failures to
    // the shared logger, and such a report must be buffered, not start a second flush.
    bool m_flushing = false;

    cSharedFileSubs m_fileSubs;
    cSharedOSInfo m_osInfo;
    cSHAREDSubs m_subs;
};

// The program-wide log, created on first use and never destroyed.
cSharedLogging &gSharedLogging();
