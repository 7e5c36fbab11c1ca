/*
 * Carries out cSHAREDcDlgMem's bookkeeping over GlobalMemory. m_handle is 0 when no block is held,
 * and m_pointer is non-null only while the block is locked. That is why Pointer locks on demand
 * and FreeMemory unlocks before it frees.
 */
#include "dialogs/cSHAREDcDlgMem.h"

#include "platform/runtime/GlobalMemory.h"

void cSHAREDcDlgMem::setHandle(int32_t hmem)
{
    if (m_handle != 0)
        FreeMemory();
    m_handle = hmem;
}

void *cSHAREDcDlgMem::Pointer()
{
    if (m_handle == 0)
        return nullptr;
    if (!m_pointer)
        LockMemory();
    return m_pointer;
}

int32_t cSHAREDcDlgMem::Size() const
{
    return m_handle == 0 ? 0 : GlobalMemory::size(m_handle);
}

bool cSHAREDcDlgMem::AllocateMemory(int32_t lSize, uint32_t dwFlags)
{
    FreeMemory();
    m_handle = GlobalMemory::alloc(dwFlags, lSize);
    return m_handle != 0;
}

bool cSHAREDcDlgMem::LockMemory()
{
    if (m_handle == 0 || m_pointer)
        return false;
    m_pointer = GlobalMemory::lock(m_handle);
    return m_pointer != nullptr;
}

void cSHAREDcDlgMem::UnlockMemory()
{
    if (m_handle == 0 || !m_pointer)
        return;
    GlobalMemory::unlock(m_handle);
    m_pointer = nullptr;
}

void cSHAREDcDlgMem::FreeMemory()
{
    if (m_handle != 0) {
        UnlockMemory();
        GlobalMemory::free(m_handle);
    }
    m_handle = 0;
}

void cSHAREDcDlgMem::ReleaseDontFreeMemory()
{
    UnlockMemory();
    // Unlocks first, then forgets the handle without freeing it, so the destructor no longer frees
    // the block.
    m_handle = 0;
}
