// ZQ::LNotification: a pooled, counted message naming an event by its interned id, with one attached object.
#pragma once

#include <atomic>
#include <cstdint>

#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/System/Mutex.h"
#include "ZQFramework/Utilities/Storage/StringArrayT.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

// The interned id of a notification name: the address of the registered
// characters, so ids compare as integers and 0 means no name.
using NotificationID = uintptr_t;

// An id handed where a name is expected (interning it gives the id back).
inline const char16_t* IdAsName(NotificationID id)
{
    return reinterpret_cast<const char16_t*>(id);
}

// Guards the name registry and the notification pool; immortal, so late releases stay safe.
Mutex& GetNotificationLock();

// The index of the entry whose characters are at the id, searched from the last entry; -1 when none.
int32_t FindNotificationIdIndex(const IArray<WString>& names, NotificationID id);

class LNotification : public virtual LRefCountedObject {
public:
    // The id of the name (which may itself be an id), interned when new; 0 for a null or empty name.
    static NotificationID GetNotificationID(const char16_t* name);
    // The registry of every interned name. Entries are only ever appended;
    // read it under the notification lock when other threads may intern.
    static const WStringArray& GetNameRegistry();
    // A notification with the id of the name and the attached object; null for a null or empty name.
    static RCPtr<LNotification> Create(const char16_t* name,
                                       const ConstRCPtr<LRefCountedObject>& attached = nullptr);
    // Pooling on: released notifications are kept and reused. Off: the pool is emptied.
    // Called at start-up and shut-down only, when no other thread makes or drops notifications.
    static void EnablePooling(bool enable);
    static bool IsPoolingEnabled();
    // The number of notifications waiting in the pool.
    static uint32_t GetPoolCount();

    // The registered name of this notification's id; empty when the id is not registered.
    WString GetNotificationName() const;
    NotificationID GetID() const { return mID; }
    const ConstRCPtr<LRefCountedObject>& GetAttachedObject() const { return mAttachedRCPtr; }
    // Set from a post until its queued delivery has finished.
    bool IsQueued() const { return mQueued.load(); }

    // Gives the last reference to the pool when pooling is on.
    int32_t Release() const override;
    ~LNotification() override;

private:
    friend class LNotificationQueue;

    LNotification(NotificationID id, const ConstRCPtr<LRefCountedObject>& attached);

    // Sets the queued flag; false when it was set already.
    bool MarkQueued() const { return !mQueued.exchange(true); }
    void ClearQueued() const { mQueued.store(false); }

    NotificationID mID;
    mutable ConstRCPtr<LRefCountedObject> mAttachedRCPtr;
    mutable std::atomic<bool> mQueued{false};
    mutable std::atomic<bool> mRecycling{false};
};

using NotificationRCPtr = RCPtr<LNotification>;
using ConstNotificationRCPtr = ConstRCPtr<LNotification>;

}  // namespace ZQ
