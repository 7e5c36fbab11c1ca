/*
 * Reads and writes whole files with QFile, giving a marker text for an unreadable file and a test
 * failure for a failed open or short write.
 */
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QFile>

namespace TestFiles {

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
}

}
