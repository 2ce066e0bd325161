// ZQ::RectListNodePool: the process-wide pool of update-region nodes, a block of 512 and the heap.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>

#include "ZQFramework/Utilities/Graphics/RectListNode.h"

namespace ZQ {

// The many small lists made and dropped in each paint take their nodes from one block without
// touching the heap; beyond 512 nodes in use, nodes come from the heap and go back to it. The pool
// is never destroyed, so a list released late at exit stays safe.
class RectListNodePool {
public:
    static constexpr uint32_t kSlotCount = 512;

    static RectListNodePool& Get();

    RectListNodePool(const RectListNodePool&) = delete;
    RectListNodePool& operator=(const RectListNodePool&) = delete;

    // A node with every field zeroed.
    RectListNode* Allocate();
    // Gives a node back: to the block's ring when it lies inside the block, else to the heap.
    void Release(RectListNode* node) noexcept;

    // Whether the node is one of the block's slots (diagnostics and tests).
    bool IsBlockNode(const RectListNode* node) const;

    // Diagnostics: nodes in use (block and heap), the most ever in use, free slots in the ring.
    uint32_t GetInUseCount() const;
    uint32_t GetHighestInUse() const;
    uint32_t GetFreeCount() const;

private:
    RectListNodePool() = default;

    // The slot index of a node inside the block; only meaningful when IsBlockNodeLocked holds.
    uint32_t SlotIndex(const RectListNode* node) const;
    bool IsBlockNodeLocked(const RectListNode* node) const;

    mutable std::mutex mLock;
    RectListNode* mBlock = nullptr;  // kSlotCount nodes, made on the first allocation
    std::array<uint32_t, kSlotCount> mRing{};
    uint32_t mFreeCount = 0;
    uint32_t mRingHead = 0;
    uint32_t mInUse = 0;
    uint32_t mHighestInUse = 0;
};

}  // namespace ZQ
