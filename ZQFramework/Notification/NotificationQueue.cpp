// Posting with latest-only marking, the processing pass, clearing, and the posting receiver.
#include "ZQFramework/Notification/NotificationQueue.h"

#include <exception>
#include <string>
#include <utility>

#include "ZQFramework/System/AutoLock.h"
#include "ZQFramework/System/DebugLog.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

namespace {

std::atomic<LNotificationQueue::PostHook> gPostHook{nullptr};

// Takes the oldest notification, or null when another thread emptied the ring first.
ConstNotificationRCPtr TryDequeue(
    RCPtrQueue<LNotification, LNotificationQueue::INITIAL_RING_SLOTS, Mutex>& ring)
{
    CAutoLock lock(&GetNotificationQueueLock());
    if (ring.Count() == 0)
        return nullptr;
    return ring.Dequeue();
}

}  // namespace

Mutex& GetNotificationQueueLock()
{
    static Mutex* const lock = new Mutex;
    return *lock;
}

// ---- LPostingReceiver ----------------------------------------------------------

LNotificationQueue::LPostingReceiver::LPostingReceiver(LNotificationQueue* queue) : mQueueRCPtr(queue)
{
}

LNotificationQueue::LPostingReceiver::~LPostingReceiver() = default;

NHRESULT LNotificationQueue::LPostingReceiver::ReceiveNotification(
    const NotificationDistributorRCPtr&, const ConstNotificationRCPtr& notificationRCPtr)
{
    RCPtr<LNotificationQueue> queue;
    {
        std::lock_guard<std::mutex> guard(mLock);
        queue = mQueueRCPtr;
    }
    if (!queue || !notificationRCPtr)
        return NH_FORWARD_TO_BASE;
    // A copy, so the received notification may be queued or delivered elsewhere at the same time.
    const NotificationRCPtr copy = LNotification::Create(IdAsName(notificationRCPtr->GetID()),
                                                         notificationRCPtr->GetAttachedObject());
    return queue->Post(copy) == S_OK ? NH_HANDLED : NH_FORWARD_TO_BASE;
}

ZQRESULT LNotificationQueue::LPostingReceiver::UnregisterForNotification(const NotificationDistributorRCPtr&,
                                                                         const char16_t*)
{
    return E_FAIL;
}

void LNotificationQueue::LPostingReceiver::CutBackLink()
{
    RCPtr<LNotificationQueue> queue;  // released after the lock
    std::lock_guard<std::mutex> guard(mLock);
    queue = std::move(mQueueRCPtr);
}

// ---- LNotificationQueue ----------------------------------------------------------

LNotificationQueue::LNotificationQueue()
    : mRing(&GetNotificationQueueLock()), mIdleNotificationRCPtr(LNotification::Create(u"NID_IDLE"))
{
    // Made last: from here on the receiver's back link holds this queue, a cycle counted as internal.
    mPostingReceiverRCPtr = PostingReceiverRCPtr(new LPostingReceiver(this));
    AddInternalReference();
}

LNotificationQueue::~LNotificationQueue()
{
    (void)Clear();
}

ZQRESULT LNotificationQueue::Post(const ConstNotificationRCPtr& notificationRCPtr)
{
    if (!notificationRCPtr || notificationRCPtr->IsQueued())
        return E_INVALIDARG;
    LNotificationDistributor* const distributor = mDistributor.load();
    if (!distributor)
        return E_FAIL;
    // One atomic step, so two threads cannot queue one notification twice.
    if (!notificationRCPtr->MarkQueued())
        return E_INVALIDARG;
    if (auto* const pool = distributor->PeekClientPool(notificationRCPtr->GetID()))
        pool->MarkLatest(notificationRCPtr);
    mRing.Enqueue(notificationRCPtr);
    if (const PostHook hook = gPostHook.load())
        hook();
    return S_OK;
}

void LNotificationQueue::SetPostHook(PostHook hook)
{
    gPostHook.store(hook);
}

void LNotificationQueue::DeliverReporting(LNotificationDistributor& distributor,
                                          const ConstNotificationRCPtr& notificationRCPtr)
{
    std::string problem;
    try {
        // Each receiver's failure is reported there, and the delivery goes on.
        (void)distributor.Distribute(notificationRCPtr,
                                     LNotificationDistributor::HandlerFailures::kReportAndContinue);
        return;
    } catch (const std::exception& e) {
        problem = e.what();
    } catch (...) {
        problem = "an exception that is not a std::exception";
    }
    LNotificationDistributor::ReportHandlerFailure(*notificationRCPtr, problem);
}

bool LNotificationQueue::ProcessNotifications(bool sendIdle)
{
    bool idle = false;
    if (mProcessing.compare_exchange_strong(idle, true)) {
        struct ProcessingScope {
            std::atomic<bool>& flag;
            ~ProcessingScope() { flag.store(false); }
        } processing{mProcessing};
        LNotificationDistributor* const distributor = mDistributor.load();
        // Only what was queued when the pass began: posts made meanwhile wait for the next pass.
        const uint32_t count = mRing.Count();
        for (uint32_t i = 0; i < count; ++i) {
            const ConstNotificationRCPtr notification = TryDequeue(mRing);
            if (!notification)
                break;
            struct Delivered {
                const LNotification* notification;
                // Cleared while still held, before the object can return to the pool.
                ~Delivered() { notification->ClearQueued(); }
            } delivered{notification.Get()};
            if (distributor)
                DeliverReporting(*distributor, notification);
        }
    }
    if (sendIdle) {
        LNotificationDistributor* const distributor = mDistributor.load();
        if (distributor && mIdleNotificationRCPtr)
            DeliverReporting(*distributor, mIdleNotificationRCPtr);
    }
    return mRing.Count() > 0;
}

bool LNotificationQueue::Clear()
{
    const uint32_t count = mRing.Count();
    for (uint32_t i = 0; i < count; ++i) {
        const ConstNotificationRCPtr notification = TryDequeue(mRing);
        if (!notification)
            break;
        notification->ClearQueued();
    }
    return mRing.Count() > 0;
}

ZQRESULT LNotificationQueue::SetDistributor(const NotificationDistributorRCPtr& distributorRCPtr)
{
    std::lock_guard<std::mutex> guard(mLinkLock);
    if (mDistributorRCPtr || !mPostingReceiverRCPtr)
        return E_FAIL;
    if (!distributorRCPtr)
        return S_OK;
    mDistributorRCPtr = distributorRCPtr;
    mDistributor.store(mDistributorRCPtr.Get());
    // A queue that delivers through itself (a center, a root window) holds itself: a cycle.
    const LRefCountedObject* asObject = distributorRCPtr.Get();
    if (asObject == static_cast<const LRefCountedObject*>(this)) {
        mDistributorIsSelf = true;
        AddInternalReference();
    }
    return S_OK;
}

NotificationDistributorRCPtr LNotificationQueue::GetDistributor() const
{
    return NotificationDistributorRCPtr(mDistributor.load());
}

LNotificationQueue::PostingReceiverRCPtr LNotificationQueue::GetPostingReceiver() const
{
    std::lock_guard<std::mutex> guard(mLinkLock);
    return mPostingReceiverRCPtr;
}

void LNotificationQueue::Shutdown()
{
    (void)Clear();
    NotificationDistributorRCPtr distributor;
    PostingReceiverRCPtr receiver;
    bool distributorIsSelf = false;
    {
        std::lock_guard<std::mutex> guard(mLinkLock);
        mDistributor.store(nullptr);
        distributorIsSelf = std::exchange(mDistributorIsSelf, false);
        // The link to this queue itself is a cycle and goes now. Another distributor stays
        // referenced until the queue is destroyed: a post or a pass on another thread may still be
        // using it without a reference of its own.
        if (distributorIsSelf)
            distributor = std::move(mDistributorRCPtr);
        receiver = std::move(mPostingReceiverRCPtr);
    }
    // Each link is unmarked as internal before its reference goes.
    if (receiver) {
        RemoveInternalReference();
        receiver->CutBackLink();
    }
    if (distributor && distributorIsSelf)
        RemoveInternalReference();
}

ZQRESULT LNotificationQueue::ReleaseInternalReferences()
{
    Shutdown();
    return LRefCountedObject::ReleaseInternalReferences();
}

}  // namespace ZQ
