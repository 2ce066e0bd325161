// A window client for pump tests: records what reaches it and runs a test's idle and input steps.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Platform/Window/WindowClient.h"
#include "tests/Platform/Window/WindowInputText.h"

namespace PlatformTest {

class PumpClient : public Platform::WindowClient {
public:
    void HandleWindowInput(const Platform::WindowInput& input) override
    {
        inputs.push_back(Describe(input));
        if (onInput)
            onInput(input);
    }
    void PaintWindow(const std::vector<Platform::WindowRect>& updateRects) override
    {
        paints.push_back(updateRects);
    }
    bool IdleWindow(int32_t idleCount) override
    {
        idleCounts.push_back(idleCount);
        return onIdle ? onIdle(idleCount) : false;
    }

    std::vector<std::string> inputs;
    std::vector<std::vector<Platform::WindowRect>> paints;
    std::vector<int32_t> idleCounts;
    std::function<bool(int32_t)> onIdle;
    std::function<void(const Platform::WindowInput&)> onInput;
};

}  // namespace PlatformTest
