// The callback thread of one open handle: delivers its messages one at a time, in posting order.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace Platform::Midi {

class CallbackQueue {
public:
    using Deliver = std::function<void(uint32_t message, uintptr_t param1, uintptr_t param2)>;

    // reportMoreData: a short-data message delivered while more messages wait behind it is
    // delivered as "more data" instead.
    CallbackQueue(Deliver deliver, bool reportMoreData);
    ~CallbackQueue();  // shuts down when not done yet

    CallbackQueue(const CallbackQueue&) = delete;
    CallbackQueue& operator=(const CallbackQueue&) = delete;

    // Queues a message; the number returned identifies it for WaitDelivered.
    uint64_t Post(uint32_t message, uintptr_t param1, uintptr_t param2);

    // Waits until the message numbered sequence (and all before it) was delivered. On the queue's
    // own thread it cannot wait and answers true at once. False when the limit passed.
    bool WaitDelivered(uint64_t sequence, std::chrono::milliseconds limit);

    // Delivers what is queued, then ends the thread; no message starts after this returns. A
    // callback still running after the limit is reported and its thread detached (false). Called
    // from the queue's own thread, what is still queued is dropped instead.
    bool Shutdown(std::chrono::milliseconds limit);

    bool OnOwnThread() const;

private:
    struct State;
    std::shared_ptr<State> mState;
};

}  // namespace Platform::Midi
