// ZQ::RCPtrQueue: a first-in, first-out ring of counted pointers that grows by one slot when full.
#pragma once

#include <cstdint>

#include "ZQFramework/ObjectBase/Exception.h"
#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Utilities/Storage/RCPtrArray.h"

namespace ZQ {

// Lock is entered with Lock() and left with Unlock() (ZQ::Mutex); the owner
// supplies it and keeps it alive. Without a lock the queue belongs to one thread.
template <class T, uint32_t N, class Lock>
class RCPtrQueue {
    static_assert(N >= 2, "the ring keeps one slot free, so it needs two to hold anything");

public:
    using Ring = RCPtrArray<T, N, N>;

    explicit RCPtrQueue(Lock* lock = nullptr) : mRing(N), mLock(lock) {}
    RCPtrQueue(const RCPtrQueue&) = delete;
    RCPtrQueue& operator=(const RCPtrQueue&) = delete;

    // Appends the item as the newest entry (a reference is taken). Callers reject null items.
    void Enqueue(const ConstRCPtr<T>& item)
    {
        Guard guard(mLock);
        if (mRing.GetCount() == 0) {
            // Only a ring whose storage was emptied gets here.
            mRing.SetCount(2);
            mWrite = 0;
            mRead = 0;
        }
        const uint32_t size = mRing.GetCount();
        if (CountLocked() == size - 1) {
            // Full: one new slot goes in just before the oldest entry, so the order stays.
            mRing.InsertItems(mRead, 1);
            if (mWrite > mRead)
                ++mWrite;
            mRead = (mRead + 1) % mRing.GetCount();
        }
        const uint32_t slot = mWrite;
        mWrite = (mWrite + 1) % mRing.GetCount();
        static_cast<typename Ring::ConstView&>(mRing).GetAt(slot) = item;
    }

    // Removes and returns the oldest entry; raises a "Runtime Error" when the queue is empty.
    RCPtr<T> Dequeue()
    {
        RCPtr<T> result;
        Guard guard(mLock);
        if (CountLocked() < 1)
            ZQ_THROW_RUNTIME_ERROR();
        RCPtr<T>& slot = mRing.GetAt(mRead);
        result = slot;
        slot = nullptr;
        mRead = (mRead + 1) % mRing.GetCount();
        return result;
    }

    uint32_t Count() const
    {
        Guard guard(mLock);
        return CountLocked();
    }

    // For inspection, and for an owner that resets the slots (under its lock).
    Ring& GetRing() { return mRing; }
    const Ring& GetRing() const { return mRing; }
    uint32_t GetRingSize() const
    {
        Guard guard(mLock);
        return mRing.GetCount();
    }
    Lock* GetLock() const { return mLock; }

private:
    class Guard {
    public:
        explicit Guard(Lock* lock) : mLock(lock)
        {
            if (mLock)
                mLock->Lock();
        }
        ~Guard()
        {
            if (mLock)
                mLock->Unlock();
        }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        Lock* mLock;
    };

    uint32_t CountLocked() const
    {
        const uint32_t size = mRing.GetCount();
        if (size == 0)
            return 0;
        // Unsigned wrap-around plus the size gives the same as the signed rule.
        return mWrite >= mRead ? mWrite - mRead : mWrite + size - mRead;
    }

    Ring mRing;
    uint32_t mWrite = 0;
    uint32_t mRead = 0;
    Lock* mLock;
};

}  // namespace ZQ
