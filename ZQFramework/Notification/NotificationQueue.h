// ZQ::LNotificationQueue: carries notifications from any thread to the thread that processes it, in posting order.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "ZQFramework/Notification/Notification.h"
#include "ZQFramework/Notification/NotificationDistributor.h"
#include "ZQFramework/Notification/NotificationReceiver.h"
#include "ZQFramework/System/Mutex.h"
#include "ZQFramework/Utilities/Storage/RCPtrQueue.h"

namespace ZQ {

// The one lock of the rings of all notification queues; immortal. It is never
// held together with another lock, and never while a notification is delivered.
Mutex& GetNotificationQueueLock();

class LNotificationQueue : public virtual LRefCountedObject {
public:
    // Turns a synchronous delivery, on any thread, into a post of a copy to its queue.
    class LPostingReceiver : public LNotificationReceiver {
    public:
        explicit LPostingReceiver(LNotificationQueue* queue);
        ~LPostingReceiver() override;

        // Posts a new notification with the same id and attached object; the received one is not touched.
        NHRESULT ReceiveNotification(const NotificationDistributorRCPtr& distributorRCPtr,
                                     const ConstNotificationRCPtr& notificationRCPtr) override;
        // Always E_FAIL: it is never registered through a client.
        ZQRESULT UnregisterForNotification(const NotificationDistributorRCPtr& distributorRCPtr,
                                           const char16_t* name) override;

    private:
        friend class LNotificationQueue;
        void CutBackLink();

        std::mutex mLock;  // the back link is cut on one thread while others post through it
        RCPtr<LNotificationQueue> mQueueRCPtr;
    };
    using PostingReceiverRCPtr = RCPtr<LPostingReceiver>;

    // The ring's first size.
    static constexpr uint32_t INITIAL_RING_SLOTS = 256;

    LNotificationQueue();
    LNotificationQueue(const LNotificationQueue&) = delete;
    LNotificationQueue& operator=(const LNotificationQueue&) = delete;
    ~LNotificationQueue() override;

    // E_INVALIDARG for a null notification or one queued already (also while its
    // queued delivery runs); E_FAIL without a distributor; else S_OK. A successful
    // post calls the post hook on the posting thread.
    ZQRESULT Post(const ConstNotificationRCPtr& notificationRCPtr);

    // Called after every successful post of every queue, on the posting thread, so an
    // event loop that sleeps can wake at once; null (the default) for none. It must be
    // safe to call from any thread.
    using PostHook = void (*)();
    static void SetPostHook(PostHook hook);
    // Delivers the notifications queued when the pass began, then "NID_IDLE" when
    // asked; true when the ring still holds notifications afterwards. A handler that
    // throws is reported to the debug log and the pass goes on.
    bool ProcessNotifications(bool sendIdle);
    // Drops every queued notification; true when the ring still holds some afterwards.
    bool Clear();
    uint32_t GetCount() const { return mRing.Count(); }
    uint32_t GetRingSize() const { return mRing.GetRingSize(); }
    // E_FAIL when a distributor is set already or after Shutdown; S_OK (changing nothing for null) otherwise.
    ZQRESULT SetDistributor(const NotificationDistributorRCPtr& distributorRCPtr);
    // Null before SetDistributor and after Shutdown.
    NotificationDistributorRCPtr GetDistributor() const;
    // Null after Shutdown.
    PostingReceiverRCPtr GetPostingReceiver() const;
    // Empties the ring and cuts the links; later posts fail.
    void Shutdown();
    bool IsProcessing() const { return mProcessing.load(); }

    // A queue dropped without Shutdown still breaks its cycles.
    ZQRESULT ReleaseInternalReferences() override;

private:
    // Hands one notification to the distributor; a throwing handler is reported, not passed on, and
    // the older receivers still get the notification.
    static void DeliverReporting(LNotificationDistributor& distributor,
                                 const ConstNotificationRCPtr& notificationRCPtr);

    std::atomic<bool> mProcessing{false};
    RCPtrQueue<LNotification, INITIAL_RING_SLOTS, Mutex> mRing;
    // The distributor as posts and passes read it, with neither a lock nor a reference of their own:
    // it is set once and cleared once, and the object outlives every reader. It is this queue itself
    // (a center, a root window), which the caller keeps alive, or another object that the counted
    // link below keeps until this queue is destroyed.
    std::atomic<LNotificationDistributor*> mDistributor{nullptr};
    // The links, set and cut under this lock on the owner's thread.
    mutable std::mutex mLinkLock;
    NotificationDistributorRCPtr mDistributorRCPtr;
    bool mDistributorIsSelf = false;
    PostingReceiverRCPtr mPostingReceiverRCPtr;
    const ConstNotificationRCPtr mIdleNotificationRCPtr;
};

using NotificationQueueRCPtr = RCPtr<LNotificationQueue>;
using ConstNotificationQueueRCPtr = ConstRCPtr<LNotificationQueue>;

}  // namespace ZQ
