#pragma once

#include <cstdint>

// Owns one block of the global-memory heap: allocated, locked for its address, unlocked and freed
// by the instance. It holds at most one lock at a time and frees its block when it takes another,
// when asked, and when it ends, unless it gave the block away with ReleaseDontFreeMemory.
class cSHAREDcDlgMem
{
public:
    cSHAREDcDlgMem() = default;
    cSHAREDcDlgMem(const cSHAREDcDlgMem &) = delete;
    cSHAREDcDlgMem &operator=(const cSHAREDcDlgMem &) = delete;
    ~cSHAREDcDlgMem() { FreeMemory(); }

    int32_t Handle() const { return m_handle; }
    // Owns hmem from now on (unlocked), the block held before freed.
    void setHandle(int32_t hmem);
    // The block's address, locking it first when it is not locked; nullptr without a block.
    void *Pointer();
    int32_t Size() const;

    // A new zero-filled block of lSize bytes, the old one freed first; false when it cannot be had.
    bool AllocateMemory(int32_t lSize, uint32_t dwFlags = 0x40);
    // True when it locked the block now; false without a block or when it is locked already.
    bool LockMemory();
    void UnlockMemory();
    void FreeMemory();
    // Lets go of the block without freeing it: whoever took Handle owns it now.
    void ReleaseDontFreeMemory();

private:
    int32_t m_handle = 0;
    void *m_pointer = nullptr;
};
