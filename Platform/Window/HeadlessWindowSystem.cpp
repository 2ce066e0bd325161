// The headless window system: windows as Cairo images, injected input, recorded calls.
#include "Platform/Window/HeadlessWindowSystem.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <utility>

namespace Platform {

namespace {

std::string Format(const char* format, auto... args)
{
    char buffer[512];
    // The buffer holds 512 bytes, so a line longer than 511 characters is cut short.
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

const char* OnOff(bool value)
{
    return value ? "on" : "off";
}

}  // namespace

HeadlessWindowSystem::HeadlessWindowSystem()
{
    SetWakeTarget(true);
}

HeadlessWindowSystem::~HeadlessWindowSystem()
{
    SetWakeTarget(false);
}

void HeadlessWindowSystem::Record(std::string line)
{
    mCalls.push_back(std::move(line));
}

std::vector<std::string> HeadlessWindowSystem::TakeCalls()
{
    // Returns every line recorded since the last call and leaves the record empty, so each test
    // step sees only its own calls.
    return std::exchange(mCalls, {});
}

HeadlessWindowSystem::HeadlessWindow* HeadlessWindowSystem::Find(WindowHandle window)
{
    // An unknown or destroyed handle finds nothing, and each service below returns early on that.
    const auto found = mWindows.find(static_cast<uint32_t>(window));
    return found == mWindows.end() ? nullptr : &found->second;
}

const HeadlessWindowSystem::HeadlessWindow* HeadlessWindowSystem::Find(WindowHandle window) const
{
    const auto found = mWindows.find(static_cast<uint32_t>(window));
    return found == mWindows.end() ? nullptr : &found->second;
}

WindowHandle HeadlessWindowSystem::CreateWindow(const WindowOptions& options, WindowClient* client)
{
    // Video counts as started even when the surface cannot be made and Null is returned.
    mVideoStarted = true;
    WindowRect client_rect = options.clientRect;
    // Sides below 1 become 1, the same rule CairoWindowSurface::Create applies.
    client_rect.width = std::max(client_rect.width, 1);
    client_rect.height = std::max(client_rect.height, 1);
    // Centring uses only the first monitor. For example, 800x600 on the default 0,0 1920x1080
    // monitor gives a position of 560,240. Without monitors the given position stays.
    if (options.centered && !mMonitors.empty()) {
        client_rect.x = mMonitors.front().x + (mMonitors.front().width - client_rect.width) / 2;
        client_rect.y = mMonitors.front().y + (mMonitors.front().height - client_rect.height) / 2;
    }
    auto surface = CairoWindowSurface::Create(client_rect.width, client_rect.height);
    if (!surface)
        return WindowHandle::Null;
    // The id is taken only after the surface exists, so a failed create leaves no gap in the
    // numbering.
    const uint32_t id = mNextId++;
    HeadlessWindow& window = mWindows[id];
    window.client = client_rect;
    window.resizable = options.resizable;
    window.surface = std::move(surface);
    const auto handle = static_cast<WindowHandle>(id);
    RegisterWindow(handle, id, options.parent, client);
    // The window is recorded before Show is called, so the CreateWindow line comes ahead of its
    // Show line.
    Record(Format("CreateWindow %u \"%s\" %d,%d %dx%d", id, options.title.c_str(), client_rect.x,
                  client_rect.y, client_rect.width, client_rect.height));
    if (options.visible)
        Show(handle, true);
    return handle;
}

void HeadlessWindowSystem::DestroyWindow(WindowHandle window)
{
    if (!Find(window))
        return;
    // The window is unregistered while its entry still exists. A focused window loses focus
    // silently, with no FocusLost queued.
    UnregisterWindow(window);
    mWindows.erase(static_cast<uint32_t>(window));
    if (mFocus == window)
        mFocus = WindowHandle::Null;
    Record(Format("DestroyWindow %u", static_cast<uint32_t>(window)));
}

bool HeadlessWindowSystem::SetTitle(WindowHandle window, const std::string& utf8)
{
    if (!Find(window))
        return false;
    Record(Format("SetTitle %u \"%s\"", static_cast<uint32_t>(window), utf8.c_str()));
    return true;
}

bool HeadlessWindowSystem::Show(WindowHandle window, bool show)
{
    HeadlessWindow* entry = Find(window);
    if (!entry)
        return false;
    // Returns the old visibility. Only a change from hidden to shown queues Exposed, so showing a
    // window twice exposes it once.
    const bool wasVisible = entry->visible;
    entry->visible = show;
    Record(Format("Show %u %s", static_cast<uint32_t>(window), OnOff(show)));
    if (show && !wasVisible) {
        WindowInput exposed;
        exposed.kind = WindowInputKind::Exposed;
        exposed.windowId = static_cast<uint32_t>(window);
        Inject(exposed);
    }
    return wasVisible;
}

bool HeadlessWindowSystem::IsVisible(WindowHandle window) const
{
    const HeadlessWindow* entry = Find(window);
    return entry && entry->visible;
}

bool HeadlessWindowSystem::GetClientRect(WindowHandle window, WindowRect& out) const
{
    const HeadlessWindow* entry = Find(window);
    if (!entry)
        return false;
    out = entry->client;
    return true;
}

bool HeadlessWindowSystem::GetWindowRect(WindowHandle window, WindowRect& out) const
{
    const HeadlessWindow* entry = Find(window);
    if (!entry)
        return false;
    // For example, a client rectangle of 100,100 800x600 gives a frame of 98,76 804x626.
    out = WindowRect{entry->client.x - kFrameSide, entry->client.y - kFrameTop,
                     entry->client.width + 2 * kFrameSide, entry->client.height + kFrameTop + kFrameSide};
    return true;
}

bool HeadlessWindowSystem::SetClientRect(WindowHandle window, const WindowRect& rect)
{
    HeadlessWindow* entry = Find(window);
    if (!entry)
        return false;
    WindowRect next = rect;
    // As a window manager would: the size stays within the limits and above nothing.
    const auto limit = [](int32_t side, int32_t minimum, int32_t maximum) {
        // A minimum below 1 counts as 1, and a maximum of 0 or less means no limit. A width of 0
        // with limits 0 and 0 becomes 1; a width of 900 with limits 100 and 800 becomes 800.
        side = std::max(side, std::max(minimum, 1));
        return maximum > 0 ? std::min(side, maximum) : side;
    };
    next.width = limit(next.width, entry->minimum.width, entry->maximum.width);
    next.height = limit(next.height, entry->minimum.height, entry->maximum.height);
    // The clamped rectangle, not the requested one, is both recorded and stored.
    Record(Format("SetClientRect %u %d,%d %dx%d", static_cast<uint32_t>(window), next.x, next.y, next.width,
                  next.height));
    const WindowRect before = entry->client;
    entry->client = next;
    const uint32_t id = static_cast<uint32_t>(window);
    // Moved and Resized are queued only for what changed, with Moved first.
    if (next.x != before.x || next.y != before.y) {
        WindowInput moved;
        moved.kind = WindowInputKind::Moved;
        moved.windowId = id;
        moved.point = WindowPoint{next.x, next.y};
        Inject(moved);
    }
    if (next.width != before.width || next.height != before.height) {
        // If the new image cannot be made, the old surface stays at the old size, yet Resized is
        // still queued.
        if (auto surface = CairoWindowSurface::Create(next.width, next.height))
            entry->surface = std::move(surface);
        WindowInput resized;
        resized.kind = WindowInputKind::Resized;
        resized.windowId = id;
        resized.size = WindowSize{next.width, next.height};
        Inject(resized);
    }
    return true;
}

void HeadlessWindowSystem::SetClientSizeLimits(WindowHandle window, WindowSize minimum, WindowSize maximum)
{
    HeadlessWindow* entry = Find(window);
    if (!entry)
        return;
    // The new limits apply from the next SetClientRect; the current size is not clamped here.
    entry->minimum = minimum;
    entry->maximum = maximum;
    Record(Format("SetClientSizeLimits %u %dx%d %dx%d", static_cast<uint32_t>(window), minimum.width,
                  minimum.height, maximum.width, maximum.height));
}

void HeadlessWindowSystem::SetResizable(WindowHandle window, bool resizable)
{
    if (HeadlessWindow* entry = Find(window)) {
        entry->resizable = resizable;
        Record(Format("SetResizable %u %s", static_cast<uint32_t>(window), OnOff(resizable)));
    }
}

bool HeadlessWindowSystem::Raise(WindowHandle window)
{
    if (!Find(window))
        return false;
    Record(Format("Raise %u", static_cast<uint32_t>(window)));
    return true;
}

bool HeadlessWindowSystem::SetTopmost(WindowHandle window, bool topmost)
{
    if (!Find(window))
        return false;
    Record(Format("SetTopmost %u %s", static_cast<uint32_t>(window), OnOff(topmost)));
    return true;
}

bool HeadlessWindowSystem::SetFocus(WindowHandle window)
{
    if (!Find(window))
        return false;
    Record(Format("SetFocus %u", static_cast<uint32_t>(window)));
    // The call is recorded even when nothing changes. Refocusing the focused window queues no
    // input.
    if (mFocus == window)
        return true;
    const WindowHandle previous = mFocus;
    mFocus = window;
    // The focus moves as on a display: the old window hears of it first.
    if (previous != WindowHandle::Null) {
        WindowInput lost;
        lost.kind = WindowInputKind::FocusLost;
        lost.windowId = static_cast<uint32_t>(previous);
        Inject(lost);
    }
    WindowInput gained;
    gained.kind = WindowInputKind::FocusGained;
    gained.windowId = static_cast<uint32_t>(window);
    Inject(gained);
    return true;
}

bool HeadlessWindowSystem::HasFocus(WindowHandle window) const
{
    // Null never counts as focused, even when no window has focus.
    return window != WindowHandle::Null && mFocus == window;
}

WindowSurface* HeadlessWindowSystem::GetSurface(WindowHandle window)
{
    return GetCairoSurface(window);
}

CairoWindowSurface* HeadlessWindowSystem::GetCairoSurface(WindowHandle window)
{
    HeadlessWindow* entry = Find(window);
    return entry ? entry->surface.get() : nullptr;
}

WindowHandle HeadlessWindowSystem::GetWindowAt(WindowPoint screenPoint) const
{
    // The focused window is treated as topmost. Among the other windows, the lowest id under the
    // point wins.
    const HeadlessWindow* focus = Find(mFocus);
    if (focus && focus->visible && focus->client.Contains(screenPoint))
        return mFocus;
    for (const auto& [id, entry] : mWindows) {
        if (entry.visible && entry.client.Contains(screenPoint))
            return static_cast<WindowHandle>(id);
    }
    return WindowHandle::Null;
}

bool HeadlessWindowSystem::CaptureMouse(bool capture)
{
    // The call is only recorded and always succeeds; no capture state is kept.
    Record(Format("CaptureMouse %s", OnOff(capture)));
    return true;
}

void HeadlessWindowSystem::GetKeyState(uint32_t virtualKey, bool& down, bool& toggled) const
{
    const auto found = mKeys.find(virtualKey);
    // Keys that were never set report neither down nor toggled.
    down = found != mKeys.end() && found->second.first;
    toggled = found != mKeys.end() && found->second.second;
}

void HeadlessWindowSystem::SetMouse(WindowPoint screenPoint, uint32_t buttons)
{
    mMousePosition = screenPoint;
    mMouseButtons = buttons;
}

void HeadlessWindowSystem::SetKey(uint32_t virtualKey, bool down, bool toggled)
{
    mKeys[virtualKey] = {down, toggled};
}

CursorHandle HeadlessWindowSystem::GetSystemCursor(SystemCursor which)
{
    // System cursors are made once per kind and then reused. Pixel cursors never match because
    // their pixels are never empty.
    for (const auto& [key, cursor] : mCursors) {
        if (cursor.pixels.empty() && cursor.system == which)
            return static_cast<CursorHandle>(key);
    }
    const uintptr_t key = mNextCursor++;
    mCursors[key] = Cursor{which, {}};
    return static_cast<CursorHandle>(key);
}

CursorHandle HeadlessWindowSystem::CreateCursor(const uint32_t* pixels, int32_t width, int32_t height,
                                                int32_t hotX, int32_t hotY)
{
    // The hot spot must lie inside the image. The pixels are read as width*height values.
    if (!pixels || width <= 0 || height <= 0 || hotX < 0 || hotY < 0 || hotX >= width || hotY >= height)
        return CursorHandle::Null;
    const uintptr_t key = mNextCursor++;
    // The Arrow kind is only filler here; the non-empty pixels are what mark this as a made
    // cursor.
    mCursors[key] = Cursor{SystemCursor::Arrow,
                           std::vector<uint32_t>(pixels, pixels + static_cast<size_t>(width) * height)};
    Record(Format("CreateCursor %zu %dx%d at %d,%d", static_cast<size_t>(key), width, height, hotX, hotY));
    return static_cast<CursorHandle>(key);
}

std::vector<uint32_t> HeadlessWindowSystem::GetCursorPixels(CursorHandle cursor) const
{
    const auto found = mCursors.find(static_cast<uintptr_t>(cursor));
    // Unknown handles and system cursors both give an empty vector.
    return found == mCursors.end() ? std::vector<uint32_t>{} : found->second.pixels;
}

void HeadlessWindowSystem::ApplyCursor(CursorHandle cursor)
{
    mShownCursor = cursor;
    Record(Format("SetCursor %zu", static_cast<size_t>(cursor)));
}

bool HeadlessWindowSystem::SetClipboardText(const std::string& utf8)
{
    mClipboard = utf8;
    Record(Format("SetClipboardText \"%s\"", utf8.c_str()));
    // Setting our own text queues no ClipboardLost; only SetForeignClipboardText can queue it.
    NoteClipboardWritten(utf8);
    return true;
}

void HeadlessWindowSystem::SetForeignClipboardText(const std::string& utf8)
{
    mClipboard = utf8;
    // The text is replaced either way. ClipboardLost, which carries no window id, is queued only
    // when NoteClipboardLost reports true.
    if (NoteClipboardLost()) {
        WindowInput lost;
        lost.kind = WindowInputKind::ClipboardLost;
        Inject(lost);
    }
}

void HeadlessWindowSystem::Inject(const WindowInput& input)
{
    {
        std::lock_guard<std::mutex> guard(mQueueLock);
        mPending.push_back(input);
    }
    // Waiters are notified after the lock is released, so a woken waiter does not block on it
    // straight away.
    mQueued.notify_all();
}

void HeadlessWindowSystem::InjectQuit()
{
    WindowInput quit;
    quit.kind = WindowInputKind::Quit;
    Inject(quit);
}

void HeadlessWindowSystem::Wake()
{
    {
        std::lock_guard<std::mutex> guard(mQueueLock);
        // At most one WakeUp waits in the queue. Further Wake calls do nothing until WaitForInput
        // takes it and clears mWakePending.
        if (mWakePending)
            return;
        mWakePending = true;
        WindowInput wake;
        wake.kind = WindowInputKind::WakeUp;
        mPending.push_back(wake);
    }
    mQueued.notify_all();
}

bool HeadlessWindowSystem::WaitForInput(int32_t timeoutMs, std::vector<WindowInput>& out)
{
    std::unique_lock<std::mutex> lock(mQueueLock);
    const auto ready = [this] { return !mPending.empty(); };
    // A negative timeout waits without limit, zero only polls, and a positive value waits up to
    // that many milliseconds. The predicate absorbs spurious wakes.
    if (timeoutMs < 0)
        mQueued.wait(lock, ready);
    else if (timeoutMs > 0)
        mQueued.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
    // An empty queue after the wait means the timeout ran out, or nothing was queued when polling.
    if (mPending.empty())
        return false;
    // Every pending input is appended to out in order, keeping whatever out already holds. Taking
    // the WakeUp lets the next Wake queue another.
    for (WindowInput& input : mPending) {
        if (input.kind == WindowInputKind::WakeUp)
            mWakePending = false;
        out.push_back(std::move(input));
    }
    mPending.clear();
    return true;
}

}  // namespace Platform
