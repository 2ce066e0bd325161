// A second copy on a real display: the running copy's window comes up above a window that covered it.
#include <gtest/gtest.h>
#include <signal.h>

// After GoogleTest: Xlib's macros (None, Bool) would break its headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ScratchFolder.h"
#include "WaitUntil.h"
#include "XvfbServer.h"

namespace {

using ZQTest::ChildProcess;
using ZQTest::ExitCodeOf;

// The limit for the probe's start-up, the window search, the second copy's run and the final stop:
// three times the shared wait limit.
constexpr std::chrono::milliseconds kLimit{ZQTest::WAIT_LIMIT_MS * 3};

// The top-level windows of the display, bottom first.
std::vector<Window> StackingOrder(Display* display)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> order;
    // XQueryTree lists the root's children from bottom to top. The array it allocates is freed
    // with XFree. A failed query or a window-less root leaves the result empty.
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) && children) {
        order.assign(children, children + count);
        XFree(children);
    }
    return order;
}

// Whether upper lies above lower.
bool IsAbove(Display* display, Window upper, Window lower)
{
    const std::vector<Window> order = StackingOrder(display);
    const auto upperAt = std::find(order.begin(), order.end(), upper);
    const auto lowerAt = std::find(order.begin(), order.end(), lower);
    // A later position in the bottom-first list means higher in the stack. A window absent from
    // the list gives false, so callers poll until both windows are listed.
    return upperAt != order.end() && lowerAt != order.end() && upperAt > lowerAt;
}

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

}  // namespace

TEST(ShellProbeRaiseTest, RunningCopysWindowComesAboveTheWindowThatCoveredItWhenASecondCopyStarts)
{
    if (!ZQTest::XvfbServer::Available())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    ZQTest::XvfbServer server;
    ASSERT_TRUE(server.Running()) << server.Problem();
    ZQTest::ScratchFolder scratch;
    const std::map<std::string, std::string> env = {
        {"XDG_RUNTIME_DIR", scratch.Path().string()},
        {"HOME", scratch.Path().string()},
        {"DISPLAY", server.Display()},
        {"SDL_VIDEODRIVER", "x11"},
        {"ZQ_DEBUG_LOG", "1"},
        {"ZQ_MESSAGE_BOX", "stderr"},
    };
    ChildProcess first({SHELL_PROBE_PATH}, env, scratch / "first", true);
    // Waits for "running" on standard output or for an early exit. The next assertion tells the
    // two apart and shows the error output when the probe died.
    ASSERT_TRUE(ZQTest::WaitUntil(
        [&] { return first.Out().find("running") != std::string::npos || !first.Running(); },
        kLimit.count()));
    ASSERT_TRUE(first.Running()) << first.Err();

    std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(server.Display().c_str()));
    ASSERT_TRUE(display);
    // The probe's main window: the one top-level window shown on the display so far.
    Window probe = 0;
    // Keeps the last viewable window met in bottom-first order, so it ends on the topmost viewable
    // top-level window. At this point that is the probe's own window.
    ASSERT_TRUE(ZQTest::WaitUntil(
        [&] {
            for (const Window window : StackingOrder(display.get())) {
                XWindowAttributes attributes{};
                if (XGetWindowAttributes(display.get(), window, &attributes) &&
                    attributes.map_state == IsViewable)
                    probe = window;
            }
            return probe != 0;
        },
        kLimit.count()));
    // A 1280 by 1024 gray window at the origin. XMapRaised maps it on top of the stack, and XSync
    // makes the server handle the requests before the stacking order is polled.
    const Window cover = XCreateSimpleWindow(display.get(), DefaultRootWindow(display.get()), 0, 0, 1280,
                                             1024, 0, 0, 0x808080);
    XMapRaised(display.get(), cover);
    XSync(display.get(), False);
    // The cover must first be above the probe, or the later check that the probe rose would prove
    // nothing. This wait uses WaitUntil's default limit.
    ASSERT_TRUE(ZQTest::WaitUntil([&] { return IsAbove(display.get(), cover, probe); }));

    // The second copy, given "-from-second", must exit with code 0. The first copy must then come
    // above the cover and print the argument it received.
    ChildProcess second({SHELL_PROBE_PATH, "-from-second"}, env, scratch / "second", true);
    EXPECT_EQ(ExitCodeOf(second.Wait(kLimit)), 0) << second.Err();
    EXPECT_TRUE(ZQTest::WaitUntil([&] { return IsAbove(display.get(), probe, cover); }, kLimit.count()))
        << "the probe's window stays below the covering one";
    EXPECT_TRUE(ZQTest::WaitUntil([&] { return first.Out().find("-from-second") != std::string::npos; },
                                  kLimit.count()))
        << first.Out();
    // The running copy is ended with SIGTERM and must report a clean exit code of 0.
    EXPECT_EQ(ExitCodeOf(first.Stop(SIGTERM, kLimit)), 0) << first.Err();
}
