// ZQ::LNotificationCenter: a named pair of a distributor and a queue that delivers through it.
#pragma once

#include "ZQFramework/Notification/NotificationDistributor.h"
#include "ZQFramework/Notification/NotificationQueue.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

class LNotificationCenter : public LNotificationDistributor, public LNotificationQueue {
public:
    static RCPtr<LNotificationCenter> Create(const WString& name);

    const WString& GetName() const { return mName; }

    // Removes every client, then shuts the queue down (which cuts both links to itself).
    ZQRESULT ReleaseInternalReferences() override;

private:
    explicit LNotificationCenter(const WString& name);

    const WString mName;
};

using NotificationCenterRCPtr = RCPtr<LNotificationCenter>;
using ConstNotificationCenterRCPtr = ConstRCPtr<LNotificationCenter>;

}  // namespace ZQ
