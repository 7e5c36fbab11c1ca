#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <optional>

// Every whole-file write of the system: the bytes go to a temporary file in the target's folder,
// which is flushed, synced and renamed over the target. A failure leaves the old file whole and
// raises the runtime's error for it (61 disk full, 70 permission denied, 76 path not found, ...).
namespace AtomicFile {
// Permissions of a file that does not exist yet; an existing file keeps its own.
void write(const QString &path, const QByteArray &bytes,
           std::optional<QFileDevice::Permissions> newFilePermissions = std::nullopt);

// Raises the error a write of the path would raise before any byte is written (no folder, a
// folder in the way, no permission), so a caller that collects the bytes first fails early.
void checkWritable(const QString &path);

// Tests: the next write fails with ENOSPC after this many bytes reached the temporary file
// (a disk that fills up midway, which root cannot produce with chmod). Negative turns it off.
void failNextWriteAfterBytesForTesting(qint64 bytes);
}
