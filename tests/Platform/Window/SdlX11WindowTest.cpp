// The SDL window system on a private Xvfb display: xdotool finds the window, its click and key arrive.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Window/SdlWindowSystem.h"
#include "XvfbServer.h"
#include "tests/Platform/Window/PumpClient.h"

// SDL's X11 driver opens libdbus for input methods; libdbus keeps its buffers until dbus_shutdown,
// which SDL 2.26 never calls. Not ours to free.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}

namespace Platform {
namespace {

using PlatformTest::PumpClient;

constexpr const char* kTitle = "ZQ window on Xvfb";

TEST(SdlX11Window, XdotoolFindsTheWindowAndItsClickAndKeyArrive)
{
    if (!ZQTest::XvfbServer::Available())
        GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/setup.sh installs them)";
    ZQTest::XvfbServer server;
    ASSERT_TRUE(server.Running()) << server.Problem();
    setenv("DISPLAY", server.Display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);

    SdlWindowSystem system;
    PumpClient client;
    WindowOptions options;
    options.title = kTitle;
    options.clientRect = WindowRect{100, 80, 800, 630};
    options.windowClass = "ZQ_X11_WINDOW_TEST";
    const WindowHandle window = system.CreateWindow(options, &client);
    ASSERT_NE(window, WindowHandle::Null);
    system.SetTimer(window, 99, ZQTest::WAIT_LIMIT_MS);

    std::optional<std::string> found;
    std::optional<std::string> geometry;
    std::optional<std::string> byClass;
    bool driven = false;
    client.onIdle = [&](int32_t) {
        if (driven)
            return false;
        driven = true;
        found = server.Xdotool({"search", "--sync", "--name", kTitle});
        if (!found || found->empty()) {
            system.EndModal(window, -1);
            return false;
        }
        const std::string id = found->substr(0, found->find('\n'));
        geometry = server.Xdotool({"getwindowgeometry", id});
        byClass = server.Xdotool({"search", "--classname", "ZQ_X11_WINDOW_TEST"});
        server.Xdotool({"windowfocus", "--sync", id});
        server.Xdotool({"mousemove", "--sync", "110", "100", "click", "1"});
        server.Xdotool({"key", "a"});
        return false;
    };
    std::vector<std::string> seen;
    client.onInput = [&](const WindowInput& input) {
        if (input.kind == WindowInputKind::Timer && input.timerId == 99)
            system.EndModal(window, -2);
        if (input.kind == WindowInputKind::MouseButton || input.kind == WindowInputKind::Key ||
            input.kind == WindowInputKind::Character) {
            std::string text = PlatformTest::Describe(input);
            // Whether the click or the focus request arrives first is the server's business.
            if (const auto at = text.find(" activates"); at != std::string::npos)
                text.erase(at);
            seen.push_back(text);
        }
        if (input.kind == WindowInputKind::Key && !input.pressed)
            system.EndModal(window, 1);
    };
    EXPECT_EQ(system.RunModal(window), 1);
    ASSERT_TRUE(found.has_value());
    ASSERT_TRUE(geometry.has_value());
    EXPECT_NE(geometry->find("Geometry: 800x630"), std::string::npos) << *geometry;
    // The window's X class is the one its options name.
    EXPECT_EQ(byClass, found);
    // A real display has the system's cursors and takes our own images.
    const uint32_t pixels[4] = {0xFF000000u, 0x80FFFFFFu, 0x00000000u, 0xFFFF0000u};
    EXPECT_TRUE(system.IsCursorUsable(system.GetSystemCursor(SystemCursor::Hand)));
    EXPECT_TRUE(system.IsCursorUsable(system.GetSystemCursor(SystemCursor::Help)));
    EXPECT_TRUE(system.IsCursorUsable(system.CreateCursor(pixels, 2, 2, 0, 1)));
    EXPECT_EQ(seen,
              (std::vector<std::string>{"Button a0 b1 m0x0 10,20", "Button a1 b1 m0x0 10,20",
                                        "Key 0x41 down w0 m0x0", "Char 0x61 m0x0", "Key 0x41 up w1 m0x0"}));
}

}  // namespace
}  // namespace Platform
