#pragma once

#include "core/cSharedLogging.h"

#include <QString>

// Points the shared log at a file of the test for the object's life, then back where it was
// (the default beside the program when nothing had named one), so a later test never writes
// into a folder that went away with this one.
class RedirectedLog
{
public:
    explicit RedirectedLog(const QString &file)
        : m_saved(gSharedLogging().CurrentLogFilename())
    {
        gSharedLogging().OverrideLogFilename(file);
    }
    ~RedirectedLog()
    {
        gSharedLogging().WriteActionsToLog();
        gSharedLogging().OverrideLogFilename(m_saved.isEmpty() ? QStringLiteral("log.txt") : m_saved);
    }
    RedirectedLog(const RedirectedLog &) = delete;
    RedirectedLog &operator=(const RedirectedLog &) = delete;

private:
    QString m_saved;
};
