// ZQ::ReuseAllocator: a recycling pool of one-object blocks for one class, reused last in, first out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#include "ZQFramework/ObjectBase/Exception.h"
#include "ZQFramework/System/LightLock.h"
#include "ZQFramework/Utilities/Storage/Allocator.h"
#include "ZQFramework/Utilities/Storage/ArrayBuffer.h"

namespace ZQ {

// N is the growth step of the two index lists, in entries; every block holds one T.
template <class T, uint32_t N>
class ReuseAllocator {
    static_assert(N != 0, "the index lists grow by at least one entry");
    static_assert(alignof(T) <= alignof(std::max_align_t),
                  "blocks are aligned for the largest plain type only");

public:
    // The header in front of every block. A 4-byte index alone would misalign the
    // object on 64-bit, so the header is padded to the heap's own alignment.
    struct Buf {
        alignas(std::max_align_t) uint32_t index;
    };
    static constexpr size_t HEADER_SIZE = sizeof(Buf);
    static_assert(HEADER_SIZE % alignof(std::max_align_t) == 0, "objects start aligned");

    // The index word of a block of a foreign size (a derived class served by the
    // heap): Free recognises it without looking outside the block.
    static constexpr uint32_t FOREIGN_BLOCK = 0xFFFFFFFFu;

    explicit ReuseAllocator(bool threadSafe)
    {
        // Each list owns room for its first N entries from the start.
        mBlocks.SetCount(1);
        mBlocks.SetCount(0);
        mFree.SetCount(1);
        mFree.SetCount(0);
        if (threadSafe)
            mLock = std::make_unique<LightLock>();
    }

    ReuseAllocator(const ReuseAllocator&) = delete;
    ReuseAllocator& operator=(const ReuseAllocator&) = delete;

    // Every block goes back to the heap, from the last to the first; no T
    // destructor runs, so no pooled object may outlive its pool.
    virtual ~ReuseAllocator()
    {
        for (uint32_t i = mBlocks.GetCount(); i-- > 0;)
            std::free(mBlocks.GetData()[i]);
        mBlocks.SetCount(0);
        mFree.SetCount(0);
    }

    // Storage for one object of the given size. Never null: an exhausted heap
    // raises "Bad Alloc" and leaves the pool unchanged.
    void* Allocate(size_t size = sizeof(T))
    {
        if (size != sizeof(T))
            return AllocateForeign(size);
        Buf* block = nullptr;
        {
            Guard guard(mLock.get());
            if (mFreeCount != 0) {
                block = mBlocks.GetData()[mFree.GetData()[--mFreeCount]];
            } else {
                block = MakeBlock();
            }
        }
        return Storage(block);
    }

    // Takes back storage that Allocate handed out; null is ignored.
    void Free(void* object) noexcept
    {
        if (!object)
            return;
        Buf* block = HeaderOf(object);
        {
            Guard guard(mLock.get());
            const uint32_t index = block->index;
            if (index != FOREIGN_BLOCK && index < mBlocks.GetCount() && mBlocks.GetData()[index] == block) {
                // The free list holds an entry for every block ever made, so this push only
                // writes: Free never allocates.
                mFree.GetData()[mFreeCount++] = index;
                return;
            }
        }
        // The block came from malloc even when a class-level operator new handed
        // it out; g++ inlines that path and mistakes it for a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
        std::free(block);
#pragma GCC diagnostic pop
    }

    bool IsThreadSafe() const
    {
        return mLock != nullptr;
    }
    // For inspection: blocks ever made, blocks free, and the lists' room in entries.
    uint32_t GetBlockCount() const
    {
        Guard guard(mLock.get());
        return mBlocks.GetCount();
    }
    uint32_t GetFreeCount() const
    {
        Guard guard(mLock.get());
        return mFreeCount;
    }
    uint32_t GetBlockListCapacity() const
    {
        Guard guard(mLock.get());
        return mBlocks.GetCapacityInElements();
    }
    uint32_t GetFreeListCapacity() const
    {
        Guard guard(mLock.get());
        return mFree.GetCapacityInElements();
    }
    // True when the storage is one of this pool's blocks.
    bool Owns(const void* object) const
    {
        if (!object)
            return false;
        const Buf* block = HeaderOf(object);
        Guard guard(mLock.get());
        const uint32_t index = block->index;
        return index != FOREIGN_BLOCK && index < mBlocks.GetCount() && mBlocks.GetData()[index] == block;
    }

private:
    // Takes the lock when there is one; a pool without a lock belongs to one thread.
    class Guard {
    public:
        explicit Guard(LightLock* lock) : mLock(lock)
        {
            if (mLock)
                mLock->Acquire();
        }
        ~Guard()
        {
            if (mLock)
                mLock->Release();
        }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        LightLock* mLock;
    };

    using BlockList = ArrayBuffer<Buf*, N, 1600, 1, 8, &GetSystemAllocator>;
    using FreeList = ArrayBuffer<uint32_t, N, 1600, 1, 8, &GetSystemAllocator>;

    static void* Storage(Buf* block)
    {
        return reinterpret_cast<char*>(block) + HEADER_SIZE;
    }
    static Buf* HeaderOf(const void* object)
    {
        return reinterpret_cast<Buf*>(const_cast<char*>(static_cast<const char*>(object)) - HEADER_SIZE);
    }

    static Buf* NewBlock(size_t size)
    {
        if (size > SIZE_MAX - HEADER_SIZE)
            ZQ_THROW_BAD_ALLOC();
        void* memory = std::malloc(HEADER_SIZE + size);
        if (!memory)
            ZQ_THROW_BAD_ALLOC();
        return new (memory) Buf{};
    }

    // Under the lock. Every list grows before the block is made, so a failure
    // anywhere leaves the pool as it was.
    Buf* MakeBlock()
    {
        const uint32_t index = mBlocks.GetCount();
        if (index == FOREIGN_BLOCK)
            ZQ_THROW_BAD_ALLOC();
        mBlocks.SetCount(index + 1);
        try {
            // An entry on the free list for every block, so Free never allocates. The list's
            // count only grows (the entries in use are mFreeCount), so SetSize never gives back
            // the room it reserved.
            mFree.SetCount(index + 1);
            Buf* block = NewBlock(sizeof(T));
            block->index = index;
            mBlocks.GetData()[index] = block;
            return block;
        } catch (...) {
            mBlocks.SetCount(index);
            if (mFree.GetCount() > index)
                mFree.SetCount(index);
            throw;
        }
    }

    // A block of another size: the heap serves it, with the same header marked foreign.
    static void* AllocateForeign(size_t size)
    {
        Buf* block = NewBlock(size);
        block->index = FOREIGN_BLOCK;
        return Storage(block);
    }

    BlockList mBlocks;
    // Sized like the block list; its first mFreeCount entries are the free blocks, a stack.
    FreeList mFree;
    uint32_t mFreeCount = 0;
    std::unique_ptr<LightLock> mLock;
};

}  // namespace ZQ
