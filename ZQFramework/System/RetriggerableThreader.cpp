// ZQ::RetriggerableThreader: the trigger loop, the item hand-over and the cooperative stop.
#include "ZQFramework/System/RetriggerableThreader.h"

#include <atomic>
#include <string>
#include <utility>

#include "ZQFramework/System/ThreadProblemReport.h"

namespace ZQ {

namespace {

// The name as UTF-8, for reports.
std::string ToUtf8(const WString& text)
{
    std::string out;
    const char16_t* units = text.GetString();
    const uint32_t length = text.GetLength();
    for (uint32_t i = 0; i < length; ++i) {
        uint32_t code = units[i];
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < length && units[i + 1] >= 0xDC00 &&
            units[i + 1] < 0xE000)
            code = 0x10000 + ((code - 0xD800) << 10) + (units[++i] - 0xDC00);
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

}  // namespace

struct RetriggerableThreader::State {
    Event trigger{true};
    std::atomic<bool> busy{false};
    std::atomic<bool> stop{false};
    std::atomic<uint32_t> result{0};
    // The item handed over: written by Trigger while busy is clear, taken by the loop once busy is set.
    std::mutex itemLock;
    RCPtr<LThreadWorker> worker;
    RCPtr<LRefCountedObject> parameters;
    RCPtr<LEvent> completionEvent;
};

RetriggerableThreader::RetriggerableThreader(const WString& name, uint32_t joinTimeoutMs)
    : mState(std::make_shared<State>()),
      mThread(&RetriggerableThreader::ThreadProc, mState.get(), mState, joinTimeoutMs),
      mName(name),
      mJoinTimeoutMs(joinTimeoutMs)
{
    mThread.SetPriorityBoost(false);
    mThread.Start();
}

RetriggerableThreader::~RetriggerableThreader()
{
    mState->stop.store(true);
    mThread.RequestStop();
    mState->trigger.Set();
    if (!mThread.IsCurrentThread() && !mThread.Join(mJoinTimeoutMs))
        ReportThreadProblem("ZQ::RetriggerableThreader \"" + ToUtf8(ToString()) +
                            "\": work item still running " + std::to_string(mJoinTimeoutMs) +
                            " ms after the stop request");
    // The thread's own destructor joins once more and detaches a thread that still runs;
    // the loop then finishes with the shared state.
}

uint32_t RetriggerableThreader::ThreadProc(void* argument)
{
    Run(*static_cast<State*>(argument));
    return 0;
}

void RetriggerableThreader::Run(State& state)
{
    while (!state.stop.load()) {
        // Ends on a trigger, or at once when the thread is asked to stop.
        const uint32_t woken = state.trigger.Wait(INFINITE);
        // The thread itself was asked to stop (not through this threader): every later wait would
        // end at once as well, so the loop ends here rather than spin. Later triggers are refused
        // (the loop has ended), and an item handed over meanwhile is signalled below.
        if (woken != WAIT_OBJECT_0 && Thread::IsCurrentThreadStopRequested())
            break;
        FinishItem(state, true);
    }
    // An item handed over but never run still gets its completion signal.
    FinishItem(state, false);
}

void RetriggerableThreader::FinishItem(State& state, bool runWorker)
{
    RCPtr<LThreadWorker> worker;
    RCPtr<LRefCountedObject> parameters;
    RCPtr<LEvent> completionEvent;
    {
        std::lock_guard<std::mutex> guard(state.itemLock);
        if (!state.busy.load())
            return;
        worker = std::move(state.worker);
        parameters = std::move(state.parameters);
        completionEvent = std::move(state.completionEvent);
    }
    if (runWorker && !state.stop.load() && worker)
        state.result.store(worker->DoWork(parameters));
    // Released here, on this thread, in this order.
    parameters = nullptr;
    worker = nullptr;
    // Busy clears first, so whoever the event wakes may trigger the next item at once.
    state.busy.store(false);
    if (completionEvent)
        completionEvent->Set();
}

ZQRESULT RetriggerableThreader::Trigger(const RCPtr<LThreadWorker>& worker,
                                        const RCPtr<LRefCountedObject>& parameters,
                                        const RCPtr<LEvent>& completionEvent, int32_t priority)
{
    if (mState->stop.load())
        return E_FAIL;
    if (mState->busy.load()) {
        // A loop that has ended can never run this item, so it is refused as well.
        if (mThread.IsIdle())
            mState->busy.store(false);
        return E_FAIL;
    }
    if (mThread.IsIdle())
        return E_FAIL;
    mThread.SetPriority(priority);
    {
        std::lock_guard<std::mutex> guard(mState->itemLock);
        mState->worker = worker;
        mState->parameters = parameters;
        mState->completionEvent = completionEvent;
    }
    if (completionEvent)
        completionEvent->Reset();
    {
        std::lock_guard<std::mutex> guard(mState->itemLock);
        mState->busy.store(true);
    }
    if (mState->trigger.Set())
        return S_OK;
    // Not handed over: the caller keeps its item, and nothing runs.
    std::lock_guard<std::mutex> guard(mState->itemLock);
    mState->worker = nullptr;
    mState->parameters = nullptr;
    mState->completionEvent = nullptr;
    mState->busy.store(false);
    return E_FAIL;
}

void RetriggerableThreader::StopIfBusy(uint32_t timeoutMs)
{
    if (!mState->busy.load())
        return;
    if (mThread.IsIdle()) {
        mState->busy.store(false);
        return;
    }
    mState->stop.store(true);
    mThread.RequestStop();
    mState->trigger.Set();
    mThread.Join(timeoutMs);
}

WString RetriggerableThreader::ToString() const
{
    std::lock_guard<std::mutex> guard(mNameLock);
    return mName;
}

void RetriggerableThreader::SetName(const WString& name)
{
    std::lock_guard<std::mutex> guard(mNameLock);
    mName = name;
}

bool RetriggerableThreader::IsBusy() const
{
    return mState->busy.load();
}

bool RetriggerableThreader::IsStopping() const
{
    return mState->stop.load();
}

uint32_t RetriggerableThreader::GetResult() const
{
    return mState->result.load();
}

}  // namespace ZQ
