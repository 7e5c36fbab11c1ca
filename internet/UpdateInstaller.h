#pragma once

#include <QString>

#include <cstdint>

// What makes a downloaded installer acceptable, and the one way it is started. An installer is
// run only when its SHA-256 digest matches the one the version file gave, checked once when it
// arrives and again right before it starts.
class UpdateInstaller
{
public:
    static constexpr qint64 MinimumSize = 25000;

    enum class Verdict {
        Failed,       // the transfer failed, was cancelled or timed out: file erased
        Incomplete,   // shorter or longer than the reply declared: file erased
        NotFound,     // a short error page: file erased
        TooShort,     // fewer than MinimumSize bytes and no error page: file kept
        Unverified,   // long enough, but no digest to check or a digest that differs: file kept
        Verified,     // long enough and its digest matches: file kept
    };

    // Judges the file a download left at path. transferOk is the transfer's own outcome,
    // declaredSize the length the reply declared (0 or less: none). Erases what is not kept;
    // a kept file is made readable by its owner only. A symbolic link at path is removed and fails;
    // so is a FIFO, a device or a socket, unopened.
    static Verdict judge(const QString &path, bool transferOk, int32_t declaredSize, const QString &sha256);

    // The digest of the file's bytes in lower-case hexadecimal; empty when it cannot be read or is
    // no regular file (a FIFO or a device is never opened).
    static QString sha256Of(const QString &path);

    // Starts the installer detached, through the shell, when its digest still matches: it is
    // made executable by its owner and started as a program with no arguments, in its own folder.
    // False, and nothing started, when the digest is empty or differs, path is a symbolic link,
    // or the start fails.
    static bool startVerified(const QString &path, const QString &sha256);
};
