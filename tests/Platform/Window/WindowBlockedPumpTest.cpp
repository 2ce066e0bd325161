// The pump while another program holds the user-interface thread: paints and timers go on, the user's input is dropped.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Platform/Window/HeadlessWindowSystem.h"
#include "Platform/Window/VirtualKey.h"
#include "tests/Platform/Window/PumpClient.h"
#include "tests/Support/WaitUntil.h"

namespace Platform {
namespace {

WindowInput Input(WindowInputKind kind, WindowHandle window)
{
    WindowInput input;
    input.kind = kind;
    input.windowId = static_cast<uint32_t>(window);
    return input;
}

TEST(WindowBlockedPump, PaintsAndTimersRunWhileKeysClicksAndCloseRequestsAreDropped)
{
    HeadlessWindowSystem system;
    PlatformTest::PumpClient client;
    WindowOptions options;
    options.clientRect = WindowRect{0, 0, 100, 80};
    options.visible = true;
    const WindowHandle window = system.CreateWindow(options, &client);
    ASSERT_NE(window, WindowHandle::Null);
    system.SetTimer(window, 7, 0);
    WindowInput key = Input(WindowInputKind::Key, window);
    key.virtualKey = VirtualKey::kA;
    key.pressed = true;
    system.Inject(key);
    system.Inject(Input(WindowInputKind::MouseButton, window));
    system.Inject(Input(WindowInputKind::CloseRequested, window));
    system.Inject(Input(WindowInputKind::Exposed, window));
    system.Inject(Input(WindowInputKind::FocusLost, window));

    system.PaintAndDropInput();
    ASSERT_FALSE(client.inputs.empty());
    EXPECT_NE(client.inputs[0].find("FocusLost"), std::string::npos) << client.inputs[0];
    ASSERT_EQ(client.paints.size(), 1u);
    // The timer comes due a millisecond after it was set.
    ASSERT_TRUE(ZQTest::WaitUntil([&] {
        system.PaintAndDropInput();
        return client.inputs.size() >= 2;
    }));
    EXPECT_EQ(client.inputs.size(), 2u) << ::testing::PrintToString(client.inputs);
    EXPECT_NE(client.inputs[1].find("Timer"), std::string::npos) << client.inputs[1];
    EXPECT_EQ(client.paints.size(), 1u);
    EXPECT_TRUE(client.idleCounts.empty());
    EXPECT_TRUE(system.IsEnabled(window));
}

// The main screen's wait steps: the thread sleeps in the pump until the step's end, and what arrives
// meanwhile (from another thread here) is served as above: painted, the user's input dropped.
TEST(WindowBlockedPump, UntilADeadlineServesWhatArrivesWhileWaitingAndNoIdleRuns)
{
    HeadlessWindowSystem system;
    PlatformTest::PumpClient client;
    WindowOptions options;
    options.clientRect = WindowRect{0, 0, 100, 80};
    options.visible = true;
    const WindowHandle window = system.CreateWindow(options, &client);
    ASSERT_NE(window, WindowHandle::Null);
    system.PaintAndDropInput();
    const size_t paintsBefore = client.paints.size();
    std::thread sender([&] {
        system.Inject(Input(WindowInputKind::MouseButton, window));
        system.Inject(Input(WindowInputKind::Exposed, window));
        system.Inject(Input(WindowInputKind::FocusGained, window));
    });
    sender.join();
    system.PaintAndDropInputUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(20));
    EXPECT_EQ(client.paints.size(), paintsBefore + 1);
    ASSERT_EQ(client.inputs.size(), 1u) << ::testing::PrintToString(client.inputs);
    EXPECT_NE(client.inputs[0].find("FocusGained"), std::string::npos) << client.inputs[0];
    EXPECT_TRUE(client.idleCounts.empty());
    // A deadline that has passed still serves what waits, once.
    system.Inject(Input(WindowInputKind::Exposed, window));
    system.PaintAndDropInputUntil(std::chrono::steady_clock::now() - std::chrono::milliseconds(1));
    EXPECT_EQ(client.paints.size(), paintsBefore + 2);
}

}  // namespace
}  // namespace Platform
