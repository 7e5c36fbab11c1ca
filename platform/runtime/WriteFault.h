#pragma once

#include <cstddef>
#include <cstdint>

// A full disk on demand, for the copy routines that must survive one: a test arms a number of
// bytes after which writes fail as a full disk does (ENOSPC). Unarmed, every write goes through.
// Only the window thread writes through it.
namespace WriteFault {
void arm(int64_t bytesBeforeFull);
void disarm();
// Of the bytes a write wants, how many may go now; 0 means the disk is full.
size_t allowance(size_t wanted);
// Counts bytes that went.
void wrote(size_t bytes);
}
