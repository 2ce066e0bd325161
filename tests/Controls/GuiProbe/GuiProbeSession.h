// GuiProbeSession: runs the GUI probe on a private Xvfb display and drives it with xdotool for process tests.
#pragma once

#include <signal.h>

// After the test headers that include GoogleTest: Xlib's macros (None, Bool) would break them.
#include <X11/Xlib.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "PixelAssertions.h"
#include "ScratchFolder.h"
#include "WaitUntil.h"
#include "XScreenCapture.h"
#include "XvfbServer.h"

namespace ZQTest {

// One probe window on its own display. Start() runs the probe with the given options (see
// GuiProbeApp.h) and waits for its "ready" line; the input helpers take root-window client pixels (the
// coordinates of the probe's "rect:" lines) and move the real pointer there with xdotool.
class GuiProbeSession {
public:
    struct Rect {
        int32_t x = 0, y = 0, width = 0, height = 0;
        int32_t CentreX() const { return x + width / 2; }
        int32_t CentreY() const { return y + height / 2; }
        int32_t Bottom() const { return y + height; }
        int32_t Right() const { return x + width; }
    };

    static constexpr uint32_t kLimitMs = WAIT_LIMIT_MS * 3;

    // Why the session cannot run here (no Xvfb or xdotool), or empty.
    static std::string Unavailable()
    {
        return XvfbServer::Available() ? std::string() : std::string("Xvfb or xdotool is not installed");
    }

    // False with Problem() set when the display, the probe or its window did not come up.
    bool Start(const std::string& probePath, const std::vector<std::string>& options)
    {
        if (!mServer.Running())
            return Fail("no Xvfb display: " + mServer.Problem());
        std::vector<std::string> args{probePath};
        args.insert(args.end(), options.begin(), options.end());
        const std::map<std::string, std::string> env = {
            {"XDG_RUNTIME_DIR", mScratch.Path().string()},
            {"HOME", mScratch.Path().string()},
            {"DISPLAY", mServer.Display()},
            {"SDL_VIDEODRIVER", "x11"},
            {"ZQ_DEBUG_LOG", "1"},
            {"ZQ_MESSAGE_BOX", "stderr"},
        };
        mProbe = std::make_unique<ChildProcess>(args, env, mScratch / "probe", true);
        if (!WaitUntil([&] { return HasLine("ready") || !mProbe->Running(); }, kLimitMs) || !HasLine("ready"))
            return Fail("the probe did not get ready:\n" + mProbe->Out() + mProbe->Err());
        mDisplay.reset(XOpenDisplay(mServer.Display().c_str()));
        if (!mDisplay)
            return Fail("the display cannot be opened");
        if (!WaitUntil([&] { return FindWindow(); }, kLimitMs))
            return Fail("the probe's window is not on the display");
        return true;
    }

    const std::string& Problem() const { return mProblem; }
    std::string Out() const { return mProbe ? mProbe->Out() : std::string(); }
    std::string Err() const { return mProbe ? mProbe->Err() : std::string(); }
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        std::istringstream in(Out());
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    bool HasLine(const std::string& line) const { return CountLines(line) > 0; }
    size_t CountLines(const std::string& wanted) const
    {
        size_t count = 0;
        for (const std::string& line : Lines())
            count += line == wanted ? 1 : 0;
        return count;
    }
    // The number of lines that start with the prefix.
    size_t CountPrefixed(const std::string& prefix) const
    {
        size_t count = 0;
        for (const std::string& line : Lines())
            count += line.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
        return count;
    }
    bool WaitForCount(const std::string& line, size_t count) const
    {
        return WaitUntil([&] { return CountLines(line) >= count; }, kLimitMs);
    }

    // The control's rect from the last report, when it is visible now.
    std::optional<Rect> RectOf(const std::string& path) const
    {
        std::optional<Rect> rect;
        for (const std::string& line : Lines()) {
            if (line == "gone: " + path) {
                rect.reset();
            } else if (line.compare(0, 6 + path.size() + 1, "rect: " + path + " ") == 0) {
                std::istringstream numbers(line.substr(6 + path.size() + 1));
                Rect read;
                if (numbers >> read.x >> read.y >> read.width >> read.height)
                    rect = read;
            }
        }
        return rect;
    }
    std::optional<Rect> WaitForRect(const std::string& path) const
    {
        std::optional<Rect> rect;
        (void)WaitUntil([&] { return (rect = RectOf(path)).has_value(); }, kLimitMs);
        return rect;
    }
    bool WaitUntilGone(const std::string& path) const
    {
        return WaitUntil([&] { return !RectOf(path).has_value(); }, kLimitMs);
    }

    // --- Input, in root-window client pixels -----------------------------------------------------------------
    bool MoveTo(int32_t x, int32_t y)
    {
        return Xdo({"mousemove", "--window", std::to_string(mWindow), std::to_string(x), std::to_string(y)});
    }
    bool Press() { return Xdo({"mousedown", "1"}); }
    bool Release() { return Xdo({"mouseup", "1"}); }
    bool ClickAt(int32_t x, int32_t y) { return MoveTo(x, y) && Xdo({"click", "1"}); }
    // An X key name ("Return", "Down", "Escape") pressed and released in the probe's window.
    bool Key(const std::string& name) { return Xdo({"key", "--window", std::to_string(mWindow), name}); }
    // The characters typed one by one in the probe's window.
    bool Type(const std::string& text) { return Xdo({"type", "--window", std::to_string(mWindow), text}); }
    // The last text the probe reported for the control ("text: <path>=<text>"), when it reported one.
    std::optional<std::string> TextOf(const std::string& path) const
    {
        std::optional<std::string> text;
        const std::string prefix = "text: " + path + "=";
        for (const std::string& line : Lines())
            if (line.compare(0, prefix.size(), prefix) == 0)
                text = line.substr(prefix.size());
        return text;
    }
    bool WaitForText(const std::string& path, const std::string& text) const
    {
        return WaitUntil([&] { return TextOf(path) == text; }, kLimitMs);
    }

    // --- The screen ---------------------------------------------------------------------------------------------
    // The probe window's client area as it is on the screen.
    std::optional<PixelImage> CaptureWindow()
    {
        const std::optional<PixelImage> screen = CaptureRootWindow(mServer.Display());
        if (!screen)
            return std::nullopt;
        int x = 0, y = 0;
        Window child = 0;
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(mDisplay.get(), mWindow, &attributes) ||
            !XTranslateCoordinates(mDisplay.get(), mWindow, DefaultRootWindow(mDisplay.get()), 0, 0, &x, &y,
                                   &child))
            return std::nullopt;
        PixelImage window;
        window.width = std::min(attributes.width, screen->width - x);
        window.height = std::min(attributes.height, screen->height - y);
        window.pixels.resize(static_cast<size_t>(window.width) * window.height);
        for (int32_t row = 0; row < window.height; ++row)
            for (int32_t column = 0; column < window.width; ++column)
                window.pixels[static_cast<size_t>(row) * window.width + column] = screen->At(x + column,
                                                                                             y + row);
        return window;
    }

    // Ends the probe with SIGTERM (its exit request); its exit code, -1 for a signal, -2 for a hang.
    int Stop()
    {
        return mProbe ? ExitCodeOf(mProbe->Stop(SIGTERM, std::chrono::milliseconds(kLimitMs))) : -2;
    }

private:
    struct DisplayCloser {
        void operator()(Display* display) const { XCloseDisplay(display); }
    };

    bool Fail(const std::string& problem)
    {
        mProblem = problem;
        return false;
    }
    bool Xdo(const std::vector<std::string>& args) { return mServer.Xdotool(args).has_value(); }

    // The probe's window: the one viewable top-level window of the display.
    bool FindWindow()
    {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        mWindow = 0;
        if (XQueryTree(mDisplay.get(), DefaultRootWindow(mDisplay.get()), &root, &parent, &children,
                       &count) &&
            children) {
            for (unsigned int i = 0; i < count; ++i) {
                XWindowAttributes attributes{};
                if (XGetWindowAttributes(mDisplay.get(), children[i], &attributes) &&
                    attributes.map_state == IsViewable)
                    mWindow = children[i];
            }
            XFree(children);
        }
        return mWindow != 0;
    }

    XvfbServer mServer;
    ScratchFolder mScratch;
    std::unique_ptr<ChildProcess> mProbe;
    std::unique_ptr<Display, DisplayCloser> mDisplay;
    Window mWindow = 0;
    std::string mProblem;
};

}  // namespace ZQTest
