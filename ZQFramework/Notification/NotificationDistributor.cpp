// Registrations by id, the newest-first delivery with per-delivery cursors, and the active-distributor list.
#include "ZQFramework/Notification/NotificationDistributor.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <string>
#include <utility>

#include "ZQFramework/System/AutoLock.h"
#include "ZQFramework/System/DebugLog.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

namespace {

// The distributors that hold at least one registration. Immortal, and guarded
// by a lock of its own: distributors join and leave it under their own locks.
struct ActiveDistributors {
    std::mutex lock;
    std::vector<NotificationDistributorRCPtr> list;
};

ActiveDistributors& GetActiveDistributors()
{
    static ActiveDistributors* const active = new ActiveDistributors;
    return *active;
}

}  // namespace

// ---- LNotificationClientPool -------------------------------------------------

// Takes a delivery's cursor off the pool when the delivery leaves early (a receiver that raises);
// a delivery that runs to its end takes it off itself, under the lock it holds for its last step.
class LNotificationDistributor::LNotificationClientPool::CursorScope {
public:
    CursorScope(LNotificationClientPool* pool, DeliveryCursor* cursor) : mPool(pool), mCursor(cursor) {}
    ~CursorScope()
    {
        if (!mListed)
            return;
        CAutoLock lock(&mPool->mLock);
        Unlist();
    }
    CursorScope(const CursorScope&) = delete;
    CursorScope& operator=(const CursorScope&) = delete;

    // Both under the pool lock.
    void List()
    {
        mPool->mCursors.push_back(mCursor);
        mListed = true;
    }
    void Unlist()
    {
        auto& cursors = mPool->mCursors;
        cursors.erase(std::find(cursors.begin(), cursors.end(), mCursor));
        mListed = false;
    }

private:
    LNotificationClientPool* mPool;
    DeliveryCursor* mCursor;
    bool mListed = false;
};

uint32_t LNotificationDistributor::LNotificationClientPool::GetFlags() const
{
    return mFlags.load();
}

uint32_t LNotificationDistributor::LNotificationClientPool::GetCount() const
{
    CAutoLock lock(&mLock);
    return static_cast<uint32_t>(mClients.size());
}

ZQRESULT LNotificationDistributor::LNotificationClientPool::AddClient(
    const NotificationReceiverRCPtr& receiver, uint32_t flags)
{
    if (!receiver)
        return E_INVALIDARG;
    RegisteredClientInfoRCPtr added(new LNotificationRegisteredClientInfo(receiver, flags));
    CAutoLock lock(&mLock);
    uint32_t combined = 0;
    bool found = false;
    for (size_t i = mClients.size(); i-- > 0;) {
        LNotificationRegisteredClientInfo& info = *mClients[i];
        if (!found && info.mReceiverRCPtr.Get() == receiver.Get()) {
            if (info.mFlags == flags)
                return S_OK;
            info.mFlags = flags;  // the waiting latest notification stays
            found = true;
        }
        combined |= info.mFlags;
    }
    if (found) {
        mFlags = combined;
        return S_OK;
    }
    mClients.push_back(std::move(added));
    mFlags.fetch_or(flags);
    return S_OK;
}

int32_t LNotificationDistributor::LNotificationClientPool::FindClient(
    const LNotificationReceiver* receiver) const
{
    CAutoLock lock(&mLock);
    for (size_t i = mClients.size(); i-- > 0;) {
        if (mClients[i]->mReceiverRCPtr.Get() == receiver)
            return static_cast<int32_t>(i);
    }
    return -1;
}

NotificationReceiverRCPtr LNotificationDistributor::LNotificationClientPool::TakeReceiverAt(
    int32_t index, const LNotification* notification, ConstNotificationRCPtr& delivered)
{
    LNotificationRegisteredClientInfo& info = *mClients[static_cast<size_t>(index)];
    if ((info.mFlags & NR_LATEST_ONLY) != 0) {
        // A latest-only registration receives only the notification waiting in its slot, once.
        if (info.mLatestRCPtr.Get() != notification)
            return nullptr;
        delivered = std::move(info.mLatestRCPtr);
    }
    return info.mReceiverRCPtr;
}

ZQRESULT LNotificationDistributor::LNotificationClientPool::Distribute(
    LNotificationDistributor* sender, const ConstNotificationRCPtr& notificationRCPtr,
    HandlerFailures failures)
{
    const NotificationDistributorRCPtr senderRCPtr(sender);
    DeliveryCursor cursor;
    CursorScope scope(this, &cursor);
    // One lock per registration visited, plus one for the step that finds the end: the cursor is
    // listed in the first and taken off in the last.
    for (bool first = true;; first = false) {
        NotificationReceiverRCPtr receiver;
        ConstNotificationRCPtr delivered;  // a latest slot's notification, released with no lock held
        {
            CAutoLock lock(&mLock);
            const auto count = static_cast<int32_t>(mClients.size());
            if (first) {
                if (count == 0)
                    return S_FALSE;
                cursor.index = count - 1;
                scope.List();
            } else {
                // Unregistering below the cursor has moved it down already, so one step
                // down always reaches the next older registration still present.
                --cursor.index;
                if (cursor.index >= count)
                    cursor.index = count - 1;
            }
            if (cursor.index < 0) {
                scope.Unlist();
                break;
            }
            receiver = TakeReceiverAt(cursor.index, notificationRCPtr.Get(), delivered);
        }
        if (!receiver)
            continue;
        if (failures == HandlerFailures::kRaise) {
            (void)receiver->ReceiveNotification(senderRCPtr, notificationRCPtr);
            continue;
        }
        // One receiver's failure keeps none of the older ones from the notification.
        try {
            (void)receiver->ReceiveNotification(senderRCPtr, notificationRCPtr);
        } catch (const std::exception& e) {
            ReportHandlerFailure(*notificationRCPtr, e.what());
        } catch (...) {
            ReportHandlerFailure(*notificationRCPtr, "an exception that is not a std::exception");
        }
    }
    return S_OK;
}

int32_t LNotificationDistributor::LNotificationClientPool::SendToClient(
    LNotificationDistributor* sender, int32_t index, const ConstNotificationRCPtr& notificationRCPtr)
{
    const NotificationDistributorRCPtr senderRCPtr(sender);
    DeliveryCursor cursor;
    NotificationReceiverRCPtr receiver;
    ConstNotificationRCPtr delivered;
    {
        CursorScope scope(this, &cursor);
        {
            CAutoLock lock(&mLock);
            const auto count = static_cast<int32_t>(mClients.size());
            if (index < 0 || index >= count)
                return count;
            receiver = TakeReceiverAt(index, notificationRCPtr.Get(), delivered);
            if (!receiver)
                return index;
            cursor.index = index;
            scope.List();
        }
        (void)receiver->ReceiveNotification(senderRCPtr, notificationRCPtr);
    }
    // The scope has ended under the pool lock; nothing adjusts the cursor any more.
    return cursor.index;
}

void LNotificationDistributor::LNotificationClientPool::MarkLatest(
    const ConstNotificationRCPtr& notificationRCPtr)
{
    // Every post comes here, and most pools have no latest-only registration: the flag word says
    // so without the lock. A registration made latest-only meanwhile marks from the next post on.
    if ((mFlags.load() & NR_LATEST_ONLY) == 0)
        return;
    std::vector<ConstNotificationRCPtr> replaced;  // released after the lock
    CAutoLock lock(&mLock);
    for (size_t i = mClients.size(); i-- > 0;) {
        LNotificationRegisteredClientInfo& info = *mClients[i];
        if ((info.mFlags & NR_LATEST_ONLY) != 0) {
            replaced.push_back(std::move(info.mLatestRCPtr));
            info.mLatestRCPtr = notificationRCPtr;
        }
    }
}

LNotificationDistributor::RegisteredClientInfoRCPtr
LNotificationDistributor::LNotificationClientPool::RemoveClient(const LNotificationReceiver* receiver)
{
    CAutoLock lock(&mLock);
    for (size_t i = mClients.size(); i-- > 0;) {
        if (mClients[i]->mReceiverRCPtr.Get() != receiver)
            continue;
        RegisteredClientInfoRCPtr removed = std::move(mClients[i]);
        mClients.erase(mClients.begin() + static_cast<std::ptrdiff_t>(i));
        for (DeliveryCursor* cursor : mCursors) {
            if (static_cast<int32_t>(i) < cursor->index)
                --cursor->index;
        }
        return removed;
    }
    return nullptr;
}

NotificationReceiverRCPtr LNotificationDistributor::LNotificationClientPool::GetReceiverAt(
    uint32_t index) const
{
    CAutoLock lock(&mLock);
    return index < mClients.size() ? mClients[index]->mReceiverRCPtr : NotificationReceiverRCPtr();
}

// ---- LNotificationDistributor ------------------------------------------------

LNotificationDistributor::~LNotificationDistributor() = default;

LNotificationDistributor::NotificationClientPoolRCPtr LNotificationDistributor::FindClientPoolLocked(
    NotificationID id) const
{
    for (size_t i = mPools.size(); i-- > 0;) {
        if (mPools[i]->GetID() == id)
            return mPools[i];
    }
    return nullptr;
}

LNotificationDistributor::NotificationClientPoolRCPtr LNotificationDistributor::FindClientPool(
    NotificationID id)
{
    CAutoLock lock(&mLock);
    return FindClientPoolLocked(id);
}

LNotificationDistributor::LNotificationClientPool* LNotificationDistributor::PeekClientPool(NotificationID id)
{
    CAutoLock lock(&mLock);
    for (size_t i = mPools.size(); i-- > 0;) {
        if (mPools[i]->GetID() == id)
            return mPools[i].Get();
    }
    return nullptr;
}

ZQRESULT LNotificationDistributor::Distribute(const ConstNotificationRCPtr& notificationRCPtr,
                                              HandlerFailures failures)
{
    if (!notificationRCPtr)
        return E_INVALIDARG;
    // This distributor is held by the caller (or is the queue that delivers through it), so its
    // pool stays without a reference of our own: one contended count less per delivery.
    LNotificationClientPool* const pool = PeekClientPool(notificationRCPtr->GetID());
    if (!pool)
        return S_FALSE;
    return pool->Distribute(this, notificationRCPtr, failures);
}

void LNotificationDistributor::ReportHandlerFailure(const LNotification& notification,
                                                    std::string_view problem)
{
    const NString name(notification.GetNotificationName().GetString());
    DebugLog::Get().WriteNarrow("A notification handler raised an exception while receiving " +
                                std::string(name.GetString()) + ": " + std::string(problem) + "\n");
}

ZQRESULT LNotificationDistributor::RegisterClient(const NotificationReceiverRCPtr& receiver,
                                                  const char16_t* name, uint32_t flags)
{
    if (!receiver)
        return E_INVALIDARG;
    const NotificationID id = LNotification::GetNotificationID(name);
    if (id == 0)
        return S_FALSE;
    CAutoLock lock(&mLock);
    NotificationClientPoolRCPtr pool = FindClientPoolLocked(id);
    if (pool && pool->FindClient(receiver.Get()) >= 0) {
        (void)pool->AddClient(receiver, flags);  // replaces the flags
        return S_FALSE;
    }
    if (!pool) {
        pool = NotificationClientPoolRCPtr(new LNotificationClientPool(id));
        mPools.push_back(pool);
    }
    (void)pool->AddClient(receiver, flags);
    // The registration keeps this distributor alive; the reference is ours, so it is internal.
    AddRef();
    AddInternalReference();
    if (++mRegistrationCount == 1) {
        ActiveDistributors& active = GetActiveDistributors();
        std::lock_guard<std::mutex> guard(active.lock);
        active.list.emplace_back(this);
        AddInternalReference();
    }
    return S_OK;
}

void LNotificationDistributor::OnClientUnregistered(const LNotificationReceiver*, NotificationID)
{
}

ZQRESULT LNotificationDistributor::UnregisterClientLocked(const NotificationReceiverRCPtr& receiver,
                                                          NotificationID id,
                                                          std::vector<RegisteredClientInfoRCPtr>& removed)
{
    const NotificationClientPoolRCPtr pool = FindClientPoolLocked(id);
    if (!pool)
        return S_FALSE;
    RegisteredClientInfoRCPtr registration = pool->RemoveClient(receiver.Get());
    if (!registration)
        return S_FALSE;
    // The receiver may go with its registration: released by the caller once no lock is held.
    removed.push_back(std::move(registration));
    OnClientUnregistered(receiver.Get(), id);
    if (--mRegistrationCount == 0) {
        NotificationDistributorRCPtr listed;
        {
            ActiveDistributors& active = GetActiveDistributors();
            std::lock_guard<std::mutex> guard(active.lock);
            auto& list = active.list;
            const auto it = std::find_if(
                list.begin(), list.end(),
                [this](const NotificationDistributorRCPtr& d) { return d.Get() == this; });
            if (it != list.end()) {
                listed = std::move(*it);
                list.erase(it);
            }
        }
        if (listed) {
            RemoveInternalReference();
            listed = nullptr;
        }
    }
    // The caller holds a reference of its own, so this release never destroys us under our lock.
    RemoveInternalReference();
    Release();
    return S_OK;
}

ZQRESULT LNotificationDistributor::UnregisterClient(const NotificationReceiverRCPtr& receiver,
                                                    const char16_t* name)
{
    if (!receiver)
        return E_INVALIDARG;
    const NotificationID id = LNotification::GetNotificationID(name);
    if (id == 0)
        return E_INVALIDARG;
    std::vector<RegisteredClientInfoRCPtr> removed;  // released last, with no lock held
    const NotificationDistributorRCPtr self(this);
    CAutoLock lock(&mLock);
    return UnregisterClientLocked(receiver, id, removed);
}

int32_t LNotificationDistributor::UnregisterClientFromAll(const NotificationReceiverRCPtr& receiver)
{
    if (!receiver)
        return E_INVALIDARG;
    std::vector<RegisteredClientInfoRCPtr> removed;
    const NotificationDistributorRCPtr self(this);
    CAutoLock lock(&mLock);
    int32_t total = 0;
    for (size_t i = mPools.size(); i-- > 0;) {
        const NotificationID id = mPools[i]->GetID();
        if (id != 0 && UnregisterClientLocked(receiver, id, removed) == S_OK)
            ++total;
    }
    return total;
}

bool LNotificationDistributor::IsClientRegistered(const NotificationReceiverRCPtr& receiver)
{
    CAutoLock lock(&mLock);
    for (size_t i = mPools.size(); i-- > 0;) {
        if (mPools[i]->FindClient(receiver.Get()) >= 0)
            return true;
    }
    return false;
}

ZQRESULT LNotificationDistributor::GetClientRegistration(const NotificationReceiverRCPtr& receiver,
                                                         const char16_t* name, uint32_t* flags)
{
    const NotificationID id = LNotification::GetNotificationID(name);
    if (id == 0)
        return E_FAIL;
    CAutoLock lock(&mLock);
    const NotificationClientPoolRCPtr pool = FindClientPoolLocked(id);
    if (!pool)
        return E_FAIL;
    CAutoLock poolLock(&pool->mLock);
    for (size_t i = pool->mClients.size(); i-- > 0;) {
        const LNotificationRegisteredClientInfo& info = *pool->mClients[i];
        if (info.mReceiverRCPtr.Get() == receiver.Get()) {
            if (flags)
                *flags = info.mFlags;
            return S_OK;
        }
    }
    return E_FAIL;
}

ZQRESULT LNotificationDistributor::RemoveAllClients()
{
    const NotificationDistributorRCPtr self(this);
    CAutoLock lock(&mLock);
    for (size_t p = mPools.size(); p-- > 0;) {
        if (p >= mPools.size())
            continue;
        const NotificationClientPoolRCPtr pool = mPools[p];
        const NotificationID id = pool->GetID();
        // Each client's own unregistration comes back into UnregisterClient on this
        // thread and removes exactly its registration, so the walk down stays valid.
        for (uint32_t i = pool->GetCount(); i-- > 0;) {
            const NotificationReceiverRCPtr receiver = pool->GetReceiverAt(i);
            if (receiver)
                (void)receiver->UnregisterForNotification(self, IdAsName(id));
        }
    }
    return S_OK;
}

int32_t LNotificationDistributor::GetRegistrationCount() const
{
    CAutoLock lock(&mLock);
    return mRegistrationCount;
}

ZQRESULT LNotificationDistributor::ReleaseInternalReferences()
{
    (void)RemoveAllClients();
    return LRefCountedObject::ReleaseInternalReferences();
}

bool LNotificationDistributor::IsActive(const LNotificationDistributor* distributor)
{
    ActiveDistributors& active = GetActiveDistributors();
    std::lock_guard<std::mutex> guard(active.lock);
    return std::any_of(
        active.list.begin(), active.list.end(),
        [distributor](const NotificationDistributorRCPtr& d) { return d.Get() == distributor; });
}

}  // namespace ZQ
