// Pointer arrays: one reference per slot, release order, removal errors,
// allocation failures, the two views of one storage and the counted array.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "FailingAllocator.h"
#include "ReleaseRecorder.h"
#include "ZQFramework/Utilities/Storage/MakeTaggableStringArray.h"
#include "ZQFramework/Utilities/Storage/RCPtrArray.h"
#include "ZQFramework/Utilities/Storage/StringArrayT.h"
#include "ZQFramework/Utilities/Storage/TaggableConstWrapper.h"
#include "ZQFramework/Utilities/Storage/Wrapper.h"

using ZQ::ConstRCPtr;
using ZQ::RCPtr;
using ZQTest::LRecordedProbe;
using ZQTest::ReleaseLog;

namespace {

using P = LRecordedProbe;
using ConstArray = ZQ::ConstRCPtrArray<P, 1, 0>;
using Array = ZQ::RCPtrArray<P, 1, 0>;
using ConstView = ZQ::IArray<ConstRCPtr<P>>;

// Probes held once each by the test, so an object's count is 1 + its slots.
struct Fixture {
    // Records each probe's releases, copies and destruction, by id, for the tests below to read.
    ReleaseLog log;
    // The test's own reference to each probe, which keeps every probe alive until the vector is
    // cleared.
    std::vector<RCPtr<P>> probes;

    explicit Fixture(int n)
    {
        // Probe i gets id i, so ids and vector indexes match.
        for (int i = 0; i < n; ++i)
            probes.emplace_back(new P(&log, i));
    }
};

// The ids of the elements, -1 for a null slot.
std::vector<int> Ids(const ConstView& array)
{
    // Taking the constant interface lets the plain arrays and the counted array all be read the
    // same way.
    std::vector<int> ids;
    for (uint32_t i = 0; i < array.GetCount(); ++i)
        ids.push_back(array.GetAt(i) ? array.GetAt(i)->GetId() : -1);
    return ids;
}

// Every probe's count is its test reference, its slots and the extra holders named.
void ExpectOneReferencePerSlot(const ConstView& array, const std::vector<RCPtr<P>>& probes, int extraFor = -1,
                               int extraHolders = 1)
{
    for (const auto& probe : probes) {
        // Slots are matched by object identity, so one object stored twice counts twice.
        int slots = 0;
        for (uint32_t i = 0; i < array.GetCount(); ++i)
            slots += array.GetAt(i).Get() == probe.Get() ? 1 : 0;
        // extraFor picks one probe id that has extraHolders more owners, such as out pointers. The
        // default of -1 matches no probe.
        const int extra = probe->GetId() == extraFor ? extraHolders : 0;
        EXPECT_EQ(probe->GetReferenceCount(), 1 + slots + extra) << "probe " << probe->GetId();
    }
}

std::vector<std::string> Fields(const std::string& text)
{
    std::vector<std::string> fields;
    size_t start = 0;
    // Splits on " : ", so "A : B : C" gives A, B and C. A text without the separator gives a
    // single field.
    for (size_t at; (at = text.find(" : ", start)) != std::string::npos; start = at + 3)
        fields.push_back(text.substr(start, at - start));
    fields.push_back(text.substr(start));
    return fields;
}

std::string OutOfRangeText(const std::function<void()>& action)
{
    try {
        // Only std::out_of_range is caught. Any other exception leaves the helper and fails the
        // test.
        action();
    } catch (const std::out_of_range& e) {
        return e.what();
    }
    return "(nothing raised)";
}

}  // namespace

TEST(PointerArray, NewArrayHoldsNullElementsAndNoStorageWhenEmpty)
{
    const ConstArray three(3);
    EXPECT_EQ(three.GetCount(), 3u);
    EXPECT_EQ(Ids(three), (std::vector<int>{-1, -1, -1}));
    // With growth 1 and slack 0, the storage fits the count exactly.
    EXPECT_EQ(three.GetCapacity(), 3u);

    const ConstArray empty;
    EXPECT_EQ(empty.GetCount(), 0u);
    // An empty array allocates nothing.
    EXPECT_EQ(empty.GetData(), nullptr);
    EXPECT_EQ(empty.GetCapacity(), 0u);
    EXPECT_TRUE(empty.Begin() == empty.End());
}

TEST(PointerArray, EveryOperationKeepsOneReferencePerSlot)
{
    Fixture f(4);
    Array array;
    ConstView& constView = array.AsConstArray();
    auto& p = f.probes;
    struct Step {
        const char* name;
        std::function<void()> run;
        std::vector<int> ids;
    };
    // Each row's ids are the whole array after its step. AddItem and InsertItem return the index
    // of the new slot, while the appending, removing and resizing calls return the new count.
    const std::vector<Step> steps = {
        {"AddItem through the modifiable view", [&] { EXPECT_EQ(array.AddItem(p[0]), 0); }, {0}},
        {"AddItem through the constant view", [&] { EXPECT_EQ(constView.AddItem(p[1]), 1); }, {0, 1}},
        {"InsertItem at the front", [&] { EXPECT_EQ(array.InsertItem(0, p[2]), 0); }, {2, 0, 1}},
        {"InsertItem in the middle, constant view",
         [&] { EXPECT_EQ(constView.InsertItem(1, ConstRCPtr<P>(p[3])), 1); },
         {2, 3, 0, 1}},
        {"InsertItem of one of its own elements",
         [&] { EXPECT_EQ(array.InsertItem(0, array.GetAt(3)), 0); },
         {1, 2, 3, 0, 1}},
        {"assignment through GetAt", [&] { array.GetAt(1) = p[0]; }, {1, 0, 3, 0, 1}},
        {"assignment of the same pointer through GetAt", [&] { array.GetAt(1) = p[0]; }, {1, 0, 3, 0, 1}},
        {"Swap", [&] { EXPECT_EQ(array.Swap(0, 2), S_OK); }, {3, 0, 1, 0, 1}},
        {"AppendItems of itself",
         [&] { EXPECT_EQ(array.AsArray().AppendItems(array.AsArray()), 10); },
         {3, 0, 1, 0, 1, 3, 0, 1, 0, 1}},
        {"RemoveItems", [&] { EXPECT_EQ(array.RemoveItems(1, 4), 6); }, {3, 3, 0, 1, 0, 1}},
        {"SetCount shrinking", [&] { EXPECT_EQ(array.SetCount(4), 4); }, {3, 3, 0, 1}},
        {"SetCount growing", [&] { EXPECT_EQ(array.SetCount(5), 5); }, {3, 3, 0, 1, -1}},
        {"InsertItems in the middle",
         [&] { EXPECT_EQ(array.InsertItems(1, 2), 7); },
         {3, -1, -1, 3, 0, 1, -1}},
        {"Append through the constant view",
         [&] {
             // other is a separate exact-fit constant array with one probe and one null slot,
             // appended through the constant view.
             ZQ::ConstRCPtrArray<P, 1, 0> other;
             other.AddItem(p[2]);
             other.AddItem(nullptr);
             EXPECT_EQ(constView.Append(other), 9);
         },
         {3, -1, -1, 3, 0, 1, -1, 2, -1}},
        {"Assign from another array",
         [&] {
             // Assign replaces the whole contents. Once other is gone, the array holds exactly two
             // slots of probe 1.
             Array other;
             other.AddItem(p[1]);
             other.AddItem(p[1]);
             EXPECT_EQ(array.AsArray().Assign(other.AsArray()), 2);
         },
         {1, 1}},
        {"copy construction",
         [&] {
             // The copy's references exist only inside this step, so the counts checked afterwards
             // are back to one per slot of array.
             const Array copy(array);
             EXPECT_EQ(Ids(copy), (std::vector<int>{1, 1}));
         },
         {1, 1}},
        {"Clear", [&] { EXPECT_EQ(array.Clear(), S_OK); }, {}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.run();
        EXPECT_EQ(Ids(array), step.ids);
        // After every step, each probe is held once by the test plus once per slot. So no step
        // leaks or drops a reference, including self-insertion and self-append.
        ExpectOneReferencePerSlot(array, f.probes);
    }
    // The test still holds every probe, so none was destroyed.
    EXPECT_TRUE(f.log.destroyed.empty());
}

TEST(PointerArray, RemoveItemMovesTheReferenceToTheCaller)
{
    Fixture f(3);
    Array array;
    for (const auto& probe : f.probes)
        array.AddItem(probe);
    // out starts by holding probe 2, so overwriting it must release that reference.
    RCPtr<P> out(f.probes[2]);
    f.log.releases.clear();

    // Removing index 1 returns the new count of 2 and hands that slot's reference to out.
    EXPECT_EQ(array.RemoveItem(1, out), 2);
    EXPECT_EQ(out.Get(), f.probes[1].Get());
    EXPECT_EQ(f.probes[1]->GetReferenceCount(), 2);    // the test's and out's
    EXPECT_EQ(f.log.releases, (std::vector<int>{2}));  // only what out held before
    EXPECT_EQ(Ids(array), (std::vector<int>{0, 2}));
    // Probe 1 now has one extra owner, out.
    ExpectOneReferencePerSlot(array, f.probes, 1);

    ConstRCPtr<P> constOut;
    // The constant view moves the reference into a ConstRCPtr the same way.
    EXPECT_EQ(array.AsConstArray().RemoveItem(0, constOut), 1);
    EXPECT_EQ(constOut.Get(), f.probes[0].Get());
    EXPECT_EQ(f.probes[0]->GetReferenceCount(), 2);
}

TEST(PointerArray, RemoveLastItemOfEmptyArrayFailsAndReleasesTheOutPointer)
{
    Fixture f(1);
    Array array;
    RCPtr<P> out(f.probes[0]);
    // On an empty array RemoveLastItem fails with E_FAIL but still empties out, releasing the
    // probe it held.
    EXPECT_EQ(array.RemoveLastItem(out), E_FAIL);
    EXPECT_TRUE(out.IsNull());
    EXPECT_EQ(f.probes[0]->GetReferenceCount(), 1);

    array.AddItem(f.probes[0]);
    ConstRCPtr<P> constOut;
    // Success returns the new count, 0.
    EXPECT_EQ(array.AsConstArray().RemoveLastItem(constOut), 0);
    EXPECT_EQ(constOut.Get(), f.probes[0].Get());
    // Exact fit frees the storage once the array is empty.
    EXPECT_EQ(array.GetCapacity(), 0u);
}

TEST(PointerArray, InsertionPastTheCountChangesNothing)
{
    Fixture f(2);
    Array array;
    array.AddItem(f.probes[0]);
    array.AddItem(f.probes[1]);

    EXPECT_EQ(array.InsertItems(5, 0), 2);  // no count, no index test
    // Index 3 is past the count of 2, so inserting a real count is refused with E_INVALIDARG
    // rather than an exception.
    EXPECT_EQ(array.InsertItems(3, 1), E_INVALIDARG);
    EXPECT_EQ(array.InsertItem(3, f.probes[0]), E_INVALIDARG);
    EXPECT_EQ(array.AsConstArray().InsertItem(3, ConstRCPtr<P>(f.probes[0])), E_INVALIDARG);
    EXPECT_EQ(array.InsertItem(2, f.probes[0]), 2);  // at the count: appends
    EXPECT_EQ(Ids(array), (std::vector<int>{0, 1, 0}));
    ExpectOneReferencePerSlot(array, f.probes);
}

TEST(PointerArray, UnshareableObjectHeldElsewhereEntersAsItsCopy)
{
    Fixture f(1);
    // An unshareable probe that the test also holds cannot be stored as it is.
    f.probes[0]->SetUnshareable(true);
    Array array;
    EXPECT_EQ(array.InsertItem(0, f.probes[0]), 0);
    ASSERT_FALSE(array.GetAt(0).IsNull());
    // The array stores a new object, and 1000 is the id that copy reports.
    EXPECT_NE(array.GetAt(0).Get(), f.probes[0].Get());
    EXPECT_EQ(array.GetAt(0)->GetId(), 1000);
    EXPECT_EQ(array.GetAt(0)->GetReferenceCount(), 1);
    // The original gained no reference, and only the array holds the copy.
    EXPECT_EQ(f.probes[0]->GetReferenceCount(), 1);
    EXPECT_EQ(f.log.copies, 1);

    // Unshareable elements appended to themselves become copies of their own.
    array.GetAt(0)->SetUnshareable(true);
    // Each appended element is unshareable and already held by its own slot, so it is copied
    // again, and both counts stay at 1.
    EXPECT_EQ(array.AsArray().AppendItems(array.AsArray()), 2);
    EXPECT_EQ(Ids(array), (std::vector<int>{1000, 2000}));
    EXPECT_EQ(array.GetAt(0)->GetReferenceCount(), 1);
    EXPECT_EQ(array.GetAt(1)->GetReferenceCount(), 1);
}

TEST(PointerArray, ShrinkingAndDestructionReleaseInIndexOrder)
{
    Fixture f(4);
    {
        Array array;
        for (int id : {0, 1, 2, 3})
            array.AddItem(f.probes[id]);
        f.log.releases.clear();
        // Shrinking to two releases indexes 2 and 3, lowest first.
        EXPECT_EQ(array.SetCount(2), 2);
        EXPECT_EQ(f.log.releases, (std::vector<int>{2, 3}));
        // Growing pads with null slots, which release nothing later.
        EXPECT_EQ(array.SetCount(6), 6);
        EXPECT_EQ(Ids(array), (std::vector<int>{0, 1, -1, -1, -1, -1}));

        array.GetAt(2) = f.probes[3];
        array.GetAt(3) = f.probes[1];  // one object in two slots
        f.log.releases.clear();
        // RemoveItems(0, 1) takes the one slot at index 0 and returns the new count of 5.
        EXPECT_EQ(array.RemoveItems(0, 1), 5);
        EXPECT_EQ(f.log.releases, (std::vector<int>{0}));
        f.log.releases.clear();
    }
    // Destruction releases the remaining slots, holding 1, 3 and 1, in index order. Null slots log
    // nothing.
    EXPECT_EQ(f.log.releases, (std::vector<int>{1, 3, 1}));

    // A dropped probe dies in the array's release, in order.
    f.probes.clear();
    // No probe died before the test dropped its own references.
    EXPECT_EQ(f.log.destroyed, (std::vector<int>{0, 1, 2, 3}));
}

namespace {

// An element whose destructor reads the array that held it, as an owner's child may.
class LWatcher : public ZQ::LRefCountedObject {
public:
    // Keeps a pointer to its array so its destructor can report the array's count at that moment.
    LWatcher(const ZQ::ConstRCPtrArray<LWatcher, 1, 0>* array, std::vector<uint32_t>* seen)
        : mArray(array), mSeen(seen)
    {
    }
    // Runs when the last reference goes, which here is the array's slot.
    ~LWatcher() override { mSeen->push_back(mArray->GetCount()); }

private:
    const ZQ::ConstRCPtrArray<LWatcher, 1, 0>* mArray;
    std::vector<uint32_t>* mSeen;
};

}  // namespace

TEST(PointerArray, ReleasedElementStillSeesTheElementsAfterIt)
{
    std::vector<uint32_t> seen;
    {
        ZQ::RCPtrArray<LWatcher, 1, 0> array;
        for (int i = 0; i < 3; ++i)
            array.AddItem(RCPtr<LWatcher>(new LWatcher(&array, &seen)));
    }
    // The three elements die in turn, seeing counts of 2, 1 and 0. So each sees only the elements
    // still after it, and the count already excludes the one being released.
    EXPECT_EQ(seen, (std::vector<uint32_t>{2, 1, 0}));
}

TEST(PointerArray, RemovalPastTheCountRaisesBeforeAnyChange)
{
    Fixture f(4);
    Array array;
    for (int id : {0, 1, 2})
        array.AddItem(f.probes[id]);
    struct Case {
        const char* name;
        std::function<void(Array&, RCPtr<P>&, ConstRCPtr<P>&)> remove;
        const char* function;
        const char* file;
    };
    // The last case starts at 2 and removes 0xFFFFFFFF elements. 2 plus 0xFFFFFFFF wraps to 1 in
    // 32 bits, yet the range is still caught.
    const Case cases[] = {
        {"RemoveItem(count) through the constant view",
         [](Array& a, RCPtr<P>&, ConstRCPtr<P>& c) { a.AsConstArray().RemoveItem(3, c); },
         "ZQ::ConstRCPtrArray<", "ConstRCPtrArray.h"},
        {"RemoveItem(count) through the modifiable view",
         [](Array& a, RCPtr<P>& r, ConstRCPtr<P>&) { a.RemoveItem(3, r); }, "ZQ::RCPtrArray<",
         "RCPtrArray.h"},
        {"RemoveItems(1, 5) on three elements",
         [](Array& a, RCPtr<P>&, ConstRCPtr<P>&) { a.RemoveItems(1, 5); }, "ZQ::ConstRCPtrArray<",
         "ConstRCPtrArray.h"},
        {"RemoveItems with a wrapping range",
         [](Array& a, RCPtr<P>&, ConstRCPtr<P>&) { a.RemoveItems(2, 0xFFFFFFFFu); }, "ZQ::ConstRCPtrArray<",
         "ConstRCPtrArray.h"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both out pointers hold probe 3 before each try, so any change to them would show.
        RCPtr<P> out(f.probes[3]);
        ConstRCPtr<P> constOut(f.probes[3]);
        f.log.releases.clear();
        const std::string text = OutOfRangeText([&] { c.remove(array, out, constOut); });
        const auto fields = Fields(text);
        // The message has four fields: "Out of Range", the function, the file path and the line.
        ASSERT_EQ(fields.size(), 4u) << text;
        EXPECT_EQ(fields[0], "Out of Range");
        // The function field starts with the class the row names and includes the template
        // arguments.
        EXPECT_EQ(fields[1].rfind(c.function, 0), 0u) << fields[1];
        EXPECT_NE(fields[1].find("::RemoveItem [with T = ZQTest::LRecordedProbe"), std::string::npos)
            << fields[1];
        EXPECT_NE(fields[1].find("kGrow = 1"), std::string::npos) << fields[1];
        const std::string file = std::string("/") + c.file;
        // Only the file name at the end of the path is compared.
        EXPECT_EQ(fields[2].substr(fields[2].size() - file.size()), file);
        EXPECT_EQ(fields[3].rfind("Line ", 0), 0u);

        // Nothing changed before the throw: the elements, both out pointers and the release log
        // are as they were.
        EXPECT_EQ(Ids(array), (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(out.Get(), f.probes[3].Get());
        EXPECT_EQ(constOut.Get(), f.probes[3].Get());
        EXPECT_TRUE(f.log.releases.empty());
        ExpectOneReferencePerSlot(array, f.probes, 3, 2);  // out and constOut hold probe 3
    }
    EXPECT_EQ(array.RemoveItems(7, 0), 3);  // nothing to remove, nothing tested
    // Shrinking to zero does not throw.
    EXPECT_NO_THROW(array.SetCount(0));
}

TEST(PointerArray, SwapChecksItsIndexesInBothViews)
{
    Fixture f(3);
    Array array;
    for (int id : {0, 1, 2})
        array.AddItem(f.probes[id]);
    struct Case {
        uint32_t i, j;
        ZQRESULT result;
        std::vector<int> ids;
    };
    // Indexes past the count give E_INVALIDARG with no exception, and swapping an element with
    // itself succeeds.
    const Case cases[] = {
        {0, 5, E_INVALIDARG, {0, 1, 2}},
        {3, 0, E_INVALIDARG, {0, 1, 2}},
        {1, 1, S_OK, {0, 1, 2}},
        {0, 2, S_OK, {2, 1, 0}},
    };
    // Every case runs through the modifiable view, then again through the constant view.
    for (const bool constant : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << (constant ? "constant" : "modifiable") << " view " << c.i << "," << c.j);
            f.log.releases.clear();
            const ZQRESULT result = constant ? array.AsConstArray().Swap(c.i, c.j)
                                             : array.AsArray().Swap(c.i, c.j);
            EXPECT_EQ(result, c.result);
            EXPECT_EQ(Ids(array), c.ids);
            // A swap moves references without releasing any.
            EXPECT_TRUE(f.log.releases.empty());
            ExpectOneReferencePerSlot(array, f.probes);
            if (result == S_OK)
                array.Swap(c.i, c.j);  // back for the next case
        }
    }
}

TEST(PointerArray, AppendingAnEmptySourceChangesNothing)
{
    Fixture f(1);
    Array array;
    array.AddItem(f.probes[0]);
    const Array empty;
    // Appending an empty source returns the unchanged count of 1 through either view.
    EXPECT_EQ(array.AsArray().AppendItems(empty.AsArray()), 1);
    EXPECT_EQ(array.AsConstArray().Append(empty.AsConstArray()), 1);
    // Assign from an empty source empties the array and returns 0.
    EXPECT_EQ(array.AsArray().Assign(empty.AsArray()), 0);
    EXPECT_EQ(array.GetCount(), 0u);
}

TEST(PointerArray, ModifiableArrayPassesWhereAConstantArrayIsExpected)
{
    Fixture f(2);
    Array array;
    array.AddItem(f.probes[1]);
    array.AddItem(RCPtr<P>());
    array.AddItem(f.probes[0]);
    // walk takes the constant interface, so passing array checks both the conversion and range-for
    // over it.
    auto walk = [](const ConstView& view) {
        std::vector<int> ids;
        for (const ConstRCPtr<P>& element : view)
            ids.push_back(element ? element->GetId() : -1);
        return ids;
    };
    EXPECT_EQ(walk(array), (std::vector<int>{1, -1, 0}));
    // The copy holds its own reference for each non-null slot.
    const ConstArray copy(array.AsConstArray());
    EXPECT_EQ(Ids(copy), (std::vector<int>{1, -1, 0}));
    ExpectOneReferencePerSlot(copy, {});
    // Probe 0 is held by the test, the array and the copy.
    EXPECT_EQ(f.probes[0]->GetReferenceCount(), 3);

    std::vector<int> reverse;
    const auto& view = array.AsArray();
    // Reverse iteration visits the last slot first, and a null slot reads as -1.
    for (auto it = view.RBegin(); !(it == view.REnd()); ++it)
        reverse.push_back(*it ? (*it)->GetId() : -1);
    EXPECT_EQ(reverse, (std::vector<int>{0, -1, 1}));
}

// --- allocation failure ---

namespace {

using FailingArray = ZQ::RCPtrArray<P, 1, 0, &ZQTest::GetFailingAllocator>;

class PointerArrayAllocation : public testing::Test {
protected:
    // Resetting here keeps a test that stops early from leaving the allocator refusing.
    void TearDown() override { ZQTest::gFailingAllocator.refuse = false; }

    // Returns what() of a std::bad_alloc, or a marker when the action raised nothing.
    static std::string BadAllocText(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const std::bad_alloc& e) {
            return e.what();
        }
        return "(nothing raised)";
    }
};

}  // namespace

TEST_F(PointerArrayAllocation, RefusedStorageRaisesBadAllocAndLeavesTheArrayUnchanged)
{
    Fixture f(3);
    // Taken before the array exists, so the final check covers every block the array used.
    const int blocksBefore = ZQTest::gFailingAllocator.blocksHeld;
    {
        FailingArray array;
        array.AddItem(f.probes[0]);
        array.AddItem(f.probes[1]);
        const struct {
            const char* name;
            std::function<void()> action;
        } cases[] = {
            {"AddItem", [&] { array.AddItem(f.probes[2]); }},
            {"InsertItem at the front", [&] { array.InsertItem(0, f.probes[2]); }},
            {"InsertItems in the middle", [&] { array.InsertItems(1, 4); }},
            {"SetCount growing", [&] { array.SetCount(9); }},
            {"AppendItems of itself", [&] { array.AsArray().AppendItems(array.AsArray()); }},
            {"RemoveItem (the storage is re-fitted)",
             [&] {
                 RCPtr<P> out(f.probes[2]);
                 array.RemoveItem(0, out);
             }},
            {"RemoveItems", [&] { array.RemoveItems(0, 2); }},
            {"RemoveLastItem",
             [&] {
                 RCPtr<P> out;
                 array.RemoveLastItem(out);
             }},
        };
        // From here on, every request to the allocator is refused.
        ZQTest::gFailingAllocator.refuse = true;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // Every case needs new storage, the removals included. Under exact fit a removal
            // re-fits the buffer, so it is refused too.
            const auto fields = Fields(BadAllocText(c.action));
            EXPECT_EQ(fields[0], "Bad Alloc");
            // A refused call leaves the two elements, the capacity and the references as they
            // were.
            EXPECT_EQ(Ids(array), (std::vector<int>{0, 1}));
            EXPECT_EQ(array.GetCapacity(), 2u);
            ExpectOneReferencePerSlot(array, f.probes);
        }
        ZQTest::gFailingAllocator.refuse = false;
        RCPtr<P> out;
        // Once storage is allowed again, the same removal succeeds and returns the count of 1.
        EXPECT_EQ(array.RemoveItem(0, out), 1);
        EXPECT_EQ(out.Get(), f.probes[0].Get());
    }
    // The array returned every block it took.
    EXPECT_EQ(ZQTest::gFailingAllocator.blocksHeld, blocksBefore);
}

TEST_F(PointerArrayAllocation, CountBeyondTheBufferRaisesBadAlloc)
{
    Fixture f(1);
    Array array;
    array.AddItem(f.probes[0]);
    // Counts too large for the buffer are refused with std::bad_alloc even from the default
    // allocator.
    EXPECT_EQ(Fields(BadAllocText([&] { array.SetCount(0x20000000u); }))[0], "Bad Alloc");
    // Inserting 0xFFFFFFFF into one element would give 1 plus 0xFFFFFFFF, which wraps to 0 in 32
    // bits. The call is refused rather than wrapped.
    EXPECT_EQ(Fields(BadAllocText([&] { array.InsertItems(0, 0xFFFFFFFFu); }))[0], "Bad Alloc");
    EXPECT_EQ(Fields(BadAllocText([] { ConstArray tooBig(0x40000000u); }))[0], "Bad Alloc");
    // The refused calls left the one element in place.
    EXPECT_EQ(Ids(array), (std::vector<int>{0}));
}

// --- the counted array ---

namespace {
using CountedArray = ZQ::LRCPtrArray<P, 1, 0>;
}

TEST(CountedPointerArray, NewArrayHasExactStorageAndEmptyText)
{
    // Create(3, 10) gives three null slots, and under exact fit the reserve of 10 is not kept.
    const auto three = CountedArray::Create(3, 10);
    EXPECT_EQ(three->GetCount(), 3u);
    EXPECT_EQ(three->GetCapacity(), 3u);
    EXPECT_EQ(Ids(*three), (std::vector<int>{-1, -1, -1}));
    EXPECT_TRUE(three->ToString().IsEmpty());
    // Create hands back the only reference.
    EXPECT_EQ(three->GetReferenceCount(), 1);

    const auto empty = CountedArray::Create(0, 5);
    EXPECT_EQ(empty->GetCount(), 0u);
    EXPECT_EQ(empty->GetCapacity(), 0u);
    // An empty counted array allocates nothing.
    EXPECT_EQ(empty->GetData(), nullptr);
}

TEST(CountedPointerArray, TextIsWhatToStringReturns)
{
    const auto array = CountedArray::Create();
    array->SetText(ZQ::WString(u"Looks"));
    // ToString returns the text given to SetText, and ZQ::ToString on a constant pointer gives the
    // same.
    EXPECT_TRUE(array->ToString() == u"Looks");
    EXPECT_TRUE(ZQ::ToString(ConstRCPtr<CountedArray>(array)) == u"Looks");
}

TEST(CountedPointerArray, PointersShareOneArrayAndTheLastReleaseFreesIt)
{
    Fixture f(2);
    RCPtr<CountedArray> first = CountedArray::Create();
    ConstRCPtr<CountedArray> second = first;
    // Both pointers share one array, which is held twice.
    EXPECT_EQ(first->GetReferenceCount(), 2);
    first->AddItem(f.probes[0]);
    // An element added through one pointer is seen through the other.
    EXPECT_EQ(second->GetCount(), 1u);
    EXPECT_EQ(second->GetAt(0).Get(), f.probes[0].Get());

    // Text, then elements, then tag.
    first->SetTag(ConstRCPtr<ZQ::LRefCountedObject>(f.probes[1]));
    f.probes.clear();
    // Dropping one pointer leaves the array, its element and its tag alive through the other.
    first = nullptr;
    EXPECT_TRUE(f.log.destroyed.empty());
    second = nullptr;
    // The last release frees the array. The element, probe 0, dies before the tag, probe 1.
    EXPECT_EQ(f.log.destroyed, (std::vector<int>{0, 1}));
}

TEST(CountedPointerArray, DowncastFromTaggableFindsTheArrayOnly)
{
    const RCPtr<ZQ::LTaggableObject> asTaggable(CountedArray::Create());
    EXPECT_EQ(asTaggable->GetReferenceCount(), 1);
    // A Downcast that succeeds takes its own reference, raising the count to 2.
    const auto array = RCPtr<CountedArray>::Downcast(asTaggable);
    ASSERT_FALSE(array.IsNull());
    EXPECT_EQ(asTaggable->GetReferenceCount(), 2);
    // A Downcast to an unrelated type gives null and takes no reference.
    EXPECT_TRUE(RCPtr<ZQ::LTaggableConstWrapper>::Downcast(asTaggable).IsNull());
    EXPECT_EQ(asTaggable->GetReferenceCount(), 2);
    // A counted array refuses CreateCopy with std::logic_error.
    EXPECT_THROW(array->CreateCopy(), std::logic_error);
}

TEST(CountedPointerArray, ListsOfListsHoldTheirListsByReference)
{
    ZQ::RCPtrArray<CountedArray, 1, 0> lists;
    const auto inner = CountedArray::Create(2);
    lists.AddItem(inner);
    lists.AddItem(inner);
    // Each slot holds one reference to the inner list, so the count is 1 + 2 = 3.
    EXPECT_EQ(inner->GetReferenceCount(), 3);
    lists.SetCount(0);
    // Emptying the outer array releases both references.
    EXPECT_EQ(inner->GetReferenceCount(), 1);
}

TEST(TaggableStringArray, OneStringItemPerStringInOrder)
{
    ZQ::WStringArray strings;
    strings.Add(ZQ::WString(u"first"));
    strings.Add(ZQ::WString(u"second"));
    // Each string becomes one taggable item, in the same order.
    const auto items = ZQ::MakeTaggableStringArray(strings);
    ASSERT_FALSE(items.IsNull());
    ASSERT_EQ(items->GetCount(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        const RCPtr<ZQ::LTaggableObject>& item = items->GetAt(i);
        EXPECT_TRUE(item->ToString() == strings.GetAt(i));
        // The array is the only holder of each item.
        EXPECT_EQ(item->GetReferenceCount(), 1);
        const auto wrapper = RCPtr<ZQ::LStringWrapper>::Downcast(item);
        ASSERT_FALSE(wrapper.IsNull());
        // The wrapper shares the string's buffer rather than holding its own text.
        EXPECT_TRUE(wrapper->SharesBufferWith(strings.GetAt(i)));
        // Items are made with no tag.
        EXPECT_TRUE(item->GetTag().IsNull());
    }

    // An empty input still yields a non-null array, with no items and empty text.
    const auto none = ZQ::MakeTaggableStringArray(ZQ::WStringArray());
    ASSERT_FALSE(none.IsNull());
    EXPECT_EQ(none->GetCount(), 0u);
    EXPECT_TRUE(none->ToString().IsEmpty());
}
