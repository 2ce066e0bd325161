// The update-region node pool: the block of 512, the heap beyond it, the free ring, and threads.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "ZQFramework/Utilities/Graphics/RectListNodePool.h"

using ZQ::RectListNode;
using ZQ::RectListNodePool;

namespace {

// The fixture shares the process-wide pool singleton with every other test, so each test must hand
// back every node it takes. Otherwise the next test's SetUp sees a nonzero in-use count and stops
// before its body runs.
class NodePool : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(mPool.GetInUseCount(), 0u) << "a list of an earlier test kept its nodes";
    }

    // Releases in vector order, which matters: the ring returns slots in the order they were
    // released, as the release-order test shows.
    void ReleaseAll(std::vector<RectListNode*>& nodes)
    {
        for (RectListNode* node : nodes)
            mPool.Release(node);
        nodes.clear();
    }

    RectListNodePool& mPool = RectListNodePool::Get();
};

}  // namespace

TEST_F(NodePool, The513thNodeComesFromTheHeapAndGoesBackToIt)
{
    std::vector<RectListNode*> nodes;
    std::set<RectListNode*> distinct;
    // Exhausts the block. Each of the kSlotCount allocations must be a block node, and the set
    // catches any slot handed out twice.
    for (uint32_t i = 0; i < RectListNodePool::kSlotCount; ++i) {
        nodes.push_back(mPool.Allocate());
        EXPECT_TRUE(mPool.IsBlockNode(nodes.back())) << "node " << i;
        distinct.insert(nodes.back());
    }
    EXPECT_EQ(distinct.size(), size_t{RectListNodePool::kSlotCount});
    EXPECT_EQ(mPool.GetFreeCount(), 0u);

    // With the ring empty, the next allocation has to come from the heap. In-use then reads 513
    // and the high-water mark is at least that.
    RectListNode* extra = mPool.Allocate();
    EXPECT_FALSE(mPool.IsBlockNode(extra));
    EXPECT_EQ(mPool.GetInUseCount(), 513u);
    EXPECT_GE(mPool.GetHighestInUse(), 513u);

    // Back to the heap (LeakSanitizer would report it otherwise), never into the ring.
    mPool.Release(extra);
    // A heap node is freed rather than queued, so the free count stays 0 and in-use drops back to
    // the 512 block nodes.
    EXPECT_EQ(mPool.GetFreeCount(), 0u);
    EXPECT_EQ(mPool.GetInUseCount(), 512u);

    ReleaseAll(nodes);
    // After every block node is returned, the ring holds all kSlotCount slots again.
    EXPECT_EQ(mPool.GetFreeCount(), RectListNodePool::kSlotCount);
    EXPECT_EQ(mPool.GetInUseCount(), 0u);
}

TEST_F(NodePool, ReleasedSlotsComeBackInReleaseOrder)
{
    std::vector<RectListNode*> nodes;
    for (uint32_t i = 0; i < RectListNodePool::kSlotCount; ++i)
        nodes.push_back(mPool.Allocate());
    // Releasing slot 300 before slot 7 and getting them back in that same order shows the ring is
    // first-in, first-out, not a stack.
    RectListNode* first = nodes[300];
    RectListNode* second = nodes[7];
    mPool.Release(first);
    mPool.Release(second);
    EXPECT_EQ(mPool.GetFreeCount(), 2u);
    RectListNode* again = mPool.Allocate();
    RectListNode* againToo = mPool.Allocate();
    EXPECT_EQ(again, first);
    EXPECT_EQ(againToo, second);
    // The vector still holds the pointers that came back as again and againToo, so this one loop
    // returns all 512 slots.
    ReleaseAll(nodes);
}

TEST_F(NodePool, AllocatedNodesAreZeroed)
{
    RectListNode* node = mPool.Allocate();
    // Only the address of other is stored in the node; it is never read through, and the next
    // check expects it to be cleared.
    RectListNode other;
    node->rect = {1, 2, 3, 4};
    node->next = &other;
    mPool.Release(node);
    // Cycle through the ring until the same slot comes back.
    std::vector<RectListNode*> nodes;
    // The dirtied slot sits last in the ring, so taking all kSlotCount slots is sure to reach it;
    // every node handed out must read zero rect and null next.
    for (uint32_t i = 0; i < RectListNodePool::kSlotCount; ++i)
        nodes.push_back(mPool.Allocate());
    bool seen = false;
    for (RectListNode* n : nodes) {
        EXPECT_EQ(n->rect, (ZQ::RectEdges{0, 0, 0, 0}));
        EXPECT_EQ(n->next, nullptr);
        seen = seen || n == node;
    }
    EXPECT_TRUE(seen);
    ReleaseAll(nodes);
}

TEST_F(NodePool, FourThreadsAllocatingAndReleasingNeverShareANode)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 400;
    std::vector<std::thread> threads;
    // Each thread writes only its own element, so no lock is needed; the main thread reads the
    // counts only after join.
    std::vector<int> faults(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t, &faults] {
            std::mt19937 random(static_cast<uint32_t>(t) + 1);
            std::vector<RectListNode*> held;
            for (int round = 0; round < kRounds; ++round) {
                // Up to 200 each, so that together the threads run past the block into the heap.
                const int count = std::uniform_int_distribution<int>(1, 200)(random);
                // Each thread holds 1 to 200 nodes at once, so the four together reach at most 800
                // live nodes, past the 512 block. This drives allocations into the heap while
                // other threads release.
                for (int i = 0; i < count; ++i) {
                    RectListNode* node = mPool.Allocate();
                    // The stamp is unique per thread, round and index. If two threads ever got the
                    // same node, a later write would overwrite an earlier one and the check below
                    // would count a fault.
                    node->rect = {t, round, i, t};
                    held.push_back(node);
                }
                for (int i = 0; i < count; ++i) {
                    if (held[static_cast<size_t>(i)]->rect != ZQ::RectEdges{t, round, i, t})
                        ++faults[static_cast<size_t>(t)];
                }
                for (RectListNode* node : held)
                    mPool.Release(node);
                held.clear();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(faults[static_cast<size_t>(t)], 0) << "thread " << t;
    EXPECT_EQ(mPool.GetInUseCount(), 0u);
    EXPECT_EQ(mPool.GetFreeCount(), RectListNodePool::kSlotCount);
    // The high-water mark cannot exceed 4 × 200 = 800 live nodes.
    EXPECT_LE(mPool.GetHighestInUse(), 800u);
}
