// ZQ::LThreadPool: work items run on a fixed set of worker threads, with a dispatcher for the ones that wait.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/System/Event.h"
#include "ZQFramework/System/EventPool.h"
#include "ZQFramework/System/Mutex.h"
#include "ZQFramework/System/RetriggerableThreader.h"
#include "ZQFramework/System/Thread.h"
#include "ZQFramework/System/ThreadWorker.h"
#include "ZQFramework/Utilities/Storage/RCPtrArray.h"
#include "ZQFramework/Utilities/Storage/ReusePooled.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

// An item starts at once on an idle worker; when every worker is busy it waits in
// a queue ordered by priority until the dispatcher hands it to the next idle worker.
//
// While the dispatcher runs it holds two references to the pool, counted as
// internal: when the last outside holder lets go, the pool closes (queued items
// are dropped unrun, the dispatcher stops) and is destroyed. Destruction on one
// of the pool's own threads stops every thread, joins the others and leaves its
// own thread to end by itself.
class LThreadPool : public virtual LRefCountedObject, private LThreadWorker {
public:
    // The work item: a worker, its parameters and a priority (queue order and thread priority).
    class LWorkerParams : public virtual LRefCountedObject, public ReusePooled<LWorkerParams, 1, true> {
    public:
        LWorkerParams(const RCPtr<LThreadWorker>& worker, const RCPtr<LRefCountedObject>& parameters,
                      int32_t priority)
            : mWorker(worker), mParameters(parameters), mPriority(priority)
        {
        }

        static RCPtr<LWorkerParams> Create(const RCPtr<LThreadWorker>& worker,
                                           const RCPtr<LRefCountedObject>& parameters, int32_t priority)
        {
            return RCPtr<LWorkerParams>(new LWorkerParams(worker, parameters, priority));
        }

        const RCPtr<LThreadWorker>& GetWorker() const { return mWorker; }
        const RCPtr<LRefCountedObject>& GetParameters() const { return mParameters; }
        int32_t GetPriority() const { return mPriority; }

    private:
        // Declared in this order, so the parameters are released before the worker.
        RCPtr<LThreadWorker> mWorker;
        RCPtr<LRefCountedObject> mParameters;
        int32_t mPriority;
    };

    // workerCount threads (0 to Event::MAXIMUM_WAIT_OBJECTS, else "Invalid Argument")
    // plus the dispatcher, all started at once. joinTimeoutMs bounds each join at destruction.
    LThreadPool(int32_t workerCount, int32_t dispatcherPriority,
                uint32_t joinTimeoutMs = Thread::DEFAULT_JOIN_TIMEOUT_MS);
    ~LThreadPool() override;

    // Runs the item on an idle worker, or queues it; a pool without workers, or
    // one that is closing, drops it. Any thread.
    void QueueWork(const RCPtr<LThreadWorker>& worker, const RCPtr<LRefCountedObject>& parameters,
                   int32_t priority);
    // The index of the worker that took the item, or -1.
    int32_t StartOnIdleWorker(const RCPtr<LThreadWorker>& worker, const RCPtr<LRefCountedObject>& parameters,
                              int32_t priority);

    WString ToString() const override;
    void SetName(const WString& name);

    // Closes the pool when only the dispatcher's references are left.
    ZQRESULT ReleaseInternalReferences() override;

    // For inspection.
    int32_t GetWorkerCount() const { return mWorkerCount.load(); }
    uint32_t GetQueuedCount();
    bool IsDispatcherRunning();

private:
    // The dispatcher loop, on the dispatcher thread only.
    uint32_t DoWork(RCPtr<LRefCountedObject>& parameters) override;
    // The first steps of destruction: no new items, queued ones dropped, dispatcher stopped.
    void Close();
    // Under the queue lock: the dispatcher's run ends and its references stop counting as internal.
    void EndDispatcherRunLocked();

    std::atomic<int32_t> mWorkerCount{0};
    std::vector<std::unique_ptr<RetriggerableThreader>> mWorkers;
    std::unique_ptr<EventPool> mIdleEvents;
    mutable Mutex mNameLock;
    WString mName;
    std::unique_ptr<RetriggerableThreader> mDispatcher;
    RCPtr<LEvent> mDispatcherDone;
    RCPtrArray<LWorkerParams, 16, 16> mQueue;
    Mutex mQueueLock;
    int32_t mDispatcherPriority;
    uint32_t mJoinTimeoutMs;
    // Under the queue lock: whether the dispatcher's references are marked internal.
    bool mDispatcherMarked = false;
};

using ThreadPoolRCPtr = RCPtr<LThreadPool>;
using ConstThreadPoolRCPtr = ConstRCPtr<LThreadPool>;

}  // namespace ZQ
