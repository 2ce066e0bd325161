// ZQ::Thread: std::thread behind a start gate, a done light and a cooperative stop light.
#include "ZQFramework/System/Thread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <exception>
#include <mutex>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>

#include "ZQFramework/ObjectBase/Exception.h"
#include "ZQFramework/System/AutoLightLock.h"
#include "ZQFramework/System/LightLock.h"
#include "ZQFramework/System/ThreadProblemReport.h"
#include "ZQFramework/System/TrafficLight.h"

namespace ZQ {

namespace {

// The bit in State::flags that Start or Join sets when it opens the start gate; Start refuses once
// any flag is set.
constexpr uint32_t FLAG_STARTED = 1;

std::atomic<uint32_t> gSimulatedCreationFailures{0};

// compare_exchange_weak reloads left when it fails. With left at 1 and two callers racing, only
// one wins the drop to 0, and the other sees 0 and returns false.
bool TakeSimulatedCreationFailure()
{
    uint32_t left = gSimulatedCreationFailures.load();
    while (left > 0) {
        if (gSimulatedCreationFailures.compare_exchange_weak(left, left - 1))
            return true;
    }
    return false;
}

bool IsKnownPriority(int32_t priority)
{
    switch (priority) {
    case Thread::PRIORITY_IDLE:
    case Thread::PRIORITY_LOWEST:
    case Thread::PRIORITY_BELOW_NORMAL:
    case Thread::PRIORITY_NORMAL:
    case Thread::PRIORITY_ABOVE_NORMAL:
    case Thread::PRIORITY_HIGHEST:
    case Thread::PRIORITY_TIME_CRITICAL:
        return true;
    default:
        return false;
    }
}

// The niceness offset that stands for each priority, around the process's own niceness.
int NiceOffset(int32_t priority)
{
    // PRIORITY_NORMAL, like any unknown value, maps to offset 0, which keeps the process's own
    // niceness.
    switch (priority) {
    case Thread::PRIORITY_IDLE:
        return 19;
    case Thread::PRIORITY_LOWEST:
        return 10;
    case Thread::PRIORITY_BELOW_NORMAL:
        return 5;
    case Thread::PRIORITY_ABOVE_NORMAL:
        return -5;
    case Thread::PRIORITY_HIGHEST:
        return -10;
    case Thread::PRIORITY_TIME_CRITICAL:
        return -20;
    default:
        return 0;
    }
}

int ProcessNiceness()
{
    // Read once and cached. getpriority may rightly return -1, so errno, not the value, tells a
    // failure apart, and a failure counts as niceness 0.
    static const int niceness = [] {
        errno = 0;
        const int value = getpriority(PRIO_PROCESS, 0);
        return errno == 0 ? value : 0;
    }();
    return niceness;
}

// Best effort: an unprivileged process may not raise a thread's priority.
void ApplyPriority(pid_t nativeId, int32_t priority)
{
    // With no running thread the priority is only stored; ThreadProc applies it once the thread
    // records its id.
    if (nativeId == 0)
        return;
    // Example: process niceness 5 with PRIORITY_IDLE gives 5 + 19 = 24, clamped to 19; with
    // PRIORITY_TIME_CRITICAL it gives -15. A refusal from setpriority is ignored.
    const int nice = std::clamp(ProcessNiceness() + NiceOffset(priority), -20, 19);
    setpriority(PRIO_PROCESS, static_cast<id_t>(nativeId), nice);
}

// The stop flag of the ZQ::Thread running on this thread, if any.
thread_local const std::atomic<bool>* tStopRequested = nullptr;

}  // namespace

// Shared through shared_ptr by the Thread object and the running function, so a detached thread
// keeps everything it touches alive.
struct Thread::State {
    State(Function function_, void* argument_, std::shared_ptr<void> keepAlive_)
        : function(function_), argument(argument_), keepAlive(std::move(keepAlive_))
    {
    }

    Function function;
    void* argument;
    std::shared_ptr<void> keepAlive;
    // Guards the start, join and idle decisions.
    LightLock stateLock;
    std::atomic<uint32_t> flags{0};
    // 0 until the function is about to run, then 1 for good; Join and IsIdle read the done light
    // only once this is 1.
    std::atomic<uint8_t> running{0};
    // Red while the function runs, green before and after.
    TrafficLight doneLight;
    // Stands in for the suspended state: the thread waits here until started.
    TrafficLight startGate;
    TrafficLight stopLight;
    std::atomic<bool> stopRequested{false};
    std::atomic<int32_t> priority{PRIORITY_NORMAL};
    std::atomic<bool> priorityBoost{true};
    // The system's id of the running thread, 0 before and after, so a priority
    // never reaches a thread that later reuses the id. Guarded by priorityLock.
    std::mutex priorityLock;
    pid_t nativeId = 0;
    std::atomic<uint32_t> exitCode{0};
    std::thread::id id;
};

Thread::Thread(Function function, void* argument, uint32_t joinTimeoutMs)
    : Thread(function, argument, nullptr, joinTimeoutMs)
{
}

Thread::Thread(Function function, void* argument, std::shared_ptr<void> keepAlive, uint32_t joinTimeoutMs)
    : mState(std::make_shared<State>(function, argument, std::move(keepAlive))), mJoinTimeoutMs(joinTimeoutMs)
{
    // Reads the process niceness here, on the creating thread, before any priority is applied.
    ProcessNiceness();
    try {
        // A simulated failure throws the same error std::thread would, so both paths end in the
        // same runtime error.
        if (TakeSimulatedCreationFailure())
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        mThread = std::thread(&Thread::ThreadProc, mState);
    } catch (const std::exception& error) {
        ZQ_THROW_RUNTIME_ERROR("Thread creation failed", error.what());
    }
    mState->id = mThread.get_id();
    mState->running.exchange(0);
    mState->doneLight.Set();
}

Thread::~Thread()
{
    // Requested first, so observing waits inside the function end and the join below can succeed.
    RequestStop();
    if (IsCurrentThread()) {
        mThread.detach();
        return;
    }
    // Join also opens the gate of a thread that was never started, so its function runs, with the
    // stop already requested, and can end.
    if (Join(mJoinTimeoutMs)) {
        mThread.join();
        return;
    }
    std::ostringstream text;
    text << "ZQ::Thread " << mState->id << ": still running " << mJoinTimeoutMs
         << " ms after the stop request; detached";
    ReportThreadProblem(text.str());
    // The shared state outlives this object, so the detached thread can still finish with it.
    mThread.detach();
}

void Thread::ThreadProc(std::shared_ptr<State> state)
{
    // The created thread parks here until Start or Join opens the gate.
    state->startGate.WaitIgnoringStop(INFINITE);
    {
        // Under priorityLock, a concurrent SetPriority either stored its value before this read or
        // sees the new nativeId afterwards.
        std::lock_guard<std::mutex> guard(state->priorityLock);
        state->nativeId = static_cast<pid_t>(syscall(SYS_gettid));
        if (state->priority.load() != PRIORITY_NORMAL)
            ApplyPriority(state->nativeId, state->priority.load());
    }

    tStopRequested = &state->stopRequested;
    Event::SetCurrentThreadStopHandle(state->stopLight.GetHandle());
    state->doneLight.Reset();
    // After the reset: whoever sees running sees the red light or the final green.
    state->running.exchange(1);
    const uint32_t code = state->function(state->argument);
    state->exitCode.store(code);
    // Cleared before the done light turns green, so nothing after the function sees this thread's
    // stop light.
    Event::SetCurrentThreadStopHandle(nullptr);
    tStopRequested = nullptr;
    {
        std::lock_guard<std::mutex> guard(state->priorityLock);
        state->nativeId = 0;
    }
    // Last step, after the exit code is stored, so a successful Join can read GetExitCode.
    state->doneLight.Set();
}

bool Thread::Start()
{
    CAutoLightLock guard(&mState->stateLock);
    if (mState->flags.load() != 0)
        return false;
    mState->flags.fetch_or(FLAG_STARTED);
    mState->startGate.Set();
    return true;
}

bool Thread::Join(uint32_t timeoutMs)
{
    if (IsCurrentThread())
        return false;
    {
        CAutoLightLock guard(&mState->stateLock);
        // Fast path for a function that has already finished.
        if (mState->running.load() == 1 && mState->doneLight.IsSet())
            return true;
    }
    // Held to the end, so Start, IsIdle and another Join wait for this one.
    CAutoLightLock guard(&mState->stateLock);
    if ((mState->flags.load() & FLAG_STARTED) == 0) {
        mState->flags.fetch_or(FLAG_STARTED);
        mState->startGate.Set();
    }
    // The done light is green before the function starts as well, so waiting on it now could
    // succeed too early; this loop waits until the thread is past its reset.
    while (mState->running.load() == 0)
        Sleep(1);
    return mState->doneLight.WaitIgnoringStop(timeoutMs) == WAIT_OBJECT_0;
}

bool Thread::IsIdle()
{
    CAutoLightLock guard(&mState->stateLock);
    // Before the function starts, running is 0, so a thread that is created but not yet run is not
    // idle.
    if (mState->running.load() == 1)
        return mState->doneLight.IsSet();
    return false;
}

bool Thread::SetPriority(int32_t priority)
{
    if (!IsKnownPriority(priority))
        return false;
    std::lock_guard<std::mutex> guard(mState->priorityLock);
    mState->priority.store(priority);
    ApplyPriority(mState->nativeId, priority);
    return true;
}

int32_t Thread::GetPriority() const
{
    return mState->priority.load();
}

bool Thread::SetPriorityBoost(bool enable)
{
    // Only recorded here; IsPriorityBoostEnabled reads it back.
    mState->priorityBoost.store(enable);
    return true;
}

bool Thread::IsPriorityBoostEnabled() const
{
    return mState->priorityBoost.load();
}

void Thread::RequestStop()
{
    // The flag is stored before the light turns green, so a wait that ends on the light already
    // finds IsCurrentThreadStopRequested true.
    mState->stopRequested.store(true);
    mState->stopLight.Set();
}

bool Thread::IsStopRequested() const
{
    return mState->stopRequested.load();
}

bool Thread::IsCurrentThreadStopRequested()
{
    // False on any thread that is not running a ZQ::Thread function.
    return tStopRequested != nullptr && tStopRequested->load();
}

bool Thread::IsCurrentThread() const
{
    return std::this_thread::get_id() == mState->id;
}

uint32_t Thread::GetExitCode() const
{
    return mState->exitCode.load();
}

void Thread::Sleep(uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void Thread::SimulateCreationFailures(uint32_t count)
{
    // The next count constructions fail with "Thread creation failed".
    gSimulatedCreationFailures.store(count);
}

}  // namespace ZQ
