/*
 * Reports copy progress through shared fields: a finished chunk updates both size and progress, a
 * stream switch only the size, and any other reason neither. Every call then pumps messages
 * through one pump, made on the first call.
 */
#include "core/mSharedCopyProgress.h"

#include "core/cSHAREDDelay.h"
#include "core/cSharedFileSubs.h"

namespace mSharedCopyProgress {
int32_t CopyProgressCallback(int64_t TotalFileSize, int64_t TotalBytesTransferred, int64_t, int64_t, int32_t,
                             int32_t dwCallbackReason, int32_t, int32_t, void *)
{
    static auto *pump = new cSHAREDDelay;
    cSharedFileSubs &files = gSharedFileSubs();
    if (dwCallbackReason == chunkFinished) {
        files.CopyFileSize = double(TotalFileSize) / 1000;
        files.CopyFileProgress = double(TotalBytesTransferred) / 1000;
    } else if (dwCallbackReason == streamSwitch) {
        files.CopyFileSize = double(TotalFileSize) / 1000;
    }
    pump->RegularDoEvents();
    return 0;
}
}
