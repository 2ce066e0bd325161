// Platform::WindowSystem: native windows and the one event pump that serves them.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Window/WindowClient.h"
#include "Platform/Window/WindowInput.h"
#include "Platform/Window/WindowSurface.h"
#include "Platform/Window/WindowTypes.h"

namespace Platform {

// Wakes the pump of the window system in use, from any thread; nothing when none listens.
void WakeEventLoop();

// One per process, used on the user-interface thread (except WakeEventLoop and Wake). The backends
// make and show windows; this class runs the modal loops over whatever input a backend delivers:
// routing by window id, disabled windows, the system's update lists, deadline timers, idle steps.
class WindowSystem {
public:
    WindowSystem();
    WindowSystem(const WindowSystem&) = delete;
    WindowSystem& operator=(const WindowSystem&) = delete;
    virtual ~WindowSystem();

    // ---- windows (backends) ----
    // Null when the window cannot be made (the reason reported). The client gets the window's input.
    virtual WindowHandle CreateWindow(const WindowOptions& options, WindowClient* client) = 0;
    // Drops the window: later input for its id is dropped, its timers die with it.
    virtual void DestroyWindow(WindowHandle window) = 0;
    // Whether the video system has been started (the first window starts it).
    virtual bool IsVideoStarted() const = 0;
    virtual bool SetTitle(WindowHandle window, const std::string& utf8) = 0;
    // Shows or hides; true when the window was visible before.
    virtual bool Show(WindowHandle window, bool show) = 0;
    virtual bool IsVisible(WindowHandle window) const = 0;
    // The client area: its screen position and size. False for an unknown window.
    virtual bool GetClientRect(WindowHandle window, WindowRect& out) const = 0;
    // The whole window with its frame, in screen coordinates.
    virtual bool GetWindowRect(WindowHandle window, WindowRect& out) const = 0;
    // Moves and sizes the window so that its client area covers rect (screen coordinates).
    virtual bool SetClientRect(WindowHandle window, const WindowRect& rect) = 0;
    // Limits of the client size while the user sizes the window; {0, 0} lifts a limit.
    virtual void SetClientSizeLimits(WindowHandle window, WindowSize minimum, WindowSize maximum) = 0;
    virtual void SetResizable(WindowHandle window, bool resizable) = 0;
    virtual bool Raise(WindowHandle window) = 0;
    // Shows a minimised window as it was before; false for an unknown window. Here: nothing to do.
    virtual bool Restore(WindowHandle window) { return IsVisible(window); }
    virtual bool SetTopmost(WindowHandle window, bool topmost) = 0;
    virtual bool SetFocus(WindowHandle window) = 0;
    virtual bool HasFocus(WindowHandle window) const = 0;
    // The window with the keyboard focus, or Null.
    virtual WindowHandle GetActiveWindow() const = 0;
    // The window's pixels; null without a surface.
    virtual WindowSurface* GetSurface(WindowHandle window) = 0;
    // The window's icon from straight 0xAARRGGBB pixels, rows of width pixels; false when not set.
    virtual bool SetIcon(WindowHandle window, const uint32_t* pixels, int32_t width, int32_t height);

    // ---- pointer and keyboard ----
    virtual WindowPoint GetGlobalMousePosition() const = 0;
    // 1 left, 2 middle, 4 right.
    virtual uint32_t GetGlobalMouseButtons() const = 0;
    // The window under a screen point, or Null.
    virtual WindowHandle GetWindowAt(WindowPoint screenPoint) const = 0;
    // Keeps the pointer's events on the focus window while it is outside.
    virtual bool CaptureMouse(bool capture) = 0;
    // Whether a virtual key is down, and for the lock keys whether it is toggled on.
    virtual void GetKeyState(uint32_t virtualKey, bool& down, bool& toggled) const = 0;

    // ---- cursors ----
    virtual CursorHandle GetSystemCursor(SystemCursor which) = 0;
    // From straight (not premultiplied) 0xAARRGGBB pixels, rows of width pixels; Null on failure.
    virtual CursorHandle CreateCursor(const uint32_t* pixels, int32_t width, int32_t height, int32_t hotX,
                                      int32_t hotY) = 0;
    // One cursor for the whole process: returns the previous one; setting the same again does nothing.
    CursorHandle SetCursor(CursorHandle cursor);

    // ---- monitors ----
    // The full rectangles of the monitors, the first being the primary.
    virtual std::vector<WindowRect> GetMonitors() const = 0;
    // The bounding rectangle of all monitors.
    WindowRect GetVirtualScreen() const;
    // The primary monitor's area without the desktop's panels; the primary monitor here.
    virtual WindowRect GetWorkArea() const;
    // The monitor that holds most of rect, else the nearest; {0, 0, 0, 0} without monitors.
    WindowRect GetNearestMonitor(const WindowRect& rect) const;

    // ---- clipboard text (UTF-8) ----
    virtual bool SetClipboardText(const std::string& utf8) = 0;
    virtual std::string GetClipboardText() const = 0;
    virtual bool HasClipboardText() const = 0;
    // Set by a successful SetClipboardText, cleared when another program takes the clipboard.
    bool OwnsClipboard() const { return mOwnsClipboard; }
    // Takes the clipboard with an empty text: for content that lives only inside this process.
    bool TakeClipboardOwnership() { return SetClipboardText(std::string()); }

    // ---- the update list ----
    // Adds a client rectangle (clipped to the client area) to the window's update list.
    void Invalidate(WindowHandle window, const WindowRect& rect);
    void InvalidateAll(WindowHandle window);
    // Paints the window now when its update list is not empty. False for an unknown window.
    bool PaintNow(WindowHandle window);
    std::vector<WindowRect> GetUpdateRects(WindowHandle window) const;

    // ---- deadline timers ----
    // Comes due every periodMs as a Timer record for the window; setting an id again restarts it.
    void SetTimer(WindowHandle window, uint32_t timerId, uint32_t periodMs);
    void KillTimer(WindowHandle window, uint32_t timerId);

    // ---- enabling and the modal loop ----
    void SetEnabled(WindowHandle window, bool enabled);
    bool IsEnabled(WindowHandle window) const;
    // Runs the window's loop until EndModal for it (its result) or a quit request (-1; the request
    // stays for every enclosing loop and ends them too). Disables the parent while it runs and enables
    // it afterwards. The window is not destroyed here: its owner does that after the return.
    int32_t RunModal(WindowHandle window);
    // Ends the window's running loop with result; false when the window runs none.
    bool EndModal(WindowHandle window, int32_t result);
    bool IsModal(WindowHandle window) const;
    // Asks every running loop to end with -1.
    void PostQuit();
    // While the user-interface thread waits for another program (a file chooser): takes what the
    // backend holds without waiting, drops the user's input and close requests to every window,
    // handles the rest, fires due timers and paints every window whose update list is not empty.
    // No idle step runs.
    void PaintAndDropInput();
    // The same until the deadline of a steady clock: the thread sleeps while nothing comes and wakes
    // for input, timers and wake-ups, so a blocking wait keeps its windows painted and answering.
    void PaintAndDropInputUntil(std::chrono::steady_clock::time_point deadline);

    // ---- waking and exit requests ----
    // Any thread: makes a waiting pump return at once (a wake-up record).
    virtual void Wake() = 0;
    // Wake-ups received by the pump so far.
    uint64_t GetWakeCount() const { return mWakeCount; }
    // Called once per SIGINT/SIGTERM burst, on the user-interface thread, from inside the pump.
    void SetExitRequestHandler(std::function<void()> handler) { mExitRequestHandler = std::move(handler); }

protected:
    // Subclasses call these after a successful write, and when the system reports a change of
    // the clipboard (which may be the echo of our own write: the text tells).
    void NoteClipboardWritten(const std::string& utf8)
    {
        mOwnsClipboard = true;
        mOwnedClipboardText = utf8;
    }
    // Both true when the clipboard was ours until now: the backend then delivers a ClipboardLost
    // record (window id 0), as the system tells the previous owner.
    bool NoteClipboardChanged(const std::string& current)
    {
        return mOwnsClipboard && current != mOwnedClipboardText && NoteClipboardLost();
    }
    bool NoteClipboardLost()
    {
        const bool owned = mOwnsClipboard;
        mOwnsClipboard = false;
        return owned;
    }

    // Backends register each window they make, with the id its input records carry.
    void RegisterWindow(WindowHandle window, uint32_t inputId, WindowHandle parent, WindowClient* client);
    void UnregisterWindow(WindowHandle window);
    // Moves the next records into out: at once when some are queued, else waits up to timeoutMs
    // (-1: without limit) for one. False when nothing came.
    virtual bool WaitForInput(int32_t timeoutMs, std::vector<WindowInput>& out) = 0;
    // Sets the backend's current cursor.
    virtual void ApplyCursor(CursorHandle cursor) = 0;
    // The cursor last set, for a backend that can show it only later.
    CursorHandle GetCurrentCursor() const { return mCursor; }
    // Whether WakeEventLoop reaches this system.
    void SetWakeTarget(bool listening);

private:
    bool mOwnsClipboard = false;
    std::string mOwnedClipboardText;
    struct LoopState {
        bool ended = false;
        int32_t result = 0;
    };
    struct PumpWindow {
        uint32_t inputId = 0;
        WindowHandle parent = WindowHandle::Null;
        WindowClient* client = nullptr;
        bool enabled = true;
        LoopState* loop = nullptr;
        std::vector<WindowRect> updates;
    };
    struct Timer {
        WindowHandle window;
        uint32_t timerId;
        std::chrono::milliseconds period;
        std::chrono::steady_clock::time_point due;
    };

    PumpWindow* Find(WindowHandle window);
    const PumpWindow* Find(WindowHandle window) const;
    PumpWindow* FindByInputId(uint32_t inputId, WindowHandle& handle);
    // Handles one queued record; true when idle work is due after it.
    bool Dispatch(const WindowInput& input);
    // Draws the first window with a non-empty update list; false when none had one.
    bool PaintOne();
    // Fires due timers; false when none was due.
    bool FireTimers();
    // Pulls what the backend holds without waiting; true when input, a paint or a due timer waits.
    bool HasPendingWork();
    int32_t MillisecondsToNextTimer() const;
    void TakeExitRequest();

    std::map<uintptr_t, PumpWindow> mWindows;
    std::vector<Timer> mTimers;
    std::vector<WindowInput> mQueued;
    bool mQuitPending = false;
    int32_t mLoopDepth = 0;
    CursorHandle mCursor = CursorHandle::Null;
    uint64_t mWakeCount = 0;
    bool mHasLastMove = false;
    WindowPoint mLastMove;
    uint32_t mLastMoveWindow = 0;
    std::function<void()> mExitRequestHandler;
};

}  // namespace Platform
