// The event pump: routing by window id, the update lists, deadline timers, idle steps and modal loops.
#include "Platform/Window/WindowSystem.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <utility>

#include "Platform/Window/ExitSignals.h"

namespace Platform {

namespace {

// Guards the wake target against a system that goes away while another thread wakes it; immortal.
std::mutex& WakeLock()
{
    // The mutex is allocated once and never freed, so it still exists when WakeEventLoop runs
    // during static destruction.
    static auto* const lock = new std::mutex;
    return *lock;
}

// The system that WakeEventLoop reaches. It is read and written only while WakeLock is held.
WindowSystem* gWakeTarget = nullptr;

// Overlap of two rectangles. Rectangles that only touch, or do not meet at all, give {0, 0, 0, 0}.
// For example, {0,0,10,10} and {5,5,10,10} give {5,5,5,5}.
WindowRect Intersect(const WindowRect& a, const WindowRect& b)
{
    const int32_t left = std::max(a.x, b.x);
    const int32_t top = std::max(a.y, b.y);
    const int32_t right = std::min(a.x + a.width, b.x + b.width);
    const int32_t bottom = std::min(a.y + a.height, b.y + b.height);
    if (right <= left || bottom <= top)
        return WindowRect{};
    return WindowRect{left, top, right - left, bottom - top};
}

// Edges count as inside, so equal rectangles cover each other.
bool Covers(const WindowRect& outer, const WindowRect& inner)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

int64_t DistanceSquared(const WindowRect& a, const WindowRect& b)
{
    const auto gap = [](int32_t lowA, int32_t highA, int32_t lowB, int32_t highB) -> int64_t {
        if (highA < lowB)
            return int64_t{lowB} - highA;
        if (highB < lowA)
            return int64_t{lowA} - highB;
        return 0;
    };
    const int64_t dx = gap(a.x, a.x + a.width, b.x, b.x + b.width);
    const int64_t dy = gap(a.y, a.y + a.height, b.y, b.y + b.height);
    return dx * dx + dy * dy;
}

}  // namespace

void WakeEventLoop()
{
    // The lock stays held across Wake, so a concurrent SetWakeTarget(false) waits until that call
    // returns.
    std::lock_guard<std::mutex> guard(WakeLock());
    if (gWakeTarget)
        gWakeTarget->Wake();
}

WindowSystem::WindowSystem() = default;

WindowSystem::~WindowSystem()
{
    SetWakeTarget(false);
}

void WindowSystem::SetWakeTarget(bool listening)
{
    std::lock_guard<std::mutex> guard(WakeLock());
    // A later listener replaces an earlier one. Clearing removes only this system, so another
    // system's registration survives.
    if (listening)
        gWakeTarget = this;
    else if (gWakeTarget == this)
        gWakeTarget = nullptr;
}

// ---- windows ----

void WindowSystem::RegisterWindow(WindowHandle window, uint32_t inputId, WindowHandle parent,
                                  WindowClient* client)
{
    // operator[] creates the entry or reuses an existing one. Assigning a fresh PumpWindow resets
    // a reused handle's update list, enabled flag and loop pointer.
    PumpWindow& entry = mWindows[static_cast<uintptr_t>(window)];
    entry = PumpWindow{};
    entry.inputId = inputId;
    entry.parent = parent;
    entry.client = client;
}

void WindowSystem::UnregisterWindow(WindowHandle window)
{
    mWindows.erase(static_cast<uintptr_t>(window));
    // The window's timers go with it. Later records with its input id find no entry in Dispatch
    // and are dropped.
    std::erase_if(mTimers, [window](const Timer& timer) { return timer.window == window; });
}

WindowSystem::PumpWindow* WindowSystem::Find(WindowHandle window)
{
    const auto found = mWindows.find(static_cast<uintptr_t>(window));
    return found == mWindows.end() ? nullptr : &found->second;
}

const WindowSystem::PumpWindow* WindowSystem::Find(WindowHandle window) const
{
    const auto found = mWindows.find(static_cast<uintptr_t>(window));
    return found == mWindows.end() ? nullptr : &found->second;
}

// A linear scan in key order; the first entry with a matching id wins.
WindowSystem::PumpWindow* WindowSystem::FindByInputId(uint32_t inputId, WindowHandle& handle)
{
    for (auto& [key, entry] : mWindows) {
        if (entry.inputId == inputId) {
            handle = static_cast<WindowHandle>(key);
            return &entry;
        }
    }
    return nullptr;
}

// ---- cursors and monitors ----

CursorHandle WindowSystem::SetCursor(CursorHandle cursor)
{
    const CursorHandle previous = mCursor;
    // Setting the current cursor again returns early without calling ApplyCursor.
    if (cursor == mCursor)
        return previous;
    ApplyCursor(cursor);
    mCursor = cursor;
    return previous;
}

WindowRect WindowSystem::GetVirtualScreen() const
{
    const std::vector<WindowRect> monitors = GetMonitors();
    if (monitors.empty())
        return WindowRect{};
    // The bounds start inverted so the first monitor sets all four. Monitors {0,0,1920,1080} and
    // {1920,0,1280,1024} give {0,0,3200,1080}.
    int32_t left = std::numeric_limits<int32_t>::max();
    int32_t top = left;
    int32_t right = std::numeric_limits<int32_t>::min();
    int32_t bottom = right;
    for (const WindowRect& monitor : monitors) {
        left = std::min(left, monitor.x);
        top = std::min(top, monitor.y);
        right = std::max(right, monitor.x + monitor.width);
        bottom = std::max(bottom, monitor.y + monitor.height);
    }
    return WindowRect{left, top, right - left, bottom - top};
}

WindowRect WindowSystem::GetNearestMonitor(const WindowRect& rect) const
{
    const std::vector<WindowRect> monitors = GetMonitors();
    if (monitors.empty())
        return WindowRect{};
    const WindowRect* best = &monitors.front();
    // Starting at -1 means the first monitor is taken even when nothing overlaps.
    int64_t bestArea = -1;
    int64_t bestDistance = std::numeric_limits<int64_t>::max();
    for (const WindowRect& monitor : monitors) {
        const WindowRect common = Intersect(monitor, rect);
        const int64_t area = int64_t{common.width} * common.height;
        const int64_t distance = DistanceSquared(monitor, rect);
        // The largest overlap wins. Distance decides only while every overlap seen so far is zero.
        // Ties keep the earlier monitor, so a rectangle off every screen and equally far from all
        // of them gets the first monitor.
        if (area > bestArea || (area == 0 && bestArea == 0 && distance < bestDistance)) {
            best = &monitor;
            bestArea = area;
            bestDistance = distance;
        }
    }
    return *best;
}

// ---- the update list ----

void WindowSystem::Invalidate(WindowHandle window, const WindowRect& rect)
{
    PumpWindow* entry = Find(window);
    WindowRect client;
    if (!entry || !GetClientRect(window, client))
        return;
    // Clipping uses client coordinates with the origin at 0,0. For a 800x600 client,
    // {-10,-10,50,50} becomes {0,0,40,40}.
    const WindowRect clipped = Intersect(WindowRect{0, 0, client.width, client.height}, rect);
    if (clipped.width <= 0 || clipped.height <= 0)
        return;
    // A rectangle already covered by one in the list adds nothing. Otherwise the rectangles it
    // covers are removed before it is added. Partly overlapping rectangles are both kept, so list
    // entries can overlap.
    for (const WindowRect& held : entry->updates) {
        if (Covers(held, clipped))
            return;
    }
    std::erase_if(entry->updates, [&clipped](const WindowRect& held) { return Covers(clipped, held); });
    entry->updates.push_back(clipped);
}

void WindowSystem::InvalidateAll(WindowHandle window)
{
    WindowRect client;
    if (GetClientRect(window, client))
        Invalidate(window, WindowRect{0, 0, client.width, client.height});
}

std::vector<WindowRect> WindowSystem::GetUpdateRects(WindowHandle window) const
{
    const PumpWindow* entry = Find(window);
    return entry ? entry->updates : std::vector<WindowRect>{};
}

bool WindowSystem::PaintNow(WindowHandle window)
{
    PumpWindow* entry = Find(window);
    if (!entry)
        return false;
    // Without a client, the update list is kept and the result is still true.
    if (entry->updates.empty() || !entry->client)
        return true;
    // Taken first: what the paint itself invalidates waits for the next one.
    const std::vector<WindowRect> updates = std::move(entry->updates);
    // A moved-from vector has an unspecified state; clear leaves it certainly empty.
    entry->updates.clear();
    entry->client->PaintWindow(updates);
    return true;
}

bool WindowSystem::PaintOne()
{
    // Windows are checked in key order and at most one is painted per call, so callers repeat.
    // Hidden windows keep their lists.
    for (auto& [key, entry] : mWindows) {
        const auto handle = static_cast<WindowHandle>(key);
        if (!entry.updates.empty() && IsVisible(handle)) {
            PaintNow(handle);
            return true;
        }
    }
    return false;
}

// ---- timers ----

void WindowSystem::SetTimer(WindowHandle window, uint32_t timerId, uint32_t periodMs)
{
    // Killing first makes SetTimer with an existing id a restart. For an unknown window, the old
    // timer is still removed.
    KillTimer(window, timerId);
    if (!Find(window))
        return;
    // A period of 0 becomes 1 ms, so such a timer fires at most once per millisecond.
    const auto period = std::chrono::milliseconds(std::max<uint32_t>(periodMs, 1));
    mTimers.push_back(Timer{window, timerId, period, std::chrono::steady_clock::now() + period});
}

void WindowSystem::KillTimer(WindowHandle window, uint32_t timerId)
{
    std::erase_if(mTimers,
                  [&](const Timer& timer) { return timer.window == window && timer.timerId == timerId; });
}

bool WindowSystem::FireTimers()
{
    const auto now = std::chrono::steady_clock::now();
    std::vector<std::pair<WindowHandle, uint32_t>> due;
    // Due timers are collected before any handler runs, because a handler may set or kill timers
    // or destroy windows and so change mTimers.
    for (Timer& timer : mTimers) {
        if (timer.due <= now) {
            due.emplace_back(timer.window, timer.timerId);
            // No catching up: a late timer comes due once, then a period after now.
            timer.due = now + timer.period;
        }
    }
    for (const auto& [window, timerId] : due) {
        // The window is looked up again for each due timer, since an earlier handler may have
        // destroyed it.
        PumpWindow* entry = Find(window);
        if (!entry || !entry->client)
            continue;
        WindowInput input;
        input.kind = WindowInputKind::Timer;
        input.windowId = entry->inputId;
        input.timerId = timerId;
        entry->client->HandleWindowInput(input);
    }
    return !due.empty();
}

int32_t WindowSystem::MillisecondsToNextTimer() const
{
    // -1 means no timer; WaitForInput takes that as waiting without limit.
    if (mTimers.empty())
        return -1;
    const auto now = std::chrono::steady_clock::now();
    auto next = mTimers.front().due;
    for (const Timer& timer : mTimers)
        next = std::min(next, timer.due);
    if (next <= now)
        return 0;
    // Rounding up turns 0.3 ms into 1, not 0, so the pump does not spin before the deadline. The
    // result is clamped to int32.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - now).count();
    return static_cast<int32_t>(std::min<int64_t>(wait, std::numeric_limits<int32_t>::max()));
}

// ---- the loop ----

void WindowSystem::SetEnabled(WindowHandle window, bool enabled)
{
    if (PumpWindow* entry = Find(window))
        entry->enabled = enabled;
}

bool WindowSystem::IsEnabled(WindowHandle window) const
{
    const PumpWindow* entry = Find(window);
    return entry && entry->enabled;
}

bool WindowSystem::IsModal(WindowHandle window) const
{
    const PumpWindow* entry = Find(window);
    return entry && entry->loop && !entry->loop->ended;
}

bool WindowSystem::EndModal(WindowHandle window, int32_t result)
{
    PumpWindow* entry = Find(window);
    // Only the first EndModal sets the result; a second call returns false.
    if (!entry || !entry->loop || entry->loop->ended)
        return false;
    entry->loop->ended = true;
    entry->loop->result = result;
    return true;
}

void WindowSystem::PostQuit()
{
    mQuitPending = true;
}

void WindowSystem::TakeExitRequest()
{
    // The handler runs only when TakeExitSignal reports a signal and a handler is set.
    if (TakeExitSignal() && mExitRequestHandler)
        mExitRequestHandler();
}

bool WindowSystem::HasPendingWork()
{
    // The backend is polled with a zero timeout only when nothing is queued already. Records
    // pulled here stay in mQueued for the caller.
    if (mQueued.empty())
        WaitForInput(0, mQueued);
    // Zero means some timer is due now.
    if (!mQueued.empty() || MillisecondsToNextTimer() == 0)
        return true;
    for (const auto& [key, entry] : mWindows) {
        if (!entry.updates.empty() && IsVisible(static_cast<WindowHandle>(key)))
            return true;
    }
    return false;
}

bool WindowSystem::Dispatch(const WindowInput& input)
{
    switch (input.kind) {
    case WindowInputKind::Quit:
        // A quit request ends loops rather than bringing idle work.
        mQuitPending = true;
        return false;
    case WindowInputKind::WakeUp:
        // A wake-up also checks for an exit signal, and brings idle work.
        ++mWakeCount;
        TakeExitRequest();
        return true;
    default:
        break;
    }
    // The ClipboardLost record goes to the first entry in key order, with its window id filled in.
    // With no windows it is dropped.
    if (input.windowId == 0 && input.kind == WindowInputKind::ClipboardLost) {
        // Told once, to the oldest window: the main window stands for the clipboard's owner.
        if (mWindows.empty())
            return false;
        WindowInput copy = input;
        copy.windowId = mWindows.begin()->second.inputId;
        if (WindowClient* client = mWindows.begin()->second.client)
            client->HandleWindowInput(copy);
        return true;
    }
    if (input.windowId == 0) {
        // Meant for every window (a display change): each repaints whole.
        std::vector<WindowHandle> handles;
        for (const auto& [key, entry] : mWindows)
            handles.push_back(static_cast<WindowHandle>(key));
        for (WindowHandle handle : handles) {
            PumpWindow* entry = Find(handle);
            if (!entry)
                continue;
            InvalidateAll(handle);
            WindowInput copy = input;
            copy.windowId = entry->inputId;
            if (entry->client)
                entry->client->HandleWindowInput(copy);
        }
        return true;
    }
    WindowHandle handle = WindowHandle::Null;
    PumpWindow* entry = FindByInputId(input.windowId, handle);
    // A window that is gone gets nothing; a disabled one keeps only what is not user input.
    if (!entry || (!entry->enabled && IsUserInput(input.kind)))
        return false;
    switch (input.kind) {
    // An exposure only marks the window for repaint. The client never receives the record, and no
    // idle work follows.
    case WindowInputKind::Exposed:
        InvalidateAll(handle);
        return false;
    case WindowInputKind::Resized:
    // A resize or display change repaints the whole window, then passes on to the client.
    case WindowInputKind::DisplayChanged:
        InvalidateAll(handle);
        break;
    default:
        break;
    }
    bool idleDue = true;
    if (input.kind == WindowInputKind::MouseMove) {
        // A move to where the pointer already was is no reason for idle work.
        idleDue = !(mHasLastMove && mLastMove == input.point && mLastMoveWindow == input.windowId);
        // The position is remembered whether or not this move repeated the last one.
        mHasLastMove = true;
        mLastMove = input.point;
        mLastMoveWindow = input.windowId;
    }
    if (entry->client)
        entry->client->HandleWindowInput(input);
    // Every other record delivered to a window brings idle work.
    return idleDue;
}

void WindowSystem::PaintAndDropInput()
{
    if (mQueued.empty())
        (void)WaitForInput(0, mQueued);
    // The queue is taken whole. User input and close requests in it are discarded, not kept for
    // later.
    std::vector<WindowInput> queued = std::exchange(mQueued, {});
    for (const WindowInput& input : queued)
        if (!IsUserInput(input.kind) && input.kind != WindowInputKind::CloseRequested)
            (void)Dispatch(input);
    (void)FireTimers();
    // Paints window after window until no visible window has updates left.
    while (PaintOne()) {
    }
}

void WindowSystem::PaintAndDropInputUntil(std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        PaintAndDropInput();
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return;
        // The wait is rounded up to whole milliseconds. A next-timer value of -1 leaves it
        // unlimited by timers.
        const int64_t left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
        int32_t wait = static_cast<int32_t>(std::min<int64_t>(left, std::numeric_limits<int32_t>::max()));
        const int32_t timer = MillisecondsToNextTimer();
        if (timer >= 0)
            wait = std::min(wait, timer);
        // If records are already queued, the next PaintAndDropInput takes them without waiting.
        if (mQueued.empty())
            (void)WaitForInput(wait, mQueued);
    }
}

int32_t WindowSystem::RunModal(WindowHandle window)
{
    PumpWindow* entry = Find(window);
    // A window already running a loop gets -1, with no nested loop started.
    if (!entry || entry->loop)
        return -1;
    LoopState state;
    entry->loop = &state;
    const WindowHandle parent = entry->parent;
    // The parent is disabled only if it was enabled, but it is enabled again unconditionally on
    // return.
    if (parent != WindowHandle::Null && IsEnabled(parent))
        SetEnabled(parent, false);
    SetEnabled(window, true);
    // A hidden window is shown, invalidated and painted at the first moment no work is pending.
    bool showWhenIdle = !IsVisible(window);
    bool idle = true;
    int32_t idleCount = 0;
    ++mLoopDepth;

    // The loop ends on EndModal, a quit request, or the window's entry disappearing.
    const auto ended = [&] { return state.ended || mQuitPending || !Find(window); };
    while (!ended()) {
        // Idle phase: while nothing waits, up to three idle steps, the window shown at the first.
        while (idle && !ended() && !HasPendingWork()) {
            if (showWhenIdle) {
                showWhenIdle = false;
                Show(window, true);
                InvalidateAll(window);
                PaintNow(window);
                // Continuing re-checks for pending work, since showing and painting may have
                // produced input.
                continue;
            }
            PumpWindow* current = Find(window);
            const bool more = current && current->client && current->client->IdleWindow(idleCount);
            // Stops when the client reports no more idle work, or after the call with count 2.
            // Idle steps therefore see counts 0, 1 and 2 at most.
            if (!more || idleCount >= 2)
                idle = false;
            ++idleCount;
        }
        if (ended())
            break;
        // Pump phase: wait for something (no longer than the next timer), then take all that waits.
        if (!HasPendingWork()) {
            // Exit signals are checked right before the thread may sleep.
            TakeExitRequest();
            // With no timers this waits until input or a Wake arrives.
            WaitForInput(MillisecondsToNextTimer(), mQueued);
        }
        while (!ended() && HasPendingWork()) {
            bool idleDue = false;
            // Queued input goes first, one record per pass in order. A paint runs only when no
            // input waits, and timers fire only when nothing needed painting.
            if (!mQueued.empty()) {
                const WindowInput input = std::move(mQueued.front());
                mQueued.erase(mQueued.begin());
                idleDue = Dispatch(input);
            } else if (!PaintOne()) {
                idleDue = FireTimers();
            }
            if (idleDue) {
                // New activity restarts the idle phase with its count back at 0.
                idle = true;
                idleCount = 0;
            }
        }
    }

    --mLoopDepth;
    // A loop ended by a quit request or by the window's destruction returns -1.
    int32_t result = state.ended ? state.result : -1;
    if (PumpWindow* current = Find(window))
        current->loop = nullptr;
    if (parent != WindowHandle::Null && Find(parent)) {
        SetEnabled(parent, true);
        // Focus goes back to the parent only when the modal window still holds it.
        if (GetActiveWindow() == window)
            SetFocus(parent);
    }
    // The outermost loop takes the quit request; every loop inside it has ended with -1 by then.
    if (mLoopDepth == 0)
        mQuitPending = false;
    return result;
}

WindowRect WindowSystem::GetWorkArea() const
{
    const std::vector<WindowRect> monitors = GetMonitors();
    // The first monitor, or {0, 0, 0, 0} without monitors.
    return monitors.empty() ? WindowRect{} : monitors.front();
}

bool WindowSystem::SetIcon(WindowHandle, const uint32_t*, int32_t, int32_t)
{
    // The base gives no icon support and always reports failure.
    return false;
}

}  // namespace Platform
