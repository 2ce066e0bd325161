// Pointer map: keys by identity, replacement of pairs, held references, null keys and values, and texts.
#include "ZQFramework/Utilities/Storage/RCPtrMap.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "tests/Support/CountedProbe.h"

namespace {

using ZQTest::LCountedProbe;
using ZQTest::ProbeLog;

// A key object whose text is its name; two keys may have equal names.
class LNamedKey : public LCountedProbe {
public:
    // The name only feeds ToString. Lookups never use it.
    LNamedKey(ProbeLog* log, const char16_t* name) : LCountedProbe(log), mName(name) {}
    ZQ::WString ToString() const override { return mName; }

private:
    ZQ::WString mName;
};

using Map = ZQ::RCPtrMap<LNamedKey, LCountedProbe, 8>;
using KeyPtr = ZQ::RCPtr<LNamedKey>;
using ValuePtr = ZQ::RCPtr<LCountedProbe>;

// This exposes the protected GetBucket so tests can inspect how entries sit within one bucket.
struct Inspectable : Map {
    using Map::GetBucket;
};

struct Fixture : ::testing::Test {
    KeyPtr NewKey(const char16_t* name = u"key") { return KeyPtr(new LNamedKey(&log, name)); }
    ValuePtr NewValue(int value) { return ValuePtr(new LCountedProbe(&log, value)); }

    ProbeLog log;
};

using RCPtrMap = Fixture;

TEST_F(RCPtrMap, SetAndFindHoldOneReferenceToKeyAndValue)
{
    Map map;
    KeyPtr key = NewKey();
    ValuePtr value = NewValue(1);
    // Set answers true only for a key not yet stored. The map keeps one reference each to key and
    // value, held by the stored pair.
    EXPECT_TRUE(map.Set(key, value));
    EXPECT_EQ(map.GetCount(), 1);
    EXPECT_EQ(key->GetReferenceCount(), 2);
    EXPECT_EQ(value->GetReferenceCount(), 2);
    EXPECT_EQ(map.Find(key).Get(), value.Get());
    EXPECT_EQ(value->GetReferenceCount(), 2) << "finding takes no reference";

    // Item points to the stored pair: first is the key and second is the value. The pair itself is
    // referenced only by the map.
    const Map::Item& item = map.FindByHandle(Map::HandleOf(key));
    ASSERT_FALSE(item.IsNull());
    EXPECT_EQ(item->GetReferenceCount(), 1) << "the map holds the only reference to the pair";
    EXPECT_EQ(item->first.Get(), key.Get());
}

TEST_F(RCPtrMap, SettingAStoredKeyReplacesItsPair)
{
    Map map;
    KeyPtr key = NewKey();
    ValuePtr oldValue = NewValue(1);
    ValuePtr newValue = NewValue(2);
    ASSERT_TRUE(map.Set(key, oldValue));
    const Map::Item& stored = map.FindByHandle(Map::HandleOf(key));
    const Map::Item copied = stored;

    // Setting a stored key answers false and installs a new pair object rather than editing the
    // old one. The slot reference therefore shows the new pair, while the copy still owns the old
    // pair and the reference to the old value it holds.
    EXPECT_FALSE(map.Set(key, newValue));
    EXPECT_EQ(map.GetCount(), 1);
    EXPECT_EQ(map.Find(key).Get(), newValue.Get());
    EXPECT_EQ(stored->second.Get(), newValue.Get()) << "the returned reference shows the new pair";
    EXPECT_EQ(copied->second.Get(), oldValue.Get()) << "a copied pair pointer keeps the old pair";
    EXPECT_EQ(oldValue->GetReferenceCount(), 2) << "only the copied pair still holds it";
    EXPECT_EQ(key->GetReferenceCount(), 3) << "test, copied pair, stored pair";
}

TEST_F(RCPtrMap, SettingTheStoredPairAgainChangesNothing)
{
    Map map;
    KeyPtr key = NewKey();
    ASSERT_TRUE(map.Set(key, NewValue(1)));
    const Map::Item pair = map.FindByHandle(Map::HandleOf(key));
    ASSERT_EQ(pair->GetReferenceCount(), 2);
    // Passing the stored pair itself answers false, and its reference count stays at 2, held by
    // the map and this copy.
    EXPECT_FALSE(map.Set(pair));
    EXPECT_EQ(pair->GetReferenceCount(), 2);
    EXPECT_EQ(map.GetCount(), 1);
}

TEST_F(RCPtrMap, KeysAreIdentitiesNotContents)
{
    Map map;
    KeyPtr first = NewKey(u"same");
    KeyPtr second = NewKey(u"same");
    // Handles come from the key's address, so two keys with equal names are two entries.
    EXPECT_TRUE(map.Set(first, NewValue(1)));
    EXPECT_TRUE(map.Set(second, NewValue(2)));
    EXPECT_EQ(map.GetCount(), 2);
    EXPECT_EQ(map.Find(first)->GetValue(), 1);
    EXPECT_EQ(map.Find(second)->GetValue(), 2);
}

TEST_F(RCPtrMap, KeysSharingABucketAreToldApartByTheirFullHandle)
{
    Inspectable map;
    std::map<uint32_t, std::vector<KeyPtr>> byBucket;
    std::vector<KeyPtr> shared;
    // Keys are drawn until three land in one bucket, and all drawn keys are held in byBucket so
    // that no address is reused.
    for (int i = 0; i < 2000 && shared.empty(); ++i) {  // 257 keys already force a shared bucket
        KeyPtr key = NewKey();
        auto& keys = byBucket[Map::Helper::GetHandleBits(Map::HandleOf(key))];
        keys.push_back(key);
        if (keys.size() == 3)
            shared = keys;
    }
    ASSERT_EQ(shared.size(), 3u);
    const uint32_t bucket = Map::Helper::GetHandleBits(Map::HandleOf(shared[0]));
    for (size_t i = 0; i < shared.size(); ++i)
        ASSERT_TRUE(map.Set(shared[i], NewValue(static_cast<int>(i))));
    // Entries of one bucket are kept in insertion order, and each is matched on its full handle.
    // Removing the middle one leaves the others findable.
    ASSERT_EQ(map.GetBucket(bucket).GetCount(), 3u);
    for (size_t i = 0; i < shared.size(); ++i) {
        EXPECT_EQ(map.GetBucket(bucket).GetAt(static_cast<uint32_t>(i))->first, Map::HandleOf(shared[i]))
            << "insertion order";
        EXPECT_EQ(map.Find(shared[i])->GetValue(), static_cast<int>(i));
    }
    EXPECT_TRUE(map.Remove(Map::HandleOf(shared[1])));
    EXPECT_EQ(map.Find(shared[0])->GetValue(), 0);
    EXPECT_TRUE(map.Find(shared[1]).IsNull());
    EXPECT_EQ(map.Find(shared[2])->GetValue(), 2);
}

TEST_F(RCPtrMap, HandlesKeepEveryBitOfTheAddress)
{
    Map map;
    KeyPtr key = NewKey();
    const auto handle = Map::HandleOf(key);
    // The handle is the address of the LRefCountedObject base.
    EXPECT_EQ(handle, reinterpret_cast<uintptr_t>(static_cast<const ZQ::LRefCountedObject*>(key.Get())));
    ASSERT_TRUE(map.Set(key, NewValue(1)));
    const uintptr_t highBit = uintptr_t{1} << (sizeof(uintptr_t) * 8 - 1);
    // Flipping either the top bit or the lowest bit gives a miss, so lookups compare the whole
    // handle, not just the bits that pick the bucket.
    EXPECT_TRUE(map.FindByHandle(handle ^ highBit).IsNull()) << "same low 32 bits, other key";
    EXPECT_TRUE(map.FindByHandle(handle ^ 0x1).IsNull());
    EXPECT_FALSE(map.FindByHandle(handle).IsNull());
}

TEST_F(RCPtrMap, NullKeyIsAKeyWithHandleZero)
{
    Inspectable map;
    const KeyPtr none;
    EXPECT_EQ(Map::HandleOf(none), 0u);
    EXPECT_TRUE(map.Find(none).IsNull());
    // The null key is stored like any other key, under handle 0 in bucket 0.
    EXPECT_TRUE(map.Set(none, NewValue(7)));
    EXPECT_EQ(map.GetBucket(0).GetCount(), 1u);
    EXPECT_EQ(map.Find(none)->GetValue(), 7);
    EXPECT_FALSE(map.FindByHandle(0).IsNull());
    EXPECT_TRUE(map.RemoveByHandle(0));
    EXPECT_EQ(map.GetCount(), 0);
}

TEST_F(RCPtrMap, NullValueIsStoredAndCounted)
{
    Map map;
    KeyPtr key = NewKey();
    // A stored null value is counted. Find cannot tell it from a miss, but FindByHandle still
    // returns the non-null pair.
    EXPECT_TRUE(map.Set(key, ValuePtr()));
    EXPECT_EQ(map.GetCount(), 1);
    EXPECT_TRUE(map.Find(key).IsNull());
    EXPECT_FALSE(map.FindByHandle(Map::HandleOf(key)).IsNull());
}

TEST_F(RCPtrMap, MissesGiveTheSharedNullPointers)
{
    Map map;
    KeyPtr key = NewKey();
    const Map::Item notFound;
    // Misses return references to shared null objects rather than temporaries, so both misses
    // yield the same address. The two-argument Find returns the caller's fallback instead.
    const ValuePtr& firstMiss = map.Find(key);
    EXPECT_TRUE(firstMiss.IsNull());
    EXPECT_EQ(&map.Find(NewKey()), &firstMiss) << "one null value pointer";
    EXPECT_TRUE(map.FindByHandle(Map::HandleOf(key)).IsNull());
    EXPECT_EQ(&map.FindByHandle(1), &map.FindByHandle(2)) << "one null pair pointer";
    EXPECT_EQ(&map.Find(Map::HandleOf(key), notFound), &notFound);
    EXPECT_FALSE(map.Remove(Map::HandleOf(key)));
    EXPECT_FALSE(map.RemoveByHandle(Map::HandleOf(key)));
    EXPECT_EQ(map.GetCount(), 0);
}

TEST_F(RCPtrMap, AStoredKeyCannotDieUntilItsPairLeaves)
{
    struct Case {
        const char* name;
        void (*leave)(Map&, uintptr_t);
    };
    const Case cases[] = {
        {"Remove", [](Map& map, uintptr_t handle) { EXPECT_TRUE(map.Remove(handle)); }},
        {"RemoveByHandle", [](Map& map, uintptr_t handle) { EXPECT_TRUE(map.RemoveByHandle(handle)); }},
        {"Clear", [](Map& map, uintptr_t) { map.Clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeLog local;
        Map map;
        KeyPtr key(new LNamedKey(&local, u"k"));
        const uintptr_t handle = Map::HandleOf(key);
        ASSERT_TRUE(map.Set(key, ValuePtr(new LCountedProbe(&local, 1))));
        // After this reset the pair holds the only references, so each way of leaving the map
        // destroys both the key and the value.
        key = KeyPtr();
        EXPECT_EQ(local.destroyed, 0) << "the pair keeps key and value";
        EXPECT_FALSE(map.FindByHandle(handle).IsNull());
        c.leave(map, handle);
        EXPECT_EQ(local.destroyed, 2);
        EXPECT_EQ(map.GetCount(), 0);
        EXPECT_TRUE(map.FindByHandle(handle).IsNull());
    }
}

TEST_F(RCPtrMap, ClearAndDestructionReleaseEveryPair)
{
    std::vector<KeyPtr> keys;
    std::vector<ValuePtr> values;
    {
        Map map;
        for (int i = 0; i < 50; ++i) {
            keys.push_back(NewKey());
            values.push_back(NewValue(i));
            ASSERT_TRUE(map.Set(keys.back(), values.back()));
        }
        // Clear releases the map's references and leaves the map usable. A second Clear on an
        // empty map is harmless.
        map.Clear();
        EXPECT_EQ(map.GetCount(), 0);
        for (int i = 0; i < 50; ++i) {
            EXPECT_EQ(keys[i]->GetReferenceCount(), 1);
            EXPECT_TRUE(map.Find(keys[i]).IsNull());
        }
        map.Clear();
        EXPECT_EQ(map.GetCount(), 0);
        for (int i = 0; i < 50; ++i)
            ASSERT_TRUE(map.Set(keys[i], values[i]));
    }
    // Destroying the map released its references as well, and nothing was destroyed because the
    // vectors still hold every key and value.
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(keys[i]->GetReferenceCount(), 1);
        EXPECT_EQ(values[i]->GetReferenceCount(), 1);
    }
    EXPECT_EQ(log.destroyed, 0);
}

TEST_F(RCPtrMap, PairsShowTheirKeysTextAndBucketEntriesTheHandleType)
{
    Inspectable map;
    KeyPtr key = NewKey(u"Arial 12");
    ASSERT_TRUE(map.Set(key, NewValue(1)));
    ASSERT_TRUE(map.Set(KeyPtr(), NewValue(2)));
    struct Case {
        const char* name;
        ZQ::WString text;
        const char16_t* expected;
    };
    // A pair's text is its key's text, and it is empty for the null key. A bucket entry's text
    // names its handle type instead.
    const Case cases[] = {
        {"pair of a key", map.FindByHandle(Map::HandleOf(key))->ToString(), u"Arial 12"},
        {"pair of the null key", map.FindByHandle(0)->ToString(), u""},
        {"bucket entry", map.GetBucket(0).GetAt(0)->ToString(), u"unsigned long"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(c.text == c.expected) << c.name;
}

}  // namespace
