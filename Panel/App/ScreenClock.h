// ScreenClock: the monotonic clock and the step sleep of the main screen's waits for the device.
#pragma once

#include <chrono>
#include <functional>

// The program's clock is the steady clock and its sleep keeps the windows painted (input dropped,
// no notification delivered); tests hand in a clock that advances by hand.
struct ScreenClock {
    using TimePoint = std::chrono::steady_clock::time_point;
    using Ms = std::chrono::milliseconds;

    std::function<TimePoint()> now;
    std::function<void(Ms)> sleep;
};
