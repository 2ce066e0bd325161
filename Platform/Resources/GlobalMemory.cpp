// Movable global memory blocks over the C heap, each one checked against the set of live blocks.
#include "Platform/Resources/GlobalMemory.h"

#include <cstdlib>
#include <mutex>
#include <new>
#include <unordered_set>

namespace Platform::Resources {

struct MovableBlock {
    void* bytes = nullptr;
    size_t size = 0;
    uint32_t locks = 0;
};

namespace {

// Immortal, so a block freed late at exit stays safe.
struct BlockRegistry {
    std::mutex lock;
    std::unordered_set<MovableBlock*> live;
    MovableFaults faults;
};

BlockRegistry& Registry()
{
    static BlockRegistry* registry = new BlockRegistry;
    return *registry;
}

// True when the fault counter was set: one failure is used up.
bool TakeFault(uint32_t& counter)
{
    if (counter == 0)
        return false;
    --counter;
    return true;
}

}  // namespace

MovableHandle AllocateMovable(size_t size)
{
    BlockRegistry& registry = Registry();
    std::lock_guard guard(registry.lock);
    if (TakeFault(registry.faults.allocations))
        return nullptr;
    // A zero-size block still gets bytes of its own, so locking it gives a pointer.
    void* bytes = std::malloc(size ? size : 1);
    if (!bytes)
        return nullptr;
    MovableBlock* block = new (std::nothrow) MovableBlock{bytes, size, 0};
    if (!block) {
        std::free(bytes);
        return nullptr;
    }
    try {
        registry.live.insert(block);
    } catch (const std::bad_alloc&) {
        std::free(bytes);
        delete block;
        return nullptr;
    }
    return block;
}

void* LockMovable(MovableHandle handle)
{
    BlockRegistry& registry = Registry();
    std::lock_guard guard(registry.lock);
    if (!registry.live.count(handle) || TakeFault(registry.faults.locks))
        return nullptr;
    ++handle->locks;
    return handle->bytes;
}

bool UnlockMovable(MovableHandle handle)
{
    BlockRegistry& registry = Registry();
    std::lock_guard guard(registry.lock);
    if (!registry.live.count(handle) || handle->locks == 0)
        return false;
    --handle->locks;
    return handle->locks > 0;
}

MovableHandle FreeMovable(MovableHandle handle)
{
    BlockRegistry& registry = Registry();
    std::lock_guard guard(registry.lock);
    if (!registry.live.erase(handle))
        return handle;
    std::free(handle->bytes);
    delete handle;
    return nullptr;
}

size_t MovableSize(MovableHandle handle)
{
    BlockRegistry& registry = Registry();
    std::lock_guard guard(registry.lock);
    return registry.live.count(handle) ? handle->size : 0;
}

uint32_t MovableLockCount(MovableHandle handle)
{
    BlockRegistry& registry = Registry();
    std::lock_guard guard(registry.lock);
    return registry.live.count(handle) ? handle->locks : 0;
}

size_t LiveMovableCount()
{
    BlockRegistry& registry = Registry();
    std::lock_guard guard(registry.lock);
    return registry.live.size();
}

void InjectMovableFaults(const MovableFaults& faults)
{
    BlockRegistry& registry = Registry();
    std::lock_guard guard(registry.lock);
    registry.faults = faults;
}

}  // namespace Platform::Resources
