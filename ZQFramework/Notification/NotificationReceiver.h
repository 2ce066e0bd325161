// ZQ::LNotificationReceiver: what a distributor calls to deliver a notification or take a registration back.
#pragma once

#include <cstdint>

#include "ZQFramework/Notification/Notification.h"
#include "ZQFramework/ObjectBase/RefCountedObject.h"

namespace ZQ {

class LNotificationDistributor;
using NotificationDistributorRCPtr = RCPtr<LNotificationDistributor>;
using ConstNotificationDistributorRCPtr = ConstRCPtr<LNotificationDistributor>;

// The result of a handler method: 0 passes the notification on to the base
// class's handler; the system's handlers answer 1 when they handled it.
using NHRESULT = int32_t;
constexpr NHRESULT NH_FORWARD_TO_BASE = 0;
constexpr NHRESULT NH_HANDLED = 1;

class LNotificationReceiver : public virtual LRefCountedObject {
public:
    // Called with no lock of the bus held. Delivery does not look at the result.
    virtual NHRESULT ReceiveNotification(const NotificationDistributorRCPtr& distributorRCPtr,
                                         const ConstNotificationRCPtr& notificationRCPtr) = 0;
    // The name may be an id.
    virtual ZQRESULT UnregisterForNotification(const NotificationDistributorRCPtr& distributorRCPtr,
                                               const char16_t* name) = 0;
};

using NotificationReceiverRCPtr = RCPtr<LNotificationReceiver>;
using ConstNotificationReceiverRCPtr = ConstRCPtr<LNotificationReceiver>;

}  // namespace ZQ
