/*
 * Keeps every block in one process-wide map from handle to zero-filled bytes, with a running total
 * of sizes held against capacity. alloc hands out rising handles and adds to the total, and free
 * subtracts and erases. lock and unlock only move a per-block counter, which free ignores. An
 * unknown or freed handle finds no block, so it yields nullptr, 0 or false.
 */
#include "platform/runtime/GlobalMemory.h"

#include <map>
#include <memory>

namespace {
struct Block {
    std::unique_ptr<char[]> bytes;
    int32_t size = 0;
    int32_t locks = 0;
};

struct Heap {
    std::map<int32_t, Block> blocks;
    int64_t used = 0;
    int32_t lastHandle = 0;
};

Heap &heap()
{
    // Created once and never deleted, so the heap is not destroyed at exit.
    static Heap *instance = new Heap;
    return *instance;
}

Block *find(int32_t handle)
{
    auto &blocks = heap().blocks;
    const auto it = blocks.find(handle);
    return it == blocks.end() ? nullptr : &it->second;
}
}

namespace GlobalMemory {
int32_t alloc(uint32_t, int32_t size)
{
    Heap &h = heap();
    if (size < 0 || h.used + size > capacity || h.lastHandle == INT32_MAX)
        return 0;
    const int32_t handle = ++h.lastHandle;
    // One byte at least, so even an empty block has an address of its own.
    h.blocks[handle] = Block{std::make_unique<char[]>(size_t(size) + 1), size, 0};
    h.used += size;
    return handle;
}

void *lock(int32_t handle)
{
    Block *block = find(handle);
    if (!block)
        return nullptr;
    ++block->locks;
    return block->bytes.get();
}

bool unlock(int32_t handle)
{
    Block *block = find(handle);
    if (!block || block->locks == 0)
        return false;
    // Gives the count after lowering it. A block locked twice gives true, then false; an unlocked
    // block gives false and stays at zero.
    return --block->locks > 0;
}

int32_t lockCount(int32_t handle)
{
    const Block *block = find(handle);
    return block ? block->locks : 0;
}

int32_t free(int32_t handle)
{
    Heap &h = heap();
    const auto it = h.blocks.find(handle);
    if (it == h.blocks.end())
        return handle;
    h.used -= it->second.size;
    h.blocks.erase(it);
    return 0;
}

int32_t size(int32_t handle)
{
    const Block *block = find(handle);
    return block ? block->size : 0;
}

int32_t blockCount()
{
    return int32_t(heap().blocks.size());
}
}
