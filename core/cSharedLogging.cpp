#include "core/cSharedLogging.h"

#include "platform/seams/AppFacts.h"
#include "platform/seams/Clock.h"
#include "platform/runtime/ErrorTrap.h"
#include "platform/runtime/FileNumbers.h"
#include "platform/runtime/Variant.h"
#include "platform/runtime/VbConv.h"
#include "platform/runtime/VbDate.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

namespace {
constexpr int maxPendingActions = 20;

// Trapped errors reach the log from the start of the program, before anybody asked for it.
[[maybe_unused]] const bool errorTrapConnected = (cSharedLogging::connectErrorTrap(), true);
}

cSharedLogging &gSharedLogging()
{
    static auto *p = [] {
        auto *logging = new cSharedLogging;
        cSharedLogging::connectErrorTrap();
        return logging;
    }();
    return *p;
}

// A log that cannot be written must not undo the carrying on of the routine that reports: its
// line stays pending, or, for an immediate line, waits among the actions.
void cSharedLogging::connectErrorTrap()
{
    ErrorTrap::setActionLogger([](const QString &text, const QString &routine, const QString &moduleTag) {
        try {
            gSharedLogging().AddAction(text, routine, moduleTag);
        } catch (...) {
            // The line was buffered before the flush failed.
        }
    });
    cSharedFileSubs::setEventLogger([](const QString &message) {
        try {
            gSharedLogging().LogEvent(message);
        } catch (...) {
            try {
                gSharedLogging().AddAction(message);
            } catch (...) {
                // Buffered before the flush failed.
            }
        }
    });
}

cSharedLogging::~cSharedLogging()
{
    try {
        WriteActionsToLog();
    } catch (...) {
        // Nobody is left to tell.
    }
}

// The log is never written beside the program: a name in a folder that does not exist leaves
// the log without a file.
void cSharedLogging::OverrideLogFilename(const QString &NewFilename)
{
    if (m_fileSubs.FolderExists(m_fileSubs.ExtractPath(NewFilename)))
        m_logFilename = NewFilename;
    else
        m_logFilename.clear();
}

void cSharedLogging::LogEvent(const QString &LogMessage, bool DeleteFirst)
{
    if (m_noLogging)
        return;
    // Until the log has a file, its lines wait among the actions.
    if (m_logFilename.isEmpty()) {
        AddAction(LogMessage);
        return;
    }
    LogToFile(m_logFilename, LogMessage, DeleteFirst);
}

void cSharedLogging::LogToFile(const QString &LogFilename, const QString &LogMessage, bool DeleteFirst)
{
    if (m_noLogging)
        return;
    // A log that cannot be erased is appended to, without a header; the eraser logs why.
    if (DeleteFirst) {
        m_fileSubs.EraseFile(LogFilename);
        if (m_fileSubs.FileExists(LogFilename))
            DeleteFirst = false;
    }
    const int fileNumber = FileNumbers::freeFile();
    FileNumbers::open(LogFilename, DeleteFirst ? FileNumbers::Mode::Output : FileNumbers::Mode::Append, fileNumber);
    FileNumbers::writeThenClose(fileNumber, [&] {
        if (DeleteFirst)
            writeHeader(fileNumber);
        FileNumbers::printLine(fileNumber, FormatLogLine(int16_t(fileNumber), LogMessage, Clock::instance().now()));
    });
}

void cSharedLogging::writeHeader(int fileNumber)
{
    const QString lines[] = {
        QStringLiteral("Log file created "),
        QStringLiteral("Operating System: ") + m_osInfo.fOSName(),
        QStringLiteral("App: ") + QFileInfo(AppFacts::exeName()).completeBaseName(),
        QStringLiteral("Version: ") + m_subs.AppVersion(),
        QStringLiteral("Curdir: ") + QDir::currentPath(),
        QStringLiteral("App path: ") + AppFacts::programFolder(),
    };
    for (const QString &line : lines)
        FileNumbers::printLine(fileNumber, FormatLogLine(int16_t(fileNumber), line, Clock::instance().now()));
}

void cSharedLogging::LogError(const VbError &oErr, const QString &vSubname, const QString &Modulename)
{
    if (m_noLogging)
        return;
    LogEvent(QStringLiteral("Error ") + QString::number(oErr.number()) + QStringLiteral(" (") + oErr.description()
             + QStringLiteral(") in ") + vSubname + QStringLiteral(" of ") + Modulename);
    WriteActionsToLog();
}

void cSharedLogging::AddDebug(const QString &DebugString, const QString &vSubname, const QString &vModulename)
{
    AddAction(QStringLiteral("DBG: ") + DebugString, vSubname, vModulename);
}

void cSharedLogging::AddAction(const QString &ActionString, const QString &vSubname, const QString &vModulename)
{
    if (m_noLogging)
        return;
    QString text = ActionString;
    if (!vSubname.isEmpty())
        text += QStringLiteral(" in ") + vSubname;
    if (!vModulename.isEmpty())
        text += QStringLiteral(" of module ") + vModulename;
    m_actions.append(text);
    m_actionTimes.append(Clock::instance().now());
    if (m_actions.size() > maxPendingActions)
        WriteActionsToLog();
}

void cSharedLogging::WriteActionsToLog()
{
    if (m_noLogging || m_actions.isEmpty() || m_flushing || m_logFilename.isEmpty())
        return;
    m_flushing = true;
    const auto flushed = qScopeGuard([this] { m_flushing = false; });

    const int fileNumber = m_fileSubs.OpenAppendFile(m_logFilename);
    if (fileNumber <= 0)
        return;
    FileNumbers::writeThenClose(fileNumber, [&] {
        while (!m_actions.isEmpty()) {
            FileNumbers::printLine(fileNumber, FormatLogLine(int16_t(fileNumber), m_actions.first(), m_actionTimes.first()));
            m_actions.removeFirst();
            m_actionTimes.removeFirst();
        }
    });
}

QString cSharedLogging::CurrentAction() const
{
    return m_actions.isEmpty() ? QString() : m_actions.last();
}

QString cSharedLogging::FormatLogLine(int16_t fileNumber, const QString &text, const QDateTime &time) const
{
    return QString::number(fileNumber) + QLatin1Char(' ')
        + Vb::Format(Variant(VbDate::fromDateTime(time)), QStringLiteral("hh:nn:ss")) + QStringLiteral(", ") + text;
}
