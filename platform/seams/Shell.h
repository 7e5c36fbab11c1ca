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

// The desktop's shell. It opens through the desktop's launcher (xdg-open unless given another)
// and waits a moment for its answer: a launcher that finds no program for the target says so by
// its exit status, which is all the user would otherwise see of it (on standard error). A launcher
// still running after the wait runs the program it found in the foreground: that counts as
// opened. Without a launcher Qt's own desktop services open the target.
class DesktopShell : public Shell
{
public:
    explicit DesktopShell(const QString &launcher = QStringLiteral("xdg-open"), int answerMilliseconds = 3000);

    bool open(const QUrl &target) override;
    bool start(const QString &program, const QStringList &arguments, const QString &workingFolder = {}) override;

private:
    QString m_launcher;
    int m_answerMilliseconds;
};
