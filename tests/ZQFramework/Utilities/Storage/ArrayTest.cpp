// The array interfaces' default bodies, the value array and the fixed array.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ZQFramework/Utilities/Storage/Array.h"
#include "ZQFramework/Utilities/Storage/SimpleFixedArray.h"

using ZQ::Array;
using ZQ::SimpleFixedArray;

namespace {

// Iterates through the IIterable interface with range-for, so the interface's iteration path is
// tested and not Array's own.
template <class T>
std::vector<T> Items(const ZQ::IIterable<T>& a)
{
    std::vector<T> items;
    for (const T& item : a)
        items.push_back(item);
    return items;
}

template <class T>
std::vector<T> Reversed(const ZQ::IIterable<T>& a)
{
    std::vector<T> items;
    // Only operator== is used for the iterators, hence the negated comparison.
    for (auto it = a.RBegin(); !(it == a.REnd()); ++it)
        items.push_back(*it);
    return items;
}

Array<std::string> Letters(std::initializer_list<const char*> letters)
{
    Array<std::string> a;
    for (const char* l : letters)
        a.AddItem(l);
    return a;
}

// Counts live elements, to see that removal destroys and copying copies.
struct Tracked {
    // live counts constructions minus destructions. Copy assignment leaves it unchanged, so a
    // nonzero value after all objects are gone means a destructor was skipped.
    static inline int live = 0;
    int value = 0;
    Tracked() { ++live; }
    Tracked(int v) : value(v) { ++live; }
    Tracked(const Tracked& o) : value(o.value) { ++live; }
    Tracked& operator=(const Tracked&) = default;
    ~Tracked() { --live; }
};

}  // namespace

TEST(ArrayEmpty, HasNullDataAndNullPositions)
{
    Array<int> a;
    EXPECT_EQ(a.GetData(), nullptr);
    EXPECT_EQ(a.GetBeginPosition(), 0u);
    EXPECT_EQ(a.GetEndPosition(), 0u);
    EXPECT_EQ(a.GetREndPosition(), 0u);
    EXPECT_TRUE(a.Begin() == a.End());
    EXPECT_TRUE(a.RBegin() == a.REnd());
    // On an empty array every position is 0 and advancing stays at 0.
    EXPECT_EQ(a.AdvancePosition(0, 5), 0u);
    EXPECT_EQ(a.Clear(), S_OK);
    EXPECT_EQ(a.GetMaxCount(), 0x7FFFFFFFu);
}

TEST(ArrayIteration, ForwardAndReverseAndClampedAdvance)
{
    Array<std::string> a = Letters({"a", "b", "c"});
    EXPECT_EQ(Items<std::string>(a), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(Reversed<std::string>(a), (std::vector<std::string>{"c", "b", "a"}));
    const auto begin = a.GetBeginPosition();
    // Advancing is clamped: +1000 stops at the end position and −1000 at the reverse end. One step
    // from the reverse end lands on the first element.
    EXPECT_EQ(a.AdvancePosition(begin, 1000), a.GetEndPosition());
    EXPECT_EQ(a.AdvancePosition(begin, -1000), a.GetREndPosition());
    EXPECT_EQ(a.AdvancePosition(a.GetREndPosition(), 1), begin);
    EXPECT_EQ(a.GetAtPosition(a.AdvancePosition(begin, 2)), "c");
}

TEST(ArrayModify, InsertRemoveAndCountResults)
{
    Array<std::string> a = Letters({"a", "b", "c", "d"});
    // Trace: removing 2 from index 1 of {a,b,c,d} leaves {a,d}, and the result is the new count 2.
    EXPECT_EQ(a.RemoveItems(1, 2), 2);
    EXPECT_EQ(Items<std::string>(a), (std::vector<std::string>{"a", "d"}));
    EXPECT_EQ(a.RemoveItems(1, 0), 2);  // n 0 below the count: the count
    // With n 0, index 1 returns the count but index 2, equal to the count, is rejected. Removing 2
    // from index 1 of a 2-element array is also rejected.
    EXPECT_EQ(a.RemoveItems(2, 0), E_INVALIDARG);
    EXPECT_EQ(a.RemoveItems(1, 2), E_INVALIDARG);
    // Inserting at the count appends 2 default strings, giving 4. AddItem then returns the new
    // element's index, not the count.
    EXPECT_EQ(a.InsertItems(2, 2), 4);  // at the count: appended default elements
    EXPECT_EQ(a.GetAt(3), "");
    EXPECT_EQ(a.InsertItems(5, 1), E_INVALIDARG);
    EXPECT_EQ(a.AddItem("z"), 4);  // the index of the new element
    EXPECT_EQ(a.InsertItem(6, "y"), E_INVALIDARG);
    EXPECT_EQ(a.InsertItem(0, "0"), 0);
    EXPECT_EQ(a.GetAt(0), "0");
    EXPECT_EQ(a.Swap(0, 0), S_OK);
    // The count is 6 here, so index 5 is the last element, "z", and it swaps to the front.
    EXPECT_EQ(a.Swap(0, 5), S_OK);
    EXPECT_EQ(a.GetAt(0), "z");
    EXPECT_EQ(a.Swap(0, a.GetCount()), E_INVALIDARG);
}

TEST(ArrayModify, BadIndexThrowsInvalidVectorSubscriptBeforeAnyChange)
{
    Array<int> a;
    int out = 3;
    try {
        // On an empty array RemoveLastItem throws out_of_range with that exact message and leaves
        // both the array and out unchanged.
        a.RemoveLastItem(out);
        FAIL() << "no error";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid vector subscript");
    }
    EXPECT_EQ(a.GetCount(), 0u);
    EXPECT_EQ(out, 3);
    a.AddItem(1);
    EXPECT_THROW(a.GetAt(1), std::out_of_range);
    EXPECT_THROW(a.RemoveItem(1, out), std::out_of_range);
    EXPECT_EQ(a.GetCount(), 1u);
}

TEST(ArrayCopy, AppendAssignAndSelfAppend)
{
    Array<std::string> a = Letters({"a", "b"});
    Array<std::string> empty;
    EXPECT_EQ(a.AppendItems(empty), 2);
    EXPECT_EQ(a.Append(empty), 2);
    // Appending the array to itself doubles it, 2 to 4, then Append gives 8, with the order
    // repeated each time.
    EXPECT_EQ(a.AppendItems(a), 4);
    EXPECT_EQ(Items<std::string>(a), (std::vector<std::string>{"a", "b", "a", "b"}));
    EXPECT_EQ(a.Append(a), 8);
    EXPECT_EQ(Items<std::string>(a), (std::vector<std::string>{"a", "b", "a", "b", "a", "b", "a", "b"}));

    Array<std::string> b;
    EXPECT_EQ(b.Assign(Letters({"x", "y"})), 2);
    EXPECT_EQ(Items<std::string>(b), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(b.Assign(empty), 0);
    EXPECT_EQ(b.GetCount(), 0u);

    // The cast selects the constructor taking the IIterable interface.
    const Array<std::string> fromIterable(static_cast<const ZQ::IIterable<std::string>&>(a));
    EXPECT_EQ(fromIterable.GetCount(), 8u);
    Array<std::string> copy(a);
    // The copy owns its own strings, so changing the copy leaves a untouched.
    copy.GetAt(0) = "changed";
    EXPECT_EQ(a.GetAt(0), "a");
}

TEST(ArrayStorage, ClearingKeepsStorageAndDestroysElements)
{
    {
        Array<Tracked> a;
        // SetCount(3) default-constructs 3 elements. Removing index 1 shifts the element with
        // value 5 down into index 1 and hands the removed one out.
        a.SetCount(3);
        EXPECT_EQ(Tracked::live, 3);
        a.GetAt(2).value = 5;
        Tracked out;
        a.RemoveItem(1, out);
        EXPECT_EQ(out.value, 0);
        EXPECT_EQ(a.GetAt(1).value, 5);
        const uint32_t capacity = a.GetCapacity();
        // Clearing the count destroys the elements and GetData reads null, yet the capacity stays,
        // so growing back to 2 needs no new storage.
        EXPECT_EQ(a.SetCount(0), 0);
        EXPECT_EQ(a.GetData(), nullptr);
        EXPECT_EQ(a.GetCapacity(), capacity);
        a.SetCount(2);
        EXPECT_EQ(a.GetCapacity(), capacity);  // no new storage
    }
    // Once the scope ends, every Tracked, including out, has been destroyed.
    EXPECT_EQ(Tracked::live, 0);
}

TEST(SimpleFixedArray, StaysWithinItsRoom)
{
    SimpleFixedArray<signed char, 6> f;
    const signed char identity[] = {-16, 0x7E, 0x7F, 0x06};
    int32_t expectedCount = 0;
    for (signed char b : identity)
        EXPECT_EQ(f.AddItem(b), ++expectedCount);  // the new count
    EXPECT_EQ(f.GetMaxCount(), 6u);

    SimpleFixedArray<signed char, 6> three;
    three.SetCount(3);
    // Appending 3 to 4 needs more than the room of 6 and returns E_FAIL. The test then expects the
    // count to read 6.
    EXPECT_EQ(f.AppendItems(three), E_FAIL);
    EXPECT_EQ(f.GetCount(), 6u);
    // SetCount(7) is clamped to the room and returns 6.
    EXPECT_EQ(f.SetCount(7), 6);
    EXPECT_EQ(f.AddItem(1), E_INVALIDARG);
    // With n 0 the index is not checked, unlike Array, which rejects it. Removing 2 from index 5
    // would pass the end and is rejected.
    EXPECT_EQ(f.RemoveItems(9, 0), 6);  // n 0: no index check
    EXPECT_EQ(f.RemoveItems(5, 2), E_INVALIDARG);
    // Removing the first two leaves 4, so the old third element, 0x7F, is now first. Inserting one
    // at 1 then moves old index 1 (0x06) to index 2.
    EXPECT_EQ(f.RemoveItems(0, 2), 4);
    EXPECT_EQ(f.GetAt(0), 0x7F);
    EXPECT_EQ(f.InsertItems(1, 1), 5);
    EXPECT_EQ(f.GetAt(2), 0x06);
    signed char out = 9;
    EXPECT_EQ(f.RemoveItem(5, out), E_INVALIDARG);  // checked: no read past the count
    EXPECT_EQ(out, 9);
    f.SetCount(0);
    // The storage is inline, so the data pointer stays non-null at count 0.
    EXPECT_NE(f.GetData(), nullptr);
}

// The default InsertItem copies an element of the array itself before the insertion shifts it.
TEST(SimpleFixedArray, InsertingOneOfItsOwnElementsKeepsItsValue)
{
    // Trace: {1,2,3}; inserting f[1] = 2 at 0 gives {2,1,2,3}; inserting f[3] = 3 at 1 gives
    // {2,3,1,2,3}.
    SimpleFixedArray<signed char, 6> f;
    for (signed char b : {1, 2, 3})
        f.AddItem(b);
    EXPECT_EQ(f.InsertItem(0, f.GetAt(1)), 4);
    EXPECT_EQ(f.InsertItem(1, f.GetAt(3)), 5);
    EXPECT_EQ(std::vector<signed char>(f.GetData(), f.GetData() + f.GetCount()),
              (std::vector<signed char>{2, 3, 1, 2, 3}));
}
