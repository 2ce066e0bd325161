// ZQ::LNotificationHandler<T>: routes each {distributor, notification id} to one member function of its owner.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <type_traits>

#include "ZQFramework/Notification/Notification.h"
#include "ZQFramework/Notification/NotificationClient.h"
#include "ZQFramework/Notification/NotificationDistributor.h"
#include "ZQFramework/Notification/NotificationReceiver.h"
#include "ZQFramework/Notification/Receivable.h"

namespace ZQ {

// T is the owner, a LNotificationClient whose methods handle notifications. The
// owner keeps the handler object; a derived owner class keeps one of its own.
template <class T>
class LNotificationHandler : public virtual LRefCountedObject {
public:
    using Method = NHRESULT (T::*)(const NotificationDistributorRCPtr& distributorRCPtr,
                                   const ConstNotificationRCPtr& notificationRCPtr);

    explicit LNotificationHandler(T* owner) : mOwner(owner) {}
    LNotificationHandler(const LNotificationHandler&) = delete;
    LNotificationHandler& operator=(const LNotificationHandler&) = delete;

    // Registers the owner's client part and routes {distributor, id} to the method.
    // E_INVALIDARG for a null distributor; E_FAIL when no registration was made (a
    // name without id, a refusal). When the route exists already the first method stays.
    ZQRESULT RegisterForNotification(Method method, const NotificationDistributorRCPtr& distributorRCPtr,
                                     const char16_t* name, uint32_t flags = 0)
    {
        if (!distributorRCPtr)
            return E_INVALIDARG;
        const NotificationID id = OwnerClient()->LNotificationClient::RegisterForNotification(
            distributorRCPtr, name, flags);
        if (id == 0)
            return E_FAIL;
        std::lock_guard<std::mutex> guard(mLock);
        mMap.emplace(Receivable(distributorRCPtr.Get(), id), method);
        return S_OK;
    }

    // A route for notifications handed to the owner directly, without a distributor
    // and without any registration; E_FAIL for a name without id.
    ZQRESULT RegisterForDirectNotification(Method method, const char16_t* name)
    {
        const NotificationID id = LNotification::GetNotificationID(name);
        if (id == 0)
            return E_FAIL;
        std::lock_guard<std::mutex> guard(mLock);
        mMap.emplace(Receivable(nullptr, id), method);
        return S_OK;
    }

    bool IsRegisteredForNotification(const NotificationDistributorRCPtr& distributorRCPtr,
                                     const char16_t* name) const
    {
        return FindMethod(distributorRCPtr.Get(), LNotification::GetNotificationID(name), nullptr);
    }

    // Erases the route only; the owner's UnregisterForNotification also takes the registration back.
    bool UnregisterForNotification(const NotificationDistributorRCPtr& distributorRCPtr, const char16_t* name)
    {
        const Receivable key(distributorRCPtr.Get(), LNotification::GetNotificationID(name));
        std::lock_guard<std::mutex> guard(mLock);
        return mMap.erase(key) > 0;
    }

    bool FindMethod(const LNotificationDistributor* distributor, NotificationID id, Method* method) const
    {
        std::lock_guard<std::mutex> guard(mLock);
        const auto it = mMap.find(Receivable(distributor, id));
        if (it == mMap.end())
            return false;
        if (method)
            *method = it->second;
        return true;
    }

    // Calls the owner's method for {distributor, id of the notification}, with no lock
    // held, keeping this handler alive meanwhile; false when there is no route.
    bool Dispatch(const NotificationDistributorRCPtr& distributorRCPtr,
                  const ConstNotificationRCPtr& notificationRCPtr, NHRESULT* result)
    {
        Method method = nullptr;
        if (!notificationRCPtr || !FindMethod(distributorRCPtr.Get(), notificationRCPtr->GetID(), &method))
            return false;
        const RCPtr<LNotificationHandler> self(this);
        const NHRESULT handled = (mOwner->*method)(distributorRCPtr, notificationRCPtr);
        if (result)
            *result = handled;
        return true;
    }

    T* GetOwner() const { return mOwner; }
    LNotificationClient* OwnerClient() const { return static_cast<LNotificationClient*>(mOwner); }
    uint32_t GetRouteCount() const
    {
        std::lock_guard<std::mutex> guard(mLock);
        return static_cast<uint32_t>(mMap.size());
    }

private:
    // Not counted: the owner holds the handler object.
    T* const mOwner;
    // Delivering threads read the map while the owner's thread changes it.
    mutable std::mutex mLock;
    std::map<Receivable, Method> mMap;
};

}  // namespace ZQ
