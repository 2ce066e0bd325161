// Bounded polling for tests: waits until a condition holds, or the limit runs out.
#pragma once

#include <chrono>
#include <cstdint>
#include <thread>

namespace ZQTest {

// The limit for a wait that is expected to end well before it (never reached when all is well).
constexpr uint32_t WAIT_LIMIT_MS = 5000;
// A short limit for a wait that is expected to run out.
constexpr uint32_t SHORT_WAIT_MS = 20;

// A condition that is costly to ask (a file read again, a screen captured) takes a longer poll.
template <class Condition>
bool WaitUntil(Condition condition, uint32_t limitMs = WAIT_LIMIT_MS,
               std::chrono::microseconds poll = std::chrono::microseconds(200))
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return condition();
        std::this_thread::sleep_for(poll);
    }
    return true;
}

}  // namespace ZQTest
