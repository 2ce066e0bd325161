// ZQ::LNotificationCenterManager: the process-wide owner of the named centers, which it processes at idle.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "ZQFramework/Notification/NotificationCenter.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

// "application": the name of the default center.
const WString& GetDefaultNotificationCenterName();

class LNotificationCenterManager : public virtual LRefCountedObject {
public:
    // The process-wide manager, made on first use.
    static RCPtr<LNotificationCenterManager> GetInstance();
    // Drops the process-wide manager (the framework application's destruction, and exit);
    // its centers go with it once no one else holds them.
    static void ReleaseInstance();
    // The instance's center named "application".
    static NotificationCenterRCPtr GetDefaultNotificationCenter();

    LNotificationCenterManager() = default;
    LNotificationCenterManager(const LNotificationCenterManager&) = delete;
    LNotificationCenterManager& operator=(const LNotificationCenterManager&) = delete;
    ~LNotificationCenterManager() override;

    // The first center of that name (case-sensitive), or null.
    NotificationCenterRCPtr FindNotificationCenter(const WString& name) const;
    // The center of that name, made when missing; null, making nothing, for an empty name.
    NotificationCenterRCPtr GetNotificationCenter(const WString& name);
    // Processes every center from the last created to the first, each followed by
    // its "NID_IDLE" when asked; true when any ring still holds notifications.
    bool ProcessNotifications(bool sendIdle);
    uint32_t GetCenterCount() const;

private:
    NotificationCenterRCPtr FindLocked(const WString& name) const;

    // Centers are looked up from worker threads while the processing thread adds them.
    mutable std::mutex mLock;
    std::vector<NotificationCenterRCPtr> mCenters;
};

using NotificationCenterManagerRCPtr = RCPtr<LNotificationCenterManager>;

}  // namespace ZQ
