// The center manager: the guarded list of centers, the process-wide holder and the idle pass over all centers.
#include "ZQFramework/Notification/NotificationCenterManager.h"

#include <utility>

namespace ZQ {

namespace {

// The holder of the manager. Its storage is immortal; the object below drops
// the manager at exit, and a request made after that simply makes a new one.
struct ManagerHolder {
    std::mutex lock;
    NotificationCenterManagerRCPtr manager;
};

ManagerHolder& GetManagerHolder()
{
    static ManagerHolder* const holder = new ManagerHolder;
    return *holder;
}

struct ReleaseManagerAtExit {
    ~ReleaseManagerAtExit() { LNotificationCenterManager::ReleaseInstance(); }
} gReleaseManagerAtExit;

}  // namespace

const WString& GetDefaultNotificationCenterName()
{
    static const WString* const name = new WString(u"application");
    return *name;
}

NotificationCenterManagerRCPtr LNotificationCenterManager::GetInstance()
{
    ManagerHolder& holder = GetManagerHolder();
    std::lock_guard<std::mutex> guard(holder.lock);
    if (!holder.manager)
        holder.manager = NotificationCenterManagerRCPtr(new LNotificationCenterManager);
    return holder.manager;
}

void LNotificationCenterManager::ReleaseInstance()
{
    NotificationCenterManagerRCPtr manager;  // released after the lock
    ManagerHolder& holder = GetManagerHolder();
    std::lock_guard<std::mutex> guard(holder.lock);
    manager = std::move(holder.manager);
}

NotificationCenterRCPtr LNotificationCenterManager::GetDefaultNotificationCenter()
{
    return GetInstance()->GetNotificationCenter(GetDefaultNotificationCenterName());
}

LNotificationCenterManager::~LNotificationCenterManager() = default;

NotificationCenterRCPtr LNotificationCenterManager::FindLocked(const WString& name) const
{
    for (const NotificationCenterRCPtr& center : mCenters) {
        const WString& own = center->GetName();
        if (own.SharesBufferWith(name) || (own.IsEmpty() && name.IsEmpty()) || own == name)
            return center;
    }
    return nullptr;
}

NotificationCenterRCPtr LNotificationCenterManager::FindNotificationCenter(const WString& name) const
{
    std::lock_guard<std::mutex> guard(mLock);
    return FindLocked(name);
}

NotificationCenterRCPtr LNotificationCenterManager::GetNotificationCenter(const WString& name)
{
    if (name.IsEmpty())
        return nullptr;
    std::lock_guard<std::mutex> guard(mLock);
    if (NotificationCenterRCPtr found = FindLocked(name))
        return found;
    mCenters.push_back(LNotificationCenter::Create(name));
    return mCenters.back();
}

bool LNotificationCenterManager::ProcessNotifications(bool sendIdle)
{
    std::vector<NotificationCenterRCPtr> centers;
    {
        std::lock_guard<std::mutex> guard(mLock);
        centers = mCenters;  // handlers may make centers during the pass
    }
    bool pending = false;
    for (size_t i = centers.size(); i-- > 0;) {
        if (centers[i]->ProcessNotifications(sendIdle))
            pending = true;
    }
    return pending;
}

uint32_t LNotificationCenterManager::GetCenterCount() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return static_cast<uint32_t>(mCenters.size());
}

}  // namespace ZQ
