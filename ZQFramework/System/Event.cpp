// ZQ::Event: a flag under a mutex and a condition variable, with steady-clock deadlines and multi-event waits.
#include "ZQFramework/System/Event.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <vector>

#include "ZQFramework/ObjectBase/Exception.h"

namespace ZQ {

namespace {

// One multi-event wait: every event it watches bumps the generation when set.
struct WaitGroup {
    std::mutex lock;
    std::condition_variable changed;
    uint64_t generation = 0;
};

using Clock = std::chrono::steady_clock;

Clock::time_point DeadlineAfter(uint32_t timeoutMs)
{
    return Clock::now() + std::chrono::milliseconds(timeoutMs);
}

thread_local EventHandle tStopHandle = nullptr;

}  // namespace

// Lock order: an event's lock before a wait group's lock, never the reverse.
struct EventCore {
    explicit EventCore(bool autoReset_) : autoReset(autoReset_) {}

    // Under lock: takes the signal when there is one.
    bool TryConsumeLocked()
    {
        if (!signalled)
            return false;
        if (autoReset)
            signalled = false;
        return true;
    }

    bool TryConsume()
    {
        std::lock_guard<std::mutex> guard(lock);
        return TryConsumeLocked();
    }

    void Register(WaitGroup* group)
    {
        std::lock_guard<std::mutex> guard(lock);
        groups.push_back(group);
    }

    void Unregister(WaitGroup* group)
    {
        std::lock_guard<std::mutex> guard(lock);
        auto found = std::find(groups.begin(), groups.end(), group);
        if (found != groups.end())
            groups.erase(found);
    }

    std::mutex lock;
    std::condition_variable changed;
    bool signalled = false;
    const bool autoReset;
    std::atomic<int32_t> waiters{0};
    std::vector<WaitGroup*> groups;
};

namespace {

// Counts the waiter on every watched event for as long as the wait lasts.
class WaiterCount {
public:
    WaiterCount(EventCore* const* cores, size_t count) : mCores(cores), mCount(count)
    {
        for (size_t i = 0; i < mCount; ++i)
            mCores[i]->waiters.fetch_add(1);
    }
    ~WaiterCount()
    {
        for (size_t i = 0; i < mCount; ++i)
            mCores[i]->waiters.fetch_sub(1);
    }

private:
    EventCore* const* mCores;
    size_t mCount;
};

// Registers one wait group with every watched event, and unregisters it on the way out.
class Registration {
public:
    Registration(EventCore* const* cores, size_t count, WaitGroup* group) : mCores(cores), mGroup(group)
    {
        for (; mRegistered < count; ++mRegistered)
            mCores[mRegistered]->Register(mGroup);
    }
    ~Registration()
    {
        for (size_t i = 0; i < mRegistered; ++i)
            mCores[i]->Unregister(mGroup);
    }

private:
    EventCore* const* mCores;
    WaitGroup* mGroup;
    size_t mRegistered = 0;
};

// The first watched event (lowest index) that has a signal gives it up; the others keep theirs.
uint32_t WaitForAnyCore(EventCore* const* cores, size_t count, uint32_t timeoutMs)
{
    WaiterCount counting(cores, count);
    WaitGroup group;
    Registration registration(cores, count, &group);
    const Clock::time_point deadline = DeadlineAfter(timeoutMs == INFINITE ? 0 : timeoutMs);
    for (;;) {
        uint64_t seen;
        {
            std::lock_guard<std::mutex> guard(group.lock);
            seen = group.generation;
        }
        for (size_t i = 0; i < count; ++i) {
            if (cores[i]->TryConsume())
                return WAIT_OBJECT_0 + static_cast<uint32_t>(i);
        }
        // A poll checks and returns: a timed wait even on a passed deadline sleeps in the kernel.
        if (timeoutMs == 0)
            return WAIT_TIMEOUT;
        // A Set after the scan above has moved the generation on, so it is never missed.
        std::unique_lock<std::mutex> guard(group.lock);
        auto moved = [&] { return group.generation != seen; };
        if (timeoutMs == INFINITE)
            group.changed.wait(guard, moved);
        else if (!group.changed.wait_until(guard, deadline, moved))
            return WAIT_TIMEOUT;
    }
}

uint32_t WaitSingleCore(EventCore* core, uint32_t timeoutMs)
{
    WaiterCount counting(&core, 1);
    std::unique_lock<std::mutex> guard(core->lock);
    auto signalled = [core] { return core->signalled; };
    if (timeoutMs == 0)
        return core->TryConsumeLocked() ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
    if (timeoutMs == INFINITE)
        core->changed.wait(guard, signalled);
    else if (!core->changed.wait_until(guard, DeadlineAfter(timeoutMs), signalled))
        return WAIT_TIMEOUT;
    core->TryConsumeLocked();
    return WAIT_OBJECT_0;
}

// A wait that the calling thread's stop light may end: the light is watched
// last, so a signalled event still wins over it.
uint32_t WaitObservingStop(const EventHandle* handles, uint32_t count, uint32_t timeoutMs)
{
    EventCore* watched[Event::MAXIMUM_WAIT_OBJECTS + 1];
    std::copy(handles, handles + count, watched);
    EventHandle stop = tStopHandle;
    if (stop == nullptr)
        return count == 1 ? WaitSingleCore(watched[0], timeoutMs) : WaitForAnyCore(watched, count, timeoutMs);
    watched[count] = stop;
    const uint32_t result = WaitForAnyCore(watched, count + 1, timeoutMs);
    return result == WAIT_OBJECT_0 + count ? WAIT_TIMEOUT : result;
}

}  // namespace

Event::Event(bool autoReset)
{
    try {
        mCore = std::make_unique<EventCore>(autoReset);
    } catch (const std::exception& error) {
        ZQ_THROW_RUNTIME_ERROR("Event creation failed", error.what());
    }
}

Event::~Event() = default;

uint32_t Event::Wait(uint32_t timeoutMs)
{
    EventHandle handle = mCore.get();
    try {
        return WaitObservingStop(&handle, 1, timeoutMs);
    } catch (const std::exception&) {
        return WAIT_FAILED;
    }
}

uint32_t Event::WaitIgnoringStop(uint32_t timeoutMs)
{
    try {
        return WaitSingleCore(mCore.get(), timeoutMs);
    } catch (const std::exception&) {
        return WAIT_FAILED;
    }
}

bool Event::IsSet()
{
    return Wait(0) == WAIT_OBJECT_0;
}

bool Event::HasWaiters() const
{
    return mCore->waiters.load() != 0;
}

bool Event::Set()
{
    try {
        EventCore& core = *mCore;
        std::lock_guard<std::mutex> guard(core.lock);
        core.signalled = true;
        for (WaitGroup* group : core.groups) {
            {
                std::lock_guard<std::mutex> groupGuard(group->lock);
                ++group->generation;
            }
            group->changed.notify_all();
        }
        if (core.autoReset)
            core.changed.notify_one();
        else
            core.changed.notify_all();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool Event::Reset()
{
    try {
        std::lock_guard<std::mutex> guard(mCore->lock);
        mCore->signalled = false;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

uint32_t Event::WaitForMultiple(const EventHandle* handles, uint32_t count, uint32_t timeoutMs)
{
    if (handles == nullptr || count == 0 || count > MAXIMUM_WAIT_OBJECTS)
        return WAIT_FAILED;
    if (std::find(handles, handles + count, nullptr) != handles + count)
        return WAIT_FAILED;
    try {
        return WaitObservingStop(handles, count, timeoutMs);
    } catch (const std::exception&) {
        return WAIT_FAILED;
    }
}

void Event::SetCurrentThreadStopHandle(EventHandle stop)
{
    tStopHandle = stop;
}

EventHandle Event::GetCurrentThreadStopHandle()
{
    return tStopHandle;
}

}  // namespace ZQ
