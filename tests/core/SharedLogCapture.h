#pragma once

#include "core/cSharedLogging.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

// Points the shared log at a file of the test, with the trap helper connected to it, and reads
// back the texts of the lines that reached it since the capture began.
class SharedLogCapture
{
public:
    SharedLogCapture()
    {
        EXPECT_TRUE(m_folder.isValid());
        cSharedLogging::connectErrorTrap();
        gSharedLogging().OverrideLogFilename(file());
        gSharedLogging().WriteActionsToLog();   // what earlier tests left pending
        QFile::remove(file());
    }

    // Flushes the pending actions and gives every line's text without its number and time.
    QStringList texts() const
    {
        gSharedLogging().WriteActionsToLog();
        QFile log(file());
        if (!log.open(QIODevice::ReadOnly))
            return {};
        QStringList texts;
        for (const QString &line : QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            texts << line.section(QStringLiteral(", "), 1);
        return texts;
    }

    QString file() const { return m_folder.filePath(QStringLiteral("log.txt")); }

private:
    QTemporaryDir m_folder;
};
