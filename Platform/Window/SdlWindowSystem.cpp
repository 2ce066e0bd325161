// The SDL2 window system: lazy video, windows, cursors, monitors, clipboard, and input for the pump.
#include "Platform/Window/SdlWindowSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "Platform/Diagnostics/Diagnostics.h"
#include "Platform/Window/ExitSignals.h"
#include "Platform/Window/SdlKeyMap.h"
#include "Platform/Window/VirtualKey.h"

namespace Platform {

namespace {

// Past every client size a window can reach; SDL has no "no maximum".
constexpr int kUnlimitedSide = 16384;

// Maps the framework's cursor kinds to SDL's. Arrow, UpArrow and Help break out of the switch, as
// would any value not listed, and so get SDL_SYSTEM_CURSOR_ARROW from the return below.
SDL_SystemCursor ToSdl(SystemCursor which)
{
    switch (which) {
    case SystemCursor::IBeam:
        return SDL_SYSTEM_CURSOR_IBEAM;
    case SystemCursor::Wait:
        return SDL_SYSTEM_CURSOR_WAIT;
    case SystemCursor::Crosshair:
        return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case SystemCursor::WaitArrow:
        return SDL_SYSTEM_CURSOR_WAITARROW;
    case SystemCursor::SizeNWSE:
        return SDL_SYSTEM_CURSOR_SIZENWSE;
    case SystemCursor::SizeNESW:
        return SDL_SYSTEM_CURSOR_SIZENESW;
    case SystemCursor::SizeWE:
        return SDL_SYSTEM_CURSOR_SIZEWE;
    case SystemCursor::SizeNS:
        return SDL_SYSTEM_CURSOR_SIZENS;
    case SystemCursor::SizeAll:
        return SDL_SYSTEM_CURSOR_SIZEALL;
    case SystemCursor::No:
        return SDL_SYSTEM_CURSOR_NO;
    case SystemCursor::Hand:
        return SDL_SYSTEM_CURSOR_HAND;
    case SystemCursor::Arrow:
    case SystemCursor::UpArrow:
    case SystemCursor::Help:
        break;
    }
    return SDL_SYSTEM_CURSOR_ARROW;
}

}  // namespace

// Video is not started here. It waits for the first CreateWindow, so constructing the system opens
// no display.
SdlWindowSystem::SdlWindowSystem()
{
    InstallExitSignals();
    SetWakeTarget(true);
}

SdlWindowSystem::~SdlWindowSystem()
{
    // The wake target is withdrawn first. mEventsReady is then cleared under mWakeLock, so a Wake
    // on another thread that takes the lock after this returns without pushing into SDL, which is
    // about to quit.
    SetWakeTarget(false);
    {
        std::lock_guard<std::mutex> guard(mWakeLock);
        mEventsReady = false;
    }
    // Each surface is reset before its window is destroyed, because it was created from that
    // SDL_Window in GetSurface.
    for (auto& [id, native] : mWindows) {
        native.surface.reset();
        SDL_DestroyWindow(native.window);
    }
    mWindows.clear();
    // Only entries that MakeCursor actually made hold an SDL cursor. Entries that were only
    // described, or that failed, have nothing to free.
    for (auto& [key, entry] : mCursors) {
        if (entry.made)
            SDL_FreeCursor(entry.made);
    }
    // Quits only the subsystem that StartVideo initialised. A process that made no window never
    // touched SDL video.
    if (mVideoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Idempotent: it does the work once and answers true afterwards. The hints are set before
// SDL_InitSubSystem, so video initialisation already sees them.
bool SdlWindowSystem::StartVideo()
{
    if (mVideoStarted)
        return true;
    // The program handles SIGINT and SIGTERM itself; the main window's close box only asks.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // With "0", closing the last window does not turn into an SDL_QUIT. Closing stays a per-window
    // close request.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "1");
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    // The double-click window is 500 ms and the double-click radius is 2 pixels.
    SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME, "500");
    SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_RADIUS, "2");
    // A real display only, X11 first: without one SDL would fall back to its offscreen driver and a
    // window nobody sees. An SDL_VIDEODRIVER in the environment still wins over this hint.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
    // On failure mVideoStarted stays false, so the next CreateWindow tries again.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Diagnostics::ReportProblemFormatted("SdlWindowSystem: SDL_InitSubSystem(video) failed: %s",
                                            SDL_GetError());
        return false;
    }
    // Reserves one user event type for Wake to post and for Translate to recognise. SDL reports
    // exhaustion as (Uint32)-1.
    const Uint32 wakeType = SDL_RegisterEvents(1);
    if (wakeType == static_cast<Uint32>(-1)) {
        Diagnostics::ReportProblem("SdlWindowSystem: no user event left for waking the loop");
        // Video is shut down again so that the started flag and the subsystem stay in step.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    mVideoStarted = true;
    {
        // The wake type and readiness are published under mWakeLock because Wake reads them from
        // other threads.
        std::lock_guard<std::mutex> guard(mWakeLock);
        mWakeEventType = wakeType;
        mEventsReady = true;
    }
    // A cursor chosen before there was video shows now.
    if (GetCurrentCursor() != CursorHandle::Null)
        ApplyCursor(GetCurrentCursor());
    return true;
}

// Handles are SDL window ids cast to WindowHandle. An id with no entry gives nullptr, which every
// public method treats as "no such window".
SdlWindowSystem::NativeWindow* SdlWindowSystem::Find(WindowHandle window)
{
    const auto found = mWindows.find(static_cast<uint32_t>(window));
    return found == mWindows.end() ? nullptr : &found->second;
}

const SdlWindowSystem::NativeWindow* SdlWindowSystem::Find(WindowHandle window) const
{
    const auto found = mWindows.find(static_cast<uint32_t>(window));
    return found == mWindows.end() ? nullptr : &found->second;
}

// Video starts here on the first call. The window is created hidden, recorded in mWindows and
// registered, and only then shown if options.visible asks for it.
WindowHandle SdlWindowSystem::CreateWindow(const WindowOptions& options, WindowClient* client)
{
    // SDL's X11 driver reads the class from this variable when video starts: the first window's
    // class names every window of the process.
    if (!options.windowClass.empty() && !IsVideoStarted())
        (void)setenv("SDL_VIDEO_X11_WMCLASS", options.windowClass.c_str(), 1);
    if (!StartVideo())
        return WindowHandle::Null;
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (options.resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    if (options.topmost)
        flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    const int x = options.centered ? SDL_WINDOWPOS_CENTERED : options.clientRect.x;
    const int y = options.centered ? SDL_WINDOWPOS_CENTERED : options.clientRect.y;
    // Sizes are clamped into 1..kUnlimitedSide. For example, a requested width of 0 becomes 1 and
    // a width of 20000 becomes 16384.
    const int width = std::clamp(options.clientRect.width, 1, kUnlimitedSide);
    const int height = std::clamp(options.clientRect.height, 1, kUnlimitedSide);
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), x, y, width, height, flags);
    if (!window) {
        Diagnostics::ReportProblemFormatted("SdlWindowSystem: SDL_CreateWindow failed: %s", SDL_GetError());
        return WindowHandle::Null;
    }
    const Uint32 id = SDL_GetWindowID(window);
    // The entry is keyed by SDL's window id, which is also the handle given out.
    NativeWindow& native = mWindows[id];
    native.window = window;
    // Seeds the translator state with the size SDL reports for the created window, rather than the
    // size requested.
    SDL_GetWindowSize(window, &native.state.clientSize.width, &native.state.clientSize.height);
    const auto handle = static_cast<WindowHandle>(id);
    if (const NativeWindow* parent = Find(options.parent))
        SDL_SetWindowModalFor(window, parent->window);  // only a hint to the window manager; may fail
    // Registered before it can be shown, so the base knows the handle and client by the time its
    // events are pumped.
    RegisterWindow(handle, id, options.parent, client);
    if (options.visible)
        Show(handle, true);
    return handle;
}

// Unregisters first so the base stops routing to this handle. The map entry is erased last because
// native points into it.
void SdlWindowSystem::DestroyWindow(WindowHandle window)
{
    NativeWindow* native = Find(window);
    if (!native)
        return;
    UnregisterWindow(window);
    native->surface.reset();
    SDL_DestroyWindow(native->window);
    mWindows.erase(static_cast<uint32_t>(window));
}

bool SdlWindowSystem::SetTitle(WindowHandle window, const std::string& utf8)
{
    NativeWindow* native = Find(window);
    if (!native)
        return false;
    SDL_SetWindowTitle(native->window, utf8.c_str());
    return true;
}

// Returns the visibility before the change, not success. An unknown window gives false.
bool SdlWindowSystem::Show(WindowHandle window, bool show)
{
    NativeWindow* native = Find(window);
    if (!native)
        return false;
    const bool wasVisible = (SDL_GetWindowFlags(native->window) & SDL_WINDOW_SHOWN) != 0;
    if (show)
        SDL_ShowWindow(native->window);
    else
        SDL_HideWindow(native->window);
    return wasVisible;
}

bool SdlWindowSystem::IsVisible(WindowHandle window) const
{
    const NativeWindow* native = Find(window);
    return native && (SDL_GetWindowFlags(native->window) & SDL_WINDOW_SHOWN) != 0;
}

bool SdlWindowSystem::GetClientRect(WindowHandle window, WindowRect& out) const
{
    const NativeWindow* native = Find(window);
    if (!native)
        return false;
    SDL_GetWindowPosition(native->window, &out.x, &out.y);
    SDL_GetWindowSize(native->window, &out.width, &out.height);
    return true;
}

// The client rectangle grown by the frame. For example, a client area at (100, 50) of size 800x600
// with borders top 30 and left, bottom and right 2 gives (98, 20) of size 804x632.
bool SdlWindowSystem::GetWindowRect(WindowHandle window, WindowRect& out) const
{
    const NativeWindow* native = Find(window);
    if (!native || !GetClientRect(window, out))
        return false;
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    // Without a window manager's frame (or a driver that knows it) the window is its client area.
    if (SDL_GetWindowBordersSize(native->window, &top, &left, &bottom, &right) == 0)
        out = WindowRect{out.x - left, out.y - top, out.width + left + right, out.height + top + bottom};
    return true;
}

bool SdlWindowSystem::SetClientRect(WindowHandle window, const WindowRect& rect)
{
    NativeWindow* native = Find(window);
    if (!native)
        return false;
    SDL_SetWindowPosition(native->window, rect.x, rect.y);
    // The same clamp as CreateWindow, so a zero or oversized side never reaches SDL.
    SDL_SetWindowSize(native->window, std::clamp(rect.width, 1, kUnlimitedSide),
                      std::clamp(rect.height, 1, kUnlimitedSide));
    return true;
}

void SdlWindowSystem::SetClientSizeLimits(WindowHandle window, WindowSize minimum, WindowSize maximum)
{
    NativeWindow* native = Find(window);
    if (!native)
        return;
    // A side of zero or less lifts the limit: the minimum becomes 1 and the maximum becomes
    // kUnlimitedSide. Positive sides are capped at kUnlimitedSide. For example, minimum {0, 200}
    // becomes 1x200, and maximum {50000, 0} becomes 16384x16384.
    const auto limit = [](int32_t side, int lifted) {
        return side > 0 ? std::min(side, kUnlimitedSide) : lifted;
    };
    SDL_SetWindowMinimumSize(native->window, limit(minimum.width, 1), limit(minimum.height, 1));
    SDL_SetWindowMaximumSize(native->window, limit(maximum.width, kUnlimitedSide),
                             limit(maximum.height, kUnlimitedSide));
}

void SdlWindowSystem::SetResizable(WindowHandle window, bool resizable)
{
    if (NativeWindow* native = Find(window))
        SDL_SetWindowResizable(native->window, resizable ? SDL_TRUE : SDL_FALSE);
}

bool SdlWindowSystem::Raise(WindowHandle window)
{
    NativeWindow* native = Find(window);
    if (!native)
        return false;
    SDL_RaiseWindow(native->window);
    return true;
}

// True for any known window, whether or not it was minimised. Only a minimised window is restored.
bool SdlWindowSystem::Restore(WindowHandle window)
{
    NativeWindow* native = Find(window);
    if (!native)
        return false;
    if ((SDL_GetWindowFlags(native->window) & SDL_WINDOW_MINIMIZED) != 0)
        SDL_RestoreWindow(native->window);
    return true;
}

bool SdlWindowSystem::SetTopmost(WindowHandle window, bool topmost)
{
    NativeWindow* native = Find(window);
    if (!native)
        return false;
    SDL_SetWindowAlwaysOnTop(native->window, topmost ? SDL_TRUE : SDL_FALSE);
    return true;
}

bool SdlWindowSystem::SetFocus(WindowHandle window)
{
    NativeWindow* native = Find(window);
    if (!native)
        return false;
    SDL_RaiseWindow(native->window);
    // Some drivers cannot move the focus themselves; raising asks the window manager instead.
    (void)SDL_SetWindowInputFocus(native->window);
    // True once the window is known; the outcome of SDL_SetWindowInputFocus is ignored.
    return true;
}

bool SdlWindowSystem::HasFocus(WindowHandle window) const
{
    const NativeWindow* native = Find(window);
    return native && (SDL_GetWindowFlags(native->window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

// The active window is SDL's keyboard-focus window, turned back into a handle through its id.
// Before video, SDL is not asked.
WindowHandle SdlWindowSystem::GetActiveWindow() const
{
    if (!mVideoStarted)
        return WindowHandle::Null;
    SDL_Window* focus = SDL_GetKeyboardFocus();
    return focus ? static_cast<WindowHandle>(SDL_GetWindowID(focus)) : WindowHandle::Null;
}

// The surface is made on first request and kept in the NativeWindow until the window is destroyed.
// If Create yields nothing, nullptr is returned and the next call tries again.
WindowSurface* SdlWindowSystem::GetSurface(WindowHandle window)
{
    NativeWindow* native = Find(window);
    if (!native)
        return nullptr;
    if (!native->surface)
        native->surface = SdlWindowSurface::Create(native->window);
    return native->surface.get();
}

WindowPoint SdlWindowSystem::GetGlobalMousePosition() const
{
    WindowPoint point;
    // Without video the point keeps its default value.
    if (mVideoStarted)
        SDL_GetGlobalMouseState(&point.x, &point.y);
    return point;
}

uint32_t SdlWindowSystem::GetGlobalMouseButtons() const
{
    if (!mVideoStarted)
        return 0;
    const Uint32 state = SDL_GetGlobalMouseState(nullptr, nullptr);
    // Only left, middle and right are mapped to the framework's flags; other SDL buttons do not
    // appear in the result.
    return ((state & SDL_BUTTON_LMASK) ? kMouseLeft : 0u) | ((state & SDL_BUTTON_MMASK) ? kMouseMiddle : 0u) |
           ((state & SDL_BUTTON_RMASK) ? kMouseRight : 0u);
}

WindowHandle SdlWindowSystem::GetWindowAt(WindowPoint screenPoint) const
{
    // The focus window first: it is the one on top when windows overlap.
    const WindowHandle active = GetActiveWindow();
    WindowRect rect;
    if (active != WindowHandle::Null && IsVisible(active) && GetClientRect(active, rect) &&
        rect.Contains(screenPoint))
        return active;
    // The fallback walks mWindows in ascending id order, not stacking order. Among overlapping
    // windows other than the focused one, the lowest id wins.
    for (const auto& [id, native] : mWindows) {
        const auto handle = static_cast<WindowHandle>(id);
        if (IsVisible(handle) && GetClientRect(handle, rect) && rect.Contains(screenPoint))
            return handle;
    }
    return WindowHandle::Null;
}

bool SdlWindowSystem::CaptureMouse(bool capture)
{
    if (!mVideoStarted)
        return false;
    return SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE) == 0;
}

void SdlWindowSystem::GetKeyState(uint32_t virtualKey, bool& down, bool& toggled) const
{
    // down comes from IsVirtualKeyDown. toggled is read from SDL's modifier state for Caps Lock,
    // Num Lock and Scroll Lock only. Without video both come out false.
    down = mVideoStarted && IsVirtualKeyDown(virtualKey);
    const SDL_Keymod mod = mVideoStarted ? SDL_GetModState() : KMOD_NONE;
    switch (virtualKey) {
    case VirtualKey::kCapital:
        toggled = (mod & KMOD_CAPS) != 0;
        break;
    case VirtualKey::kNumLock:
        toggled = (mod & KMOD_NUM) != 0;
        break;
    case VirtualKey::kScroll:
        toggled = (mod & KMOD_SCROLL) != 0;
        break;
    default:
        toggled = false;
        break;
    }
}

// Repeated requests for the same kind return the same handle. The linear search matches only
// pixel-less entries. No SDL cursor is made here; MakeCursor does that once video runs.
CursorHandle SdlWindowSystem::GetSystemCursor(SystemCursor which)
{
    for (const auto& [key, entry] : mCursors) {
        if (entry.pixels.empty() && entry.system == which)
            return static_cast<CursorHandle>(key);
    }
    // Cursor keys start at 1 and only grow, so a freed or reused key never collides with a live
    // one.
    const uintptr_t key = mNextCursor++;
    mCursors[key].system = which;
    return static_cast<CursorHandle>(key);
}

CursorHandle SdlWindowSystem::CreateCursor(const uint32_t* pixels, int32_t width, int32_t height,
                                           int32_t hotX, int32_t hotY)
{
    // The hot spot must lie inside the image. For example, a 32x32 image accepts hot spots 0..31
    // on each axis.
    if (!pixels || width <= 0 || height <= 0 || width > kMaxCursorSide || height > kMaxCursorSide ||
        hotX < 0 || hotY < 0 || hotX >= width || hotY >= height) {
        Diagnostics::ReportProblemFormatted(
            "SdlWindowSystem: cursor image %dx%d with hot spot (%d, %d) refused", width, height, hotX, hotY);
        return CursorHandle::Null;
    }
    const uintptr_t key = mNextCursor++;
    CursorEntry& entry = mCursors[key];
    // Copies width*height pixels (1024 for 32x32), so the caller's buffer may be released on
    // return. The multiply is done in size_t.
    entry.pixels.assign(pixels, pixels + static_cast<size_t>(width) * height);
    entry.width = width;
    entry.height = height;
    entry.hotX = hotX;
    entry.hotY = hotY;
    return static_cast<CursorHandle>(key);
}

// Returns the cached cursor. After one failure it returns null for good, without trying or
// reporting again. Without video it returns null without marking failure, so the entry is tried
// again once video starts.
SDL_Cursor* SdlWindowSystem::MakeCursor(CursorEntry& entry)
{
    if (entry.made || entry.failed || !mVideoStarted)
        return entry.made;
    if (entry.pixels.empty()) {
        entry.made = SDL_CreateSystemCursor(ToSdl(entry.system));
    } else {
        // ARGB8888 is SDL's straight-alpha 0xAARRGGBB: the pixels go in as they are.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            entry.pixels.data(), entry.width, entry.height, 32, entry.width * 4, SDL_PIXELFORMAT_ARGB8888);
        if (surface) {
            entry.made = SDL_CreateColorCursor(surface, entry.hotX, entry.hotY);
            SDL_FreeSurface(surface);
        }
    }
    if (!entry.made) {
        // Drivers without cursors (the dummy one) keep showing what they show; said once per cursor.
        entry.failed = true;
        Diagnostics::ReportProblemFormatted("SdlWindowSystem: cursor not made: %s", SDL_GetError());
    }
    return entry.made;
}

// Has a side effect: it creates the SDL cursor now if video runs.
bool SdlWindowSystem::IsCursorUsable(CursorHandle cursor)
{
    const auto found = mCursors.find(static_cast<uintptr_t>(cursor));
    return found != mCursors.end() && MakeCursor(found->second) != nullptr;
}

void SdlWindowSystem::ApplyCursor(CursorHandle cursor)
{
    if (!mVideoStarted)
        return;
    const auto found = mCursors.find(static_cast<uintptr_t>(cursor));
    // An unknown handle or a cursor that could not be made falls back to SDL's default cursor.
    SDL_Cursor* made = found != mCursors.end() ? MakeCursor(found->second) : nullptr;
    SDL_SetCursor(made ? made : SDL_GetDefaultCursor());
}

std::vector<WindowRect> SdlWindowSystem::GetMonitors() const
{
    std::vector<WindowRect> monitors;
    if (!mVideoStarted)
        return monitors;
    const int count = SDL_GetNumVideoDisplays();
    // Displays whose bounds query fails are skipped, so a vector index need not equal SDL's
    // display index.
    for (int i = 0; i < count; ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) == 0)
            monitors.push_back(WindowRect{bounds.x, bounds.y, bounds.w, bounds.h});
    }
    return monitors;
}

WindowRect SdlWindowSystem::GetWorkArea() const
{
    SDL_Rect usable;
    // Uses the usable bounds of display 0 only. Without video or displays, the base class answers.
    if (mVideoStarted && SDL_GetNumVideoDisplays() > 0 && SDL_GetDisplayUsableBounds(0, &usable) == 0)
        return WindowRect{usable.x, usable.y, usable.w, usable.h};
    return WindowSystem::GetWorkArea();
}

bool SdlWindowSystem::SetIcon(WindowHandle window, const uint32_t* pixels, int32_t width, int32_t height)
{
    NativeWindow* native = Find(window);
    // Icons share the cursor size limit kMaxCursorSide.
    if (!native || !pixels || width <= 0 || height <= 0 || width > kMaxCursorSide || height > kMaxCursorSide)
        return false;
    // SDL copies the pixels; straight ARGB is what SDL_PIXELFORMAT_ARGB8888 means.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), width, height,
                                                              32, width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        Diagnostics::ReportProblemFormatted("SdlWindowSystem: icon surface failed: %s", SDL_GetError());
        return false;
    }
    SDL_SetWindowIcon(native->window, surface);
    SDL_FreeSurface(surface);
    return true;
}

bool SdlWindowSystem::SetClipboardText(const std::string& utf8)
{
    if (!mVideoStarted)
        return false;
    if (SDL_SetClipboardText(utf8.c_str()) != 0) {
        Diagnostics::ReportProblemFormatted("SdlWindowSystem: SDL_SetClipboardText failed: %s",
                                            SDL_GetError());
        return false;
    }
    // The write is recorded only after SDL accepts it, so the base's notion of owning the
    // clipboard matches what SDL holds.
    NoteClipboardWritten(utf8);
    return true;
}

std::string SdlWindowSystem::GetClipboardText() const
{
    if (!mVideoStarted)
        return std::string();
    // SDL returns an allocated string that must go back through SDL_free. A null result is read as
    // empty text.
    char* text = SDL_GetClipboardText();
    std::string result = text ? text : "";
    SDL_free(text);
    return result;
}

bool SdlWindowSystem::HasClipboardText() const
{
    return mVideoStarted && SDL_HasClipboardText() == SDL_TRUE;
}

// May be called from any thread. Holding mWakeLock makes the readiness check and the push one step
// with respect to StartVideo and the destructor.
void SdlWindowSystem::Wake()
{
    std::lock_guard<std::mutex> guard(mWakeLock);
    if (!mEventsReady)
        return;
    // One wake-up waiting is enough, however many threads post.
    if (mWakePending.exchange(true))
        return;
    SDL_Event event = {};
    event.type = mWakeEventType;
    if (SDL_PushEvent(&event) != 1) {
        // A failed push clears the pending flag so that a later Wake can try again.
        mWakePending.store(false);
        Diagnostics::ReportProblemFormatted("SdlWindowSystem: waking the loop failed: %s", SDL_GetError());
    }
}

void SdlWindowSystem::Translate(SDL_Event& event, std::vector<WindowInput>& out)
{
    // The mWakeEventType != 0 test keeps events from matching before a wake type is registered.
    // Reading the wake event re-arms Wake.
    if (mWakeEventType != 0 && event.type == mWakeEventType) {
        mWakePending.store(false);
        WindowInput input;
        input.kind = WindowInputKind::WakeUp;
        out.push_back(input);
        return;
    }
    if (event.type == SDL_CLIPBOARDUPDATE) {
        // Also the echo of our own write; only while we own it is the text read (no round trip).
        if (OwnsClipboard() && NoteClipboardChanged(GetClipboardText())) {
            WindowInput lost;
            lost.kind = WindowInputKind::ClipboardLost;
            out.push_back(lost);
        }
        return;
    }
    // Events carrying no window id (0) are translated against a throwaway blank state. Events for
    // ids no longer in mWindows produce nothing, but drop text is still freed below.
    const uint32_t id = SdlEventWindowId(event);
    SdlTranslatorState blank;
    NativeWindow* native = id != 0 ? Find(static_cast<WindowHandle>(id)) : nullptr;
    if (id == 0 || native) {
        SdlTranslatorState& state = native ? native->state : blank;
        state.modState = static_cast<uint16_t>(SDL_GetModState());
        if (native && event.type == SDL_DROPCOMPLETE) {
            // No pointer events arrive during a drag from another program: ask where it is now.
            WindowPoint global;
            SDL_GetGlobalMouseState(&global.x, &global.y);
            int left = 0;
            int top = 0;
            SDL_GetWindowPosition(native->window, &left, &top);
            state.mousePosition = WindowPoint{global.x - left, global.y - top};
        }
        // The translator returns its new state next to the inputs. Writing it back carries
        // per-window tracking on to the next event.
        SdlTranslation translation = TranslateSdlEvent(event, state);
        state = std::move(translation.state);
        for (WindowInput& input : translation.inputs)
            out.push_back(std::move(input));
    }
    // SDL allocates drop.file for both drop kinds. It is freed on every path that reaches here,
    // including unknown windows.
    if (event.type == SDL_DROPFILE || event.type == SDL_DROPTEXT)
        SDL_free(event.drop.file);
}

namespace {

// How long a read of the connection serves the loop's further asks without waiting.
constexpr std::chrono::milliseconds kPumpInterval{2};

}  // namespace

// A zero timeout asked again within kPumpInterval of the last read only takes events SDL already
// holds. For example, a read at t followed by an ask at t+1 ms peeks, while an ask at t+3 ms
// polls. A negative timeout waits without limit.
bool SdlWindowSystem::WaitForInput(int32_t timeoutMs, std::vector<WindowInput>& out)
{
    if (!mVideoStarted)
        return false;
    SDL_Event event;
    int got = 0;
    const auto now = std::chrono::steady_clock::now();
    if (timeoutMs == 0 && now - mLastPump < kPumpInterval) {
        // Asked again within the same pass: what SDL holds already (posts from other threads land
        // there directly); the next blocking wait reads the connection first.
        got = SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
    } else {
        if (timeoutMs == 0)
            got = SDL_PollEvent(&event);
        else if (timeoutMs < 0)
            got = SDL_WaitEvent(&event);
        else
            got = SDL_WaitEventTimeout(&event, timeoutMs);
        // The interval counts from when the wait returned, not from when it began.
        mLastPump = std::chrono::steady_clock::now();
    }
    if (!got)
        return false;
    const size_t before = out.size();
    Translate(event, out);
    // After the first event, everything already queued is drained in the same call.
    while (SDL_PollEvent(&event))
        Translate(event, out);
    // True only if translation produced inputs. An event that yields none is consumed and the call
    // still returns false.
    return out.size() > before;
}

}  // namespace Platform
