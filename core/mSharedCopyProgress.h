#pragma once

#include <cstdint>

// The progress routine of the chunked copy (the copy of the NT platform family): it records the
// size and the bytes copied so far, in units of 1000 bytes, in the program-wide file utilities,
// whichever instance copies, and pumps window messages through a pump of its own.
namespace mSharedCopyProgress {
// Why the routine is called.
inline constexpr int32_t chunkFinished = 0;
inline constexpr int32_t streamSwitch = 1;

// Always 0: the copy goes on.
int32_t CopyProgressCallback(int64_t TotalFileSize, int64_t TotalBytesTransferred, int64_t StreamSize,
                             int64_t StreamBytesTransferred, int32_t dwStreamNumber, int32_t dwCallbackReason,
                             int32_t hSourceFile, int32_t hDestinationFile, void *lpData);
}
