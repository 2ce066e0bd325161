// Movable global blocks: allocation, lock counts, freeing, stale handles, the live count and injected faults.
#include <gtest/gtest.h>

#include <cstring>

#include "Platform/Resources/GlobalMemory.h"

namespace {

namespace Res = Platform::Resources;

// The live block count is recorded so each test is checked for its own leaks, whatever blocks
// exist beforehand.
class GlobalMemory : public testing::Test {
protected:
    void SetUp() override { mLiveBefore = Res::LiveMovableCount(); }
    void TearDown() override
    {
        // Faults are cleared before the count check so a leftover fault setting cannot reach the
        // next test.
        Res::InjectMovableFaults({});
        EXPECT_EQ(Res::LiveMovableCount(), mLiveBefore);
    }

    size_t mLiveBefore = 0;
};

TEST_F(GlobalMemory, BlockKeepsItsBytesAcrossLocksUntilFreed)
{
    const Res::MovableHandle block = Res::AllocateMovable(5);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(Res::LiveMovableCount(), mLiveBefore + 1);
    EXPECT_EQ(Res::MovableSize(block), 5u);

    void* bytes = Res::LockMovable(block);
    ASSERT_NE(bytes, nullptr);
    std::memcpy(bytes, "hello", 5);
    // Unlock returns whether locks remain; after the only lock it returns false.
    EXPECT_FALSE(Res::UnlockMovable(block));

    const void* again = Res::LockMovable(block);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(std::memcmp(again, "hello", 5), 0);
    EXPECT_FALSE(Res::UnlockMovable(block));

    // A successful free returns null.
    EXPECT_EQ(Res::FreeMovable(block), nullptr);
    EXPECT_EQ(Res::LiveMovableCount(), mLiveBefore);
}

TEST_F(GlobalMemory, UnlockReportsWhetherLocksRemain)
{
    const Res::MovableHandle block = Res::AllocateMovable(1);
    ASSERT_NE(block, nullptr);
    ASSERT_NE(Res::LockMovable(block), nullptr);
    ASSERT_NE(Res::LockMovable(block), nullptr);
    // Locks nest: two locks make the count 2, and the first unlock still leaves one.
    EXPECT_EQ(Res::MovableLockCount(block), 2u);
    EXPECT_TRUE(Res::UnlockMovable(block));
    EXPECT_FALSE(Res::UnlockMovable(block));
    EXPECT_FALSE(Res::UnlockMovable(block));  // not locked any more
    EXPECT_EQ(Res::MovableLockCount(block), 0u);
    EXPECT_EQ(Res::FreeMovable(block), nullptr);
}

TEST_F(GlobalMemory, ZeroSizeBlockStillLocks)
{
    const Res::MovableHandle block = Res::AllocateMovable(0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(Res::MovableSize(block), 0u);
    // Even with no bytes, locking gives a non-null pointer.
    EXPECT_NE(Res::LockMovable(block), nullptr);
    EXPECT_FALSE(Res::UnlockMovable(block));
    EXPECT_EQ(Res::FreeMovable(block), nullptr);
}

TEST_F(GlobalMemory, FreedHandleIsRefusedEverywhere)
{
    const Res::MovableHandle block = Res::AllocateMovable(8);
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(Res::FreeMovable(block), nullptr);
    EXPECT_EQ(Res::LockMovable(block), nullptr);
    EXPECT_FALSE(Res::UnlockMovable(block));
    EXPECT_EQ(Res::MovableSize(block), 0u);
    // A second free fails and returns the handle it was given; freeing null returns null.
    EXPECT_EQ(Res::FreeMovable(block), block);
    EXPECT_EQ(Res::FreeMovable(nullptr), nullptr);
}

TEST_F(GlobalMemory, InjectedFaultsFailTheNextCallsOnly)
{
    // With this setting the next allocation fails, then the next lock fails once; later calls
    // succeed.
    Res::InjectMovableFaults({1, 1});
    EXPECT_EQ(Res::AllocateMovable(4), nullptr);
    // The failed allocation creates no block.
    EXPECT_EQ(Res::LiveMovableCount(), mLiveBefore);

    const Res::MovableHandle block = Res::AllocateMovable(4);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(Res::LockMovable(block), nullptr);
    // The failed lock adds nothing to the lock count.
    EXPECT_EQ(Res::MovableLockCount(block), 0u);
    EXPECT_NE(Res::LockMovable(block), nullptr);
    EXPECT_FALSE(Res::UnlockMovable(block));
    EXPECT_EQ(Res::FreeMovable(block), nullptr);
}

}  // namespace
