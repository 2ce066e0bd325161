// Client registration bookkeeping: the registration count, the distributors list, and the release of the cycle.
#include "ZQFramework/Notification/NotificationClient.h"

namespace ZQ {

LNotificationClient::~LNotificationClient() = default;

// A linear search by pointer identity; the caller holds mLock, so the list cannot change during
// the walk.
int32_t LNotificationClient::FindDistributorLocked(const LNotificationDistributor* distributor) const
{
    for (uint32_t i = 0; i < mDistributors.GetCount(); ++i) {
        if (mDistributors.GetAt(i) == distributor)
            return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t LNotificationClient::FindDistributor(const NotificationDistributorRCPtr& distributorRCPtr) const
{
    std::lock_guard<std::mutex> guard(mLock);
    return FindDistributorLocked(distributorRCPtr.Get());
}

int32_t LNotificationClient::GetRegistrationCount() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return mRegistrationCount;
}

uint32_t LNotificationClient::GetDistributorCount() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return mDistributors.GetCount();
}

NotificationID LNotificationClient::RegisterForNotification(
    const NotificationDistributorRCPtr& distributorRCPtr, const char16_t* name, uint32_t flags)
{
    if (!distributorRCPtr)
        return 0;
    const NotificationID id = LNotification::GetNotificationID(name);
    if (id == 0)
        return 0;
    // Called without mLock: the distributor may call back into this client. The id is passed as
    // the name, and interning it gives the same id back. S_OK means a new registration; S_FALSE
    // means only the flags of an existing one were replaced.
    const ZQRESULT result = distributorRCPtr->RegisterClient(Self(), IdAsName(id), flags);
    if (result < 0)
        return 0;  // refused: the caller must not count on a registration
    std::lock_guard<std::mutex> guard(mLock);
    // Only a new registration is counted, so registering twice for the same id raises the count
    // once.
    if (result == S_OK) {
        // The new registration holds a reference to this client: an internal one.
        AddInternalReference();
        ++mRegistrationCount;
    }
    // Each distributor is listed once, however many ids the client registers with it.
    if (FindDistributorLocked(distributorRCPtr.Get()) < 0)
        (void)mDistributors.AddItem(distributorRCPtr.Get());
    return id;
}

ZQRESULT LNotificationClient::UnregisterForNotification(const NotificationDistributorRCPtr& distributorRCPtr,
                                                        const char16_t* name)
{
    {
        std::lock_guard<std::mutex> guard(mLock);
        // The lock is dropped before the distributor is called, so the count may change in
        // between; the check below at 365 covers that.
        if (mRegistrationCount == 0)
            return S_FALSE;
    }
    if (!distributorRCPtr || name == nullptr)
        return E_INVALIDARG;
    const NotificationReceiverRCPtr self = Self();
    const ZQRESULT result = distributorRCPtr->UnregisterClient(self, name);
    if (result == S_OK) {
        // Asked before taking mLock, since mLock is never held across a distributor call. The
        // distributor stays in the list while any other id is still registered with it.
        const bool stillRegistered = distributorRCPtr->IsClientRegistered(self);
        std::lock_guard<std::mutex> guard(mLock);
        // UnregisterForAllNotifications may have taken this registration off the count already.
        if (mRegistrationCount > 0) {
            RemoveInternalReference();
            --mRegistrationCount;
        }
        if (!stillRegistered) {
            const int32_t index = FindDistributorLocked(distributorRCPtr.Get());
            if (index >= 0)
                (void)mDistributors.RemoveItems(static_cast<uint32_t>(index), 1);
        }
    }
    return result;
}

int32_t LNotificationClient::UnregisterForAllNotifications()
{
    // The distributors are copied out so that they can be called after the lock is released.
    Array<LNotificationDistributor*> distributors;
    {
        std::lock_guard<std::mutex> guard(mLock);
        const int32_t count = mRegistrationCount;
        if (count < 1)
            return 0;
        // Unmarked before the registrations release them.
        for (int32_t i = 0; i < count; ++i)
            RemoveInternalReference();
        mRegistrationCount = 0;
        distributors = mDistributors;
        (void)mDistributors.SetCount(0);
    }
    const NotificationReceiverRCPtr self = Self();
    int32_t total = 0;
    // The walk goes newest first. UnregisterClientFromAll returns E_INVALIDARG (negative) for a
    // null receiver, so only positive counts are added.
    for (uint32_t i = distributors.GetCount(); i-- > 0;) {
        // Our registrations keep the distributor alive until it has removed them.
        const int32_t removed = distributors.GetAt(i)->UnregisterClientFromAll(self);
        if (removed > 0)
            total += removed;
    }
    return total;
}

NHRESULT LNotificationClient::ReceiveNotification(const NotificationDistributorRCPtr&,
                                                  const ConstNotificationRCPtr&)
{
    // The client handles nothing itself and hands the notification on.
    return NH_FORWARD_TO_BASE;
}

ZQRESULT LNotificationClient::ReleaseInternalReferences()
{
    (void)UnregisterForAllNotifications();
    return LRefCountedObject::ReleaseInternalReferences();
}

}  // namespace ZQ
