// An allocator over the C heap that refuses on demand, for out-of-memory paths.
#pragma once

#include <cstdlib>

#include "ZQFramework/Utilities/Storage/Allocator.h"

namespace ZQTest {

// Serves C heap blocks but returns null from every allocation and every nonzero reallocation while
// refuse is set, and counts in blocksHeld the blocks handed out and not yet freed, so a test can
// check for leaks.
class FailingAllocator final : public ZQ::IAllocator {
public:
    bool refuse = false;
    int blocksHeld = 0;

    void* Allocate(uint32_t size) override { return Track(refuse ? nullptr : std::malloc(size)); }
    void* AllocateZeroed(uint32_t count, uint32_t size) override
    {
        return Track(refuse ? nullptr : std::calloc(count, size));
    }
    void* Reallocate(void* block, uint32_t size) override
    {
        // Size zero frees the block and lowers the count, even while refusing.
        if (size == 0) {
            Free(block);
            return nullptr;
        }
        if (refuse)
            return nullptr;
        void* moved = std::realloc(block, size);
        // Only a reallocation from null adds a block; moving an existing one keeps the count.
        if (!block)
            Track(moved);
        return moved;
    }
    void Free(void* block) override
    {
        if (block)
            --blocksHeld;
        std::free(block);
    }

private:
    void* Track(void* block)
    {
        if (block)
            ++blocksHeld;
        return block;
    }
};

inline FailingAllocator gFailingAllocator;
inline ZQ::IAllocator* GetFailingAllocator()
{
    return &gFailingAllocator;
}

}  // namespace ZQTest
