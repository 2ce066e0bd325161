// The callback thread of one open handle: delivers its messages one at a time, in posting order.
#include "Platform/Midi/CallbackQueue.h"

#include "Platform/Diagnostics/Diagnostics.h"
#include "Platform/Midi/MidiTypes.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace Platform::Midi {

struct CallbackQueue::State {
    struct Item {
        uint32_t message;
        uintptr_t param1;
        uintptr_t param2;
    };

    Deliver deliver;
    bool reportMoreData = false;
    std::mutex mutex;
    std::condition_variable wake;       // the thread waits for items or the stop request
    std::condition_variable delivered;  // waiters for a delivered sequence number
    std::deque<Item> items;
    uint64_t posted = 0;
    uint64_t done = 0;
    bool stop = false;
    bool finished = false;
    std::thread thread;
    std::thread::id threadId;

    void Run()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stop || !items.empty(); });
            if (items.empty()) {
                break;  // stop requested and everything delivered
            }
            Item item = items.front();
            items.pop_front();
            if (reportMoreData && item.message == MidiInData && !items.empty()) {
                item.message = MidiInMoreData;
            }
            lock.unlock();
            deliver(item.message, item.param1, item.param2);
            lock.lock();
            ++done;
            delivered.notify_all();
        }
        finished = true;
        delivered.notify_all();
    }
};

CallbackQueue::CallbackQueue(Deliver deliver, bool reportMoreData) : mState(std::make_shared<State>())
{
    mState->deliver = std::move(deliver);
    mState->reportMoreData = reportMoreData;
    std::lock_guard lock(mState->mutex);
    // The thread keeps the state alive, so a detached thread never touches freed memory.
    mState->thread = std::thread([state = mState] { state->Run(); });
    mState->threadId = mState->thread.get_id();
}

CallbackQueue::~CallbackQueue()
{
    Shutdown(std::chrono::milliseconds{10000});
}

uint64_t CallbackQueue::Post(uint32_t message, uintptr_t param1, uintptr_t param2)
{
    std::lock_guard lock(mState->mutex);
    if (mState->stop) {
        return mState->posted;  // closed: nothing more is delivered
    }
    mState->items.push_back({message, param1, param2});
    mState->wake.notify_one();
    return ++mState->posted;
}

bool CallbackQueue::OnOwnThread() const
{
    std::lock_guard lock(mState->mutex);
    return std::this_thread::get_id() == mState->threadId;
}

bool CallbackQueue::WaitDelivered(uint64_t sequence, std::chrono::milliseconds limit)
{
    std::unique_lock lock(mState->mutex);
    if (std::this_thread::get_id() == mState->threadId) {
        return true;
    }
    return mState->delivered.wait_for(lock, limit,
                                      [&] { return mState->done >= sequence || mState->finished; });
}

bool CallbackQueue::Shutdown(std::chrono::milliseconds limit)
{
    std::unique_lock lock(mState->mutex);
    if (!mState->thread.joinable()) {
        return true;
    }
    mState->stop = true;
    mState->wake.notify_one();
    if (std::this_thread::get_id() == mState->threadId) {
        // Closed from inside its own callback: the thread ends when that callback returns, and
        // nothing queued behind it (the close message included) is delivered after the close.
        mState->items.clear();
        mState->thread.detach();
        return true;
    }
    if (!mState->delivered.wait_for(lock, limit, [&] { return mState->finished; })) {
        mState->items.clear();
        mState->thread.detach();
        Diagnostics::ReportProblemFormatted(
            "midi: a callback did not return within %lld ms; its thread is detached",
            static_cast<long long>(limit.count()));
        return false;
    }
    lock.unlock();
    mState->thread.join();
    return true;
}

}  // namespace Platform::Midi
