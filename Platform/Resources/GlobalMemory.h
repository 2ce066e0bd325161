// Movable global memory blocks (the stand-in for GlobalAlloc/GlobalLock/GlobalUnlock/GlobalFree).
#pragma once

#include <cstddef>
#include <cstdint>

namespace Platform::Resources {

// An opaque handle of a movable block; null is no block.
struct MovableBlock;
using MovableHandle = MovableBlock*;

// A new block of size bytes (zero allowed: such a block still locks, to a pointer that must not be
// read), or null when the memory cannot be had.
MovableHandle AllocateMovable(size_t size);
// The block's bytes, counting one more lock; null for a handle that is not a live block, or when a
// lock failure was injected.
void* LockMovable(MovableHandle handle);
// Counts one lock less; true while the block stays locked, false when it is now unlocked, was not
// locked or is no live block.
bool UnlockMovable(MovableHandle handle);
// Frees the block (locked or not); null on success, the handle itself when it is no live block.
MovableHandle FreeMovable(MovableHandle handle);
// The block's size in bytes; 0 for a handle that is no live block.
size_t MovableSize(MovableHandle handle);
// The lock count of a live block; 0 otherwise.
uint32_t MovableLockCount(MovableHandle handle);

// The number of live blocks, for leak checks.
size_t LiveMovableCount();

// For tests: the next allocations and the next locks that fail (each count is used up one failure at
// a time); both 0 ends the injection.
struct MovableFaults {
    uint32_t allocations = 0;
    uint32_t locks = 0;
};
void InjectMovableFaults(const MovableFaults& faults);

}  // namespace Platform::Resources
