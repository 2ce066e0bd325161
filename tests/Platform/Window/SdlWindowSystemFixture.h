// A fixture for the SDL window system on SDL's dummy video driver (no display needed).
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "Platform/Window/SdlWindowSystem.h"
#include "tests/Platform/Window/PumpClient.h"
#include "tests/Support/WaitUntil.h"

namespace PlatformTest {

class SdlWindowSystemFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        mSystem = std::make_unique<Platform::SdlWindowSystem>();
    }
    void TearDown() override { mSystem.reset(); }

    Platform::WindowHandle Make(PumpClient& client,
                                Platform::WindowHandle parent = Platform::WindowHandle::Null)
    {
        Platform::WindowOptions options;
        options.title = "dummy";
        options.clientRect = Platform::WindowRect{0, 0, 160, 90};
        options.parent = parent;
        const Platform::WindowHandle window = mSystem->CreateWindow(options, &client);
        EXPECT_NE(window, Platform::WindowHandle::Null) << SDL_GetError();
        return window;
    }

    // A limit that ends a loop that would otherwise wait for ever: a failing test, not a hanging one.
    void Guard(Platform::WindowHandle window, PumpClient& client)
    {
        mSystem->SetTimer(window, kGuardTimer, ZQTest::WAIT_LIMIT_MS);
        client.onInput = [this, window](const Platform::WindowInput& input) {
            if (input.kind == Platform::WindowInputKind::Timer && input.timerId == kGuardTimer)
                mSystem->EndModal(window, kGuardResult);
        };
    }

    static constexpr uint32_t kGuardTimer = 99;
    static constexpr int32_t kGuardResult = -1000;
    std::unique_ptr<Platform::SdlWindowSystem> mSystem;
};

}  // namespace PlatformTest
