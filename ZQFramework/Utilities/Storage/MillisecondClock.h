// The application's millisecond clock as a value, so owners of timed work can be given another one.
#pragma once

#include <cstdint>
#include <functional>

namespace ZQ {

// 32-bit milliseconds that wrap, as timers compare them by difference.
struct MillisecondClock {
    std::function<uint32_t()> now;

    uint32_t Now() const { return now(); }

    // Milliseconds of the process's steady clock.
    static MillisecondClock Steady();
};

}  // namespace ZQ
