#pragma once

#include <QByteArray>
#include <QString>

// The document named on the command line: the whole text after the program's name, its
// arguments joined by blanks (a path with blanks comes quoted as one argument, or bare as several).
// It is taken as the system gives it, bytes in the file-name encoding, and held as text only
// when that text gives exactly those bytes back: a name that is not valid in the encoding would
// name another file, so it is refused, never read as a different name.
class CommandLine
{
public:
    CommandLine() = default;
    // Text, as a caller that already holds the name has it: exact.
    CommandLine(const QString &text);
    static CommandLine fromBytes(const QByteArray &bytes);
    // argv[1] to argv[argc - 1].
    static CommandLine fromArguments(int argc, const char *const *argv);

    bool isEmpty() const { return m_text.isEmpty(); }
    // The name as text; for a name that is not exact, as far as it can be shown.
    const QString &text() const { return m_text; }
    // The text stands for exactly the bytes given.
    bool isExact() const { return m_exact; }

private:
    QString m_text;
    bool m_exact = true;
};
