// Platform::HeadlessWindowSystem: windows without a display, over Cairo images, with every call recorded.
#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Window/CairoWindowSurface.h"
#include "Platform/Window/WindowSystem.h"

namespace Platform {

// For tests and runs without video: input comes from Inject (any thread) and is served by the same
// pump as on a display. Handles and input ids are 1, 2, 3... Showing a window queues its expose, and
// changing its client rectangle queues the move and resize the system would report.
class HeadlessWindowSystem : public WindowSystem {
public:
    HeadlessWindowSystem();
    ~HeadlessWindowSystem() override;

    WindowHandle CreateWindow(const WindowOptions& options, WindowClient* client) override;
    void DestroyWindow(WindowHandle window) override;
    bool IsVideoStarted() const override { return mVideoStarted; }
    bool SetTitle(WindowHandle window, const std::string& utf8) override;
    bool Show(WindowHandle window, bool show) override;
    bool IsVisible(WindowHandle window) const override;
    bool GetClientRect(WindowHandle window, WindowRect& out) const override;
    bool GetWindowRect(WindowHandle window, WindowRect& out) const override;
    bool SetClientRect(WindowHandle window, const WindowRect& rect) override;
    void SetClientSizeLimits(WindowHandle window, WindowSize minimum, WindowSize maximum) override;
    void SetResizable(WindowHandle window, bool resizable) override;
    bool Raise(WindowHandle window) override;
    bool SetTopmost(WindowHandle window, bool topmost) override;
    bool SetFocus(WindowHandle window) override;
    bool HasFocus(WindowHandle window) const override;
    WindowHandle GetActiveWindow() const override { return mFocus; }
    WindowSurface* GetSurface(WindowHandle window) override;

    WindowPoint GetGlobalMousePosition() const override { return mMousePosition; }
    uint32_t GetGlobalMouseButtons() const override { return mMouseButtons; }
    WindowHandle GetWindowAt(WindowPoint screenPoint) const override;
    bool CaptureMouse(bool capture) override;
    void GetKeyState(uint32_t virtualKey, bool& down, bool& toggled) const override;

    CursorHandle GetSystemCursor(SystemCursor which) override;
    CursorHandle CreateCursor(const uint32_t* pixels, int32_t width, int32_t height, int32_t hotX,
                              int32_t hotY) override;

    std::vector<WindowRect> GetMonitors() const override { return mMonitors; }

    bool SetClipboardText(const std::string& utf8) override;
    std::string GetClipboardText() const override { return mClipboard; }
    bool HasClipboardText() const override { return !mClipboard.empty(); }
    // Another program putting text on the clipboard: we no longer own it (a ClipboardLost record
    // follows when we did).
    void SetForeignClipboardText(const std::string& utf8);

    void Wake() override;

    // ---- the test's side ----
    // Queues input as a backend would deliver it; any thread.
    void Inject(const WindowInput& input);
    void InjectQuit();
    // Every service call that changes something, one line each ("Show 1 on").
    std::vector<std::string> TakeCalls();
    CairoWindowSurface* GetCairoSurface(WindowHandle window);
    CursorHandle GetShownCursor() const { return mShownCursor; }
    // The pixels a cursor was made from (straight 0xAARRGGBB); empty for system cursors.
    std::vector<uint32_t> GetCursorPixels(CursorHandle cursor) const;
    void SetMonitors(std::vector<WindowRect> monitors) { mMonitors = std::move(monitors); }
    void SetMouse(WindowPoint screenPoint, uint32_t buttons);
    void SetKey(uint32_t virtualKey, bool down, bool toggled);

    // The frame a headless window pretends to have: a title bar and thin borders.
    static constexpr int32_t kFrameTop = 24;
    static constexpr int32_t kFrameSide = 2;

protected:
    bool WaitForInput(int32_t timeoutMs, std::vector<WindowInput>& out) override;
    void ApplyCursor(CursorHandle cursor) override;

private:
    struct HeadlessWindow {
        WindowRect client;
        bool visible = false;
        bool resizable = false;
        WindowSize minimum;
        WindowSize maximum;
        std::unique_ptr<CairoWindowSurface> surface;
    };
    struct Cursor {
        SystemCursor system = SystemCursor::Arrow;
        std::vector<uint32_t> pixels;
    };

    HeadlessWindow* Find(WindowHandle window);
    const HeadlessWindow* Find(WindowHandle window) const;
    void Record(std::string line);

    bool mVideoStarted = false;
    uint32_t mNextId = 1;
    std::map<uint32_t, HeadlessWindow> mWindows;
    WindowHandle mFocus = WindowHandle::Null;
    std::vector<std::string> mCalls;
    std::vector<WindowRect> mMonitors{WindowRect{0, 0, 1920, 1080}};
    WindowPoint mMousePosition;
    uint32_t mMouseButtons = 0;
    std::map<uint32_t, std::pair<bool, bool>> mKeys;
    std::map<uintptr_t, Cursor> mCursors;
    uintptr_t mNextCursor = 1;
    CursorHandle mShownCursor = CursorHandle::Null;
    std::string mClipboard;

    mutable std::mutex mQueueLock;
    std::condition_variable mQueued;
    std::vector<WindowInput> mPending;
    bool mWakePending = false;
};

}  // namespace Platform
