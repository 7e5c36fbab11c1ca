/*
 * Turns argv or raw bytes into a CommandLine that is exact only when re-encoding the decoded text
 * returns those same bytes.
 */
#include "editor/CommandLine.h"

#include <QFile>

CommandLine::CommandLine(const QString &text)
    : m_text(text)
{
}

CommandLine CommandLine::fromBytes(const QByteArray &bytes)
{
    CommandLine line(QFile::decodeName(bytes));
    line.m_exact = QFile::encodeName(line.m_text) == bytes;
    return line;
}

CommandLine CommandLine::fromArguments(int argc, const char *const *argv)
{
    QByteArray joined;
    // Skips argv[0]; with fewer than two arguments the bytes stay empty, which gives an empty,
    // exact line.
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            joined += ' ';
        joined += argv[i];
    }
    return fromBytes(joined);
}
