// Purgable object cache: claiming, reuse of the least recently used entry, discards, purges and held references.
#include "ZQFramework/Utilities/Storage/PurgableObjectCache.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/Support/CountedProbe.h"
#include "tests/Support/FailingAllocator.h"

namespace {

using ZQTest::LCountedProbe;
using ZQTest::ProbeLog;

// A region of an image: every region of one image has the image's handle.
struct RegionKey {
    // The cache takes its handle from this field alone, through ImageHandle, so every region of
    // one image looks up the same entry.
    uintptr_t image;
    int32_t region = 0;
};
// The region is ignored, so keys that differ only in region share one handle and one slot, as
// KeysWithOneHandleShareOneSlot checks.
uintptr_t ImageHandle(const RegionKey& key)
{
    return key.image;
}

// The subclass exposes the protected SetStamps and SetUseClock so tests can force ages and clock
// values that lookups alone cannot reach. The allocator getter is a parameter so one test can swap
// in an allocator that refuses storage.
template <ZQ::AllocatorGetter GetAllocator>
struct CacheUnderCheck : ZQ::PurgableObjectCache<LCountedProbe, RegionKey, uintptr_t, &ImageHandle, 8,
                                                 &ZQ::GetBits<8, 4, uintptr_t>, GetAllocator> {
    using ZQ::PurgableObjectCache<LCountedProbe, RegionKey, uintptr_t, &ImageHandle, 8,
                                  &ZQ::GetBits<8, 4, uintptr_t>, GetAllocator>::PurgableObjectCache;
    using CacheUnderCheck::PurgableObjectCache::SetStamps;
    using CacheUnderCheck::PurgableObjectCache::SetUseClock;
};
using Cache = CacheUnderCheck<&ZQ::GetSystemAllocator>;

// Each n gives a distinct handle with region 0; for example, Key(3) has image 0x30.
RegionKey Key(int n)
{
    return {static_cast<uintptr_t>(n) * 0x10};
}

// A lookup that fills a null slot with a new probe whose value is n.
ZQ::RCPtr<LCountedProbe>& Use(Cache& cache, int n, ProbeLog& log, bool discard = false)
{
    // GetCachedObject returns a reference to the entry's own slot. Use fills it only when it is
    // null, so a hit keeps the stored probe, while a miss or a discarding lookup gets a new probe
    // with value n.
    ZQ::RCPtr<LCountedProbe>& slot = cache.GetCachedObject(Key(n), discard);
    if (!slot)
        slot = ZQ::RCPtr<LCountedProbe>(new LCountedProbe(&log, n));
    return slot;
}

// The value of the object cached at each position, -1 for an empty entry.
std::vector<int> Contents(const Cache& cache)
{
    // Every position up to the capacity is read, including unclaimed ones, so a partly used cache
    // still yields capacity values.
    std::vector<int> values;
    for (int32_t i = 0; i < cache.GetCapacity(); ++i) {
        const auto& object = cache.GetEntry(i).GetObject();
        values.push_back(object ? object->GetValue() : -1);
    }
    return values;
}

// The clock goes from 0 to 1 before the entry is stamped, so the first claimed entry records last
// use 1 and use count 1. Its slot is left null for the caller to fill.
TEST(PurgableObjectCache, FirstLookupClaimsTheFirstEntryWithANullSlot)
{
    Cache cache(4);
    ZQ::RCPtr<LCountedProbe>& slot = cache.GetCachedObject(Key(3), false);
    EXPECT_TRUE(slot.IsNull());
    EXPECT_EQ(&slot, &cache.GetEntry(0).GetObject());
    EXPECT_EQ(cache.GetUseClock(), 1u);
    EXPECT_EQ(cache.GetClaimedCount(), 1);
    EXPECT_EQ(cache.GetEntry(0).GetHandle(), Key(3).image);
    EXPECT_EQ(cache.GetEntry(0).GetLastUse(), 1u);
    EXPECT_EQ(cache.GetEntry(0).GetUseCount(), 1u);
    EXPECT_TRUE(cache.GetEntry(0).IsEmpty());
}

TEST(PurgableObjectCache, ASecondLookupReturnsTheStoredObjectAndCountsTheUse)
{
    ProbeLog log;
    Cache cache(4);
    ZQ::RCPtr<LCountedProbe>& first = Use(cache, 3, log);
    // The lookup is the second one, so the clock and the entry's last use become 2 and the use
    // count becomes 2.
    ZQ::RCPtr<LCountedProbe>& again = cache.GetCachedObject(Key(3), false);
    EXPECT_EQ(&again, &first);
    ASSERT_FALSE(again.IsNull());
    EXPECT_EQ(again->GetValue(), 3);
    EXPECT_EQ(cache.GetEntry(0).GetUseCount(), 2u);
    EXPECT_EQ(cache.GetEntry(0).GetLastUse(), 2u);
    // Use returns a reference to the slot rather than a copy, so no extra reference is taken.
    EXPECT_EQ(again->GetReferenceCount(), 1) << "the entry holds the only reference";
}

TEST(PurgableObjectCache, DiscardingLookupReleasesTheObjectButKeepsTheEntry)
{
    ProbeLog log;
    Cache cache(4);
    Use(cache, 1, log);
    Use(cache, 2, log);
    Use(cache, 2, log);
    // Three lookups advance the clock to 3, so this fourth one stamps last use 4. Discarding
    // releases key 2's probe, which is the one destroyed object, and restarts the use count at 1.
    // The entry stays claimed with its handle.
    ZQ::RCPtr<LCountedProbe>& slot = cache.GetCachedObject(Key(2), true);
    EXPECT_TRUE(slot.IsNull());
    EXPECT_EQ(log.destroyed, 1);
    EXPECT_EQ(&slot, &cache.GetEntry(1).GetObject());
    EXPECT_EQ(cache.GetEntry(1).GetHandle(), Key(2).image);
    EXPECT_EQ(cache.GetEntry(1).GetUseCount(), 1u);
    EXPECT_EQ(cache.GetEntry(1).GetLastUse(), 4u);
    EXPECT_EQ(cache.GetClaimedCount(), 2);
}

struct ReuseCase {
    const char* name;
    int capacity;
    // A lookup of a key that is already cached returns its object and only refreshes the entry's
    // stamps.
    std::vector<int> lookups;   // keys looked up (and filled) in order
    std::vector<int> discards;  // keys whose objects are then discarded
    int newKey;
    int takenPosition;
    int evictedKey;  // key that lost its entry, or -1
};

// In a full cache a new key takes the first empty entry, else the one least
// recently returned; the key that held it misses afterwards.
TEST(PurgableObjectCache, ANewKeyInAFullCacheTakesTheRightEntry)
{
    // Worked traces follow. In "a fresh use protects", lookups 1,2,3,1 stamp positions 0..2 with
    // 4,2,3, so position 1 (key 2) is the oldest. In "the newest used last", 1,2,3,2,1 stamp them
    // 5,4,3, so position 2 goes. In "use counts do not protect", key 1 ends at stamp 3 against 4
    // and 5, so it still goes. In "first empty in array order", discards empty positions 3 and 1,
    // and position 1 is taken.
    const ReuseCase cases[] = {
        {"oldest goes", 3, {1, 2, 3}, {}, 9, 0, 1},
        {"a fresh use protects", 3, {1, 2, 3, 1}, {}, 9, 1, 2},
        {"use counts do not protect", 3, {1, 1, 1, 2, 3}, {}, 9, 0, 1},
        {"the newest used last", 3, {1, 2, 3, 2, 1}, {}, 9, 2, 3},
        {"empty before oldest", 3, {1, 2, 3}, {3}, 9, 2, 3},
        {"first empty in array order", 4, {1, 2, 3, 4}, {4, 2}, 9, 1, 2},
        {"capacity 1 passes on", 1, {1}, {}, 9, 0, 1},
    };
    for (const ReuseCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeLog log;
        Cache cache(c.capacity);
        for (int key : c.lookups)
            Use(cache, key, log);
        for (int key : c.discards)
            ASSERT_EQ(cache.DiscardObject(Key(key)), S_OK);
        const int destroyedBefore = log.destroyed;
        // Taking an entry that still holds an object destroys that object, while an entry emptied
        // by a discard destroys nothing. This flag tells the expectation which case applies.
        const bool victimHeldObject = !cache.GetEntry(c.takenPosition).IsEmpty();

        ZQ::RCPtr<LCountedProbe>& slot = cache.GetCachedObject(Key(c.newKey), false);
        EXPECT_TRUE(slot.IsNull());
        EXPECT_EQ(&slot, &cache.GetEntry(c.takenPosition).GetObject());
        EXPECT_EQ(cache.GetEntry(c.takenPosition).GetHandle(), Key(c.newKey).image);
        EXPECT_EQ(cache.GetEntry(c.takenPosition).GetUseCount(), 1u);
        EXPECT_EQ(log.destroyed, destroyedBefore + (victimHeldObject ? 1 : 0));
        EXPECT_EQ(cache.GetClaimedCount(), c.capacity);
        // DiscardObject answers S_FALSE only for a key with no entry, so this shows that the
        // evicted key lost its index entry.
        EXPECT_EQ(cache.DiscardObject(Key(c.evictedKey)), S_FALSE) << "its key has no entry any more";

        // The old key comes back: it misses and takes another entry.
        slot = ZQ::RCPtr<LCountedProbe>(new LCountedProbe(&log, c.newKey));
        // The new key's slot was just filled, so the old key misses and takes another entry. With
        // capacity 1 it can only take the same entry, which evicts the new key again, so the new
        // key's hit is checked only for larger capacities.
        EXPECT_TRUE(cache.GetCachedObject(Key(c.evictedKey), false).IsNull());
        if (c.capacity > 1) {
            EXPECT_EQ(cache.GetCachedObject(Key(c.newKey), false)->GetValue(), c.newKey);
        }
    }
}

TEST(PurgableObjectCache, TiesInAgeGoToTheSmallerUseCount)
{
    ProbeLog log;
    Cache cache(3);
    Use(cache, 1, log);
    Use(cache, 2, log);
    Use(cache, 3, log);
    // Equal ages cannot come from lookups alone (every stamp is new): set them.
    cache.SetStamps(0, 1, 5);
    cache.SetStamps(1, 1, 2);
    cache.SetStamps(2, 1, 2);
    // SetStamps takes the position, the last use and then the use count, as
    // UseCountStopsAtItsMaximumWhileTheClockRuns shows. All three entries tie at last use 1.
    // Positions 1 and 2 also tie on use count 2, below 5, and the earlier one, position 1, is
    // taken.
    EXPECT_EQ(&cache.GetCachedObject(Key(9), false), &cache.GetEntry(1).GetObject());
}

TEST(PurgableObjectCache, AgesAreTakenAcrossTheClocksWrap)
{
    ProbeLog log;
    Cache cache(2);
    // Each lookup advances the clock before stamping, so key 1 gets 0xFFFFFFFF and key 2 wraps to
    // 0. A raw comparison of stamps would pick position 1. At the lookup of key 9 the clock reads
    // 1, and the unsigned differences are 2 for position 0 and 1 for position 1, so position 0 is
    // the older.
    cache.SetUseClock(0xFFFFFFFEu);
    Use(cache, 1, log);  // stamped 0xFFFFFFFF
    Use(cache, 2, log);  // stamped 0 after the wrap
    EXPECT_EQ(cache.GetEntry(1).GetLastUse(), 0u);
    EXPECT_EQ(&cache.GetCachedObject(Key(9), false), &cache.GetEntry(0).GetObject()) << "key 1 is older";
}

TEST(PurgableObjectCache, UseCountStopsAtItsMaximumWhileTheClockRuns)
{
    ProbeLog log;
    Cache cache(2);
    Use(cache, 1, log);
    // This sets last use 1 and use count 0xFFFFFFFF. The next use leaves the count at its maximum
    // instead of wrapping it, while the clock and the last use still advance to 2.
    cache.SetStamps(0, 1, 0xFFFFFFFFu);
    Use(cache, 1, log);
    EXPECT_EQ(cache.GetEntry(0).GetUseCount(), 0xFFFFFFFFu);
    EXPECT_EQ(cache.GetEntry(0).GetLastUse(), 2u);
    EXPECT_EQ(cache.GetUseClock(), 2u);
}

TEST(PurgableObjectCache, KeysWithOneHandleShareOneSlot)
{
    ProbeLog log;
    Cache cache(4);
    ZQ::RCPtr<LCountedProbe>& whole = Use(cache, 5, log);
    // Region 7 differs from Key(5), but the image handle is the same, so this lookup returns the
    // same slot with the stored probe and claims nothing.
    ZQ::RCPtr<LCountedProbe>& region = cache.GetCachedObject(RegionKey{Key(5).image, 7}, false);
    EXPECT_EQ(&region, &whole);
    EXPECT_EQ(region->GetValue(), 5);
    EXPECT_EQ(cache.GetClaimedCount(), 1);
}

TEST(PurgableObjectCache, DiscardObjectTellsWhetherTheKeyHasAnEntry)
{
    ProbeLog log;
    Cache cache(4);
    // An unknown key has no entry to discard, so this returns S_FALSE.
    EXPECT_EQ(cache.DiscardObject(Key(1)), S_FALSE);
    Use(cache, 1, log);
    Use(cache, 1, log);
    // The discard destroys the probe and zeroes both stamps, but the key keeps its entry, so a
    // second discard still answers S_OK. The next lookup returns that same, now empty, slot.
    EXPECT_EQ(cache.DiscardObject(Key(1)), S_OK);
    EXPECT_EQ(log.destroyed, 1);
    EXPECT_TRUE(cache.GetEntry(0).IsEmpty());
    EXPECT_EQ(cache.GetEntry(0).GetUseCount(), 0u);
    EXPECT_EQ(cache.GetEntry(0).GetLastUse(), 0u);
    EXPECT_EQ(cache.DiscardObject(Key(1)), S_OK) << "already empty";
    EXPECT_EQ(cache.GetUseClock(), 2u) << "discards do not count as uses";
    EXPECT_EQ(cache.GetClaimedCount(), 1);
    EXPECT_TRUE(cache.GetCachedObject(Key(1), false).IsNull());
    EXPECT_EQ(&cache.GetCachedObject(Key(1), false), &cache.GetEntry(0).GetObject());
}

struct PurgeCase {
    const char* name;
    // Steps: a key n > 0 is a filled lookup, 0 is a purge.
    std::vector<int> steps;
    // Each position runs up to the cache's capacity of 4, and positions never claimed show -1.
    std::vector<int> contents;  // object per position afterwards, -1 empty
};

TEST(PurgableObjectCache, PurgeDropsWhatWasNotUsedSinceThePreviousPurge)
{
    // In each trace, a purge drops objects whose last use is below the mark set by the previous
    // purge, then sets the mark to the current clock. With steps 1,2,3,0,0, the first purge
    // compares stamps 1..3 against mark 0 and keeps everything, then sets the mark to 3. The
    // second purge keeps only stamp 3. In "new keys after a purge survive the next", the mark is
    // 2, so only key 1 (stamp 1) is dropped.
    const PurgeCase cases[] = {
        {"first purge drops nothing", {1, 2, 3, 0}, {1, 2, 3, -1}},
        {"second purge keeps only the last one returned before the first", {1, 2, 3, 0, 0}, {-1, -1, 3, -1}},
        {"uses between purges survive", {1, 2, 3, 0, 1, 0}, {1, -1, 3, -1}},
        {"a dropped key is rebuilt on its next use", {1, 2, 3, 0, 0, 1}, {1, -1, 3, -1}},
        {"the entry stamped with the mark survives idle purges", {1, 2, 3, 0, 0, 0}, {-1, -1, 3, -1}},
        {"new keys after a purge survive the next", {1, 2, 0, 3, 4, 0}, {-1, 2, 3, 4}},
    };
    for (const PurgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeLog log;
        Cache cache(4);
        for (int step : c.steps) {
            if (step == 0)
                cache.Purge();
            else
                Use(cache, step, log);
        }
        EXPECT_EQ(Contents(cache), c.contents);
        // Lookups after the last purge advance the clock past the mark, so the two are equal only
        // when the trace ends with a purge.
        if (c.steps.back() == 0) {
            EXPECT_EQ(cache.GetPurgeMark(), cache.GetUseClock());
        }
    }
}

TEST(PurgableObjectCache, PurgeKeepsTheKeysOfDroppedObjects)
{
    ProbeLog log;
    Cache cache(2);
    Use(cache, 1, log);
    Use(cache, 2, log);
    cache.Purge();
    // Stamps are 1 and 2, and the first purge sets the mark to 2. The second purge then drops key
    // 1's object only. Both keys keep their entries, so the refill lands on position 0 with a
    // restarted use count.
    cache.Purge();
    EXPECT_EQ(log.destroyed, 1);
    EXPECT_EQ(cache.GetClaimedCount(), 2);
    EXPECT_EQ(cache.GetUseClock(), 2u) << "a purge is not a use";
    EXPECT_EQ(&cache.GetCachedObject(Key(1), false), &cache.GetEntry(0).GetObject());
    EXPECT_EQ(cache.GetEntry(0).GetUseCount(), 1u);
}

TEST(PurgableObjectCache, DestructionReleasesEachObjectOnce)
{
    ProbeLog log;
    ZQ::RCPtr<LCountedProbe> kept;
    {
        Cache cache(3);
        Use(cache, 1, log);
        // The copy adds a second reference to probe 2, so destroying the cache destroys probes 1
        // and 3 but leaves probe 2 alive with its one remaining reference.
        kept = Use(cache, 2, log);
        Use(cache, 3, log);
        EXPECT_EQ(kept->GetReferenceCount(), 2);
    }
    EXPECT_EQ(log.destroyed, 2);
    EXPECT_EQ(kept->GetReferenceCount(), 1);
    EXPECT_EQ(kept->GetValue(), 2);
}

TEST(PurgableObjectCache, ACapacityBelowOneIsRefused)
{
    // Every capacity below 1 is refused by the constructor with std::invalid_argument, including
    // the most negative value.
    for (int32_t capacity : {0, -1, INT32_MIN})
        EXPECT_THROW(Cache cache(capacity), std::invalid_argument) << capacity;
}

// When the index cannot take a new key, the cache stays as it was.
TEST(PurgableObjectCache, RefusedIndexStorageLeavesTheCacheConsistent)
{
    using RefusingCache = CacheUnderCheck<&ZQTest::GetFailingAllocator>;
    // The allocator is one global shared by both caches below. While refuse is set, a lookup that
    // needs index storage throws std::bad_alloc. blocksHeld counts the storage that has not yet
    // been returned.
    auto& allocator = ZQTest::gFailingAllocator;
    ProbeLog log;
    {
        RefusingCache cache(2);
        for (int key : {1, 2}) {
            auto& slot = cache.GetCachedObject(Key(key), false);
            slot = ZQ::RCPtr<LCountedProbe>(new LCountedProbe(&log, key));
        }
        allocator.refuse = true;
        // The cache is full, so key 3 would take key 1's entry. The throw comes before that entry
        // is given up: nothing is destroyed, and both old keys still hit.
        EXPECT_THROW(cache.GetCachedObject(Key(3), false), std::bad_alloc) << "full: passing on";
        allocator.refuse = false;
        EXPECT_EQ(cache.GetClaimedCount(), 2);
        EXPECT_EQ(log.destroyed, 0) << "the old key keeps its object";
        EXPECT_EQ(cache.GetCachedObject(Key(1), false)->GetValue(), 1);
        EXPECT_EQ(cache.GetCachedObject(Key(2), false)->GetValue(), 2);
        EXPECT_EQ(cache.DiscardObject(Key(3)), S_FALSE);

        // A refused claim leaves no entry claimed, so the next lookup still claims position 0.
        RefusingCache fresh(2);
        allocator.refuse = true;
        EXPECT_THROW(fresh.GetCachedObject(Key(1), false), std::bad_alloc) << "claiming";
        allocator.refuse = false;
        EXPECT_EQ(fresh.GetClaimedCount(), 0);
        EXPECT_EQ(&fresh.GetCachedObject(Key(1), false), &fresh.GetEntry(0).GetObject());
    }
    // Both caches are destroyed by this point, so all index storage they took has been returned.
    EXPECT_EQ(allocator.blocksHeld, 0);
}

}  // namespace

#include "ZQFramework/Utilities/Storage/ObjectSerial.h"

namespace {

// A point list keyed by its serial: a new list at a freed list's address is a new key.
struct SerialList {
    ZQ::ObjectSerial serial;
    // The handle is the serial, not the address, so the same storage constructed twice yields two
    // handles.
    static uintptr_t GetHandle(const SerialList& list) { return list.serial.Get(); }
};
using SerialCache = ZQ::PurgableObjectCache<LCountedProbe, SerialList, uintptr_t, &SerialList::GetHandle, 8,
                                            &ZQ::GetBits<8, 4, uintptr_t>>;

TEST(PurgableObjectCache, ANewObjectAtAFreedObjectsAddressFindsNothingBySerial)
{
    ProbeLog log;
    SerialCache cache(4);
    alignas(SerialList) unsigned char place[sizeof(SerialList)];
    // Placement new into a local buffer lets the second list occupy exactly the first list's
    // address.
    auto* first = new (place) SerialList();
    cache.GetCachedObject(*first, false) = ZQ::RCPtr<LCountedProbe>(new LCountedProbe(&log, 1));
    first->~SerialList();

    auto* second = new (place) SerialList();  // the same address
    EXPECT_NE(SerialList::GetHandle(*second), 0u);
    EXPECT_TRUE(cache.GetCachedObject(*second, false).IsNull()) << "not the freed list's entry";
    // The freed list's entry is still claimed, so the second list claims another one.
    EXPECT_EQ(cache.GetClaimedCount(), 2);

    // Copy construction gives the copy its own serial, so the copy is cached apart from the
    // original.
    const SerialList copy(*second);
    EXPECT_NE(SerialList::GetHandle(copy), SerialList::GetHandle(*second)) << "a copy is another object";
    second->~SerialList();
}

}  // namespace
