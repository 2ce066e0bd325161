// Hashed list: insertion, look-up, removal, bucket order, held references and the text of its pairs.
#include "ZQFramework/Utilities/Storage/HashedList.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "tests/Support/CountedProbe.h"
#include "tests/Support/FailingAllocator.h"

namespace {

using ZQTest::LCountedProbe;
using ZQTest::ProbeLog;

// A record stored by value, keyed by its first field (as glyph records are).
struct Record {
    // The key read by GetId. Set and Find locate a record by this field alone, and two records
    // with the same id occupy one pair.
    int32_t id = 0;
    int32_t value = 0;
    static int32_t GetId(const Record& record) { return record.id; }
    bool operator==(const Record&) const = default;
};

// Exposes the buckets, so order and storage can be checked.
template <class Base>
struct Inspectable : Base {
    using Base::GetBucket;
};

using GlyphList =
    Inspectable<ZQ::HashedList<Record, int32_t, &Record::GetId, 8, &ZQ::GetBits<8, 0, int32_t>>>;
using HandleList =
    Inspectable<ZQ::HashedList<Record, int32_t, &Record::GetId, 8, &ZQ::GetBits<8, 4, int32_t>>>;

// Items that are plain pointers are not owned by the list.
int32_t ProbeValue(LCountedProbe* const& probe)
{
    return probe->GetValue();
}
using PointerList = ZQ::HashedList<LCountedProbe*, int32_t, &ProbeValue, 8, &ZQ::GetBits<8, 4, int32_t>>;

// Items that are counted pointers hold one reference each.
int32_t CountedValue(const ZQ::RCPtr<LCountedProbe>& probe)
{
    return probe->GetValue();
}
using CountedList =
    ZQ::HashedList<ZQ::RCPtr<LCountedProbe>, int32_t, &CountedValue, 8, &ZQ::GetBits<8, 4, int32_t>>;

// Bucket storage from an allocator that can refuse.
using RefusingList = ZQ::HashedList<Record, int32_t, &Record::GetId, 8, &ZQ::GetBits<8, 4, int32_t>,
                                    &ZQTest::GetFailingAllocator>;

// One row of the bit-extraction table: the hash function under test, a key, and the bucket index
// that key must give.
struct BitsCase {
    const char* name;
    uint32_t (*hash)(const int32_t&);
    int32_t key;
    uint32_t bucket;
};

TEST(HashedList, BucketIndexTakesTheNamedBitsOfTheKey)
{
    const BitsCase cases[] = {
        {"low byte 5", &ZQ::GetBits<8, 0, int32_t>, 5, 5},
        {"low byte of 261", &ZQ::GetBits<8, 0, int32_t>, 261, 5},
        {"low byte of -1", &ZQ::GetBits<8, 0, int32_t>, -1, 255},
        {"bits 4-11 of 16", &ZQ::GetBits<8, 4, int32_t>, 16, 1},
        {"bits 4-11 of 17", &ZQ::GetBits<8, 4, int32_t>, 17, 1},
        {"bits 4-11 of 15", &ZQ::GetBits<8, 4, int32_t>, 15, 0},
        {"bits 4-11 of -16", &ZQ::GetBits<8, 4, int32_t>, -16, 255},
        {"bits 4-11 of 0x1FF0", &ZQ::GetBits<8, 4, int32_t>, 0x1FF0, 0xFF},
        {"bits 4-11 of 0x1000", &ZQ::GetBits<8, 4, int32_t>, 0x1000, 0},
    };
    // GetBits<8, 4> keeps bits 4 to 11. 0x1FF0 shifted right by 4 is 0x1FF, whose low byte gives
    // 0xFF, and 0x1000 gives 0x100 and so 0. A negative key such as -16 has all of those bits set
    // and lands in bucket 255.
    for (const BitsCase& c : cases)
        EXPECT_EQ(c.hash(c.key), c.bucket) << c.name;
    // Wide handles hash on the same bits and are never cut to 32 bits first.
    const uintptr_t wide = static_cast<uintptr_t>(0x12345678u) << 32 | 0x9ABCDEF0u;
    // 0x123456789ABCDEF0 shifted right by 4 ends in DEF, so the low byte kept is 0xEF.
    EXPECT_EQ((ZQ::GetBits<8, 4, uintptr_t>(wide)), 0xEFu);
}

TEST(HashedList, NewListIsEmptyAndAMissReturnsTheCallersObject)
{
    GlyphList list;
    const Record notFound{-1, -1};
    EXPECT_EQ(list.GetCount(), 0);
    // A miss hands back a reference to the caller's fallback object itself. Comparing addresses
    // therefore shows no copy was made, and negative keys miss the same way.
    EXPECT_EQ(&list.Find(0, notFound), &notFound);
    EXPECT_EQ(&list.Find(-7, notFound), &notFound);
    EXPECT_FALSE(list.Remove(0));
    // Every one of the kBucketCount buckets starts with no pairs.
    for (uint32_t b = 0; b < GlyphList::kBucketCount; ++b)
        ASSERT_EQ(list.GetBucket(b).GetCount(), 0u);
}

TEST(HashedList, SetOfAPresentKeyReplacesTheItemInTheSamePair)
{
    GlyphList list;
    const Record notFound{};
    EXPECT_TRUE(list.Set({7, 100}));
    const Record& seen = list.Find(7, notFound);
    // With GetBits<8, 0>, key 7 hashes to bucket 7. The pair's address is kept to show that
    // replacing the item reuses the pair.
    const auto* pair = list.GetBucket(7).GetAt(0).Get();

    // Set answers true only when it adds a key. For a present key it replaces the item and gives
    // false without changing the count.
    EXPECT_FALSE(list.Set({7, 200}));
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.Find(7, notFound), (Record{7, 200}));
    // seen points into the pair, and because the pair is reused, the old reference now reads the
    // new value.
    EXPECT_EQ(seen.value, 200) << "an earlier reference shows the new item";
    EXPECT_EQ(list.GetBucket(7).GetAt(0).Get(), pair);
    EXPECT_EQ(list.GetBucket(7).GetCount(), 1u);
}

TEST(HashedList, RemoveTakesOnlyAPresentKey)
{
    HandleList list;
    const Record notFound{};
    ASSERT_TRUE(list.Set({32, 1}));
    ASSERT_TRUE(list.Set({48, 2}));

    // Under GetBits<8, 4>, 32 and 33 both hash to bucket 2 and 48 hashes to bucket 3. So 33 needs
    // a key compare inside a populated bucket, while 64 falls into empty bucket 4.
    EXPECT_FALSE(list.Remove(33)) << "same bucket, other key";
    EXPECT_FALSE(list.Remove(64));
    EXPECT_EQ(list.GetCount(), 2);

    EXPECT_TRUE(list.Remove(32));
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(&list.Find(32, notFound), &notFound);
    EXPECT_EQ(list.Find(48, notFound).value, 2);
    EXPECT_FALSE(list.Remove(32)) << "already gone";
}

struct SharedBucketCase {
    const char* name;
    std::vector<int32_t> keys;  // all hash to bucket
    uint32_t bucket;
    size_t removeAt;  // position in keys of the one removed
};

// Keys of one bucket are all kept and found; a removal keeps the order of the
// rest, and the bucket's storage always fits its pairs exactly.
TEST(HashedList, KeysSharingABucketStayApartInInsertionOrder)
{
    // Every key in a row shares one bucket. 0x1020, 0x2020 and -0xFE0 differ from 0x20 only above
    // bit 11, so all give bucket 2. -16, -1, -15 and 0xFF0 all have bits 4 to 11 set, so all give
    // bucket 255.
    const SharedBucketCase cases[] = {
        {"16 and 17", {16, 17}, 1, 0},
        {"0 to 15", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 0, 7},
        {"apart by 4096", {0x20, 0x1020, 0x2020, -0xFE0}, 2, 1},
        {"negative keys", {-16, -1, -15, 0xFF0}, 255, 3},
    };
    for (const SharedBucketCase& c : cases) {
        SCOPED_TRACE(c.name);
        HandleList list;
        const Record notFound{};
        for (size_t i = 0; i < c.keys.size(); ++i) {
            // Guards the table itself, so a row with a stray key fails here rather than in the
            // checks below.
            ASSERT_EQ((ZQ::GetBits<8, 4, int32_t>(c.keys[i])), c.bucket);
            EXPECT_TRUE(list.Set({c.keys[i], static_cast<int32_t>(i) + 1}));
        }
        const auto& bucket = list.GetBucket(c.bucket);
        ASSERT_EQ(bucket.GetCount(), c.keys.size());
        // A capacity equal to the count shows the bucket storage grows by exactly one pair per
        // insertion.
        EXPECT_EQ(bucket.GetCapacity(), c.keys.size());
        for (size_t i = 0; i < c.keys.size(); ++i) {
            EXPECT_EQ(bucket.GetAt(static_cast<uint32_t>(i))->first, c.keys[i]);
            EXPECT_EQ(list.Find(c.keys[i], notFound).value, static_cast<int32_t>(i) + 1);
        }

        ASSERT_TRUE(list.Remove(c.keys[c.removeAt]));
        std::vector<int32_t> rest = c.keys;
        // The expected survivors are the keys minus the removed one, in their original order.
        rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(c.removeAt));
        ASSERT_EQ(bucket.GetCount(), rest.size());
        // Removal shrinks the bucket's storage to fit as well.
        EXPECT_EQ(bucket.GetCapacity(), rest.size());
        for (size_t i = 0; i < rest.size(); ++i) {
            EXPECT_EQ(bucket.GetAt(static_cast<uint32_t>(i))->first, rest[i]);
            EXPECT_NE(&list.Find(rest[i], notFound), &notFound);
        }
        EXPECT_EQ(&list.Find(c.keys[c.removeAt], notFound), &notFound);
        EXPECT_EQ(list.GetCount(), static_cast<int32_t>(rest.size()));
    }
}

TEST(HashedList, EmptyingABucketFreesItsStorage)
{
    HandleList list;
    ASSERT_TRUE(list.Set({0x50, 1}));
    ASSERT_TRUE(list.Remove(0x50));
    // 0x50 hashes to bucket 5. Once its only pair is removed, that bucket keeps no buffer at all.
    EXPECT_EQ(list.GetBucket(5).GetCapacity(), 0u);
    EXPECT_EQ(list.GetBucket(5).GetBuffer().GetData(), nullptr);
}

TEST(HashedList, ClearReleasesEveryPairButNotPlainPointerItems)
{
    ProbeLog log;
    std::vector<ZQ::RCPtr<LCountedProbe>> probes;
    Inspectable<PointerList> list;
    for (int32_t i = 0; i < 600; i += 3) {  // many buckets, some shared
        probes.emplace_back(new LCountedProbe(&log, i * 16 + i % 16));
        ASSERT_TRUE(list.Set(probes.back().Get()));
    }
    ASSERT_EQ(list.GetCount(), 200);
    // Key 0, made when i is 0, hashes to bucket 0 and sits first in it.
    const auto* pair = list.GetBucket(0).GetAt(0).Get();
    // Holding the pair through its taggable base adds a reference, so the count of 2 is the
    // bucket's reference plus this one.
    ZQ::RCPtr<ZQ::LTaggableObject> heldPair(const_cast<PointerList::Entry*>(pair));
    ASSERT_EQ(heldPair->GetReferenceCount(), 2);

    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(heldPair->GetReferenceCount(), 1) << "the bucket's reference is gone";
    for (const auto& probe : probes) {
        // For pointer items the fallback can be nullptr, and every key now misses.
        EXPECT_EQ(list.Find(probe->GetValue(), nullptr), nullptr);
        // The list never took a reference to its plain pointer items. Each probe is still held
        // only by the vector, and none was destroyed.
        EXPECT_EQ(probe->GetReferenceCount(), 1);
    }
    EXPECT_EQ(log.destroyed, 0);
    list.Clear();  // on an empty list: nothing
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(HashedList, CountedItemsHoldOneReferenceWhileStored)
{
    ProbeLog log;
    ZQ::RCPtr<LCountedProbe> first(new LCountedProbe(&log, 0x40));
    ZQ::RCPtr<LCountedProbe> second(new LCountedProbe(&log, 0x40));
    const ZQ::RCPtr<LCountedProbe> none;
    {
        CountedList list;
        // Storing a counted pointer adds one reference: the test's plus the list's.
        EXPECT_TRUE(list.Set(first));
        EXPECT_EQ(first->GetReferenceCount(), 2);
        EXPECT_FALSE(list.Set(first)) << "the same object again";
        // Setting the same object again replaces it with itself and leaves the count at 2, so no
        // reference is gained or lost.
        EXPECT_EQ(first->GetReferenceCount(), 2);

        EXPECT_FALSE(list.Set(second)) << "same key, other object";
        // Both probes are keyed 0x40. The replacement releases the list's reference to first and
        // takes one to second.
        EXPECT_EQ(first->GetReferenceCount(), 1);
        EXPECT_EQ(second->GetReferenceCount(), 2);
        EXPECT_EQ(list.Find(0x40, none).Get(), second.Get());

        ZQ::RCPtr<LCountedProbe> third(new LCountedProbe(&log, 0x41));
        EXPECT_TRUE(list.Set(third));
        third = ZQ::RCPtr<LCountedProbe>();
        EXPECT_EQ(log.destroyed, 0) << "the list keeps it";
        EXPECT_TRUE(list.Remove(0x41));
        // Remove drops the last reference to third, which is destroyed at once.
        EXPECT_EQ(log.destroyed, 1);
    }
    EXPECT_EQ(second->GetReferenceCount(), 1) << "the destructor released it";
    EXPECT_EQ(log.destroyed, 1);
}

uintptr_t Itself(const uintptr_t& value)
{
    return value;
}

struct TextCase {
    const char* name;
    ZQ::WString text;
    const char16_t* expected;
};

TEST(HashedList, EveryPairShowsTheNameOfTheKeyType)
{
    HandleList list;
    ASSERT_TRUE(list.Set({-5, 0}));
    ASSERT_TRUE(list.Set({123456, 0}));
    using WideKeyed = ZQ::HashedList<uintptr_t, uintptr_t, &Itself, 8, &ZQ::GetBits<8, 4, uintptr_t>>;
    // An entry's text is the name of its key type. It reads int for the int32_t keys whatever the
    // key value, and for uintptr_t keys it reads the name this build gives that type.
    const TextCase cases[] = {
        {"negative key", list.GetBucket(ZQ::GetBits<8, 4, int32_t>(-5)).GetAt(0)->ToString(), u"int"},
        {"large key", list.GetBucket(ZQ::GetBits<8, 4, int32_t>(123456)).GetAt(0)->ToString(), u"int"},
        {"made directly", HandleList::Entry::Create(0, Record{})->ToString(), u"int"},
        {"wide handle", WideKeyed::Entry::Create(1, 2)->ToString(), u"unsigned long"},
    };
    for (const TextCase& c : cases)
        EXPECT_TRUE(c.text == c.expected) << c.name;
}

TEST(HashedList, RefusedBucketStorageLeavesTheListAsItWas)
{
    auto& allocator = ZQTest::gFailingAllocator;
    {
        RefusingList list;
        const Record notFound{};
        // 0x10 and 0x11 both hash to bucket 1, so adding 0x11 must grow that bucket's storage.
        ASSERT_TRUE(list.Set({0x10, 1}));

        allocator.refuse = true;
        // The refused growth throws std::bad_alloc. The checks below show the list kept its count
        // and did not gain the key.
        EXPECT_THROW(list.Set({0x11, 2}), std::bad_alloc);
        EXPECT_FALSE(list.Set({0x10, 3})) << "a present key needs no storage";
        allocator.refuse = false;

        EXPECT_EQ(list.GetCount(), 1);
        EXPECT_EQ(&list.Find(0x11, notFound), &notFound);
        // The replacement made while storage was refused went through, because it reused the
        // existing pair.
        EXPECT_EQ(list.Find(0x10, notFound).value, 3);
        EXPECT_TRUE(list.Set({0x11, 2}));
        EXPECT_EQ(list.GetCount(), 2);
    }
    // The list returned every block the allocator handed out once it was destroyed.
    EXPECT_EQ(allocator.blocksHeld, 0);
}

}  // namespace
