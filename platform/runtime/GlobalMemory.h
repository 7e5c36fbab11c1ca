#pragma once

#include <cstdint>

// A small heap of blocks named by handles, as the global-memory calls of the old platform gave
// them: allocate, lock for an address, unlock, free, ask the size. Every block starts filled with
// zeros. Handles are never 0 and are not reused within a run, so a stale handle names nothing.
// The heap holds at most `capacity` bytes in all; an allocation beyond it fails with handle 0.
namespace GlobalMemory {
inline constexpr uint32_t ZeroInit = 0x40;
inline constexpr int32_t capacity = 1 << 20;

// A new block of `size` bytes (0 and more); 0 when it does not fit. The flags are the caller's
// allocation flags; every block is zero-filled whatever they say.
int32_t alloc(uint32_t flags, int32_t size);
// The block's address, its lock count raised by one; nullptr for a handle that names no block.
void *lock(int32_t handle);
// Lowers the lock count; true while the block stays locked.
bool unlock(int32_t handle);
// The block's lock count (0 for an unknown handle).
int32_t lockCount(int32_t handle);
// Frees the block, locked or not; 0 when done, the handle itself when it names no block.
int32_t free(int32_t handle);
// The block's size in bytes, 0 for an unknown handle.
int32_t size(int32_t handle);
// The number of blocks allocated and not yet freed.
int32_t blockCount();
}
