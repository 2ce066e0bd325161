// ZQ::LThreadPool: submission, direct start, the dispatcher loop, and closing from any thread.
#include "ZQFramework/System/ThreadPool.h"

#include <utility>

#include "ZQFramework/ObjectBase/Exception.h"
#include "ZQFramework/System/AutoLock.h"

namespace ZQ {

LThreadPool::LThreadPool(int32_t workerCount, int32_t dispatcherPriority, uint32_t joinTimeoutMs)
    : mDispatcher(std::make_unique<RetriggerableThreader>(WString(), joinTimeoutMs)),
      mDispatcherPriority(dispatcherPriority),
      mJoinTimeoutMs(joinTimeoutMs)
{
    // One wait watches every idle event, so the platform's limit on one wait bounds the workers.
    if (workerCount < 0 || workerCount > static_cast<int32_t>(Event::MAXIMUM_WAIT_OBJECTS))
        ZQ_THROW_INVALID_ARGUMENT("worker count out of range");
    mIdleEvents = std::make_unique<EventPool>(static_cast<uint32_t>(workerCount));
    mWorkers.reserve(static_cast<size_t>(workerCount));
    for (int32_t i = 0; i < workerCount; ++i)
        mWorkers.push_back(std::make_unique<RetriggerableThreader>(WString(), joinTimeoutMs));
    // Set at once, so the first submission finds the dispatcher free.
    mDispatcherDone = RCPtr<LEvent>(new LEvent(true));
    mDispatcherDone->Set();
    mDispatcher->SetName(WString(u"LThreadPool::mQueueThreader"));
    // Published last: submitters read it without the lock.
    mWorkerCount.exchange(workerCount);
}

LThreadPool::~LThreadPool()
{
    Close();
    // Stops and joins the dispatcher, then the workers from the last to the
    // first; a threader on whose thread this runs is stopped but not joined.
    mDispatcher.reset();
    while (!mWorkers.empty())
        mWorkers.pop_back();
    mIdleEvents.reset();
}

void LThreadPool::Close()
{
    mWorkerCount.exchange(0);
    RCPtrArray<LWorkerParams, 16, 16> dropped;
    {
        CAutoLock guard(&mQueueLock);
        // Moved out, so the items' own destructors run without the lock.
        const uint32_t count = mQueue.GetCount();
        dropped.SetCount(count);
        for (uint32_t i = 0; i < count; ++i)
            dropped.GetAt(i) = std::move(mQueue.GetAt(i));
        mQueue.SetCount(0);
    }
    dropped.SetCount(0);
    // The dispatcher's wait ends on the stop request and its run returns; on
    // the dispatcher's own thread nothing is joined.
    if (mDispatcher)
        mDispatcher->StopIfBusy(mJoinTimeoutMs);
}

ZQRESULT LThreadPool::ReleaseInternalReferences()
{
    if (GetInternalReferenceCount() == 0)
        return LRefCountedObject::ReleaseInternalReferences();
    Close();
    return S_OK;
}

void LThreadPool::QueueWork(const RCPtr<LThreadWorker>& worker, const RCPtr<LRefCountedObject>& parameters,
                            int32_t priority)
{
    if (StartOnIdleWorker(worker, parameters, priority) >= 0)
        return;
    if (mWorkerCount.load() <= 0)
        return;
    // Made before the queue lock: the work-item allocator's lock is never taken inside it.
    RCPtr<LWorkerParams> item = LWorkerParams::Create(worker, parameters, priority);
    CAutoLock guard(&mQueueLock);
    if (mWorkerCount.load() <= 0)
        return;  // closed meanwhile; the item is released after the lock
    const uint32_t n = mQueue.GetCount();
    // Ascending priority; a new item goes in front of the queued ones of equal priority.
    uint32_t position = 0;
    while (position < n && mQueue.GetAt(position)->GetPriority() < priority)
        ++position;
    mQueue.InsertItem(position, item);
    if (n != 0)
        return;  // the dispatcher is running already
    // Bounded: a dispatcher run ends once the queue is empty, and sets this without the lock.
    mDispatcherDone->WaitIgnoringStop(INFINITE);
    RCPtr<LThreadWorker> self(static_cast<LThreadWorker*>(this));
    RCPtr<LRefCountedObject> selfParameters(static_cast<LRefCountedObject*>(this));
    if (SUCCEEDED(mDispatcher->Trigger(self, selfParameters, mDispatcherDone, mDispatcherPriority))) {
        // The dispatcher now holds two references that must not keep the pool open.
        AddInternalReference();
        AddInternalReference();
        mDispatcherMarked = true;
    }
}

int32_t LThreadPool::StartOnIdleWorker(const RCPtr<LThreadWorker>& worker,
                                       const RCPtr<LRefCountedObject>& parameters, int32_t priority)
{
    if (mWorkerCount.load() < 1)
        return -1;
    for (int32_t i = 0; i < mWorkerCount.load(); ++i) {
        CAutoLock guard(&mQueueLock);
        // With a single worker a new item never overtakes queued ones.
        if (mQueue.GetCount() >= 1 && mWorkerCount.load() == 1)
            return -1;
        RetriggerableThreader& threader = *mWorkers[static_cast<size_t>(i)];
        if (threader.IsBusy())
            continue;
        threader.SetName(worker ? worker->ToString() : WString());
        const RCPtr<LEvent>& idleEvent = *mIdleEvents->GetEvent(static_cast<uint32_t>(i));
        if (SUCCEEDED(threader.Trigger(worker, parameters, idleEvent, priority)))
            return i;
    }
    return -1;
}

uint32_t LThreadPool::DoWork(RCPtr<LRefCountedObject>& /*parameters*/)
{
    for (;;) {
        // -1 when this thread is asked to stop or the wait fails: the run ends then.
        const int32_t i = mIdleEvents->WaitForAny(INFINITE);
        RCPtr<LWorkerParams> item;
        bool queueEmptied = false;
        {
            CAutoLock guard(&mQueueLock);
            const uint32_t n = mQueue.GetCount();
            if (i < 0 || n == 0 || static_cast<size_t>(i) >= mWorkers.size()) {
                EndDispatcherRunLocked();
                return 0;
            }
            RetriggerableThreader& threader = *mWorkers[static_cast<size_t>(i)];
            if (threader.IsBusy())
                continue;
            // The highest priority is last; among equal ones, the one queued first.
            mQueue.RemoveLastItem(item);
            threader.SetName(item->GetWorker() ? item->GetWorker()->ToString() : WString());
            // An item whose trigger fails is dropped.
            (void)threader.Trigger(item->GetWorker(), item->GetParameters(),
                                   *mIdleEvents->GetEvent(static_cast<uint32_t>(i)), item->GetPriority());
            if (n == 1) {
                EndDispatcherRunLocked();
                queueEmptied = true;
            }
        }
        // Released without the lock: the item's last reference may run any destructor.
        item = nullptr;
        if (queueEmptied)
            return 0;
    }
}

void LThreadPool::EndDispatcherRunLocked()
{
    if (!mDispatcherMarked)
        return;
    mDispatcherMarked = false;
    RemoveInternalReference();
    RemoveInternalReference();
}

WString LThreadPool::ToString() const
{
    CAutoLock guard(&mNameLock);
    if (mName.GetLength() == 0)
        return WString(u"Unnamed ThreadPool");
    return mName;
}

void LThreadPool::SetName(const WString& name)
{
    CAutoLock guard(&mNameLock);
    mName = name;
}

uint32_t LThreadPool::GetQueuedCount()
{
    CAutoLock guard(&mQueueLock);
    return mQueue.GetCount();
}

bool LThreadPool::IsDispatcherRunning()
{
    CAutoLock guard(&mQueueLock);
    return mDispatcherMarked;
}

}  // namespace ZQ
