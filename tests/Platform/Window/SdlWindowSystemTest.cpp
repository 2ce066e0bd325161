// The SDL window system on the dummy driver: lazy video, modal loops, quit, windows and their input.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Window/VirtualKey.h"
#include "tests/Platform/Window/SdlWindowSystemFixture.h"

namespace Platform {
namespace {

using PlatformTest::PumpClient;
using SdlWindows = PlatformTest::SdlWindowSystemFixture;

TEST_F(SdlWindows, VideoStartsOnlyWithTheFirstWindow)
{
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_FALSE(mSystem->IsVideoStarted());
    // Nothing that needs no window starts it.
    EXPECT_TRUE(mSystem->GetMonitors().empty());
    EXPECT_FALSE(mSystem->HasClipboardText());
    EXPECT_EQ(mSystem->GetActiveWindow(), WindowHandle::Null);
    // Waking the loop with no window must not start video either.
    WakeEventLoop();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    PumpClient client;
    Make(client);
    EXPECT_TRUE(mSystem->IsVideoStarted());
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_FALSE(mSystem->GetMonitors().empty());
    // These hints are expected to be set once video has started.
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE), "0");
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_MOUSE_AUTO_CAPTURE), "1");
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_NO_SIGNAL_HANDLERS), "1");
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_IME_SHOW_UI), "1");
}

TEST_F(SdlWindows, EndModalAtIdleReturnsFive)
{
    PumpClient client;
    const WindowHandle window = Make(client);
    // Idle runs inside RunModal, so ending the loop from there makes RunModal return the given 5.
    client.onIdle = [&](int32_t) {
        mSystem->EndModal(window, 5);
        return false;
    };
    EXPECT_EQ(mSystem->RunModal(window), 5);
    EXPECT_TRUE(mSystem->IsVisible(window));
    ASSERT_FALSE(client.paints.empty());
    // The first paint asks for the whole 160 x 90 client area.
    EXPECT_EQ(client.paints.front(), (std::vector<WindowRect>{WindowRect{0, 0, 160, 90}}));
}

TEST_F(SdlWindows, NestedLoopReturnsFirstAndEnablesItsParentAgain)
{
    PumpClient parentClient;
    PumpClient childClient;
    const WindowHandle parent = Make(parentClient);
    const WindowHandle child = Make(childClient, parent);
    std::vector<std::string> order;
    // Runs inside the child's loop, which itself runs inside the parent's idle; the parent is
    // expected to be disabled while it does.
    childClient.onIdle = [&](int32_t) {
        order.push_back(mSystem->IsEnabled(parent) ? "parent enabled inside" : "parent disabled inside");
        mSystem->EndModal(child, 7);
        return false;
    };
    parentClient.onIdle = [&](int32_t) {
        // The order check keeps the child's loop to one run if the parent's idle comes again
        // before its own loop ends.
        if (order.empty()) {
            order.push_back("child " + std::to_string(mSystem->RunModal(child)));
            order.push_back(mSystem->IsEnabled(parent) ? "parent enabled" : "parent disabled");
        }
        mSystem->EndModal(parent, 3);
        return false;
    };
    order.push_back("parent " + std::to_string(mSystem->RunModal(parent)));
    // The child's 7 comes back before the parent's 3, and the parent is enabled again as soon as
    // the child's loop returns.
    EXPECT_EQ(order,
              (std::vector<std::string>{"parent disabled inside", "child 7", "parent enabled", "parent 3"}));
}

TEST_F(SdlWindows, SdlQuitEndsBothLoopsWithMinusOne)
{
    PumpClient parentClient;
    PumpClient childClient;
    const WindowHandle parent = Make(parentClient);
    const WindowHandle child = Make(childClient, parent);
    // If the quit never ended the loops, the guard timer would end the parent's with -1000 and
    // fail the check instead of hanging.
    Guard(parent, parentClient);
    int32_t childResult = 0;
    childClient.onIdle = [&](int32_t) {
        SDL_Event quit = {};
        quit.type = SDL_QUIT;
        // Pushed on every idle of the child; the quit must end both loops.
        EXPECT_EQ(SDL_PushEvent(&quit), 1);
        return false;
    };
    parentClient.onIdle = [&](int32_t) {
        // childResult stays 0 until the child's loop returns, so the child runs once.
        if (childResult == 0)
            childResult = mSystem->RunModal(child);
        return false;
    };
    EXPECT_EQ(mSystem->RunModal(parent), -1);
    EXPECT_EQ(childResult, -1);
}

TEST_F(SdlWindows, PushedKeyReachesItsWindowAndNotADisabledOne)
{
    PumpClient parentClient;
    PumpClient childClient;
    const WindowHandle parent = Make(parentClient);
    const WindowHandle child = Make(childClient, parent);
    Guard(child, childClient);
    const auto pushKey = [](WindowHandle window, SDL_Scancode scancode, SDL_Keycode sym) {
        SDL_Event key = {};
        key.type = SDL_KEYDOWN;
        // The handle's value is used as the SDL window id.
        key.key.windowID = static_cast<uint32_t>(window);
        key.key.keysym.scancode = scancode;
        key.key.keysym.sym = sym;
        EXPECT_EQ(SDL_PushEvent(&key), 1);
    };
    childClient.onIdle = [&](int32_t) {
        // Only on the first idle, so each key is pushed once.
        if (childClient.idleCounts.size() == 1) {
            // The parent is disabled while the child runs modal, so this key must reach no client.
            pushKey(parent, SDL_SCANCODE_A, SDLK_a);
            pushKey(child, SDL_SCANCODE_B, SDLK_b);
        }
        return false;
    };
    // The guard handler is kept and called first, so the timer can still end the loop.
    const auto guard = childClient.onInput;
    childClient.onInput = [&](const WindowInput& input) {
        guard(input);
        if (input.kind == WindowInputKind::Key)
            mSystem->EndModal(child, 1);
    };
    EXPECT_EQ(mSystem->RunModal(child), 1);
    EXPECT_EQ(childClient.inputs, std::vector<std::string>{"Key 0x42 down w0 m0x0"});
    EXPECT_TRUE(parentClient.inputs.empty());
}

TEST_F(SdlWindows, WindowGeometryAndServices)
{
    PumpClient client;
    const WindowHandle window = Make(client);
    EXPECT_TRUE(mSystem->SetTitle(window, "Title \xC3\xA4"));
    EXPECT_TRUE(mSystem->SetClientRect(window, WindowRect{30, 40, 320, 200}));
    WindowRect rect;
    ASSERT_TRUE(mSystem->GetClientRect(window, rect));
    EXPECT_EQ(rect, (WindowRect{30, 40, 320, 200}));
    EXPECT_FALSE(mSystem->Show(window, true));
    EXPECT_TRUE(mSystem->Show(window, false));
    EXPECT_FALSE(mSystem->IsVisible(window));
    WindowSurface* surface = mSystem->GetSurface(window);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->GetWidth(), 320);
    mSystem->DestroyWindow(window);
    // After DestroyWindow the handle is stale and calls on it report failure.
    EXPECT_FALSE(mSystem->GetClientRect(window, rect));
    EXPECT_FALSE(mSystem->SetTitle(window, "gone"));
}

TEST_F(SdlWindows, CursorImagesAreCheckedBeforeUse)
{
    const uint32_t pixels[4] = {0xFF000000u, 0x80FFFFFFu, 0x00000000u, 0xFFFF0000u};
    // The hot spot (2, 2) lies outside a 2 x 2 image.
    EXPECT_EQ(mSystem->CreateCursor(pixels, 2, 2, 2, 2), CursorHandle::Null);
    EXPECT_EQ(mSystem->CreateCursor(nullptr, 2, 2, 0, 0), CursorHandle::Null);
    EXPECT_EQ(mSystem->CreateCursor(pixels, SdlWindowSystem::kMaxCursorSide + 1, 1, 0, 0),
              CursorHandle::Null);
    // Refused images are turned away before any video start.
    EXPECT_FALSE(mSystem->IsVideoStarted()) << "a refused image starts nothing";
}

TEST_F(SdlWindows, CursorsChosenBeforeTheFirstWindowStartNothingAndAreMadeLater)
{
    const uint32_t pixels[4] = {0xFF000000u, 0x80FFFFFFu, 0x00000000u, 0xFFFF0000u};
    // Hot spot (1, 0) is inside the image, so this one is accepted.
    const CursorHandle custom = mSystem->CreateCursor(pixels, 2, 2, 1, 0);
    const CursorHandle hand = mSystem->GetSystemCursor(SystemCursor::Hand);
    ASSERT_NE(custom, CursorHandle::Null);
    ASSERT_NE(hand, CursorHandle::Null);
    EXPECT_EQ(mSystem->GetSystemCursor(SystemCursor::Hand), hand);
    // SetCursor returns the cursor set before; nothing was set yet, so Null.
    EXPECT_EQ(mSystem->SetCursor(custom), CursorHandle::Null);
    EXPECT_FALSE(mSystem->IsCursorUsable(custom)) << "nothing is made without video";
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    PumpClient client;
    Make(client);
    // The dummy driver has no cursors at all: both stay unmade and the window goes on without them
    // (the Xvfb test makes them on a real display).
    EXPECT_FALSE(mSystem->IsCursorUsable(custom));
    EXPECT_FALSE(mSystem->IsCursorUsable(hand));
    // The custom cursor set earlier comes back even though it was never made.
    EXPECT_EQ(mSystem->SetCursor(hand), custom);
    EXPECT_EQ(mSystem->SetCursor(CursorHandle::Null), hand);
}

}  // namespace
}  // namespace Platform
