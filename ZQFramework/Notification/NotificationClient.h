// ZQ::LNotificationClient: a receiver that counts its registrations and takes them all back when released.
#pragma once

#include <cstdint>
#include <mutex>

#include "ZQFramework/Notification/NotificationDistributor.h"
#include "ZQFramework/Notification/NotificationReceiver.h"
#include "ZQFramework/Utilities/Storage/Array.h"

namespace ZQ {

class LNotificationClient : public LNotificationReceiver {
public:
    LNotificationClient() = default;
    LNotificationClient(const LNotificationClient&) = delete;
    LNotificationClient& operator=(const LNotificationClient&) = delete;
    ~LNotificationClient() override;

    // The id of the name, or 0 when nothing was registered: a null distributor, a
    // name without id, or a registration the distributor refused. Registering again
    // for the same id replaces the registration's flags.
    NotificationID RegisterForNotification(const NotificationDistributorRCPtr& distributorRCPtr,
                                           const char16_t* name, uint32_t flags);
    // S_FALSE when the client holds no registration at all; E_INVALIDARG for a null
    // distributor or name; else the distributor's result (S_FALSE when not registered for the id).
    ZQRESULT UnregisterForNotification(const NotificationDistributorRCPtr& distributorRCPtr,
                                       const char16_t* name) override;
    // The number of registrations removed.
    int32_t UnregisterForAllNotifications();
    // The index of the distributor in the client's list, or -1.
    int32_t FindDistributor(const NotificationDistributorRCPtr& distributorRCPtr) const;

    int32_t GetRegistrationCount() const;
    uint32_t GetDistributorCount() const;

    // Does nothing: a class that handles notifications overrides it.
    NHRESULT ReceiveNotification(const NotificationDistributorRCPtr& distributorRCPtr,
                                 const ConstNotificationRCPtr& notificationRCPtr) override;
    // Called once only the registrations hold the client: takes them all back.
    ZQRESULT ReleaseInternalReferences() override;

private:
    NotificationReceiverRCPtr Self() { return NotificationReceiverRCPtr(this); }
    int32_t FindDistributorLocked(const LNotificationDistributor* distributor) const;

    // Guards the count and the list, never held while a distributor is called: a
    // distributor removing all its clients calls back into this client under its own lock.
    mutable std::mutex mLock;
    int32_t mRegistrationCount = 0;
    // Plain pointers: each registration keeps its distributor alive.
    Array<LNotificationDistributor*> mDistributors;
};

using NotificationClientRCPtr = RCPtr<LNotificationClient>;

}  // namespace ZQ
