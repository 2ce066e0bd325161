// The center: its creation (the queue delivering through the center itself) and the breaking of its cycles.
#include "ZQFramework/Notification/NotificationCenter.h"

namespace ZQ {

LNotificationCenter::LNotificationCenter(const WString& name) : mName(name)
{
}

RCPtr<LNotificationCenter> LNotificationCenter::Create(const WString& name)
{
    RCPtr<LNotificationCenter> center(new LNotificationCenter(name));
    // Succeeds on a new queue; the link to itself is counted as internal by the queue.
    VERIFY_SUCCEEDED(center->SetDistributor(NotificationDistributorRCPtr(center.Get())));
    return center;
}

ZQRESULT LNotificationCenter::ReleaseInternalReferences()
{
    (void)RemoveAllClients();
    Shutdown();
    return LRefCountedObject::ReleaseInternalReferences();
}

}  // namespace ZQ
