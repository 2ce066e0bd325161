// The update-region node pool: a ring of free slot indices over one block, the heap beyond it.
#include "ZQFramework/Utilities/Graphics/RectListNodePool.h"

#include <exception>
#include <functional>

namespace ZQ {

RectListNodePool& RectListNodePool::Get()
{
    static RectListNodePool* const pool = new RectListNodePool;
    return *pool;
}

RectListNode* RectListNodePool::Allocate()
{
    RectListNode* node = nullptr;
    {
        std::lock_guard<std::mutex> guard(mLock);
        if (!mBlock) {
            mBlock = new RectListNode[kSlotCount];
            for (uint32_t i = 0; i < kSlotCount; ++i)
                mRing[i] = i;
            mFreeCount = kSlotCount;
            mRingHead = 0;
        }
        if (mFreeCount > 0) {
            node = &mBlock[mRing[mRingHead]];
            mRingHead = (mRingHead + 1) % kSlotCount;
            --mFreeCount;
        }
        ++mInUse;
        if (mInUse > mHighestInUse)
            mHighestInUse = mInUse;
    }
    if (!node) {
        try {
            node = new RectListNode;
        } catch (...) {
            std::lock_guard<std::mutex> guard(mLock);
            --mInUse;
            throw;
        }
    }
    *node = RectListNode{};
    return node;
}

void RectListNodePool::Release(RectListNode* node) noexcept
{
    if (!node)
        return;
    bool toHeap = false;
    {
        std::lock_guard<std::mutex> guard(mLock);
        if (IsBlockNodeLocked(node)) {
            // A full ring would mean this slot was already free: a second release of one node.
            if (mFreeCount >= kSlotCount)
                std::terminate();
            mRing[(mRingHead + mFreeCount) % kSlotCount] = SlotIndex(node);
            ++mFreeCount;
        } else {
            toHeap = true;
        }
        --mInUse;
    }
    if (toHeap)
        delete node;
}

bool RectListNodePool::IsBlockNode(const RectListNode* node) const
{
    std::lock_guard<std::mutex> guard(mLock);
    return IsBlockNodeLocked(node);
}

bool RectListNodePool::IsBlockNodeLocked(const RectListNode* node) const
{
    // Pointers into different allocations are compared through std::less, which orders them totally;
    // a heap node below the block therefore never yields a slot index.
    if (!mBlock)
        return false;
    const std::less<const RectListNode*> before;
    return !before(node, mBlock) && before(node, mBlock + kSlotCount);
}

uint32_t RectListNodePool::SlotIndex(const RectListNode* node) const
{
    return static_cast<uint32_t>(node - mBlock);
}

uint32_t RectListNodePool::GetInUseCount() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return mInUse;
}

uint32_t RectListNodePool::GetHighestInUse() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return mHighestInUse;
}

uint32_t RectListNodePool::GetFreeCount() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return mFreeCount;
}

}  // namespace ZQ
