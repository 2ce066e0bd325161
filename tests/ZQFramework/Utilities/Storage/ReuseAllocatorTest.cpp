// Tests of ZQ::ReuseAllocator and of classes pooled through ZQ::ReusePooled.
#include "ZQFramework/Utilities/Storage/ReuseAllocator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Utilities/Storage/ReusePooled.h"

namespace {

// Small is the size the pools are built for, so only requests of exactly sizeof(Small) are served
// from the lists.
struct Small {
    uint64_t a;
    uint64_t b;
};

// Wide forces the strictest plain alignment, so a block that is merely packed after another
// block's size would show up misaligned.
struct alignas(std::max_align_t) Wide {
    long double value;
    char tail[3];
};

bool IsAligned(const void* p)
{
    return reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t) == 0;
}

TEST(ReuseAllocator, NewPoolReservesOneStepInEachListAndHasNoBlocks)
{
    // The flag chooses whether the pool locks. Before any allocation, each list already has room
    // for one step of N entries.
    ZQ::ReuseAllocator<Small, 4> unlocked(false);
    ZQ::ReuseAllocator<Small, 16> locked(true);
    EXPECT_FALSE(unlocked.IsThreadSafe());
    EXPECT_TRUE(locked.IsThreadSafe());
    EXPECT_EQ(unlocked.GetBlockCount(), 0u);
    EXPECT_EQ(unlocked.GetFreeCount(), 0u);
    EXPECT_EQ(unlocked.GetBlockListCapacity(), 4u);
    EXPECT_EQ(unlocked.GetFreeListCapacity(), 4u);
    EXPECT_EQ(locked.GetBlockListCapacity(), 16u);
    EXPECT_EQ(locked.GetFreeListCapacity(), 16u);
}

TEST(ReuseAllocator, FirstBlockIsReusedAfterItIsFreed)
{
    ZQ::ReuseAllocator<Small, 4> pool(false);
    void* first = pool.Allocate();
    EXPECT_EQ(pool.GetBlockCount(), 1u);
    EXPECT_TRUE(pool.Owns(first));
    // A freed block goes onto the free list, and the next Allocate takes it from there instead of
    // making a new block.
    pool.Free(first);
    EXPECT_EQ(pool.GetFreeCount(), 1u);
    EXPECT_EQ(pool.Allocate(), first);
    EXPECT_EQ(pool.GetBlockCount(), 1u);
    EXPECT_EQ(pool.GetFreeCount(), 0u);
    pool.Free(first);
}

// Blocks freed in a given order come back in the reverse order, before any new block.
struct FreeOrderCase {
    // The indexes are listed in the order they are freed.
    std::vector<int> freed;  // indexes into the handed-out blocks
    // This is how many blocks are allocated before any are freed.
    uint32_t handedOut;
};

class ReuseAllocatorOrder : public ::testing::TestWithParam<FreeOrderCase> {};

TEST_P(ReuseAllocatorOrder, ReusesTheLastFreedBlockFirst)
{
    const FreeOrderCase& c = GetParam();
    ZQ::ReuseAllocator<Small, 4> pool(false);
    std::vector<void*> blocks;
    for (uint32_t i = 0; i < c.handedOut; ++i)
        blocks.push_back(pool.Allocate());
    for (int index : c.freed)
        pool.Free(blocks[index]);
    // Reversing the free order gives the order of reuse. For {2, 0, 1}, the blocks come back as 1,
    // 0 and then 2.
    for (auto it = c.freed.rbegin(); it != c.freed.rend(); ++it)
        EXPECT_EQ(pool.Allocate(), blocks[*it]);
    EXPECT_EQ(pool.GetBlockCount(), c.handedOut);
    // With every freed block reused, the next Allocate must make a new block that differs from all
    // the earlier ones.
    void* fresh = pool.Allocate();
    EXPECT_EQ(pool.GetBlockCount(), c.handedOut + 1);
    for (void* block : blocks)
        EXPECT_NE(fresh, block);
}

INSTANTIATE_TEST_SUITE_P(FreeOrders, ReuseAllocatorOrder,
                         ::testing::Values(FreeOrderCase{{0, 1}, 2},      // A then B: B first, then A
                                           FreeOrderCase{{1, 2}, 3},      // second then third
                                           FreeOrderCase{{2, 0, 1}, 3}),  // all three
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(ReuseAllocator, ObjectsAreAlignedForEveryPlainType)
{
    ZQ::ReuseAllocator<Wide, 4> pool(false);
    std::vector<void*> blocks;
    // With N = 4, nine allocations make the block list grow twice, so alignment is checked across
    // growth.
    for (int i = 0; i < 9; ++i) {
        blocks.push_back(pool.Allocate());
        EXPECT_TRUE(IsAligned(blocks.back()));
    }
    // A request of a size other than sizeof(Wide) is served outside the lists, and it must still
    // be aligned.
    void* foreign = pool.Allocate(sizeof(Wide) + 8);
    EXPECT_TRUE(IsAligned(foreign));
    // The whole object is usable storage.
    for (void* block : blocks)
        new (block) Wide{1.5L, {'a', 'b', 'c'}};
    for (void* block : blocks)
        pool.Free(block);
    pool.Free(foreign);
}

TEST(ReuseAllocator, ForeignSizesGoToTheHeapAndLeaveTheListsAlone)
{
    ZQ::ReuseAllocator<Small, 4> pool(false);
    void* own = pool.Allocate();
    pool.Free(own);
    // The sizes cover one byte, one either side of sizeof(Small) and a large block. None of them
    // may touch the block or free counts, and none is owned by the pool.
    for (size_t size : {size_t{1}, sizeof(Small) - 1, sizeof(Small) + 1, size_t{4096}}) {
        SCOPED_TRACE(size);
        void* foreign = pool.Allocate(size);
        EXPECT_FALSE(pool.Owns(foreign));
        EXPECT_EQ(pool.GetBlockCount(), 1u);
        EXPECT_EQ(pool.GetFreeCount(), 1u);
        // Every byte asked for belongs to the block (the sanitizer build checks this).
        static_cast<char*>(foreign)[0] = 1;
        static_cast<char*>(foreign)[size - 1] = 2;
        // Free of a pointer the pool does not own leaves the free list as it was.
        pool.Free(foreign);
        EXPECT_EQ(pool.GetBlockCount(), 1u);
        EXPECT_EQ(pool.GetFreeCount(), 1u);
    }
    EXPECT_EQ(pool.Allocate(), own);
    pool.Free(own);
    // Free of a null pointer adds nothing to the free list.
    pool.Free(nullptr);
    EXPECT_EQ(pool.GetFreeCount(), 1u);
}

// The block list grows by the step, in entries, and never shrinks while the pool lives.
template <uint32_t N>
void CheckListGrowth()
{
    // Allocating N blocks fills the reserved step. Block N + 1 grows the block list by one step,
    // to 2N.
    ZQ::ReuseAllocator<Small, N> pool(false);
    std::vector<void*> live;
    for (uint32_t i = 0; i < N; ++i)
        live.push_back(pool.Allocate());
    EXPECT_EQ(pool.GetBlockListCapacity(), N);
    live.push_back(pool.Allocate());
    EXPECT_EQ(pool.GetBlockListCapacity(), 2 * N);
    for (void* block : live)
        pool.Free(block);
    EXPECT_EQ(pool.GetBlockListCapacity(), 2 * N);
    EXPECT_EQ(pool.GetFreeCount(), N + 1);
    // After N + 1 blocks come back, the free list holds them all. The block list keeps its 2N
    // capacity.
    EXPECT_GE(pool.GetFreeListCapacity(), N + 1);
}

// Free is noexcept: the free list keeps room for every block the pool has made, however many are
// live, so taking a block back never allocates (and so can never fail).
TEST(ReuseAllocator, FreeListKeepsRoomForEveryBlockWithThousandsLive)
{
    // With a step of 16, 1600 is exactly 100 steps, 1601 is one past a step and 3000 ends partway
    // through a step.
    for (const uint32_t liveCount : {1600u, 1601u, 3000u}) {
        SCOPED_TRACE(liveCount);
        ZQ::ReuseAllocator<Small, 16> pool(false);
        std::vector<void*> live;
        for (uint32_t i = 0; i < liveCount; ++i)
            live.push_back(pool.Allocate());
        for (int round = 0; round < 2; ++round) {
            // The invariant is that the free list has room for every block made. It is checked
            // before the first Free and after each one.
            ASSERT_GE(pool.GetFreeListCapacity(), pool.GetBlockCount());
            for (void* block : live) {
                pool.Free(block);
                ASSERT_GE(pool.GetFreeListCapacity(), pool.GetBlockCount());
            }
            EXPECT_EQ(pool.GetFreeCount(), liveCount);
            // Taking them all again reuses every block and keeps the room.
            for (void*& block : live)
                block = pool.Allocate();
            EXPECT_EQ(pool.GetBlockCount(), liveCount);
            EXPECT_EQ(pool.GetFreeCount(), 0u);
        }
        for (void* block : live)
            pool.Free(block);
    }
}

TEST(ReuseAllocator, ListsGrowByTheStepAndNeverShrinkWhenObjectsReturn)
{
    {
        SCOPED_TRACE("N = 1");
        CheckListGrowth<1>();
    }
    {
        SCOPED_TRACE("N = 4");
        CheckListGrowth<4>();
    }
    {
        SCOPED_TRACE("N = 32");
        CheckListGrowth<32>();
    }
}

TEST(ReuseAllocator, ThreadSafePoolHandsDistinctBlocksToConcurrentThreads)
{
    constexpr int kThreads = 4;
    constexpr int kLive = 8;
    constexpr int kRounds = 300;
    // A step of 1 makes the lists grow on almost every new block, so growth happens while the
    // other threads allocate and free.
    ZQ::ReuseAllocator<Small, 1> pool(true);
    std::atomic<int> ready{0};
    std::vector<std::vector<void*>> held(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            ++ready;
            while (ready.load() < kThreads) {
            }
            for (int round = 0; round < kRounds; ++round) {
                std::vector<void*> mine;
                for (int i = 0; i < kLive; ++i) {
                    auto* block = static_cast<Small*>(pool.Allocate());
                    // Each thread stamps its id and slot index into every block it holds. If
                    // another thread had been handed the same block, the check below would see a
                    // different stamp.
                    block->a = static_cast<uint64_t>(t);
                    block->b = static_cast<uint64_t>(i);
                    mine.push_back(block);
                }
                // Nobody else wrote into a block while this thread held it.
                for (int i = 0; i < kLive; ++i) {
                    auto* block = static_cast<Small*>(mine[i]);
                    EXPECT_EQ(block->a, static_cast<uint64_t>(t));
                    EXPECT_EQ(block->b, static_cast<uint64_t>(i));
                }
                // The last round keeps its blocks, so the 32 held blocks can be checked for being
                // distinct once every thread has finished.
                if (round + 1 == kRounds) {
                    held[t] = mine;
                    break;
                }
                for (void* block : mine)
                    pool.Free(block);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    std::set<void*> distinct;
    for (const auto& mine : held)
        distinct.insert(mine.begin(), mine.end());
    EXPECT_EQ(distinct.size(), static_cast<size_t>(kThreads * kLive));
    // Freed blocks are reused, so the pool never needs more blocks than are live at once: 4
    // threads × 8 blocks.
    EXPECT_LE(pool.GetBlockCount(), static_cast<uint32_t>(kThreads * kLive));
    // Every block not held at the end sits on the free list.
    EXPECT_EQ(pool.GetFreeCount(), pool.GetBlockCount() - kThreads * kLive);
    for (const auto& mine : held)
        for (void* block : mine)
            pool.Free(block);
    EXPECT_EQ(pool.GetFreeCount(), pool.GetBlockCount());
}

// A pooled counted class with a derived class of another size, as the event parameters are.
std::atomic<int> gParamsAlive{0};

// The pool step is 4 and the false matches the IsThreadSafe check below. The throw comes before
// the counter is raised, so gParamsAlive counts only objects whose constructor finished.
class LPooledParam : public virtual ZQ::LRefCountedObject, public ZQ::ReusePooled<LPooledParam, 4, false> {
public:
    explicit LPooledParam(int value, bool fail = false) : mValue(value)
    {
        if (fail)
            throw std::runtime_error("refused");
        ++gParamsAlive;
    }
    ~LPooledParam() override { --gParamsAlive; }
    int GetValue() const { return mValue; }

private:
    int mValue;
};

// The extra fields make this class a different size from LPooledParam, so its allocations do not
// fit the base pool's blocks.
class LPooledItemParam : public LPooledParam {
public:
    LPooledItemParam(int value, int item) : LPooledParam(value), mItem(item) {}
    int GetItem() const { return mItem; }

private:
    int mItem;
    char mMore[40] = {};
};

using PooledParamRCPtr = ZQ::RCPtr<LPooledParam>;

TEST(ReusePooled, LastReleaseReturnsTheObjectToItsPoolForTheNextOne)
{
    auto& pool = LPooledParam::GetPool();
    // GetPool returns the same pool on every call.
    EXPECT_EQ(&pool, &LPooledParam::GetPool());
    EXPECT_FALSE(pool.IsThreadSafe());
    const LPooledParam* firstAddress = nullptr;
    {
        PooledParamRCPtr first(new LPooledParam(1));
        firstAddress = first.Get();
        EXPECT_TRUE(pool.Owns(firstAddress));
        EXPECT_TRUE(IsAligned(firstAddress));
        EXPECT_EQ(gParamsAlive.load(), 1);
    }
    EXPECT_EQ(gParamsAlive.load(), 0);
    const uint32_t blocks = pool.GetBlockCount();
    PooledParamRCPtr second(new LPooledParam(2));
    // The new object takes the freed block, and no block is added.
    EXPECT_EQ(second.Get(), firstAddress);
    EXPECT_EQ(second->GetValue(), 2);
    EXPECT_EQ(pool.GetBlockCount(), blocks);
}

TEST(ReusePooled, ConstructorThatThrowsGivesTheStorageBack)
{
    auto& pool = LPooledParam::GetPool();
    const uint32_t blocks = pool.GetBlockCount();
    // A raw operator new and delete make sure a free block is ready before the throwing
    // construction.
    void* warm = LPooledParam::operator new(sizeof(LPooledParam));
    LPooledParam::operator delete(warm);
    const uint32_t freeBefore = pool.GetFreeCount();
    EXPECT_THROW(new LPooledParam(3, true), std::runtime_error);
    // The storage taken for the failed object is handed back, so the free count is as before.
    EXPECT_EQ(pool.GetFreeCount(), freeBefore);
    // The warm-up made a block only if the pool had none yet.
    EXPECT_EQ(pool.GetBlockCount(), std::max(blocks, 1u));
    EXPECT_EQ(gParamsAlive.load(), 0);
}

TEST(ReusePooled, DerivedClassOfAnotherSizeIsServedByTheHeapAndReleasedThroughTheBasePool)
{
    auto& pool = LPooledParam::GetPool();
    const uint32_t blocks = pool.GetBlockCount();
    const uint32_t freeCount = pool.GetFreeCount();
    {
        ZQ::RCPtr<LPooledItemParam> item(new LPooledItemParam(4, 7));
        // The derived object is not in the base pool. Releasing it through a base pointer must
        // still run the derived destructor and free it outside the pool, leaving both counts
        // unchanged.
        EXPECT_FALSE(pool.Owns(item.Get()));
        EXPECT_EQ(item->GetItem(), 7);
        EXPECT_EQ(gParamsAlive.load(), 1);
        PooledParamRCPtr asBase(item);
        item = nullptr;
        EXPECT_EQ(asBase->GetValue(), 4);
    }
    EXPECT_EQ(gParamsAlive.load(), 0);
    EXPECT_EQ(pool.GetBlockCount(), blocks);
    EXPECT_EQ(pool.GetFreeCount(), freeCount);
}

}  // namespace
