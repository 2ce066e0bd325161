// The event pump over the headless window system: modal loops, idle steps, routing, paints, timers.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "Platform/Window/HeadlessWindowSystem.h"
#include "Platform/Window/VirtualKey.h"
#include "tests/Platform/Window/PumpClient.h"
#include "tests/Support/WaitUntil.h"

namespace Platform {
namespace {

using PlatformTest::PumpClient;

// Builds an input for a window with only its kind and id set. Every other field keeps its default.
WindowInput Input(WindowInputKind kind, WindowHandle window)
{
    WindowInput input;
    input.kind = kind;
    input.windowId = static_cast<uint32_t>(window);
    return input;
}

// A key press with no modifiers or repeat, so Describe gives "Key 0x41 down w0 m0x0" for kA.
WindowInput KeyInput(WindowHandle window, uint32_t virtualKey)
{
    WindowInput input = Input(WindowInputKind::Key, window);
    input.virtualKey = virtualKey;
    input.pressed = true;
    return input;
}

class WindowPump : public ::testing::Test {
protected:
    // Each window has a 200x120 client area at 100,50. It is hidden unless visible is asked for,
    // so tests can check that the loop shows it.
    WindowHandle Make(PumpClient& client, WindowHandle parent = WindowHandle::Null, bool visible = false)
    {
        WindowOptions options;
        options.title = "pump";
        options.clientRect = WindowRect{100, 50, 200, 120};
        options.parent = parent;
        options.visible = visible;
        const WindowHandle window = mSystem.CreateWindow(options, &client);
        EXPECT_NE(window, WindowHandle::Null);
        return window;
    }
    // A limit that ends a loop that would otherwise wait for ever: a failing test, not a hanging one.
    void Guard(WindowHandle window, PumpClient& client)
    {
        mSystem.SetTimer(window, kGuardTimer, ZQTest::WAIT_LIMIT_MS);
        // This replaces any onInput the client already had, so a test that needs its own input
        // handler does without Guard.
        client.onInput = [this, window](const WindowInput& input) {
            if (input.kind == WindowInputKind::Timer && input.timerId == kGuardTimer)
                mSystem.EndModal(window, kGuardResult);
        };
    }

    static constexpr uint32_t kGuardTimer = 99;
    // A result no test ends with on purpose, so running into the guard shows up as a mismatch.
    static constexpr int32_t kGuardResult = -1000;
    HeadlessWindowSystem mSystem;
};

// Returning true asks for more idle steps, yet EndModal in step 0 ends the loop after that one
// step.
TEST_F(WindowPump, EndModalAtIdleReturnsItsResult)
{
    PumpClient client;
    const WindowHandle window = Make(client);
    client.onIdle = [&](int32_t) {
        mSystem.EndModal(window, 5);
        return true;
    };
    EXPECT_FALSE(mSystem.IsModal(window));
    EXPECT_EQ(mSystem.RunModal(window), 5);
    EXPECT_EQ(client.idleCounts, std::vector<int32_t>{0});
    EXPECT_FALSE(mSystem.IsModal(window));
    EXPECT_TRUE(mSystem.IsVisible(window)) << "a hidden window is shown when the loop first idles";
}

// The injected key is served before the first idle step. Step counts 0, 1 and 2 follow, and step 2
// ends the loop. The first paint covers the whole client area in client coordinates.
TEST_F(WindowPump, ShowsWhenIdleThenPaintsThenRunsAtMostThreeIdleSteps)
{
    PumpClient client;
    const WindowHandle window = Make(client);
    mSystem.Inject(KeyInput(window, VirtualKey::kA));
    client.onIdle = [&](int32_t count) {
        if (count == 2)
            mSystem.EndModal(window, 1);
        return true;
    };
    EXPECT_EQ(mSystem.RunModal(window), 1);
    EXPECT_EQ(client.inputs, std::vector<std::string>{"Key 0x41 down w0 m0x0"});
    ASSERT_FALSE(client.paints.empty());
    EXPECT_EQ(client.paints.front(), (std::vector<WindowRect>{WindowRect{0, 0, 200, 120}}));
    EXPECT_EQ(client.idleCounts, (std::vector<int32_t>{0, 1, 2}));
}

// Returning false ends the idle period after one step. Only new input, here the key from the
// worker, starts another period, and its count restarts at 0.
TEST_F(WindowPump, IdleStopsEarlyAndStartsAgainOnlyAfterInput)
{
    PumpClient client;
    const WindowHandle window = Make(client, WindowHandle::Null, true);
    Guard(window, client);
    int periods = 0;
    std::thread worker;
    client.onIdle = [&](int32_t count) {
        if (count == 0 && ++periods == 1) {
            // Input from another thread, once this idle period is over.
            worker = std::thread([&] { mSystem.Inject(KeyInput(window, VirtualKey::kA + 1)); });
        } else if (periods == 2) {
            mSystem.EndModal(window, 2);
        }
        return false;  // nothing more to do: one step per period
    };
    EXPECT_EQ(mSystem.RunModal(window), 2);
    worker.join();
    EXPECT_EQ(client.idleCounts, (std::vector<int32_t>{0, 0}));
}

// While the child is modal, its parent is disabled. Of the input injected for the parent, the key
// and the click are dropped, CloseRequested and Resized are delivered, and Exposed still leads to
// a paint.
TEST_F(WindowPump, DisabledParentKeepsExposeResizeAndCloseButNoUserInput)
{
    PumpClient parentClient;
    PumpClient childClient;
    const WindowHandle parent = Make(parentClient, WindowHandle::Null, true);
    const WindowHandle child = Make(childClient, parent);
    bool parentEnabledDuringChild = true;
    childClient.onIdle = [&](int32_t count) {
        if (count == 0 && childClient.idleCounts.size() == 1) {
            parentEnabledDuringChild = mSystem.IsEnabled(parent);
            mSystem.Inject(KeyInput(parent, VirtualKey::kA));
            WindowInput press = Input(WindowInputKind::MouseButton, parent);
            press.button = 1;
            mSystem.Inject(press);
            mSystem.Inject(Input(WindowInputKind::CloseRequested, parent));
            WindowInput resized = Input(WindowInputKind::Resized, parent);
            resized.size = WindowSize{200, 120};
            mSystem.Inject(resized);
            mSystem.Inject(Input(WindowInputKind::Exposed, parent));
            return false;
        }
        mSystem.EndModal(child, 4);
        return false;
    };
    // Paints from before the child's loop are cleared, so the check below counts only paints made
    // while the parent was disabled.
    parentClient.paints.clear();
    EXPECT_EQ(mSystem.RunModal(child), 4);
    EXPECT_FALSE(parentEnabledDuringChild);
    EXPECT_TRUE(mSystem.IsEnabled(parent));
    EXPECT_EQ(parentClient.inputs, (std::vector<std::string>{"CloseRequested", "Resized 200x120 t0"}));
    EXPECT_FALSE(parentClient.paints.empty()) << "a disabled window still paints";
}

// The child's loop runs inside the parent's idle step. It returns first, and by the time it does
// the parent is enabled again.
TEST_F(WindowPump, NestedLoopReturnsFirstAndEnablesItsParentAgain)
{
    PumpClient parentClient;
    PumpClient childClient;
    const WindowHandle parent = Make(parentClient, WindowHandle::Null, true);
    const WindowHandle child = Make(childClient, parent, true);
    std::vector<std::string> order;
    bool parentDisabledInside = false;
    childClient.onIdle = [&](int32_t) {
        parentDisabledInside = !mSystem.IsEnabled(parent);
        mSystem.EndModal(child, 7);
        return false;
    };
    parentClient.onIdle = [&](int32_t) {
        if (order.empty()) {
            order.push_back("child " + std::to_string(mSystem.RunModal(child)));
            order.push_back(mSystem.IsEnabled(parent) ? "parent enabled" : "parent disabled");
        }
        mSystem.EndModal(parent, 3);
        return false;
    };
    order.push_back("parent " + std::to_string(mSystem.RunModal(parent)));
    EXPECT_TRUE(parentDisabledInside);
    EXPECT_EQ(order, (std::vector<std::string>{"child 7", "parent enabled", "parent 3"}));
}

// A quit injected in the child's loop ends it with -1 and then ends the parent's loop with -1
// before the parent idles again.
TEST_F(WindowPump, QuitEndsEveryLoopWithMinusOneAndOnlyThoseLoops)
{
    PumpClient parentClient;
    PumpClient childClient;
    const WindowHandle parent = Make(parentClient, WindowHandle::Null, true);
    const WindowHandle child = Make(childClient, parent, true);
    int32_t childResult = 0;
    int parentIdles = 0;
    childClient.onIdle = [&](int32_t) {
        mSystem.InjectQuit();
        return false;
    };
    parentClient.onIdle = [&](int32_t) {
        ++parentIdles;
        childResult = mSystem.RunModal(child);
        return false;
    };
    EXPECT_EQ(mSystem.RunModal(parent), -1);
    EXPECT_EQ(childResult, -1);
    EXPECT_EQ(parentIdles, 1) << "the parent's loop ends without another idle step";
    // The request was taken by the outermost loop: the next loop runs normally.
    parentClient.onIdle = [&](int32_t) {
        mSystem.EndModal(parent, 8);
        return false;
    };
    // The quit was used up by the outermost loop, so a later loop on the same window ends normally
    // with its own result.
    EXPECT_EQ(mSystem.RunModal(parent), 8);
}

// The destroyed window's 1 ms timer and its key are both dropped, and a modal loop on the gone
// handle returns -1 at once.
TEST_F(WindowPump, InputForAWindowThatIsGoneIsDropped)
{
    PumpClient client;
    PumpClient goneClient;
    const WindowHandle window = Make(client, WindowHandle::Null, true);
    const WindowHandle gone = Make(goneClient, WindowHandle::Null, true);
    mSystem.SetTimer(gone, 1, 1);
    mSystem.DestroyWindow(gone);
    mSystem.Inject(KeyInput(gone, VirtualKey::kA));
    mSystem.Inject(KeyInput(window, VirtualKey::kA + 1));
    client.onInput = [&](const WindowInput&) { mSystem.EndModal(window, 6); };
    EXPECT_EQ(mSystem.RunModal(window), 6);
    EXPECT_TRUE(goneClient.inputs.empty());
    // kA + 1 is 0x42, the key injected for the live window.
    EXPECT_EQ(client.inputs, std::vector<std::string>{"Key 0x42 down w0 m0x0"});
    EXPECT_EQ(mSystem.RunModal(gone), -1);
}

// A timer repeats every time it comes due until KillTimer. Killing it in the same handler that
// ends the loop leaves exactly three ticks.
TEST_F(WindowPump, TimersComeDueUntilKilled)
{
    PumpClient client;
    const WindowHandle window = Make(client, WindowHandle::Null, true);
    mSystem.SetTimer(window, 1, 1);
    int ticks = 0;
    client.onInput = [&](const WindowInput& input) {
        if (input.kind == WindowInputKind::Timer && ++ticks == 3) {
            mSystem.KillTimer(window, 1);
            mSystem.EndModal(window, 0);
        }
    };
    EXPECT_EQ(mSystem.RunModal(window), 0);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(std::count(client.inputs.begin(), client.inputs.end(), "Timer 1"), 3);
}

// Invalidated rects are clipped to the 200x120 client area. {-10,-10,20,20} becomes {0,0,10,10},
// and {150,100,100,100} becomes {150,100,50,20}. A rect inside one already listed, or wholly
// outside, adds nothing, and a rect covering all of them replaces them.
TEST_F(WindowPump, UpdateListIsClippedMergedAndPaintedWhenVisible)
{
    PumpClient client;
    const WindowHandle window = Make(client);
    mSystem.Invalidate(window, WindowRect{-10, -10, 20, 20});
    mSystem.Invalidate(window, WindowRect{2, 2, 5, 5});      // inside the first: nothing new
    mSystem.Invalidate(window, WindowRect{500, 0, 10, 10});  // outside the client area
    mSystem.Invalidate(window, WindowRect{150, 100, 100, 100});
    EXPECT_EQ(mSystem.GetUpdateRects(window),
              (std::vector<WindowRect>{WindowRect{0, 0, 10, 10}, WindowRect{150, 100, 50, 20}}));
    mSystem.Invalidate(window, WindowRect{0, 0, 200, 120});  // covers both
    EXPECT_EQ(mSystem.GetUpdateRects(window), (std::vector<WindowRect>{WindowRect{0, 0, 200, 120}}));
    EXPECT_TRUE(mSystem.PaintNow(window));
    EXPECT_EQ(client.paints.size(), 1u);
    EXPECT_TRUE(mSystem.GetUpdateRects(window).empty());
}

// SetCursor returns the cursor shown before the call, Null at first. TakeCalls empties the record
// of system calls, so the two later calls count only real cursor changes.
TEST_F(WindowPump, OneCursorForTheWholeProcess)
{
    const CursorHandle arrow = mSystem.GetSystemCursor(SystemCursor::Arrow);
    const CursorHandle hand = mSystem.GetSystemCursor(SystemCursor::Hand);
    EXPECT_EQ(mSystem.GetSystemCursor(SystemCursor::Arrow), arrow);
    mSystem.TakeCalls();
    EXPECT_EQ(mSystem.SetCursor(arrow), CursorHandle::Null);
    EXPECT_EQ(mSystem.SetCursor(arrow), arrow);
    EXPECT_EQ(mSystem.SetCursor(hand), arrow);
    EXPECT_EQ(mSystem.GetShownCursor(), hand);
    EXPECT_EQ(mSystem.TakeCalls().size(), 2u) << "setting the same cursor again changes nothing";
}

// Pixels are kept as given, not premultiplied by their alpha. The hot spot must lie inside the 2x2
// image, so x = 2 is refused.
TEST_F(WindowPump, CustomCursorKeepsStraightPixels)
{
    const uint32_t pixels[4] = {0x80FF0000u, 0x00000000u, 0xFF00FF00u, 0x400000FFu};
    const CursorHandle cursor = mSystem.CreateCursor(pixels, 2, 2, 1, 1);
    ASSERT_NE(cursor, CursorHandle::Null);
    EXPECT_EQ(mSystem.GetCursorPixels(cursor), std::vector<uint32_t>(pixels, pixels + 4));
    EXPECT_EQ(mSystem.CreateCursor(pixels, 2, 2, 2, 0), CursorHandle::Null) << "hot spot outside";
}

// The virtual screen spans left 0 to right 1920 + 1280 = 3200, and top -200 to bottom 1080, so its
// height is 1280. The rect at 1800 overlaps the second monitor by 280 pixels and the first by 120,
// and the second is returned.
TEST_F(WindowPump, MonitorsGiveTheVirtualScreenAndTheNearestOne)
{
    mSystem.SetMonitors({WindowRect{0, 0, 1920, 1080}, WindowRect{1920, -200, 1280, 1024}});
    EXPECT_EQ(mSystem.GetVirtualScreen(), (WindowRect{0, -200, 3200, 1280}));
    EXPECT_EQ(mSystem.GetNearestMonitor(WindowRect{1800, 0, 400, 300}), (WindowRect{1920, -200, 1280, 1024}));
    EXPECT_EQ(mSystem.GetNearestMonitor(WindowRect{-500, 2000, 10, 10}), (WindowRect{0, 0, 1920, 1080}));
}

// The requested 100x500 is clamped to 150x300 by the limits. The frame adds 2 on each side, 24
// above and 2 below: 8,-4 and 154x326. The surface follows the clamped width, and the loop then
// reports the move and the resize.
TEST_F(WindowPump, ClientRectFollowsTheLimitsAndReportsTheChange)
{
    PumpClient client;
    const WindowHandle window = Make(client, WindowHandle::Null, true);
    mSystem.SetClientSizeLimits(window, WindowSize{150, 100}, WindowSize{400, 300});
    EXPECT_TRUE(mSystem.SetClientRect(window, WindowRect{10, 20, 100, 500}));
    WindowRect client_rect;
    ASSERT_TRUE(mSystem.GetClientRect(window, client_rect));
    EXPECT_EQ(client_rect, (WindowRect{10, 20, 150, 300}));
    WindowRect frame;
    ASSERT_TRUE(mSystem.GetWindowRect(window, frame));
    EXPECT_EQ(frame, (WindowRect{8, -4, 154, 326}));
    EXPECT_EQ(mSystem.GetSurface(window)->GetWidth(), 150);
    client.onIdle = [&](int32_t) {
        mSystem.EndModal(window, 0);
        return false;
    };
    mSystem.RunModal(window);
    EXPECT_EQ(client.inputs, (std::vector<std::string>{"Moved 10,20", "Resized 150x300 t0"}));
}

TEST_F(WindowPump, ClipboardAndKeyStateAreKept)
{
    EXPECT_FALSE(mSystem.HasClipboardText());
    EXPECT_TRUE(mSystem.SetClipboardText("caf\xC3\xA9"));
    EXPECT_EQ(mSystem.GetClipboardText(), "caf\xC3\xA9");
    // NumLock is set up, not down but toggled on, and GetKeyState reads the same two states back.
    mSystem.SetKey(VirtualKey::kNumLock, false, true);
    bool down = true;
    bool toggled = false;
    mSystem.GetKeyState(VirtualKey::kNumLock, down, toggled);
    EXPECT_FALSE(down);
    EXPECT_TRUE(toggled);
}

// No video is started until the first window is created.
TEST_F(WindowPump, VideoStartsWithTheFirstWindow)
{
    EXPECT_FALSE(mSystem.IsVideoStarted());
    PumpClient client;
    Make(client);
    EXPECT_TRUE(mSystem.IsVideoStarted());
}

}  // namespace
}  // namespace Platform

namespace Platform {
namespace {

// Only the change from our own text to foreign text is reported, once, to the first window
// created. Foreign text replacing foreign text reports nothing.
TEST(WindowPumpClipboard, LosingTheClipboardIsToldOnceToTheOldestWindowAndOnlyWhenItWasOurs)
{
    HeadlessWindowSystem system;
    PlatformTest::PumpClient first;
    PlatformTest::PumpClient second;
    WindowOptions options;
    options.title = "pump";
    options.clientRect = WindowRect{100, 50, 200, 120};
    const WindowHandle main = system.CreateWindow(options, &first);
    ASSERT_NE(system.CreateWindow(options, &second), WindowHandle::Null);
    system.SetForeignClipboardText("before");  // never ours: nobody is told
    ASSERT_TRUE(system.SetClipboardText("ours"));
    EXPECT_TRUE(system.OwnsClipboard());
    system.SetForeignClipboardText("theirs");
    EXPECT_FALSE(system.OwnsClipboard());
    system.SetForeignClipboardText("again");  // not ours any more
    first.onIdle = [&](int32_t) {
        system.EndModal(main, 1);
        return false;
    };
    EXPECT_EQ(system.RunModal(main), 1);
    EXPECT_EQ(std::count(first.inputs.begin(), first.inputs.end(), "ClipboardLost"), 1);
    EXPECT_EQ(std::count(second.inputs.begin(), second.inputs.end(), "ClipboardLost"), 0);
}

}  // namespace
}  // namespace Platform
