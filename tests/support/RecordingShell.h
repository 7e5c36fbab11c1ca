#pragma once

#include "platform/seams/Shell.h"

#include <QList>

// A shell that opens and starts nothing and records every call. Answers true unless told otherwise.
class RecordingShell : public Shell
{
public:
    struct Started {
        QString program;
        QStringList arguments;
        QString workingFolder;
    };

    bool open(const QUrl &target) override;
    bool start(const QString &program, const QStringList &arguments, const QString &workingFolder = {}) override;

    QList<QUrl> opened;
    QList<Started> started;
    bool succeed = true;
    void reset();

    static RecordingShell &installed();
};
