#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// Opening a file or an address with the user's programs, and starting programs. Always an
// argument list, never a shell command string. Tests install a shell that records the calls.
class Shell
{
public:
    virtual ~Shell() = default;
    // Opens a document or folder with the user's default program, or an address (http, https,
    // mailto) in the browser or mail program. False when nothing could open it.
    virtual bool open(const QUrl &target) = 0;
    // Starts a program with its arguments, detached; false when it cannot be started.
    virtual bool start(const QString &program, const QStringList &arguments, const QString &workingFolder = {}) = 0;

    static Shell &instance();
    static void install(Shell *shell);   // not owned; nullptr restores the desktop shell
};
