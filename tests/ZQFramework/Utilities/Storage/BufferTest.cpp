// Buffers: granular sizes, keep windows, fills, shared copies, out-of-memory.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "FailingAllocator.h"
#include "MovingAllocator.h"
#include "ZQFramework/Utilities/Storage/ArrayBuffer.h"
#include "ZQFramework/Utilities/Storage/BufferT.h"

using ZQ::BufferT;
using ZQ::GetSystemAllocator;

namespace {

// Fixes every template argument except the first two; CheckKeepWindow names them G (granularity)
// and S (slack).
template <uint32_t G, uint32_t S>
using Buf = BufferT<G, S, 8, char*, &GetSystemAllocator>;

struct KeepCase {
    uint32_t granularity, slack, keepWindow;
};

// Shrinking by the keep window keeps the block; one byte further reallocates to up(n).
template <uint32_t G, uint32_t S>
void CheckKeepWindow(uint32_t expectedWindow)
{
    SCOPED_TRACE(testing::Message() << "granularity " << G << ", slack " << S);
    EXPECT_EQ((Buf<G, S>::kKeepWindow), expectedWindow);
    // The capacity is chosen as Up(3w + 3G + 1) so that shrinking by the window plus one byte
    // still leaves a positive size. Shrinking by exactly the window keeps the block; one byte more
    // reallocates to Up(smaller), a multiple of G.
    const uint32_t capacity = Buf<G, S>::Up(3 * expectedWindow + 3 * G + 1);
    Buf<G, S> kept(capacity, 0, false);
    ASSERT_EQ(kept.GetCapacity(), capacity);
    kept.SetSize(capacity - expectedWindow);
    EXPECT_EQ(kept.GetCapacity(), capacity);
    EXPECT_EQ(kept.GetSize(), capacity - expectedWindow);

    Buf<G, S> cut(capacity, 0, false);
    const uint32_t smaller = capacity - expectedWindow - 1;
    cut.SetSize(smaller);
    EXPECT_EQ(cut.GetCapacity(), (Buf<G, S>::Up(smaller)));
    EXPECT_EQ(cut.GetCapacity() % G, 0u);
}

}  // namespace

TEST(BufferKeepWindow, EveryConfigurationInUseKeepsItsWindow)
{
    // The listed cases give a window of G − 1 when slack is 0, and the slack otherwise: <4,0>
    // gives 3, <64,64> gives 64.
    CheckKeepWindow<1, 0>(0);
    CheckKeepWindow<4, 0>(3);
    CheckKeepWindow<8, 0>(7);
    CheckKeepWindow<1, 128>(128);
    CheckKeepWindow<64, 64>(64);
    CheckKeepWindow<1024, 1024>(1024);
    CheckKeepWindow<4, 6400>(6400);
    CheckKeepWindow<16, 6400>(6400);
    CheckKeepWindow<64, 6400>(6400);
    CheckKeepWindow<128, 6400>(6400);
}

TEST(BufferSize, GrowthIsExactlyTheGranularSize)
{
    Buf<16, 0> b;
    // Granularity 16 rounds each size up: 1 to 16, 16 stays 16, 17 to 32, 100 to 112.
    for (uint32_t n : {1u, 16u, 17u, 100u}) {
        b.SetSize(n);
        EXPECT_EQ(b.GetCapacity(), (n + 15) / 16 * 16) << n;
        EXPECT_EQ(b.GetSize(), n);
    }
}

TEST(BufferSize, ShrinkingEdgeCases)
{
    // With window 128, shrinking 128 to 0 is within the window and keeps the block. Shrinking 129
    // to 0 exceeds it and frees everything.
    Buf<1, 128> small(128, 0, false);
    small.SetSize(0);
    EXPECT_EQ(small.GetCapacity(), 128u);  // within the window
    EXPECT_NE(small.GetData(), nullptr);

    Buf<1, 128> large(129, 0, false);
    large.SetSize(0);
    EXPECT_EQ(large.GetCapacity(), 0u);  // freed
    EXPECT_EQ(large.GetData(), nullptr);

    // With window 3, shrinking 8 to 5 keeps the block but 8 to 4 reallocates to 4. With window 0,
    // any shrink reallocates, 10 to 9, and growth is exact.
    Buf<4, 0> four(8, 0, false);
    four.SetSize(5);
    EXPECT_EQ(four.GetCapacity(), 8u);
    four.SetSize(4);
    EXPECT_EQ(four.GetCapacity(), 4u);

    Buf<1, 0> exact(10, 0, false);
    exact.SetSize(9);
    EXPECT_EQ(exact.GetCapacity(), 9u);
    exact.SetSize(12);
    EXPECT_EQ(exact.GetCapacity(), 12u);
}

TEST(BufferSize, SetSizeKeepsContentsAndAllocateAtSameCapacityKeepsBlock)
{
    // A size of 5 rounds to capacity 8, and growing to 20 rounds to 24 with the old bytes copied
    // across.
    Buf<8, 0> b(5, 0, false);
    std::memcpy(b.GetData(), "abcde", 5);
    b.SetSize(20);
    EXPECT_EQ(std::memcmp(b.GetData(), "abcde", 5), 0);

    void* block = b.GetData();
    // Up(17) is 24, equal to the capacity, so the block and its contents stay and only the size
    // changes.
    b.Allocate(17);  // up(17) = 24 = capacity
    EXPECT_EQ(b.GetData(), block);
    EXPECT_EQ(std::memcmp(b.GetData(), "abcde", 5), 0);
    EXPECT_EQ(b.GetSize(), 17u);

    // Allocate(0) frees the block: null data, capacity 0.
    EXPECT_EQ(b.Allocate(0), 0u);
    EXPECT_EQ(b.GetData(), nullptr);
    EXPECT_EQ(b.GetCapacity(), 0u);
}

TEST(BufferConstruction, CapacitySurvivesOnlyWithinTheKeepWindow)
{
    // Asking for 1000 of room with size 10 leaves 990 spare, beyond the 128 window, so capacity is
    // cut to 10. Room 100 at size 0 is within the window and is kept.
    Buf<1, 128> cut(10, 1000, false);
    EXPECT_EQ(cut.GetCapacity(), 10u);
    Buf<1, 128> kept(0, 100, false);
    EXPECT_EQ(kept.GetCapacity(), 100u);
    EXPECT_EQ(kept.GetSize(), 0u);
    Buf<1, 0> zeroed(7, 0, true);
    EXPECT_EQ(std::vector<char>(zeroed.GetTypedData(), zeroed.GetTypedData() + 7), std::vector<char>(7, 0));
}

TEST(BufferFill, RangesAreCheckedAndNothingIsWrittenOnError)
{
    Buf<1, 0> b(5, 0, false);
    std::memcpy(b.GetData(), "12345", 5);
    struct Case {
        uint32_t offset;
        int32_t count;
        ZQRESULT result;
        const char* after;
    };
    // Rows run in order on the same buffer, so each row's expected bytes include the earlier
    // writes. A count of −1 means up to the end, and any range past the end is rejected with
    // nothing written.
    const Case cases[] = {
        {5, -1, S_OK, "12345"},          // up to the end from the end: nothing
        {6, -1, E_INVALIDARG, "12345"},  // past the end
        {0, 6, E_INVALIDARG, "12345"},   // one too many
        {1, 2, S_OK, "1xx45"},          {3, -1, S_OK, "1xxxx"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(b.Fill('x', c.offset, c.count), c.result) << c.offset << "," << c.count;
        EXPECT_EQ(std::string(b.GetTypedData(), 5), c.after);
    }
}

TEST(BufferFill, Fill16WritesWholeUnitsAtAnyOffset)
{
    Buf<1, 0> b(5, 0, true);
    // Count −1 on 5 bytes writes two whole 2-byte units, bytes 0 to 3; the odd byte 4 is left as
    // it was.
    EXPECT_EQ(b.Fill16(0xABCD, 0, -1), S_OK);
    const auto* bytes = reinterpret_cast<const unsigned char*>(b.GetData());
    EXPECT_EQ(bytes[0], 0xCD);
    EXPECT_EQ(bytes[3], 0xAB);
    EXPECT_EQ(bytes[4], 0);  // the odd last byte stays
    // The offset is in bytes and the count in units: offset 1 with count 2 writes bytes 1 to 4.
    // Offset 2 with 2 units would need bytes 2 to 5 of 5, so it is rejected and byte 2 is
    // unchanged.
    EXPECT_EQ(b.Fill16(0x1111, 1, 2), S_OK);
    EXPECT_EQ(bytes[1], 0x11);
    EXPECT_EQ(bytes[4], 0x11);
    EXPECT_EQ(b.Fill16(0x2222, 2, 2), E_INVALIDARG);
    EXPECT_EQ(bytes[2], 0x11);
}

TEST(SharedBuffer, ResizedCopiesAndCopies)
{
    const auto source = ZQ::LSharedBuffer::Create(4, 0, false);
    std::memcpy(source->GetData(), "wxyz", 4);

    // A larger resized copy pads with zeroes. Offset 1 with size 2 takes bytes 1 and 2, and offset
    // 4, at the end, yields only zeroes.
    const auto larger = source->CreateResizedCopy(6, 0);
    EXPECT_EQ(std::memcmp(larger->GetData(), "wxyz\0\0", 6), 0);
    const auto smaller = source->CreateResizedCopy(2, 1);
    EXPECT_EQ(std::memcmp(smaller->GetData(), "xy", 2), 0);
    const auto past = source->CreateResizedCopy(3, 4);
    EXPECT_EQ(std::memcmp(past->GetData(), "\0\0\0", 3), 0);

    // CreateCopy makes a separate object holding the only reference, marked shareable.
    const auto copy = source->CreateCopy();
    const auto* copied = dynamic_cast<const ZQ::LIBuffer*>(copy.Get());
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, source.Get());
    EXPECT_EQ(copied->GetSize(), 4u);
    EXPECT_EQ(std::memcmp(copied->GetData(), "wxyz", 4), 0);
    EXPECT_EQ(copy->GetReferenceCount(), 1);
    EXPECT_TRUE(copy->IsShareable());
}

TEST(SharedBuffer, UnshareableBufferIsCopiedForASecondHolder)
{
    ZQ::ConstRCPtr<ZQ::LIBuffer> owner = ZQ::LSharedBuffer::Create(3, 0, false);
    std::memcpy(owner->GetData(), "abc", 3);
    const_cast<ZQ::LIBuffer*>(owner.Get())->SetUnshareable(true);
    // Because the owner is unshareable, the second holder gets its own copy of the bytes, and the
    // owner's reference count stays 1.
    ZQ::ConstRCPtr<ZQ::LIBuffer> reader(owner);
    EXPECT_NE(reader.Get(), owner.Get());
    EXPECT_EQ(std::memcmp(reader->GetData(), "abc", 3), 0);
    EXPECT_EQ(owner->GetReferenceCount(), 1);
}

TEST(BufferOutOfMemory, RaisesBadAllocAndLeavesTheBufferUnchanged)
{
    using ZQTest::gFailingAllocator;
    {
        using Failing = BufferT<1, 0, 8, char*, &ZQTest::GetFailingAllocator>;
        Failing b(4, 0, false);
        std::memcpy(b.GetData(), "keep", 4);
        void* block = b.GetData();
        // While refuse is set, the failing allocator turns down every request, so growth by
        // SetSize or Allocate must throw with the "Bad Alloc : " prefix and leave block, size,
        // capacity and bytes as they were.
        gFailingAllocator.refuse = true;
        // The unary plus turns each captureless lambda into a plain function pointer, so both
        // share one type in the initializer list.
        for (auto grow : {+[](Failing& x) { x.SetSize(100); }, +[](Failing& x) { x.Allocate(100); }}) {
            try {
                grow(b);
                FAIL() << "no error";
            } catch (const std::bad_alloc& e) {
                EXPECT_EQ(std::string(e.what()).rfind("Bad Alloc : ", 0), 0u);
            }
            EXPECT_EQ(b.GetData(), block);
            EXPECT_EQ(b.GetSize(), 4u);
            EXPECT_EQ(b.GetCapacity(), 4u);
            EXPECT_EQ(std::memcmp(b.GetData(), "keep", 4), 0);
        }
        EXPECT_THROW(Failing(10, 0, false), std::bad_alloc);
        gFailingAllocator.refuse = false;
    }
    // blocksHeld at 0 after the scope shows the buffer freed its block and the failed constructor
    // kept none.
    EXPECT_EQ(gFailingAllocator.blocksHeld, 0);
}

TEST(ArrayBuffer, InsertAndRemoveKeepOrderAndZeroNewElements)
{
    ZQ::ArrayBuffer<int, 1, 0> a;
    // Inserting at the count of an empty array appends zeroed elements; inserting 2 at 1 then
    // shifts 4 right to give {1,0,0,4}.
    EXPECT_EQ(a.InsertItems(0, 2), 2);  // at the count: zero elements appended
    EXPECT_EQ(a.GetAt(0), 0);
    a.GetAt(0) = 1;
    a.GetAt(1) = 4;
    EXPECT_EQ(a.InsertItems(1, 2), 4);
    EXPECT_EQ(std::vector<int>(a.GetData(), a.GetData() + 4), (std::vector<int>{1, 0, 0, 4}));
    EXPECT_EQ(a.InsertItems(9, 1), E_INVALIDARG);
    EXPECT_EQ(a.RemoveItems(9, 0), 4);  // count 0 wins over the index
    EXPECT_EQ(a.RemoveItems(3, 2), E_INVALIDARG);
    // 0xFFFFFFFF + 2 wraps to 1 in 32-bit unsigned arithmetic; the range must still be rejected.
    EXPECT_EQ(a.RemoveItems(0xFFFFFFFFu, 2), E_INVALIDARG);  // no wrap-around
    EXPECT_EQ(a.RemoveItems(1, 2), 2);
    EXPECT_EQ(std::vector<int>(a.GetData(), a.GetData() + 2), (std::vector<int>{1, 4}));
    // Granularity 1 with slack 0 leaves a window of 0, so the shrink to 2 reallocates to exactly
    // 2.
    EXPECT_EQ(a.GetCapacityInElements(), 2u);  // exact fit

    int out = 77;
    // An out-of-range RemoveItem leaves out untouched; a valid one returns the new count and
    // writes the removed value.
    EXPECT_EQ(a.RemoveItem(2, out), E_INVALIDARG);
    EXPECT_EQ(out, 77);
    EXPECT_EQ(a.RemoveItem(0, out), 1);
    EXPECT_EQ(out, 1);
    EXPECT_EQ(a.InsertItem(1, 9), 2);
    EXPECT_EQ(a.GetAt(1), 9);
}

TEST(ArrayBufferM, MovesBetweenInlineRoomAndHeapKeepingValues)
{
    // The inline room holds 4. The fifth AddItem moves the data to the heap, and removing back to
    // 4 returns it inline with the values kept.
    ZQ::ArrayBufferM<signed char, 4, 1, 0> a;
    for (signed char v = 1; v <= 4; ++v)
        a.AddItem(v);
    EXPECT_TRUE(a.IsInline());
    a.AddItem(5);
    EXPECT_FALSE(a.IsInline());
    EXPECT_EQ(a.GetCount(), 5u);
    signed char out = 0;
    a.RemoveLastItem(out);
    EXPECT_EQ(out, 5);
    EXPECT_TRUE(a.IsInline());
    EXPECT_EQ(std::vector<signed char>(a.GetData(), a.GetData() + 4), (std::vector<signed char>{1, 2, 3, 4}));
    EXPECT_EQ(a.Fill(7, 3, -1), S_OK);
    EXPECT_EQ(a.GetAt(3), 7);
    EXPECT_EQ(a.Fill(7, 5, -1), E_INVALIDARG);
}

// Adding or inserting one of the array's own elements copies it before the storage can move.
template <class A>
class ArrayBufferOwnElement : public testing::Test {
};

using OwnElementArrays = testing::Types<ZQ::ArrayBuffer<int, 1, 0, 1, 8, &ZQTest::GetMovingAllocator>,
                                        ZQ::ArrayBufferM<int, 2, 1, 0, 1, 8, &ZQTest::GetMovingAllocator>>;
// Both types use the moving allocator, so growth moves the storage. The reference returned by
// GetAt then points into the old block unless the element is copied before the move.
TYPED_TEST_SUITE(ArrayBufferOwnElement, OwnElementArrays);

TYPED_TEST(ArrayBufferOwnElement, KeepsTheValueWhenTheStorageMoves)
{
    struct Step {
        const char* what;
        uint32_t at;      // where the copy goes
        uint32_t source;  // which element is copied
    };
    const Step steps[] = {
        {"AddItem of the first", UINT32_MAX, 0},
        {"AddItem of a middle one", UINT32_MAX, 2},
        {"InsertItem at 0 of a later one", 0, 1},
        {"InsertItem in the middle of a later one", 2, 3},
    };
    // Trace from {10,20,30}: add [0] gives {10,20,30,10}; add [2] appends 30; insert [1] = 20 at 0
    // gives {20,10,20,30,10,30}; insert [3] = 30 at 2 gives {20,10,30,20,30,10,30}.
    TypeParam a;
    for (int v : {10, 20, 30})
        ASSERT_GE(a.AddItem(v), 0);
    std::vector<int> expected{10, 20, 30};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // The value is read before the call so the expectation does not depend on the reference
        // passed in.
        const int value = a.GetAt(step.source);
        if (step.at == UINT32_MAX) {
            ASSERT_GE(a.AddItem(a.GetAt(step.source)), 0);
            expected.push_back(value);
        } else {
            ASSERT_GE(a.InsertItem(step.at, a.GetAt(step.source)), 0);
            expected.insert(expected.begin() + step.at, value);
        }
        EXPECT_EQ(std::vector<int>(a.GetData(), a.GetData() + a.GetCount()), expected);
    }
}
