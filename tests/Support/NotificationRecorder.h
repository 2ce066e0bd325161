// A recording notification client for tests: logs what it receives, and can act inside its handler.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "CountedProbe.h"
#include "ZQFramework/Notification/NotificationClient.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQTest {

// One delivery as a receiver saw it.
struct ReceivedNotification {
    std::string receiver;
    std::string name;
    const ZQ::LNotification* notification;
    const ZQ::LRefCountedObject* attached;
    const ZQ::LNotificationDistributor* distributor;
    // The value of an attached counted probe, read on receipt (the object may be gone later); -1 otherwise.
    int value;
};

// Shared by several recorders, so the order across receivers is visible.
class NotificationLog {
public:
    void Add(ReceivedNotification entry)
    {
        std::lock_guard<std::mutex> guard(mLock);
        mEntries.push_back(std::move(entry));
    }
    std::vector<ReceivedNotification> Entries() const
    {
        std::lock_guard<std::mutex> guard(mLock);
        return mEntries;
    }
    // "receiver:name" for each delivery, in order.
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for (const auto& entry : Entries())
            lines.push_back(entry.receiver + ":" + entry.name);
        return lines;
    }
    size_t Count() const
    {
        std::lock_guard<std::mutex> guard(mLock);
        return mEntries.size();
    }
    void Clear()
    {
        std::lock_guard<std::mutex> guard(mLock);
        mEntries.clear();
    }

private:
    mutable std::mutex mLock;
    std::vector<ReceivedNotification> mEntries;
};

inline std::string NarrowName(const ZQ::LNotification& notification)
{
    const ZQ::NString narrow(notification.GetNotificationName().GetString());
    return narrow.GetString();
}

class LRecordingClient : public ZQ::LNotificationClient {
public:
    using Action = std::function<void(LRecordingClient&, const ZQ::NotificationDistributorRCPtr&,
                                      const ZQ::ConstNotificationRCPtr&)>;

    LRecordingClient(std::string name, NotificationLog* log, std::atomic<int>* destroyed = nullptr)
        : mName(std::move(name)), mLog(log), mDestroyed(destroyed)
    {
    }
    ~LRecordingClient() override
    {
        if (mDestroyed)
            ++*mDestroyed;
    }

    // Runs inside the handler, after the delivery is logged.
    void SetAction(Action action) { mAction = std::move(action); }

    ZQ::NHRESULT ReceiveNotification(const ZQ::NotificationDistributorRCPtr& distributorRCPtr,
                                     const ZQ::ConstNotificationRCPtr& notificationRCPtr) override
    {
        mLog->Add({mName, NarrowName(*notificationRCPtr), notificationRCPtr.Get(),
                   notificationRCPtr->GetAttachedObject().Get(), distributorRCPtr.Get(),
                   ValueOf(*notificationRCPtr)});
        if (mAction)
            mAction(*this, distributorRCPtr, notificationRCPtr);
        return ZQ::NH_HANDLED;
    }

    const std::string& GetName() const { return mName; }

    static int ValueOf(const ZQ::LNotification& notification)
    {
        const auto* probe = dynamic_cast<const LCountedProbe*>(notification.GetAttachedObject().Get());
        return probe ? probe->GetValue() : -1;
    }

private:
    std::string mName;
    NotificationLog* mLog;
    std::atomic<int>* mDestroyed;
    Action mAction;
};

using RecordingClientRCPtr = ZQ::RCPtr<LRecordingClient>;

}  // namespace ZQTest
