#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// A full disk on demand, for the copy routines and the appends that must survive one: a test
// arms a number of bytes after which writes fail as a full disk does (ENOSPC). Unarmed, every
// write goes through. Only the window thread writes through it.
namespace WriteFault {
// whenFull runs once, at the first write that finds the disk full, before that write fails: what
// another writer does at that moment (takes the last space, say).
void arm(int64_t bytesBeforeFull, std::function<void()> whenFull = {});
void disarm();
// Of the bytes a write wants, how many may go now; 0 means the disk is full.
size_t allowance(size_t wanted);
// Counts bytes that went.
void wrote(size_t bytes);
}
