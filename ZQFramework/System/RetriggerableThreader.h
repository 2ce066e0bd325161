// ZQ::RetriggerableThreader: a thread that sleeps until triggered and runs one work item per trigger.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/ObjectBase/Result.h"
#include "ZQFramework/System/Event.h"
#include "ZQFramework/System/Thread.h"
#include "ZQFramework/System/ThreadWorker.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

class RetriggerableThreader : public IStringable {
public:
    // Starts the thread, which sleeps until the first trigger. Raises a
    // "Runtime Error" when the thread cannot be created.
    explicit RetriggerableThreader(const WString& name = WString(),
                                   uint32_t joinTimeoutMs = Thread::DEFAULT_JOIN_TIMEOUT_MS);
    RetriggerableThreader(const RetriggerableThreader&) = delete;
    RetriggerableThreader& operator=(const RetriggerableThreader&) = delete;
    // Stops the loop (a pending item is signalled without running, a running one
    // is asked to stop) and joins; see ZQ::Thread for a thread that will not end.
    virtual ~RetriggerableThreader();

    // Hands one item to the thread: S_OK, or E_FAIL while an item runs, after a
    // stop, when the loop has ended or when the trigger cannot be set (the caller keeps its item).
    // Trigger, StopIfBusy and destruction belong to one thread at a time.
    ZQRESULT Trigger(const RCPtr<LThreadWorker>& worker, const RCPtr<LRefCountedObject>& parameters,
                     const RCPtr<LEvent>& completionEvent, int32_t priority);

    // A busy threader is stopped for good and joined with the time-out; an idle one is left alone.
    void StopIfBusy(uint32_t timeoutMs);

    WString ToString() const override;
    void SetName(const WString& name);

    bool IsBusy() const;
    bool IsStopping() const;
    // What the last DoWork returned; 0 until then.
    uint32_t GetResult() const;
    Thread& GetThread() { return mThread; }

private:
    struct State;
    static uint32_t ThreadProc(void* argument);
    static void Run(State& state);
    static void FinishItem(State& state, bool runWorker);

    // Shared with the loop, so a loop outliving this object (detached) stays safe.
    std::shared_ptr<State> mState;
    Thread mThread;
    mutable std::mutex mNameLock;
    WString mName;
    uint32_t mJoinTimeoutMs;
};

}  // namespace ZQ
