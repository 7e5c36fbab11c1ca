#pragma once

#include <QByteArray>
#include <QString>

// Real files in a test's temporary folder, byte for byte.
namespace TestFiles {
// The file's bytes, or "<missing>" when it cannot be read.
QByteArray contentOf(const QString &path);
// Creates or replaces the file with the bytes; a failure fails the test.
void put(const QString &path, const QByteArray &bytes);
}
