/*
 * Records each open and start call in its list and answers with succeed; reset empties both lists
 * and sets succeed back to true.
 */
#include "RecordingShell.h"

bool RecordingShell::open(const QUrl &target)
{
    opened.append(target);
    return succeed;
}

bool RecordingShell::start(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
    started.append({program, arguments, workingFolder});
    return succeed;
}

void RecordingShell::reset()
{
    opened.clear();
    started.clear();
    succeed = true;
}

RecordingShell &RecordingShell::installed()
{
    // One per process, made on first use and never deleted.
    static RecordingShell *shell = new RecordingShell;
    return *shell;
}
