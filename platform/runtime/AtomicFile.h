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

// As write, for a file that must not exist yet: the name is taken only when it is free at the
// moment the whole file is in place; otherwise error 58 (file already exists) and nothing changes.
void writeNew(const QString &path, const QByteArray &bytes,
              std::optional<QFileDevice::Permissions> newFilePermissions = std::nullopt);

// Removes what killed writes left in the folder: our temporary files
// (".name.zarnote-<16 hexadecimal digits>.tmp", nothing else) that no writer holds and that were
// last written more than a few seconds ago. A whole-file write does the same for the temporary
// files of its own target.
void removeStaleTemporaries(const QString &folder);

// Raises the error a write of the path would raise before any byte is written (no folder, a
// folder in the way, no permission), so a caller that collects the bytes first fails early.
void checkWritable(const QString &path);

// Tests: the next write fails with ENOSPC after this many bytes reached the temporary file
// (a disk that fills up midway, which root cannot produce with chmod). Negative turns it off.
void failNextWriteAfterBytesForTesting(qint64 bytes);
}
