// The steady millisecond clock.
#include "ZQFramework/Utilities/Storage/MillisecondClock.h"

#include <chrono>

namespace ZQ {

MillisecondClock MillisecondClock::Steady()
{
    return MillisecondClock{[] {
        const auto since = std::chrono::steady_clock::now().time_since_epoch();
        // Casting keeps the low 32 bits, so the count wraps every 2^32 ms, about 49.7 days.
        return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
    }};
}

}  // namespace ZQ
