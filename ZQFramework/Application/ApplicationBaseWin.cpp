// ZQ::LApplicationBaseWin: version texts, cursors, font, screens, time, keys, settings, root windows,
// the exit request and the message loop of the framework application, over Platform/.
#include "ZQFramework/Application/ApplicationBaseWin.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "Platform/Resources/ResourceTable.h"
#include "Platform/Window/ExitSignals.h"
#include "Platform/Window/SdlWindowSystem.h"
#include "Platform/Window/WindowPlacement.h"
#include "ZQFramework/Application/ApplicationFolder.h"
#include "ZQFramework/Application/EditorHolderClassTable.h"
#include "ZQFramework/Application/ModuleValues.h"
#include "ZQFramework/Application/SystemFont.h"
#include "ZQFramework/Application/Version.h"
#include "ZQFramework/Application/WindowFrame.h"
#include "ZQFramework/ControlBase/Window/Clipboard.h"
#include "ZQFramework/ControlBase/Window/ControlFactory.h"
#include "ZQFramework/ControlBase/Window/GlobalHotKeyManager.h"
#include "ZQFramework/ControlBase/Window/KeyCode.h"
#include "ZQFramework/ControlBase/Window/OSWindow.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/Controls/ControlClassTable.h"
#include "ZQFramework/Controls/StatusBar.h"
#include "ZQFramework/Notification/Notification.h"
#include "ZQFramework/Notification/NotificationCenterManager.h"
#include "ZQFramework/ObjectBase/Exception.h"
#include "ZQFramework/System/DebugLog.h"
#include "ZQFramework/Utilities/Graphics/PngCodec.h"
#include "ZQFramework/Utilities/Storage/UtfConversion.h"

namespace ZQ {

namespace {

// Source and method names that ErrorText receives when the main window or a root window finds no
// control descriptor.
constexpr const char* kBaseSource = "ApplicationBaseWin";
constexpr const char* kCreateMainWindowMethod = "ZQ::LApplicationBase<class LApplication>::CreateMainWindow";
constexpr const char* kCreateRootWindowMethod = "ZQ::LApplicationBase<class LApplication>::CreateRootWindow";
// Where a window goes when the system names no screen (no video yet).
constexpr RectL kScreenWithoutVideo{0, 0, 1920, 1080};
// A stored placement beyond this is not a window of ours.
constexpr int32_t kLargestWindowSide = 16384;

// The skin cursor keys in the order they are compared, with the cursors they load. "UI_CURSOR_UP_ARROW"
// and "UI_CURSOR_HELP" have no cursor of their own on the desktop and show the arrow.
struct CursorRow {
    // Compared with the requested key by exact WString equality, so case and spelling must match.
    const char16_t* key;
    int32_t cursorId;
};
// GetCursorIdOfKey scans these rows from the top and the first equal key wins. A key absent from
// the table gets kArrowCursorId.
constexpr CursorRow kCursorRows[] = {
    {u"UI_CURSOR_ARROW", OSWindow::kCursorArrow},
    {u"UI_CURSOR_IBEAM", OSWindow::kCursorIBeam},
    {u"UI_CURSOR_WAIT", OSWindow::kCursorWait},
    {u"UI_CURSOR_CROSS", OSWindow::kCursorCross},
    {u"UI_CURSOR_UP_ARROW", OSWindow::kCursorArrow},
    {u"UI_CURSOR_SIZE_ALL", OSWindow::kCursorSizeAll},
    {u"UI_CURSOR_SIZE_NWSE", OSWindow::kCursorSizeNWSE},
    {u"UI_CURSOR_SIZE_NESW", OSWindow::kCursorSizeNESW},
    {u"UI_CURSOR_SIZE_WE", OSWindow::kCursorSizeWE},
    {u"UI_CURSOR_SIZE_NS", OSWindow::kCursorSizeNS},
    {u"UI_CURSOR_NO_DROP", OSWindow::kCursorNo},
    {u"UI_CURSOR_HAND", OSWindow::kCursorHand},
    {u"UI_CURSOR_APP_STARTING", OSWindow::kCursorAppStarting},
    {u"UI_CURSOR_HELP", OSWindow::kCursorArrow},
};

// CLOCK_MONOTONIC cut to 32 bits of milliseconds, so it wraps after 2^32 ms, about 49.7 days.
// GetTime's signed difference absorbs that wrap.
uint32_t MonotonicMilliseconds()
{
    // Zero-initialised because the clock_gettime result is ignored; a failing call then yields 0
    // rather than indeterminate fields.
    timespec now{};
    (void)clock_gettime(CLOCK_MONOTONIC, &now);
    // The product is formed in 64 bits before truncation so tv_sec * 1000 cannot overflow.
    // Example: tv_sec 5 and tv_nsec 250000000 give 5000 + 250 = 5250.
    return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                                 static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

// The process's SDL window system: made on first use, never destroyed (windows may outlive the
// application object at exit).
Platform::WindowSystem& ProcessWindowSystem()
{
    static auto* system = new Platform::SdlWindowSystem();
    return *system;
}

// Rounds half away from zero, then clamps to the int32 range. Examples: 2.5 gives 3, -2.5 gives
// -3, 3e9 gives INT32_MAX.
int32_t RoundToInt32(double value)
{
    const double rounded = std::round(value);
    // Written as a negated comparison so that NaN, for which every comparison is false, also lands
    // here and yields INT32_MIN.
    if (!(rounded > static_cast<double>(std::numeric_limits<int32_t>::min())))
        return std::numeric_limits<int32_t>::min();
    if (rounded >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(rounded);
}

// Copies field for field; the caller decides whether the rectangle is in screen or client
// coordinates.
RectL ToRect(const Platform::WindowRect& r)
{
    return {r.x, r.y, r.width, r.height};
}

// The start-up error texts come from the framework string table of the application that exists.
ConstRCPtr<LStringTable> CurrentFrameworkStringTable()
{
    // With no application object an empty pointer is returned, so the error text has no table to
    // draw on.
    LFrameworkApp* app = LFrameworkApp::GetInstance();
    return app ? app->GetFrameworkStringTable() : ConstRCPtr<LStringTable>();
}

void PostExitRequest()
{
    // Installed as the window system's exit-request handler in RunMessageLoop. It turns
    // SIGINT/SIGTERM into the same notification that Alt+F4 and ReceiveNotification use, and does
    // nothing when there is no default center.
    if (const NotificationCenterRCPtr center = LNotificationCenterManager::GetDefaultNotificationCenter())
        (void)center->Post(LNotification::Create(u"NID_APP_EXIT_REQ"));
}

}  // namespace

// Members are built before the body runs, so mPlatform is in place when ReadClock and
// GetWindowSystem are called below. With no injected system, the clipboard step is the first use
// of the process SDL system.
LApplicationBaseWin::LApplicationBaseWin(const RCPtr<LControlFactory>& factory,
                                         const ConstRCPtr<LStringTable>& frameworkStringTable,
                                         const WString& commandLine, ApplicationPlatform platform)
    : LFrameworkApp(factory, frameworkStringTable, commandLine.ToUtf8()), mPlatform(std::move(platform))
{
    // Lets start-up error reporting reach the string table through the application singleton
    // rather than through this object.
    SetFrameworkStringTableQuery(&CurrentFrameworkStringTable);
    // The Initialize result is ignored, so the manager exists even if that call failed.
    mIniFileManager = LIniFileManager::Create();
    (void)mIniFileManager->Initialize(0);
    // Seeds the tick, so the first GetTime call reports the seconds since construction.
    mLastTick = ReadClock();
    // The clipboard shares the window system the windows use; without a clipboard this step is
    // skipped.
    if (RCPtr<LClipboard> clipboard = GetClipboard())
        clipboard->SetWindowSystem(&GetWindowSystem());
}

// The main window goes before the settings files are closed. CloseMainWindow clears the pointer
// first, so a main window already closed by RunMessageLoop is not deleted twice.
LApplicationBaseWin::~LApplicationBaseWin()
{
    if (mMainWindow)
        CloseMainWindow();
    if (mIniFileManager)
        (void)mIniFileManager->CloseAllFiles();
    mIniFileManager = nullptr;
}

// An injected system, as tests supply, wins over the process-wide SDL one.
Platform::WindowSystem& LApplicationBaseWin::GetWindowSystem()
{
    return mPlatform.windowSystem ? *mPlatform.windowSystem : ProcessWindowSystem();
}

uint32_t LApplicationBaseWin::ReadClock() const
{
    return mPlatform.millisecondClock ? mPlatform.millisecondClock() : MonotonicMilliseconds();
}

// --- Notifications ------------------------------------------------------------------------------------------

NHRESULT LApplicationBaseWin::ReceiveNotification(const NotificationDistributorRCPtr& distributor,
                                                  const ConstNotificationRCPtr& notification)
{
    // A null notification gives an empty name, which is not the exit request and so goes to the
    // framework.
    const WString name = notification ? notification->GetNotificationName() : WString();
    if (!(name == WString(u"NID_APP_EXIT_REQ")))
        return LFrameworkApp::ReceiveNotification(distributor, notification);
    // Short-circuits, so CanClose is not asked once the application editor refuses. Returning
    // NH_HANDLED here keeps the framework from ever seeing a refused exit.
    if (!CloseAppEditor() || !CanClose())
        return NH_HANDLED;
    (void)LFrameworkApp::ReceiveNotification(distributor, notification);
    // The main window's close and the quit request: the loop ends and the window goes with it.
    GetWindowSystem().PostQuit();
    // Every exit request reports handled, whether it was refused or carried out.
    return NH_HANDLED;
}

// --- Version texts --------------------------------------------------------------------------------------------

WString LApplicationBaseWin::GetCompanyName()
{
    // Fills the text through the out-parameter helper; the text stays empty if the helper sets
    // nothing.
    WString text;
    GetApplicationCompanyName(text);
    return text;
}

WString LApplicationBaseWin::GetProductName()
{
    WString text;
    GetApplicationProductName(text);
    return text;
}

WString LApplicationBaseWin::GetProductVersion()
{
    WString text;
    // Reads the "ProductVersion" entry of the version data held for gInstanceHandle.
    Version(gInstanceHandle).GetString(text, "ProductVersion");
    return text;
}

WString LApplicationBaseWin::GetApplicationName()
{
    // The application name is the product name, with no text of its own.
    return GetProductName();
}

// --- Cursors, font, screens -------------------------------------------------------------------------------

int32_t LApplicationBaseWin::GetCursorIdOfKey(const WString& cursorKey)
{
    // Linear search over the fourteen rows; see kCursorRows for the order.
    for (const CursorRow& row : kCursorRows) {
        if (cursorKey == WString(row.key))
            return row.cursorId;
    }
    return kArrowCursorId;
}

// Caches by cursor id, not key, so the arrow, up-arrow and help keys share one loaded handle. A
// failed load (0) is not cached, so the next call tries again.
CursorHandle LApplicationBaseWin::GetCursor(const WString& cursorKey)
{
    const int32_t id = GetCursorIdOfKey(cursorKey);
    const auto found = mCursors.find(id);
    if (found != mCursors.end())
        return found->second;
    const CursorHandle cursor = OSWindow::LoadCursor(GetWindowSystem(), id);
    if (cursor != 0)
        mCursors[id] = cursor;
    return cursor;
}

// Always S_OK. FindDefaultFontFace gets "DejaVu Sans" as the face to fall back on; size and style
// are fixed.
ZQRESULT LApplicationBaseWin::GetDefaultFont(WString& face, float& size, uint32_t& style)
{
    face = FindDefaultFontFace(WString(u"DejaVu Sans"));
    size = 9.0f;
    style = 0;
    return S_OK;
}

RectL LApplicationBaseWin::GetVirtualScreenRect()
{
    // A zero or negative extent means the system reports no screen; the fixed 1920x1080 rectangle
    // at the origin is used instead.
    const Platform::WindowRect screen = GetWindowSystem().GetVirtualScreen();
    if (screen.width <= 0 || screen.height <= 0)
        return kScreenWithoutVideo;
    return ToRect(screen);
}

RectL LApplicationBaseWin::GetWorkArea()
{
    // Falls back from the work area to the virtual screen, and from there to the fixed rectangle.
    const Platform::WindowRect area = GetWindowSystem().GetWorkArea();
    if (area.width <= 0 || area.height <= 0)
        return GetVirtualScreenRect();
    return ToRect(area);
}

WString LApplicationBaseWin::GetFolder(int32_t which)
{
    WString folder;
    // The ZQ:: qualifier selects the free function; an unqualified call would name this member and
    // recurse.
    ZQ::GetFolder(which, folder);
    return folder;
}

PointL LApplicationBaseWin::GetSystemCursorPosition()
{
    // The pointer position in screen coordinates, copied into a PointL.
    const Platform::WindowPoint point = GetWindowSystem().GetGlobalMousePosition();
    return {point.x, point.y};
}

// Only the counter moves: two hides from 0 return -2, and the cursor stays visible throughout.
int32_t LApplicationBaseWin::ShowCursor(bool show)
{
    // The display count only: the window layer always shows its cursor.
    mCursorDisplayCount += show ? 1 : -1;
    return mCursorDisplayCount;
}

// Always E_FAIL; the pointer stays where it is.
ZQRESULT LApplicationBaseWin::SetCursorPos(const PointL&)
{
    // The window layer cannot move the pointer (Wayland forbids it).
    return E_FAIL;
}

// Returns 1 for every event and data value.
int32_t LApplicationBaseWin::OnPowerBroadcast(uint32_t, uintptr_t)
{
    return 1;
}

// The outputs are reset first, so every false return leaves an empty buffer and a 0x0 size.
bool LApplicationBaseWin::LoadAppIcon(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height)
{
    pixels.clear();
    width = 0;
    height = 0;
    // The icon is the embedded resource "WINDOWICON_PNG" of type "GDIPLUS"; without it there is no
    // icon.
    const auto* resource = Platform::Resources::ResourceTable::Find("GDIPLUS", "WINDOWICON_PNG");
    if (!resource)
        return false;
    std::string problem;
    // Any decoder message goes into problem, which the failure log below includes.
    const RCPtr<LPixelBuffer<uint32_t>> image = DecodePng(resource->data, resource->size, &problem);
    if (!image) {
        gDebugLog.WriteNarrow("ApplicationBase: window icon unreadable: " + problem + "\n");
        return false;
    }
    width = image->GetWidth();
    height = image->GetHeight();
    // The size_t product keeps width * height from overflowing int32 before the reservation.
    pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    // Each row is copied from its start pointer, so the result is width * height tightly packed
    // pixels, top row first.
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* row = image->GetPixel(0, y);
        pixels.insert(pixels.end(), row, row + width);
    }
    return true;
}

// With no icon the window keeps whatever icon the system gives it; the SetIcon result is ignored.
void LApplicationBaseWin::SetWindowIcon(Platform::WindowHandle window)
{
    std::vector<uint32_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
    if (LoadAppIcon(pixels, width, height))
        (void)GetWindowSystem().SetIcon(window, pixels.data(), width, height);
}

// --- Time and keys -------------------------------------------------------------------------------------------

double LApplicationBaseWin::GetTime()
{
    // Unsigned subtraction then a signed cast. Example: last 4294967290, now 10 gives 16, so 16 ms
    // pass across the wrap. A counter that steps back gives a negative delta, and the time
    // decreases.
    const uint32_t now = ReadClock();
    const auto delta = static_cast<int32_t>(now - mLastTick);
    mLastTick = now;
    // Time accumulates only through calls here; every call, including the first, moves mLastTick
    // forward.
    mElapsedSeconds += delta / 1000.0;
    return mElapsedSeconds;
}

uint32_t LApplicationBaseWin::GetTimeMs()
{
    // The raw counter, not measured from construction as GetTime is.
    return ReadClock();
}

void LApplicationBaseWin::GetKeyState(int32_t virtualKey, bool& down, bool& toggled)
{
    // The key code is reinterpreted as unsigned, so a negative value becomes a large code.
    GetWindowSystem().GetKeyState(static_cast<uint32_t>(virtualKey), down, toggled);
}

// --- Controls and windows ---------------------------------------------------------------------------------

ZQRESULT LApplicationBaseWin::CreateControl(RCPtr<LControl>& out, const WString& controlName)
{
    // Without a factory the result is E_FAIL and out is left as it was.
    LControlFactory* factory = GetControlFactory();
    if (!factory)
        return E_FAIL;
    // The control is made with no root window; success is judged only by whether out was filled.
    factory->CreateControlByName(out, controlName, RCPtr<LRootWindow>());
    return out ? S_OK : E_FAIL;
}

std::optional<std::vector<uint8_t>> LApplicationBaseWin::ReadMainWindowPlacement()
{
    // No record here, so PlaceMainWindow always uses the work area unless a derived class supplies
    // one.
    return std::nullopt;
}

void LApplicationBaseWin::SaveMainWindowPlacement(std::span<const uint8_t>)
{
}

// Order: descriptor and frame, options, native window, ownership into mMainWindow, icon, placement
// writer, renderer, placement. The window title is the company name. A throw or a failed Create
// lets the unique_ptr delete the unmade window.
ZQRESULT LApplicationBaseWin::CreateMainWindow(int32_t rendererType)
{
    Platform::WindowSystem& system = GetWindowSystem();
    auto window = std::make_unique<OSWindow>(system);
    const WString title = GetCompanyName();
    LControlFactory* factory = GetControlFactory();
    const RCPtr<LControlDescriptor> descriptor = factory ? factory->FindControlDescriptorInCurrentSkin(
                                                               GetMainControlName())
                                                         : RCPtr<LControlDescriptor>();
    if (!descriptor)
        ThrowRuntimeErrorString(ErrorText("Runtime Error", {"Null Pointer", "Invalid Control Name"},
                                          kCreateMainWindowMethod, kBaseSource, 1282));
    const RCPtr<LLayoutDescriptor> layout = descriptor->GetLayout();
    const WindowFrame frame = ChooseWindowFrame(layout.Get());

    Platform::WindowOptions options;
    options.title = title.ToUtf8().GetString();
    options.resizable = frame.sizing;
    if (layout) {
        // Absolute layout values are truncated to int; without a layout the defaults apply,
        // 640x480 at 0,0.
        options.clientRect = {static_cast<int32_t>(layout->GetPosition(LLayoutDescriptor::kX).absolute),
                              static_cast<int32_t>(layout->GetPosition(LLayoutDescriptor::kY).absolute),
                              static_cast<int32_t>(layout->GetSize(LLayoutDescriptor::kX).absolute),
                              static_cast<int32_t>(layout->GetSize(LLayoutDescriptor::kY).absolute)};
    }
    // RunApplicationStartup normally sets the name already; it is computed here only if it is
    // still empty.
    if (!gWindowClassName)
        gWindowClassName = GetApplicationWindowClassName();
    options.windowClass = Utf16ToUtf8Text(gWindowClassName);
    if (!window->Create(options))
        return E_FAIL;
    // From here mMainWindow owns the window, and CloseMainWindow deletes it.
    mMainWindow = window.release();
    SetWindowIcon(mMainWindow->GetHandle());
    // Captures this. The window is deleted in CloseMainWindow, at the latest from the destructor,
    // so this is still alive whenever the window writes its record.
    mMainWindow->SetPlacementWriter(
        [this](std::span<const uint8_t> record) { SaveMainWindowPlacement(record); });
    // A renderer failure still places the window, and the failure is what the caller gets.
    const ZQRESULT result = mMainWindow->CreateRenderer(rendererType);
    PlaceMainWindow();
    return result;
}

// Does nothing without a main window or when either rectangle cannot be read.
void LApplicationBaseWin::PlaceMainWindow()
{
    if (!mMainWindow)
        return;
    Platform::WindowSystem& system = GetWindowSystem();
    const Platform::WindowHandle handle = mMainWindow->GetHandle();
    Platform::WindowRect window;
    Platform::WindowRect client;
    if (!system.GetWindowRect(handle, window) || !system.GetClientRect(handle, client))
        return;
    // The frame around the client area, to go between window and client rectangles.
    const int32_t left = client.x - window.x;
    const int32_t top = client.y - window.y;
    const int32_t extraWidth = window.width - client.width;
    const int32_t extraHeight = window.height - client.height;

    // A usable stored rectangle is fitted to the whole virtual screen; otherwise the current
    // rectangle is fitted to the work area.
    RectL area = GetVirtualScreenRect();
    std::optional<Platform::WindowPlacement> placement;
    if (const std::optional<std::vector<uint8_t>> record = ReadMainWindowPlacement())
        placement = Platform::WindowPlacement::FromBytes(*record);
    // Rejected when there is no record, FromBytes gives none, or either side is outside 1..16384.
    const bool usable = placement && placement->normalRect.width > 0 && placement->normalRect.height > 0 &&
                        placement->normalRect.width <= kLargestWindowSide &&
                        placement->normalRect.height <= kLargestWindowSide;
    if (usable) {
        // The stored rectangle is handled as an outer rectangle, as the window rectangle read
        // above is; the extras are taken off it below.
        window = placement->normalRect;
    } else {
        area = GetWorkArea();
    }
    // LimitClientSize sees client sizes, so the outer size is turned into a client size and back.
    // Example: extras 8 and 34 and an outer 800x600 are asked as 792x566. A false return leaves
    // the size unchanged.
    const auto limit = [this, extraWidth, extraHeight](SizeL& size) {
        Platform::WindowSize clientSize{size.width - extraWidth, size.height - extraHeight};
        if (mMainWindow->LimitClientSize(clientSize))
            size = {clientSize.width + extraWidth, clientSize.height + extraHeight};
    };
    // The outer rectangle fitted into the area is turned back into a client rectangle by the frame
    // offsets, since SetClientRect takes client geometry.
    const RectL placed = PlaceWindowRect(ToRect(window), area, limit);
    (void)system.SetClientRect(
        handle, {placed.x + left, placed.y + top, placed.width - extraWidth, placed.height - extraHeight});
}

// The close, minimise and maximise flags have no effect on the window made here.
int32_t LApplicationBaseWin::CreateRootWindow(const RCPtr<LControl>& control, bool standalone, bool closeBox,
                                              bool minimizeBox, bool maximizeBox)
{
    (void)closeBox;
    (void)minimizeBox;
    (void)maximizeBox;
    Platform::WindowSystem& system = GetWindowSystem();
    auto window = std::make_unique<OSWindow>(system);
    // The count before creation is the index the new root window should get; the check below
    // expects exactly one more.
    const int32_t count = static_cast<int32_t>(GetRootWindowCount());

    bool sizing = false;
    // Only standalone windows read a descriptor; dialogs stay fixed-size. With no control, the
    // factory's descriptor for the empty name is used.
    if (standalone) {
        RCPtr<LControlDescriptor> descriptor;
        if (control)
            descriptor = control->GetDescriptor();
        else if (LControlFactory* factory = GetControlFactory())
            descriptor = factory->FindControlDescriptor(WString());
        if (!descriptor)
            ThrowRuntimeErrorString(ErrorText("Runtime Error", {"Null Pointer", "Control descriptor is null"},
                                              kCreateRootWindowMethod, kBaseSource, 991));
        sizing = ChooseWindowFrame(descriptor->GetLayout().Get()).sizing;
    }

    // The active root window owns the new one, else the first; with neither, E_FAIL comes before
    // any native window is made.
    RCPtr<LRootWindow> owner = GetActiveRootWindow();
    if (!owner)
        owner = GetRootWindow(0);
    if (!owner || !owner->GetOSServices())
        return E_FAIL;

    // The control's rectangle is in the owner's client coordinates: rounded, then moved to the
    // screen. No control gives a zero-size window at the owner's client origin.
    const RectD rect = control ? control->GetRect() : RectD{};
    const PointL origin = owner->GetOSServices()->ClientToScreen(
        {RoundToInt32(rect.x), RoundToInt32(rect.y)});
    Platform::WindowOptions options;
    options.title = control ? control->GetText().ToUtf8().GetString() : std::string();
    options.clientRect = {origin.x, origin.y, RoundToInt32(rect.width), RoundToInt32(rect.height)};
    options.resizable = sizing;
    // Only dialogs get the owner as parent, so their modal loop disables it; standalone windows
    // have no parent.
    options.parent = standalone ? Platform::WindowHandle::Null : owner->GetOSServices()->GetNativeHandle();
    if (!window->Create(options))
        return E_FAIL;
    const Platform::WindowHandle handle = window->GetHandle();

    // Inside the virtual screen, never resized.
    Platform::WindowRect frame;
    Platform::WindowRect client;
    // Moves only, never resizes. Example: a screen spanning x 0..1920 and a frame at x 1800 with
    // width 300 give dx = 1920 - 300 - 1800 = -180, so x becomes 1620. A frame wider than the
    // screen ends up aligned to the right edge, because that test runs last.
    if (system.GetWindowRect(handle, frame) && system.GetClientRect(handle, client)) {
        const RectL screen = GetVirtualScreenRect();
        int32_t dx = 0;
        int32_t dy = 0;
        if (frame.x < screen.x)
            dx = screen.x - frame.x;
        if (frame.y < screen.y)
            dy = screen.y - frame.y;
        if (frame.x + dx + frame.width > screen.x + screen.width)
            dx = screen.x + screen.width - frame.width - frame.x;
        if (frame.y + dy + frame.height > screen.y + screen.height)
            dy = screen.y + screen.height - frame.height - frame.y;
        if (dx != 0 || dy != 0)
            (void)system.SetClientRect(handle, {client.x + dx, client.y + dy, client.width, client.height});
    }
    SetWindowIcon(handle);

    // The renderer comes from the active root window at this point, else the owner; the result of
    // SetRenderer is ignored.
    RCPtr<LRootWindow> source = GetActiveRootWindow();
    if (!source)
        source = owner;
    (void)window->SetRenderer(source->GetRenderer());
    // On a count mismatch the unique_ptr still holds the window and deletes it on return.
    if (static_cast<int32_t>(GetRootWindowCount()) != count + 1)
        return E_FAIL;
    // Released: the unique_ptr no longer deletes this window.
    OSWindow* made = window.release();
    (void)made->GetRootWindow()->SetRootControl(control);
    // The pre-creation count, which the check above made the new window's index.
    return count;
}

// The active window is taken before the dialog exists, so it is the one marked as having a modal
// window.
int32_t LApplicationBaseWin::DoModal(const RCPtr<LControl>& control, bool closeBox)
{
    const RCPtr<LRootWindow> previous = GetActiveRootWindow();
    const int32_t index = CreateRootWindow(control, false, closeBox, false, false);
    // Any negative index, E_FAIL included, is treated as failure.
    if (index < 0)
        return E_FAIL;
    const RCPtr<LRootWindow> modal = GetRootWindow(static_cast<uint32_t>(index));
    if (!modal || !modal->GetOSServices())
        return E_FAIL;
    if (previous)
        previous->SetModalWindow(modal);
    (void)modal->GetOSServices()->Show(true);
    // Blocks until the dialog's loop ends; its return value is the result of DoModal.
    const int32_t result = modal->GetOSServices()->RunModal();
    // The mark is cleared only after the run returns.
    if (previous)
        previous->SetModalWindow(nullptr);
    return result;
}

// A standalone window: no parent, and sizing as its layout allows.
int32_t LApplicationBaseWin::CreateDefaultRootWindow(const RCPtr<LControl>& control, bool closeBox,
                                                     bool minimizeBox, bool maximizeBox)
{
    return CreateRootWindow(control, true, closeBox, minimizeBox, maximizeBox);
}

// --- Start-up, loop, shutdown ------------------------------------------------------------------------------

ZQRESULT LApplicationBaseWin::RunApplicationStartup()
{
    // Set unconditionally before the framework's start-up, replacing any earlier value.
    gWindowClassName = GetApplicationWindowClassName();
    // Any negative result from the framework counts as failure, and the exit request is then never
    // registered.
    if (LFrameworkApp::RunApplicationStartup() < 0)
        return E_FAIL;
    (void)RegisterForNotification(
        NotificationDistributorRCPtr(LNotificationCenterManager::GetDefaultNotificationCenter()),
        u"NID_APP_EXIT_REQ", 0);
    // Alt+F4 is bound only when nothing uses it yet, so an existing binding stays. It maps to the
    // command named like the exit notification.
    ShortcutTable& shortcuts = GetHotKeyManager()->GetShortcuts();
    const KeyCode altF4 = KeyCode::FromText(WString(u"Alt+VKEY_F4"));
    if (shortcuts.FindCommand(altF4).IsEmpty()) {
        ShortcutTable::KeyCodeArray keys;
        (void)keys.InsertItem(0, altF4);
        shortcuts.Merge(keys, WString(u"NID_APP_EXIT_REQ"));
    }
    return S_OK;
}

bool LApplicationBaseWin::OnIdle(int32_t idleCount)
{
    // A set hook replaces the framework's idle handling entirely; it is not called in addition.
    return mIdleHook ? mIdleHook(idleCount) : LFrameworkApp::OnIdle(idleCount);
}

void LApplicationBaseWin::RunMessageLoop()
{
    // Without a main window no loop runs and nothing is installed.
    if (!mMainWindow)
        return;
    Platform::WindowSystem& system = GetWindowSystem();
    Platform::InstallExitSignals();
    system.SetExitRequestHandler(&PostExitRequest);
    // The guard clears the handler on every way out of this function, an exception from RunModal
    // included, so PostExitRequest never outlives the loop.
    struct HandlerReset {
        Platform::WindowSystem& system;
        ~HandlerReset() { system.SetExitRequestHandler(nullptr); }
    } reset{system};
    (void)system.RunModal(mMainWindow->GetHandle());
    CloseMainWindow();
}

void LApplicationBaseWin::CloseMainWindow()
{
    // The pointer is cleared before the delete, so any code run while the window is destroyed sees
    // no main window, and the destructor's check finds nothing to delete.
    OSWindow* window = mMainWindow;
    mMainWindow = nullptr;
    delete window;
}

// Always S_OK, whatever the framework's Shutdown returns.
ZQRESULT LApplicationBaseWin::Shutdown()
{
    (void)LFrameworkApp::Shutdown();
    return S_OK;
}

ZQRESULT LApplicationBaseWin::SetStatusText(const WString& text, bool immediate)
{
    // E_FAIL when there is no root window or no status bar.
    if (GetRootWindowCount() == 0)
        return E_FAIL;
    RCPtr<LStatusBar> bar;
    GetStatusBar(bar);
    if (!bar)
        return E_FAIL;
    // Immediate sets the text now; otherwise it is posted for later.
    return immediate ? bar->SetStatusText(text) : bar->PostStatusText(text);
}

ZQRESULT LApplicationBaseWin::ResetStatusText(bool immediate)
{
    if (GetRootWindowCount() == 0)
        return E_FAIL;
    RCPtr<LStatusBar> bar;
    GetStatusBar(bar);
    if (!bar)
        return E_FAIL;
    // Restores the bar's own default text, by the same immediate or posted route.
    const WString text = bar->GetDefaultText();
    return immediate ? bar->SetStatusText(text) : bar->PostStatusText(text);
}

// The framework's tables come first, then the library table (flag true) and the editor holder
// table (flag false).
void LApplicationBaseWin::GetBuiltInControlClassTables(std::vector<ControlClassTable>& tables)
{
    LFrameworkApp::GetBuiltInControlClassTables(tables);
    // Made once: the tables outlive every application object.
    static const auto* library = [] {
        auto* rows = new std::vector<ControlClassEntry>();
        for (const ControlClassRow& row : GetFrameworkControlClassTable())
            rows->push_back(ControlClassEntry{row.name, row.create, row.className});
        return rows;
    }();
    // Resolved against the library table once, on the first call, after library is initialised.
    static const auto* holders = new std::vector<ControlClassEntry>(ResolveEditorHolderClassTable(*library));
    tables.push_back(ControlClassTable{*library, true});
    tables.push_back(ControlClassTable{*holders, false});
}

}  // namespace ZQ
