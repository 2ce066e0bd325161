// The fixed-capacity cache of costly objects: one entry per key handle, least recently used entries reused.
#pragma once

#include <cstdint>
#include <memory>
#include <new>

#include "ZQFramework/ObjectBase/Exception.h"
#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/ObjectBase/Result.h"
#include "ZQFramework/Utilities/Storage/HashedList.h"
#include "ZQFramework/Utilities/Storage/PurgableCacheEntry.h"

namespace ZQ {

// The cache builds nothing: the owner fills the slot it is handed when that
// slot is null. Keys are seen only through their handles, and two keys with
// one handle share one entry. Time is counted in lookups, not read from a
// clock, so the lookup path stays cheap; the owner decides when to Purge.
template <class Obj, class Key, class Handle, Handle (*GetHandle)(const Key&), uint32_t kBits,
          uint32_t (*Hash)(const Handle&), AllocatorGetter GetAllocator = &GetSystemAllocator>
class PurgableObjectCache {
public:
    using Entry = PurgableCacheEntry<Obj, Handle>;

    // capacity entries, all unclaimed; raises for a capacity below 1.
    explicit PurgableObjectCache(int32_t capacity) : mCapacity(capacity)
    {
        if (capacity < 1)
            ZQ_THROW_INVALID_ARGUMENT("capacity below 1");
        mEntries.reset(new (std::nothrow) Entry[static_cast<size_t>(capacity)]);
        if (!mEntries)
            ZQ_THROW_BAD_ALLOC("cache entries");
    }

    PurgableObjectCache(const PurgableObjectCache&) = delete;
    PurgableObjectCache& operator=(const PurgableObjectCache&) = delete;

    // The entries go first, each releasing its object; the index, which only
    // points at them, after.
    virtual ~PurgableObjectCache() { mEntries.reset(); }

    // The object slot of the entry that now belongs to the key: null when the
    // entry is new to the key, was emptied, or discard is set. The slot stays
    // the key's only until the next lookup.
    RCPtr<Obj>& GetCachedObject(const Key& key, bool discard)
    {
        const Handle handle = GetHandle(key);
        Entry* entry = mIndex.Find(handle, kNoEntry);
        if (entry) {
            if (discard)
                entry->Reset();
        } else if (mIndex.GetCount() != mCapacity) {
            entry = Claim(handle);
        } else {
            entry = PassOn(FindVictim(), handle);
        }
        if (entry->mUseCount != Entry::kMaxUseCount)
            ++entry->mUseCount;
        entry->mLastUse = ++mUseClock;
        return entry->mObject;
    }

    // S_OK when the key has an entry (now empty), S_FALSE when it has none.
    ZQRESULT DiscardObject(const Key& key)
    {
        Entry* entry = mIndex.Find(GetHandle(key), kNoEntry);
        if (!entry)
            return S_FALSE;
        entry->Reset();
        return S_OK;
    }

    // Empties every entry not returned since the previous purge; the entry
    // returned last before it survives too. Keys keep their entries.
    void Purge()
    {
        for (int32_t i = 0; i < mCapacity; ++i) {
            Entry& entry = mEntries[static_cast<size_t>(i)];
            if (static_cast<int32_t>(entry.mLastUse - mPurgeMark) < 0)
                entry.Reset();
        }
        mPurgeMark = mUseClock;
    }

    // Read-only views for diagnostics and checks.
    int32_t GetCapacity() const { return mCapacity; }
    int32_t GetClaimedCount() const { return mIndex.GetCount(); }
    uint32_t GetUseClock() const { return mUseClock; }
    uint32_t GetPurgeMark() const { return mPurgeMark; }
    const Entry& GetEntry(int32_t position) const
    {
        if (position < 0 || position >= mCapacity)
            ZQ_THROW_OUT_OF_RANGE("cache entry position");
        return mEntries[static_cast<size_t>(position)];
    }

protected:
    static Handle GetEntryID(Entry* const& entry) { return entry->mHandle; }

    // For owners that carry a cache's counters over, and for checks that
    // bring them near their limits.
    void SetUseClock(uint32_t useClock) { mUseClock = useClock; }
    void SetStamps(int32_t position, uint32_t lastUse, uint32_t useCount)
    {
        Entry& entry = const_cast<Entry&>(GetEntry(position));
        entry.mLastUse = lastUse;
        entry.mUseCount = useCount;
    }

private:
    using Index = HashedList<Entry*, Handle, &PurgableObjectCache::GetEntryID, kBits, Hash, GetAllocator>;

    static inline Entry* const kNoEntry = nullptr;

    // The first unclaimed entry. When the index cannot take it, it stays
    // unclaimed and the error passes.
    Entry* Claim(const Handle& handle)
    {
        Entry* entry = &mEntries[static_cast<size_t>(mIndex.GetCount())];
        entry->Reset();
        entry->mHandle = handle;
        (void)mIndex.Set(entry);
        return entry;
    }

    // In a full cache: the first empty entry, else the least recently used,
    // ties going to the smaller use count, then to the lower position.
    Entry* FindVictim()
    {
        Entry* candidate = &mEntries[0];
        uint32_t candidateAge = 0;
        uint32_t candidateUses = Entry::kMaxUseCount;
        for (int32_t i = 0; i < mCapacity; ++i) {
            Entry& entry = mEntries[static_cast<size_t>(i)];
            if (entry.IsEmpty())
                return &entry;
            const uint32_t age = mUseClock - entry.mLastUse;
            if (age > candidateAge || (age == candidateAge && entry.mUseCount < candidateUses)) {
                candidate = &entry;
                candidateAge = age;
                candidateUses = entry.mUseCount;
            }
        }
        return candidate;
    }

    // Hands an owned entry to a new key. The new handle is indexed before the
    // old one leaves, so a refused index allocation leaves the old key with
    // its entry and object as they were.
    Entry* PassOn(Entry* entry, const Handle& handle)
    {
        const Handle old = entry->mHandle;
        entry->mHandle = handle;
        try {
            (void)mIndex.Set(entry);
        } catch (...) {
            entry->mHandle = old;
            throw;
        }
        (void)mIndex.Remove(old);
        entry->Reset();
        return entry;
    }

    int32_t mCapacity;
    uint32_t mUseClock = 0;
    uint32_t mPurgeMark = 0;
    std::unique_ptr<Entry[]> mEntries;
    Index mIndex;
};

}  // namespace ZQ
