#pragma once

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

class QFile;

// Opens a file only when it is a regular one. The type is looked at before the open, so a FIFO
// or a device is never opened (the open alone would release a writer waiting on the FIFO, wait
// for a reader of it, or wake the device), and again on the open descriptor, against another
// entry put in its place.
struct RegularFile {
    int descriptor = -1;   // owned by the caller; -1 when nothing was opened
    int error = 0;         // errno of the failed look or open; 0 with no descriptor: no regular file
    struct stat info {};   // of the open file

    // flags: the access (O_RDONLY, O_WRONLY or O_RDWR), with O_APPEND, O_CREAT and O_TRUNC where
    // wanted; O_CREAT makes a missing file (with the permissions 0666 less the umask).
    static RegularFile open(const QByteArray &path, int flags);
    // The same for the file a QFile names, opened into it: the QFile then owns the descriptor, and
    // keeps no name (Qt's open of a descriptor drops it). False when nothing was opened; reason,
    // when given, then says why as a failed open of the QFile would, and for a device, a pipe or
    // a socket as the file statements do (error 75).
    static bool open(QFile &file, int flags, QString *reason = nullptr);
};
