// When the owner of purgable caches purges them: once a set time has passed since the last purge.
#pragma once

#include <cstdint>
#include <utility>

#include "ZQFramework/Utilities/Storage/MillisecondClock.h"

namespace ZQ {

class PurgeSchedule {
public:
    static constexpr uint32_t kDefaultIntervalMs = 300000;

    // How the time since the last purge is read: the OpenGL renderer takes
    // the unsigned difference, the GDI+ renderer the signed one (a clock that
    // went back then never counts as elapsed).
    enum class Difference { Unsigned, Signed };

    // The last purge counts as made now.
    explicit PurgeSchedule(MillisecondClock clock = MillisecondClock::Steady(),
                           uint32_t intervalMs = kDefaultIntervalMs,
                           Difference difference = Difference::Unsigned)
        : mClock(std::move(clock)), mIntervalMs(intervalMs), mDifference(difference), mLastPurge(mClock.Now())
    {
    }

    // True once more than the interval has passed since the last purge.
    bool IsDue(uint32_t now) const
    {
        const uint32_t elapsed = now - mLastPurge;
        if (mDifference == Difference::Signed)
            return static_cast<int64_t>(static_cast<int32_t>(elapsed)) > static_cast<int64_t>(mIntervalMs);
        return elapsed > mIntervalMs;
    }

    // Purges every given cache, in order, when due, and records the time; true when it did.
    template <class... Caches>
    bool PurgeIfDue(Caches&... caches)
    {
        const uint32_t now = mClock.Now();
        if (!IsDue(now))
            return false;
        mLastPurge = now;
        (caches.Purge(), ...);
        return true;
    }

    uint32_t GetLastPurge() const { return mLastPurge; }

private:
    MillisecondClock mClock;
    uint32_t mIntervalMs;
    Difference mDifference;
    uint32_t mLastPurge;
};

}  // namespace ZQ
