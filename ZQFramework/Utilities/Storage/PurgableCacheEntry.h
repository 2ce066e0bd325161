// One slot of a purgable object cache: the owning key's handle, the cached object and its use stamps.
#pragma once

#include <cstdint>

#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Utilities/Storage/BufferT.h"

namespace ZQ {

template <class Obj, class Key, class Handle, Handle (*GetHandle)(const Key&), uint32_t kBits,
          uint32_t (*Hash)(const Handle&), AllocatorGetter GetAllocator>
class PurgableObjectCache;

template <class Obj, class Handle>
class PurgableCacheEntry {
public:
    static constexpr uint32_t kMaxUseCount = 0xFFFFFFFFu;

    PurgableCacheEntry() = default;
    PurgableCacheEntry(const PurgableCacheEntry&) = delete;
    PurgableCacheEntry& operator=(const PurgableCacheEntry&) = delete;
    // Not virtual: entries are destroyed only with their cache's array.
    ~PurgableCacheEntry() = default;

    virtual bool IsEmpty() const { return mObject.IsNull(); }

    const Handle& GetHandle() const { return mHandle; }
    const RCPtr<Obj>& GetObject() const { return mObject; }
    uint32_t GetLastUse() const { return mLastUse; }
    uint32_t GetUseCount() const { return mUseCount; }

private:
    template <class O, class K, class H, H (*G)(const K&), uint32_t B, uint32_t (*X)(const H&),
              AllocatorGetter A>
    friend class PurgableObjectCache;

    // Drops the object and the stamps; the handle and the index entry stay.
    void Reset()
    {
        mObject = RCPtr<Obj>();
        mLastUse = 0;
        mUseCount = 0;
    }

    Handle mHandle{};
    RCPtr<Obj> mObject;
    uint32_t mLastUse = 0;
    uint32_t mUseCount = 0;
};

}  // namespace ZQ
