// The name registry, the notification pool and the notification's recycling release.
#include "ZQFramework/Notification/Notification.h"

#include <vector>

#include "ZQFramework/System/AutoLock.h"

namespace ZQ {

namespace {

// The registry and the pool are immortal: notifications are released late at
// exit (by other statics, by detached threads), and must still find them.
WStringArray& NameRegistry()
{
    static WStringArray* const registry = new WStringArray;
    return *registry;
}

std::vector<RCPtr<LNotification>>& NotificationPool()
{
    static auto* const pool = new std::vector<RCPtr<LNotification>>;
    return *pool;
}

std::atomic<bool> gPoolingEnabled{false};

// Case-sensitive, code unit by code unit, up to the terminating 0.
bool SameText(const char16_t* a, const char16_t* b)
{
    while (*a != 0 && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

NotificationID IdOfEntry(const WString& entry)
{
    return reinterpret_cast<NotificationID>(entry.GetString());
}

}  // namespace

Mutex& GetNotificationLock()
{
    static Mutex* const lock = new Mutex;
    return *lock;
}

int32_t FindNotificationIdIndex(const IArray<WString>& names, NotificationID id)
{
    for (uint32_t i = names.GetCount(); i-- > 0;) {
        if (IdOfEntry(names.GetAt(i)) == id)
            return static_cast<int32_t>(i);
    }
    return -1;
}

NotificationID LNotification::GetNotificationID(const char16_t* name)
{
    if (name == nullptr || name[0] == 0)
        return 0;
    CAutoLock lock(&GetNotificationLock());
    WStringArray& registry = NameRegistry();
    // The common case: an id (or the same registered characters) passed again.
    const int32_t byAddress = FindNotificationIdIndex(registry, reinterpret_cast<NotificationID>(name));
    if (byAddress >= 0)
        return IdOfEntry(registry.GetAt(static_cast<uint32_t>(byAddress)));
    // Then by text, without copying the name: it is copied only when it is new.
    for (uint32_t i = registry.GetCount(); i-- > 0;) {
        if (SameText(registry.GetAt(i).GetString(), name))
            return IdOfEntry(registry.GetAt(i));
    }
    registry.Add(WString(name));
    return IdOfEntry(registry.GetAt(registry.GetCount() - 1));
}

const WStringArray& LNotification::GetNameRegistry()
{
    return NameRegistry();
}

WString LNotification::GetNotificationName() const
{
    CAutoLock lock(&GetNotificationLock());
    const WStringArray& registry = NameRegistry();
    const int32_t index = FindNotificationIdIndex(registry, mID);
    // The copy shares the entry's characters.
    return index < 0 ? WString() : registry.GetAt(static_cast<uint32_t>(index));
}

LNotification::LNotification(NotificationID id, const ConstRCPtr<LRefCountedObject>& attached)
    : mID(id), mAttachedRCPtr(attached)
{
}

LNotification::~LNotification() = default;

RCPtr<LNotification> LNotification::Create(const char16_t* name,
                                           const ConstRCPtr<LRefCountedObject>& attached)
{
    const NotificationID id = GetNotificationID(name);
    if (id == 0)
        return nullptr;
    if (gPoolingEnabled.load()) {
        CAutoLock lock(&GetNotificationLock());
        auto& pool = NotificationPool();
        if (!pool.empty()) {
            RCPtr<LNotification> reused = pool.back();
            pool.pop_back();
            reused->mID = id;
            reused->mAttachedRCPtr = attached;
            reused->mQueued.store(false);
            return reused;
        }
    }
    return RCPtr<LNotification>(new LNotification(id, attached));
}

void LNotification::EnablePooling(bool enable)
{
    gPoolingEnabled.store(enable);
    if (!enable) {
        std::vector<RCPtr<LNotification>> pooled;
        {
            CAutoLock lock(&GetNotificationLock());
            pooled.swap(NotificationPool());
        }
        // Destroyed here: with pooling off their releases no longer pool them.
    }
}

bool LNotification::IsPoolingEnabled()
{
    return gPoolingEnabled.load();
}

uint32_t LNotification::GetPoolCount()
{
    CAutoLock lock(&GetNotificationLock());
    return static_cast<uint32_t>(NotificationPool().size());
}

int32_t LNotification::Release() const
{
    // Only the holder of the last reference gets here with a count of 1, and
    // no one else can reach the object then; the flag keeps the releases of
    // temporary pointers made while recycling from recycling again.
    if (!mRecycling.load() && GetReferenceCount() == 1) {
        mRecycling.store(true);
        mAttachedRCPtr = nullptr;
        if (gPoolingEnabled.load()) {
            CAutoLock lock(&GetNotificationLock());
            NotificationPool().emplace_back(const_cast<LNotification*>(this));
        }
        mRecycling.store(false);
    }
    return LRefCountedObject::Release();
}

}  // namespace ZQ
