// Pieces shared by the tests that run native windows on a private Xvfb display: an application on the real clock that hands every idle cycle to the test, the window's last presented frame, and the leak check while video runs.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "PngWriter.h"
#include "WindowTestSupport.h"
#include "XvfbServer.h"
#include "ZQFramework/ControlBase/Window/OSWindow.h"
#include "ZQFramework/Renderer/Gdi/GDIRenderContextInfo.h"

namespace ZQTest {

// Real time, so the timed steps (auto-scroll) run as in the program; the test drives each idle
// cycle and ends the loop itself, or the deadline does (with -2).
class DisplayApp : public TestFrameworkApp {
public:
    double GetTime() override { return ZQ::LFrameworkApp::GetTime(); }
    uint32_t GetTimeMs() override { return ZQ::LFrameworkApp::GetTimeMs(); }
    bool Idle(bool first) override
    {
        const bool more = TestFrameworkApp::Idle(first);
        ++cycles;
        if (std::chrono::steady_clock::now() > deadline && window)
            (void)window->GetRootWindow()->EndModal(-2);
        else if (onIdle)
            onIdle(cycles);
        return more;
    }

    int32_t cycles = 0;
    ZQ::OSWindow* window = nullptr;
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::now() +
                                                     std::chrono::milliseconds(4 * WAIT_LIMIT_MS);
    std::function<void(int32_t)> onIdle;
};

// SDL's X11 driver leaves a few bytes behind in libraries it unloads when video stops, where no
// suppression can name them: under the leak checker the check runs here, while video still runs.
struct LeakCheckWhileVideoRuns {
    ~LeakCheckWhileVideoRuns()
    {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_do_leak_check();
#endif
    }
};

// Points SDL at the display (its x11 driver).
inline void UseDisplay(const XvfbServer& server)
{
    setenv("DISPLAY", server.Display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
}

// What the renderer keeps of the frame the window was last presented from.
inline std::optional<PixelImage> PresentedFrame(const ZQ::OSWindow& window)
{
    auto* context = dynamic_cast<ZQ::LGDIRenderContextInfo*>(window.GetRenderContext().Get());
    if (!context || !context->GetFrontSurface())
        return std::nullopt;
    return ImageFromSurface(context->GetFrontSurface()->GetSurface());
}

// The X id of our window with that title, as xdotool names it; empty when it is not found.
inline std::string FindWindowId(XvfbServer& server, const std::string& title)
{
    const std::optional<std::string> found = server.Xdotool({"search", "--sync", "--name", title});
    if (!found || found->empty())
        return std::string();
    return found->substr(0, found->find('\n'));
}

}  // namespace ZQTest
