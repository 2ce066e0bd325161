// ZQ::LightLock: a small non-re-entrant lock; one atomic exchange when free, an event when contended.
#pragma once

#include <atomic>
#include <cstdint>

#include "ZQFramework/System/Event.h"

namespace ZQ {

class LightLock {
public:
    // State values: free, held, held with possible sleepers.
    static constexpr int32_t FREE = 0;
    static constexpr int32_t HELD = 1;
    static constexpr int32_t CONTENDED = 2;

    LightLock() : mEvent(true) { mState.exchange(FREE); }
    LightLock(const LightLock&) = delete;
    LightLock& operator=(const LightLock&) = delete;

    void Acquire()
    {
        if (mState.exchange(HELD) == FREE)
            return;
        // Leaving the state at CONTENDED costs at most one needless wake-up later.
        while (mState.exchange(CONTENDED) != FREE)
            mEvent.WaitIgnoringStop(INFINITE);
    }

    void Release()
    {
        if (mState.exchange(FREE) == CONTENDED)
            mEvent.Set();
    }

    // For inspection: the state word and the event the contenders sleep on.
    int32_t GetState() const { return mState.load(); }
    Event& GetEvent() { return mEvent; }

private:
    std::atomic<int32_t> mState{FREE};
    Event mEvent;
};

}  // namespace ZQ
