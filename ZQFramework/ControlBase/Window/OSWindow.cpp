// ZQ::OSWindow: window services over the platform window, painting through the renderer, and the
// translation of input records into root-window events.
#include "ZQFramework/ControlBase/Window/OSWindow.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "Platform/Resources/ResourceTable.h"
#include "Platform/Window/WindowPlacement.h"
#include "ZQFramework/ControlBase/Window/Clipboard.h"
#include "ZQFramework/ControlBase/Window/FrameworkApp.h"
#include "ZQFramework/ControlBase/Window/KeyParam.h"
#include "ZQFramework/ControlBase/Window/MouseButton.h"
#include "ZQFramework/Notification/Notification.h"
#include "ZQFramework/Notification/NotificationCenterManager.h"
#include "ZQFramework/Renderer/Gdi/GDIRenderContextInfo.h"
#include "ZQFramework/System/DebugLog.h"
#include "ZQFramework/Utilities/Graphics/PngCodec.h"
#include "ZQFramework/Utilities/Storage/UtfConversion.h"

namespace ZQ {

namespace {

// The one timer this window uses: set in CreateRenderer and killed in DestroyWindow.
constexpr uint32_t kTimerId = 1;
// The hot spot given to both cursors built from PNG resources.
constexpr int32_t kDropCursorHotX = 16;
constexpr int32_t kDropCursorHotY = 8;
// Larger than any screen: the proposal whose clamp gives the largest client size.
constexpr int32_t kUnboundedSide = 16384;

RectL ToRect(const Platform::WindowRect& r)
{
    return {r.x, r.y, r.width, r.height};
}

Platform::CursorHandle ToPlatform(CursorHandle cursor)
{
    return static_cast<Platform::CursorHandle>(cursor);
}

// Returns 0 when the resource is missing or its PNG does not decode; a decode failure is also
// written to the debug log.
CursorHandle LoadResourceCursor(Platform::WindowSystem& system, const char* name)
{
    const auto* resource = Platform::Resources::ResourceTable::Find("GDIPLUS", name);
    if (!resource)
        return 0;
    std::string problem;
    const RCPtr<LPixelBuffer<uint32_t>> pixels = DecodePng(resource->data, resource->size, &problem);
    if (!pixels) {
        gDebugLog.WriteNarrow(std::string("OSWindow: cursor image ") + name + " unreadable: " + problem +
                              "\n");
        return 0;
    }
    // Rows may be padded: copy them tight.
    std::vector<uint32_t> tight;
    // The product is taken in size_t, so a large width times height does not overflow int32_t.
    tight.reserve(static_cast<size_t>(pixels->GetWidth()) * pixels->GetHeight());
    for (int32_t y = 0; y < pixels->GetHeight(); ++y) {
        const uint32_t* row = pixels->GetPixel(0, y);
        tight.insert(tight.end(), row, row + pixels->GetWidth());
    }
    return static_cast<CursorHandle>(system.CreateCursor(
        tight.data(), pixels->GetWidth(), pixels->GetHeight(), kDropCursorHotX, kDropCursorHotY));
}

}  // namespace

OSWindow::OSWindow(Platform::WindowSystem& system) : mSystem(system)
{
}

// The native window goes first, while the root window is still registered with the application,
// because DestroyWindow asks IsMainWindow whether to save the placement.
OSWindow::~OSWindow()
{
    if (mHandle != Platform::WindowHandle::Null)
        DestroyWindow();
    if (LFrameworkApp* app = LFrameworkApp::GetInstance(); app && mRootWindow)
        app->RemoveRootWindow(mRootWindow.Get());
    mRenderContext = nullptr;
    mRenderer = nullptr;
    // The move empties mRootWindow before ReleaseInternalReferences runs, so anything that calls
    // back into this window then finds no root window.
    if (const RCPtr<LRootWindow> rootWindow = std::move(mRootWindow))
        (void)rootWindow->ReleaseInternalReferences();
}

bool OSWindow::Create(const Platform::WindowOptions& options)
{
    // The window system is given this object with the options; success means a non-null handle.
    mHandle = mSystem.CreateWindow(options, this);
    return mHandle != Platform::WindowHandle::Null;
}

// The renderer is made even without a handle; the timer is only set when there is one, and
// mHasTimer tells DestroyWindow whether to kill it.
ZQRESULT OSWindow::CreateRenderer(int32_t rendererType)
{
    RectL client{};
    (void)GetClientRect(client);
    const RCPtr<LRenderer> renderer = LRenderer::Create(rendererType, client, mHandle);
    if (mHandle != Platform::WindowHandle::Null) {
        mSystem.SetTimer(mHandle, kTimerId, kTickMs);
        mHasTimer = true;
    }
    return SetRenderer(renderer);
}

// The old render context is dropped before a new one is made; each call also makes and registers a
// new root window over the new renderer.
ZQRESULT OSWindow::SetRenderer(const RCPtr<LRenderer>& renderer)
{
    mRenderer = renderer;
    RectL client{};
    (void)GetClientRect(client);
    mRenderContext = nullptr;
    if (mRenderer) {
        (void)mRenderer->InitRenderContextInfo(client, mHandle, false, mRenderContext);
        AttachSurface();
    }
    mRootWindow = LRootWindow::Create(mRenderer, this);
    if (mRootWindow) {
        if (LFrameworkApp* app = LFrameworkApp::GetInstance())
            app->AddRootWindow(mRootWindow);
        UpdateDisplayRect();
    }
    return S_OK;
}

// Only GDI render contexts take a window surface; every other context is left alone.
void OSWindow::AttachSurface()
{
    auto* context = dynamic_cast<LGDIRenderContextInfo*>(mRenderContext.Get());
    if (!context)
        return;
    Platform::WindowSurface* surface = mHandle != Platform::WindowHandle::Null ? mSystem.GetSurface(mHandle)
                                                                               : nullptr;
    // The service owns the surface; the context only borrows it until the next paint.
    context->SetWindowSurface(surface ? std::shared_ptr<Platform::WindowSurface>(surface, [](auto*) {})
                                      : std::shared_ptr<Platform::WindowSurface>());
}

// The main window is the one whose root window comes first in the application's list.
bool OSWindow::IsMainWindow() const
{
    LFrameworkApp* app = LFrameworkApp::GetInstance();
    return app && mRootWindow && app->GetRootWindowCount() > 0 &&
           app->GetRootWindow(0).Get() == mRootWindow.Get();
}

// The display rectangle is the monitor's size placed at 0, 0, whatever the monitor's screen
// position.
void OSWindow::UpdateDisplayRect()
{
    Platform::WindowRect window;
    if (!mRootWindow || !mSystem.GetWindowRect(mHandle, window))
        return;
    const Platform::WindowRect monitor = mSystem.GetNearestMonitor(window);
    mRootWindow->SetDisplayRect(ToRect(window), {0, 0, monitor.width, monitor.height});
}

// True only when ClampClientSize returns non-zero; only then is the size written back.
bool OSWindow::LimitClientSize(Platform::WindowSize& size)
{
    if (!mRootWindow)
        return false;
    SizeL proposal{size.width, size.height};
    if (mRootWindow->ClampClientSize(proposal) == 0)
        return false;
    size = {proposal.width, proposal.height};
    return true;
}

// Clamping a 1 by 1 proposal gives the smallest client size, and clamping a 16384 by 16384 one
// gives the largest.
void OSWindow::UpdateSizeLimits()
{
    if (!mRootWindow || !mRootWindow->GetRootControl() || mHandle == Platform::WindowHandle::Null)
        return;
    Platform::WindowSize smallest{1, 1};
    Platform::WindowSize largest{kUnboundedSide, kUnboundedSide};
    (void)LimitClientSize(smallest);
    (void)LimitClientSize(largest);
    // If both probes clamp to the same size, for example 400 by 300, the window is made not
    // resizable.
    const bool fixed = smallest == largest;
    // When the largest probe stays unbounded on both axes, an empty size is passed instead of a
    // maximum.
    mSystem.SetClientSizeLimits(mHandle, smallest,
                                largest.width >= kUnboundedSide && largest.height >= kUnboundedSide
                                    ? Platform::WindowSize{}
                                    : largest);
    mSystem.SetResizable(mHandle, !fixed);
}

// The UTF-8 text is converted and handed to the application as a command line; it is ignored
// without a handle or while the window is disabled.
void OSWindow::ProcessHandOver(std::string_view utf8)
{
    if (mHandle == Platform::WindowHandle::Null || !mSystem.IsEnabled(mHandle))
        return;
    if (LFrameworkApp* app = LFrameworkApp::GetInstance()) {
        const std::u16string text = Utf8ToUtf16Text(utf8);
        (void)app->ProcessCommandLine(WString(text.c_str()));
    }
}

// The placement is written only for the main window, only with a writer and a readable window
// rectangle, and only its normal rectangle is filled.
void OSWindow::DestroyWindow()
{
    if (mHandle == Platform::WindowHandle::Null)
        return;
    Platform::WindowRect window;
    if (IsMainWindow() && mPlacementWriter && mSystem.GetWindowRect(mHandle, window)) {
        Platform::WindowPlacement placement;
        placement.normalRect = window;
        const auto bytes = placement.ToBytes();
        mPlacementWriter(std::span<const uint8_t>(bytes.data(), bytes.size()));
    }
    if (mHasTimer)
        mSystem.KillTimer(mHandle, kTimerId);
    // The handle is cleared, so a later call from the destructor returns at once.
    mSystem.DestroyWindow(mHandle);
    mHandle = Platform::WindowHandle::Null;
}

// The two drop cursors are built from images on every call; each other id maps to a system cursor,
// and an unknown id gives the arrow.
CursorHandle OSWindow::LoadCursor(Platform::WindowSystem& system, int32_t cursorId)
{
    using Platform::SystemCursor;
    SystemCursor which = SystemCursor::Arrow;
    switch (cursorId) {
    case kCursorDropMove:
        return LoadResourceCursor(system, "DROPMOVECURSOR_PNG");
    case kCursorDropCopy:
        return LoadResourceCursor(system, "DROPCOPYCURSOR_PNG");
    case kCursorIBeam:
        which = SystemCursor::IBeam;
        break;
    case kCursorWait:
        which = SystemCursor::Wait;
        break;
    case kCursorCross:
        which = SystemCursor::Crosshair;
        break;
    case kCursorSizeNWSE:
        which = SystemCursor::SizeNWSE;
        break;
    case kCursorSizeNESW:
        which = SystemCursor::SizeNESW;
        break;
    case kCursorSizeWE:
        which = SystemCursor::SizeWE;
        break;
    case kCursorSizeNS:
        which = SystemCursor::SizeNS;
        break;
    case kCursorSizeAll:
        which = SystemCursor::SizeAll;
        break;
    case kCursorNo:
        which = SystemCursor::No;
        break;
    case kCursorHand:
        which = SystemCursor::Hand;
        break;
    case kCursorAppStarting:
        which = SystemCursor::WaitArrow;
        break;
    case kCursorUpArrow:
        which = SystemCursor::UpArrow;
        break;
    case kCursorHelp:
        which = SystemCursor::Help;
        break;
    default:
        break;
    }
    return static_cast<CursorHandle>(system.GetSystemCursor(which));
}

// --- IWindowOSServices ---------------------------------------------------------------------------------

ZQRESULT OSWindow::SetTitle(const WString& title)
{
    if (mHandle == Platform::WindowHandle::Null)
        return E_FAIL;
    // The title is passed to the system as UTF-8.
    return mSystem.SetTitle(mHandle, title.ToUtf8().GetString()) ? S_OK : E_FAIL;
}

ZQRESULT OSWindow::InvalidateAll()
{
    // Unlike SetTitle, there is no handle check here and the result is always S_OK.
    mSystem.InvalidateAll(mHandle);
    return S_OK;
}

ZQRESULT OSWindow::InvalidateRect(const RectL& rect)
{
    mSystem.Invalidate(mHandle, {rect.x, rect.y, rect.width, rect.height});
    return S_OK;
}

// Always S_OK; the out rectangle stays as it was when the system fails or reports a negative side.
ZQRESULT OSWindow::GetClientRect(RectL& rect)
{
    Platform::WindowRect client;
    if (mSystem.GetClientRect(mHandle, client) && client.width >= 0 && client.height >= 0)
        rect = {0, 0, client.width, client.height};
    return S_OK;
}

PointL OSWindow::ScreenToClient(const PointL& point)
{
    Platform::WindowRect client;
    (void)mSystem.GetClientRect(mHandle, client);
    // The client rectangle's x and y are its screen position, so subtracting them gives client
    // coordinates.
    return {point.x - client.x, point.y - client.y};
}

PointL OSWindow::ClientToScreen(const PointL& point)
{
    Platform::WindowRect client;
    (void)mSystem.GetClientRect(mHandle, client);
    return {point.x + client.x, point.y + client.y};
}

ZQRESULT OSWindow::SetClientRect(const RectL& rect)
{
    (void)mSystem.SetClientRect(mHandle, {rect.x, rect.y, rect.width, rect.height});
    return S_OK;
}

int32_t OSWindow::Show(bool show)
{
    // The size limits are refreshed before showing, so the root control's sizes hold from the
    // first show.
    if (show)
        UpdateSizeLimits();
    return mSystem.Show(mHandle, show) ? 1 : 0;
}

ZQRESULT OSWindow::RedrawNow()
{
    mSystem.InvalidateAll(mHandle);
    // Everything is invalidated first so the synchronous paint covers the whole window.
    return mSystem.PaintNow(mHandle) ? S_OK : E_FAIL;
}

ZQRESULT OSWindow::BringToTop()
{
    if (mHandle == Platform::WindowHandle::Null)
        return E_FAIL;
    return mSystem.Raise(mHandle) ? S_OK : E_FAIL;
}

ZQRESULT OSWindow::SetTopmost(bool topmost)
{
    if (mHandle == Platform::WindowHandle::Null)
        return E_FAIL;
    return mSystem.SetTopmost(mHandle, topmost) ? S_OK : E_FAIL;
}

// A modal window only ends its loop here and RunModal then destroys it; any other window is
// destroyed and deleted at once, so the caller must not touch it after this returns.
ZQRESULT OSWindow::EndModal(int32_t result)
{
    if (mIsModal) {
        (void)mSystem.EndModal(mHandle, result);
        mIsModal = false;
        return S_OK;
    }
    DestroyWindow();
    delete this;
    return S_OK;
}

int32_t OSWindow::RunModal()
{
    // The flag is set for the loop's duration so that EndModal ends the loop instead of deleting
    // the window.
    mIsModal = true;
    UpdateSizeLimits();
    const int32_t result = mSystem.RunModal(mHandle);
    mIsModal = false;
    // The one owner: the window goes once its own loop has returned.
    DestroyWindow();
    delete this;
    return result;
}

bool OSWindow::IsActive()
{
    const Platform::WindowHandle active = mSystem.GetActiveWindow();
    if (active == mHandle && mHandle != Platform::WindowHandle::Null)
        return true;
    // The main window also counts as active when the system reports no active window at all.
    return IsMainWindow() && active == Platform::WindowHandle::Null;
}

bool OSWindow::HasFocus()
{
    return mHandle != Platform::WindowHandle::Null && mSystem.HasFocus(mHandle);
}

ZQRESULT OSWindow::SetFocus()
{
    if (mHandle == Platform::WindowHandle::Null)
        return E_FAIL;
    return mSystem.SetFocus(mHandle) ? S_OK : E_FAIL;
}

CursorHandle OSWindow::SetCursor(CursorHandle cursor)
{
    return static_cast<CursorHandle>(mSystem.SetCursor(ToPlatform(cursor)));
}

PointL OSWindow::GetMousePosition()
{
    // While the mouse is captured, the position is the last one an input record carried instead of
    // a fresh global query.
    if (!mHasCapture) {
        const Platform::WindowPoint screen = mSystem.GetGlobalMousePosition();
        mMousePosition = ScreenToClient({screen.x, screen.y});
    }
    return mMousePosition;
}

uint32_t OSWindow::GetMouseButtons()
{
    // While captured, the buttons are the mask kept from press and release records.
    if (!mHasCapture)
        mMouseButtons = mSystem.GetGlobalMouseButtons();
    return mMouseButtons;
}

void OSWindow::SetTextInputActive(bool, int32_t)
{
    // Text arrives as key and character records whether or not a text box has the focus.
}

// --- Painting and idle ---------------------------------------------------------------------------------

void OSWindow::PaintWindow(const std::vector<Platform::WindowRect>& updateRects)
{
    // Painting needs the root window, the renderer and a render context; without any of them
    // nothing is drawn.
    if (!mRootWindow || !mRenderer || !mRenderContext)
        return;
    // The local counted copy keeps the root window alive for the whole paint.
    const RCPtr<LRootWindow> rootWindow = mRootWindow;
    RectList dirty;
    rootWindow->TakeDirtyRegion(dirty);
    RectList& update = mRenderContext->GetUpdateRegion();
    // The update region becomes the root window's dirty region plus each rectangle the system
    // asked for, turned from width and height into edges.
    update.Clear();
    update.AppendCopy(dirty);
    for (const Platform::WindowRect& r : updateRects)
        update.AddRect({r.x, r.y, r.x + r.width, r.y + r.height});
    AttachSurface();
    (void)mRenderer->RenderStart(mRenderContext);
    try {
        RectEdges only{};
        const RectL& viewport = mRenderContext->GetViewport();
        // One update rectangle exactly covering the viewport paints the whole update region, for
        // example 0, 0, 800, 600 over an 800 by 600 viewport; anything else paints only the dirty
        // region.
        const bool whole = update.GetCount() == 1 && update.GetBounds(only) && only.left == viewport.x &&
                           only.top == viewport.y && only.right - only.left == viewport.width &&
                           only.bottom - only.top == viewport.height;
        (void)rootWindow->Paint(whole ? update : dirty);
    } catch (const std::exception& error) {
        // The paint is finished whatever went wrong, so the next one can start.
        gDebugLog.WriteNarrow(std::string("OSWindow: paint failed: ") + error.what() + "\n");
    }
    (void)mRenderer->RenderFinish(mRenderContext);
}

bool OSWindow::IdleWindow(int32_t idleCount)
{
    LFrameworkApp* app = LFrameworkApp::GetInstance();
    if (!app)
        return false;
    // The first call tells the application it is the first pass; idling stops at count 2 even when
    // the application wants more, so counts 0 and 1 can return true.
    return app->Idle(idleCount == 0) && idleCount < 2;
}

// --- Input -----------------------------------------------------------------------------------------------

void OSWindow::DeliverKey(const KeyCode& key)
{
    if (!mRootWindow)
        return;
    // Both key and character records arrive here and are marked as coming from the keyboard.
    RCPtr<LKeyParam> param;
    LKeyParam::Create(param, key, true);
    // The local counted copy keeps the root window alive while the key is processed.
    const RCPtr<LRootWindow> rootWindow = mRootWindow;
    (void)rootWindow->ProcessKey(param);
}

void OSWindow::ProcessButton(const Platform::WindowInput& input)
{
    const PointL point{input.point.x, input.point.y};
    mMousePosition = point;
    const RCPtr<LRootWindow> rootWindow = mRootWindow;
    if (input.action == kMouseButtonRelease) {
        // The released button's bit is cleared before the root-window check, so the mask stays
        // right without a root window.
        mMouseButtons &= ~input.button;
        if (!rootWindow)
            return;
        const PointL screen = ClientToScreen(point);
        const bool elsewhere = mSystem.GetWindowAt({screen.x, screen.y}) != mHandle;
        // A release over another window, with no button held anywhere and presses outstanding,
        // resets the press count, drops the capture flag and releases the capture after delivering
        // the release.
        if (elsewhere && mSystem.GetGlobalMouseButtons() == 0 && mPressCount != 0) {
            mPressCount = 0;
            mHasCapture = false;
            (void)rootWindow->ProcessMouseButton(kMouseButtonRelease, input.button, input.modifiers, point,
                                                 0);
            (void)mSystem.CaptureMouse(false);
        } else {
            (void)rootWindow->ProcessMouseButton(kMouseButtonRelease, input.button, input.modifiers, point,
                                                 0);
        }
        return;
    }
    // A press that brings the window the keyboard focus counts as active for this press.
    if (input.activates || (rootWindow && !rootWindow->GetFocusControl()))
        (void)SetFocus();
    mMouseButtons |= input.button;
    if (!rootWindow)
        return;
    // Only the first press of a sequence takes the capture.
    if (mPressCount++ == 0 && !mHasCapture) {
        (void)mSystem.CaptureMouse(true);
        mHasCapture = true;
    }
    (void)rootWindow->ProcessMouseButton(input.action, input.button, input.modifiers, point, 0);
}

void OSWindow::ProcessResize(const Platform::WindowInput& input)
{
    if (!mRootWindow)
        return;
    const RCPtr<LRootWindow> rootWindow = mRootWindow;
    Platform::WindowSize size = input.size;
    // Only size kinds 0 and 2 reach the root window and mark it wholly dirty; every kind is still
    // clamped and may resize the render context.
    if (input.sizeType == 0 || input.sizeType == 2) {
        (void)rootWindow->ProcessWindowResize({size.width, size.height});
        rootWindow->SetWholeWindowDirty();
    }
    if (LimitClientSize(size)) {
        // Snap back to what the root control allows.
        Platform::WindowRect client;
        // The client keeps its position and takes the clamped size.
        if (mSystem.GetClientRect(mHandle, client))
            (void)mSystem.SetClientRect(mHandle, {client.x, client.y, size.width, size.height});
    }
    if (mRenderer && mRenderContext) {
        const RectL& viewport = mRenderContext->GetViewport();
        // The viewport is compared with the size after clamping; if making the new context fails,
        // the old one stays and still gets the surface.
        if (viewport.width != size.width || viewport.height != size.height) {
            // The context's surfaces have the viewport's size: a new size needs a new context.
            RCPtr<LRenderContextInfo> context;
            if (SUCCEEDED(mRenderer->InitRenderContextInfo({0, 0, size.width, size.height}, mHandle, false,
                                                           context)))
                mRenderContext = context;
            AttachSurface();
        }
    }
}

void OSWindow::ProcessMove()
{
    if (!mRootWindow)
        return;
    // A window that lay partly beyond the virtual screen at the previous move is marked wholly
    // dirty on this one, and the flag is worked out again below.
    if (mWasOutsideScreen) {
        mRootWindow->SetWholeWindowDirty();
        mWasOutsideScreen = false;
    }
    Platform::WindowRect window;
    LFrameworkApp* app = LFrameworkApp::GetInstance();
    if (app && mSystem.GetWindowRect(mHandle, window)) {
        const RectL screen = app->GetVirtualScreenRect();
        mWasOutsideScreen = window.x < screen.x || window.y < screen.y ||
                            window.x + window.width > screen.x + screen.width ||
                            window.y + window.height > screen.y + screen.height;
    }
    UpdateDisplayRect();
}

void OSWindow::ProcessClose()
{
    if (!mRootWindow)
        return;
    // Closing the main window only posts the exit request to the default notification center; the
    // window itself stays open.
    if (IsMainWindow()) {
        // The application decides whether the program ends.
        if (const NotificationCenterRCPtr center = LNotificationCenterManager::GetDefaultNotificationCenter())
            (void)center->Post(LNotification::Create(u"NID_APP_EXIT_REQ"));
        return;
    }
    (void)RCPtr<LRootWindow>(mRootWindow)->RequestClose();
}

void OSWindow::ProcessDrop(const Platform::WindowInput& input)
{
    // A drop runs as one whole drag at the drop point: enter, over, drop only when over accepts,
    // and leave every time.
    if (!mRootWindow || input.files.empty())
        return;
    const RCPtr<LRootWindow> rootWindow = mRootWindow;
    RCPtr<FileNameList> files(new FileNameList());
    for (const std::string& name : input.files) {
        // Empty names are skipped; when none are left nothing reaches the root window.
        if (!name.empty())
            (void)files->Add(WString(Utf8ToUtf16Text(name).c_str()));
    }
    if (files->GetCount() == 0)
        return;
    (void)rootWindow->DragEnter(files);
    if (rootWindow->DragOver({input.point.x, input.point.y}))
        (void)rootWindow->Drop();
    (void)rootWindow->DragLeave();
}

void OSWindow::HandleWindowInput(const Platform::WindowInput& input)
{
    using Platform::WindowInputKind;
    // The local counted copy keeps the root window alive if a handler replaces mRootWindow during
    // dispatch.
    const RCPtr<LRootWindow> rootWindow = mRootWindow;
    switch (input.kind) {
    case WindowInputKind::MouseButton:
        ProcessButton(input);
        break;
    case WindowInputKind::MouseMove:
        mMousePosition = {input.point.x, input.point.y};
        if (rootWindow)
            (void)rootWindow->ProcessMouseMove(mMousePosition, input.modifiers, 0);
        break;
    case WindowInputKind::MouseWheel:
        mMousePosition = {input.point.x, input.point.y};
        if (rootWindow)
            (void)rootWindow->ProcessMouseWheel(mMousePosition, input.modifiers, input.direction);
        break;
    case WindowInputKind::Key:
        DeliverKey(KeyCode(input.virtualKey, input.pressed, input.wasDown, input.modifiers));
        break;
    case WindowInputKind::Character:
        DeliverKey(KeyCode::FromCharacter(input.character, input.modifiers));
        break;
    case WindowInputKind::CaptureLost:
        // The press count is reset so the next press takes the capture again.
        mPressCount = 0;
        mHasCapture = false;
        if (rootWindow)
            (void)rootWindow->ProcessCaptureLost();
        break;
    case WindowInputKind::FocusGained:
        if (rootWindow)
            (void)rootWindow->ProcessWindowFocus();
        break;
    case WindowInputKind::FocusLost:
        // Losing the focus releases a held capture before the root window is told.
        if (mHasCapture) {
            mHasCapture = false;
            (void)mSystem.CaptureMouse(false);
        }
        if (rootWindow)
            (void)rootWindow->ProcessWindowFocusLost();
        break;
    case WindowInputKind::Resized:
        ProcessResize(input);
        break;
    case WindowInputKind::Moved:
        ProcessMove();
        break;
    case WindowInputKind::CloseRequested:
        ProcessClose();
        break;
    case WindowInputKind::FileDrop:
        ProcessDrop(input);
        break;
    case WindowInputKind::DisplayChanged:
        // A display change repaints the whole root window.
        if (rootWindow)
            (void)rootWindow->InvalidateAll();
        break;
    case WindowInputKind::ClipboardLost:
        // Another program took the clipboard: what the application kept of it is gone.
        if (LFrameworkApp* app = LFrameworkApp::GetInstance(); app && app->GetClipboard())
            (void)app->GetClipboard()->SetText(nullptr);
        break;
    default:
        break;
    }
}

}  // namespace ZQ
