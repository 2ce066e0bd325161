// The fixed-size hash table of 2^kBits buckets that maps a key derived from each item to one stored copy of it.
#pragma once

#include <cstdint>
#include <type_traits>

#include "ZQFramework/ObjectBase/TaggableObject.h"
#include "ZQFramework/ObjectBase/TypeName.h"
#include "ZQFramework/Utilities/Storage/IHashedList.h"
#include "ZQFramework/Utilities/Storage/Pair.h"
#include "ZQFramework/Utilities/Storage/RCPtrArray.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

// The usual bucket index: bits kShift to kShift + kBits - 1 of the key's bit
// pattern (a signed key shifts arithmetically, so -16 lands in the top bucket).
template <uint32_t kBits, uint32_t kShift, class K>
uint32_t GetBits(const K& key)
{
    static_assert(std::is_integral_v<K>, "GetBits hashes integer keys");
    static_assert(kBits > 0 && kBits < 32 && kShift < sizeof(K) * 8, "bits outside the key");
    return static_cast<uint32_t>(key >> kShift) & ((uint32_t{1} << kBits) - 1u);
}

// Items are kept in counted pairs (key, item) that never move while stored,
// so a reference returned by Find stays valid until the key is removed.
// Buckets keep insertion order and are searched newest first.
template <class T, class K, K (*GetKey)(const T&), uint32_t kBits, uint32_t (*Hash)(const K&),
          AllocatorGetter GetAllocator = &GetSystemAllocator>
class HashedList : public IHashedList<T, K> {
    static_assert(kBits > 0 && kBits <= 16, "a hashed list has 2 to 65536 buckets");

    // Every pair of one list shows the same text: the name of the key type.
    static WString KeyToString(const K&) { return WString(TypeName<K>().c_str()); }

public:
    static constexpr uint32_t kBucketCount = uint32_t{1} << kBits;
    using Entry = LPair<K, T, &HashedList::KeyToString, LTaggableObject>;
    using Bucket = RCPtrArray<Entry, 1, 0, GetAllocator>;

    HashedList() = default;
    HashedList(const HashedList&) = delete;
    HashedList& operator=(const HashedList&) = delete;
    ~HashedList() override = default;

    int32_t GetCount() const override { return mCount; }

    void Clear() override
    {
        for (Bucket& bucket : mBuckets)
            (void)bucket.SetCount(0);
        mCount = 0;
    }

    bool Set(const T& item) override
    {
        const K key = GetKey(item);
        Bucket& bucket = BucketOf(key);
        const int32_t at = Search(bucket, key);
        if (at >= 0) {
            bucket.GetAt(static_cast<uint32_t>(at))->second = item;
            return false;
        }
        // Both steps raise before anything of the list changes.
        RCPtr<Entry> entry = Entry::Create(key, item);
        (void)bucket.AddItem(entry);
        ++mCount;
        return true;
    }

    const T& Find(const K& key, const T& notFound) const override
    {
        const Entry* entry = FindEntry(key);
        return entry ? entry->second : notFound;
    }

    bool Remove(const K& key) override
    {
        Bucket& bucket = BucketOf(key);
        const int32_t at = Search(bucket, key);
        if (at < 0)
            return false;
        (void)bucket.RemoveItems(static_cast<uint32_t>(at), 1);
        --mCount;
        return true;
    }

protected:
    // The stored pair of a key, or null.
    const Entry* FindEntry(const K& key) const
    {
        const Bucket& bucket = BucketOf(key);
        const int32_t at = Search(bucket, key);
        return at >= 0 ? bucket.GetAt(static_cast<uint32_t>(at)).Get() : nullptr;
    }

    // For owners and checks that look at one bucket's order and storage.
    const Bucket& GetBucket(uint32_t index) const { return mBuckets[index]; }

private:
    Bucket& BucketOf(const K& key) { return mBuckets[Hash(key) & (kBucketCount - 1u)]; }
    const Bucket& BucketOf(const K& key) const { return mBuckets[Hash(key) & (kBucketCount - 1u)]; }

    // Newest first: the index of the key's pair in the bucket, or -1.
    static int32_t Search(const Bucket& bucket, const K& key)
    {
        for (uint32_t i = bucket.GetCount(); i-- > 0;) {
            if (bucket.GetAt(i)->first == key)
                return static_cast<int32_t>(i);
        }
        return -1;
    }

    int32_t mCount = 0;
    Bucket mBuckets[kBucketCount];
};

}  // namespace ZQ
