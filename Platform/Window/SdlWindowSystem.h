// Platform::SdlWindowSystem: the window system over SDL2 (video started by the first window).
#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "Platform/Window/SdlEventTranslator.h"
#include "Platform/Window/SdlWindowSurface.h"
#include "Platform/Window/WindowSystem.h"

struct SDL_Window;
struct SDL_Cursor;

namespace Platform {

// Handles are SDL window ids. Unattended runs that make no window never start SDL video, so they need
// no display. SIGINT and SIGTERM are this program's (SDL's own handlers stay off) and become one exit
// request through the pump.
class SdlWindowSystem : public WindowSystem {
public:
    SdlWindowSystem();
    ~SdlWindowSystem() override;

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
    bool Restore(WindowHandle window) override;
    bool SetTopmost(WindowHandle window, bool topmost) override;
    bool SetFocus(WindowHandle window) override;
    bool HasFocus(WindowHandle window) const override;
    WindowHandle GetActiveWindow() const override;
    WindowSurface* GetSurface(WindowHandle window) override;

    WindowPoint GetGlobalMousePosition() const override;
    uint32_t GetGlobalMouseButtons() const override;
    WindowHandle GetWindowAt(WindowPoint screenPoint) const override;
    bool CaptureMouse(bool capture) override;
    void GetKeyState(uint32_t virtualKey, bool& down, bool& toggled) const override;

    CursorHandle GetSystemCursor(SystemCursor which) override;
    CursorHandle CreateCursor(const uint32_t* pixels, int32_t width, int32_t height, int32_t hotX,
                              int32_t hotY) override;

    std::vector<WindowRect> GetMonitors() const override;
    WindowRect GetWorkArea() const override;
    bool SetIcon(WindowHandle window, const uint32_t* pixels, int32_t width, int32_t height) override;

    bool SetClipboardText(const std::string& utf8) override;
    std::string GetClipboardText() const override;
    bool HasClipboardText() const override;

    void Wake() override;

    // Whether the cursor could be made (it is made now when video runs).
    bool IsCursorUsable(CursorHandle cursor);

    // The largest cursor image accepted.
    static constexpr int32_t kMaxCursorSide = 256;

protected:
    bool WaitForInput(int32_t timeoutMs, std::vector<WindowInput>& out) override;
    void ApplyCursor(CursorHandle cursor) override;

private:
    struct NativeWindow {
        SDL_Window* window = nullptr;
        SdlTranslatorState state;
        std::unique_ptr<SdlWindowSurface> surface;
    };

    bool StartVideo();
    NativeWindow* Find(WindowHandle window);
    const NativeWindow* Find(WindowHandle window) const;
    void Translate(SDL_Event& event, std::vector<WindowInput>& out);

    bool mVideoStarted = false;
    // When the X connection was last read: the loop asks for input several times per pass, and a
    // read on each ask cost the idle window most of its CPU.
    std::chrono::steady_clock::time_point mLastPump{};
    std::map<uint32_t, NativeWindow> mWindows;
    // A cursor is described when it is asked for and made once video runs, so asking starts nothing.
    struct CursorEntry {
        SystemCursor system = SystemCursor::Arrow;
        std::vector<uint32_t> pixels;  // empty for a system cursor
        int32_t width = 0;
        int32_t height = 0;
        int32_t hotX = 0;
        int32_t hotY = 0;
        SDL_Cursor* made = nullptr;
        bool failed = false;
    };
    SDL_Cursor* MakeCursor(CursorEntry& entry);

    std::map<uintptr_t, CursorEntry> mCursors;
    uintptr_t mNextCursor = 1;

    // Read by other threads through Wake.
    std::mutex mWakeLock;
    bool mEventsReady = false;
    uint32_t mWakeEventType = 0;
    std::atomic<bool> mWakePending{false};
};

}  // namespace Platform
