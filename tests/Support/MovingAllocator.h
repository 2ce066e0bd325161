// An allocator over the C heap that moves every block it reallocates and scribbles over the old one,
// so a reference kept across a reallocation reads garbage even without the address sanitizer.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "ZQFramework/Utilities/Storage/Allocator.h"

namespace ZQTest {

class MovingAllocator final : public ZQ::IAllocator {
public:
    static constexpr unsigned char kScribble = 0xDD;

    void* Allocate(uint32_t size) override { return Track(std::malloc(size), size); }
    void* AllocateZeroed(uint32_t count, uint32_t size) override
    {
        return Track(std::calloc(count, size), size_t{count} * size);
    }
    void* Reallocate(void* block, uint32_t size) override
    {
        if (size == 0) {
            std::free(block);
            return nullptr;
        }
        void* moved = std::malloc(size);
        if (!moved)
            return nullptr;
        if (block) {
            const size_t old = std::min<size_t>(mSizes.Find(block), size);
            std::memcpy(moved, block, old);
            std::memset(block, kScribble, mSizes.Find(block));
            mSizes.Forget(block);
            std::free(block);
        }
        return Track(moved, size);
    }
    void Free(void* block) override
    {
        mSizes.Forget(block);
        std::free(block);
    }

private:
    void* Track(void* block, size_t size)
    {
        if (block)
            mSizes.Remember(block, size);
        return block;
    }

    // The sizes of the blocks held, so a move copies and scribbles exactly their bytes.
    struct Sizes {
        static constexpr int kSlots = 64;
        void* blocks[kSlots] = {};
        size_t sizes[kSlots] = {};
        size_t Find(void* block) const
        {
            for (int i = 0; i < kSlots; ++i)
                if (blocks[i] == block)
                    return sizes[i];
            return 0;
        }
        void Remember(void* block, size_t size)
        {
            for (int i = 0; i < kSlots; ++i) {
                if (blocks[i] == nullptr) {
                    blocks[i] = block;
                    sizes[i] = size;
                    return;
                }
            }
            std::abort();  // a test holds more blocks than this small helper tracks
        }
        void Forget(void* block)
        {
            for (int i = 0; i < kSlots; ++i)
                if (blocks[i] == block)
                    blocks[i] = nullptr;
        }
    } mSizes;
};

inline MovingAllocator gMovingAllocator;
inline ZQ::IAllocator* GetMovingAllocator()
{
    return &gMovingAllocator;
}

}  // namespace ZQTest
