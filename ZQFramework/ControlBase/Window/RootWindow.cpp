// ZQ::LRootWindow: construction, the dirty region, focus and capture slots, pointer state, cursor, modal end and the idle step.
#include "ZQFramework/ControlBase/Window/RootWindow.h"

#include <algorithm>

#include "ZQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "ZQFramework/ControlBase/Window/ControlFactory.h"
#include "ZQFramework/ControlBase/Window/FrameworkApp.h"
#include "ZQFramework/ControlBase/Window/MouseButton.h"
#include "ZQFramework/Renderer/Renderer.h"
#include "ZQFramework/System/AutoLock.h"

namespace ZQ {

namespace {

// Virtual keys of the modifier state.
constexpr int32_t kVirtualKeyShift = 0x10;
constexpr int32_t kVirtualKeyControl = 0x11;
constexpr int32_t kVirtualKeyMenu = 0x12;

// Asks the app for the key's state and keeps only whether it is held; the toggle state is read
// into a local and dropped.
bool IsKeyDown(LFrameworkApp& app, int32_t virtualKey)
{
    bool down = false;
    bool toggled = false;
    app.GetKeyState(virtualKey, down, toggled);
    return down;
}

}  // namespace

LRootWindow::LRootWindow(const RCPtr<LRenderer>& renderer, IWindowOSServices* services)
    : mRenderer(renderer), mOSServices(services)
{
}

// Every root window made here is its own notification distributor and has a hot-key manager before
// the caller gets it.
RCPtr<LRootWindow> LRootWindow::Create(const RCPtr<LRenderer>& renderer, IWindowOSServices* services)
{
    RCPtr<LRootWindow> rootWindow(new LRootWindow(renderer, services));
    LinkQueue(*rootWindow);
    return rootWindow;
}

void LRootWindow::LinkQueue(LRootWindow& rootWindow)
{
    // A new queue always takes its distributor; the link to itself counts as internal.
    VERIFY_SUCCEEDED(rootWindow.SetDistributor(NotificationDistributorRCPtr(&rootWindow)));
    // The hot-key manager posts to this window's own posting receiver.
    rootWindow.mHotKeyManager = new LGlobalHotKeyManager(rootWindow.GetPostingReceiver());
}

LRootWindow::~LRootWindow()
{
    // Releases each control slot, ending with the root control.
    mModalWindow = nullptr;
    mCaptureControl = nullptr;
    mToolTipControl = nullptr;
    mDropTargetControl = nullptr;
    mHoverControl = nullptr;
    mSavedFocusControl = nullptr;
    mFocusControl = nullptr;
    mRootControl = nullptr;
}

const RectL& LRootWindow::GetClientRect()
{
    // Without services the cached rectangle is returned as it is. With them, the size comes from
    // the service and the origin is client point (0, 0) mapped to the screen. An 800x600 client
    // whose corner is at screen (100, 50) gives {100, 50, 800, 600}.
    if (mOSServices) {
        // Seeded with the cached rectangle, so a failed service call keeps the last known size.
        RectL client = mClientRect;
        (void)mOSServices->GetClientRect(client);
        const PointL origin = mOSServices->ClientToScreen({0, 0});
        mClientRect = {origin.x, origin.y, client.width, client.height};
    }
    return mClientRect;
}

PointL LRootWindow::GetClientSize()
{
    const RectL& client = GetClientRect();
    return {client.width, client.height};
}

ZQRESULT LRootWindow::InvalidateAll()
{
    const RectL client = GetClientRect();
    // AddDirtyRect works in client coordinates, so the origin here is (0, 0), not the screen
    // origin.
    return AddDirtyRect({0, 0, client.width, client.height});
}

ZQRESULT LRootWindow::AddDirtyRect(const RectL& rect)
{
    const RectL client = GetClientRect();
    // In 64 bits: a rectangle near the ends of the range must not wrap.
    const int64_t left = std::max<int64_t>(rect.x, 0);
    const int64_t top = std::max<int64_t>(rect.y, 0);
    const int64_t right = std::min<int64_t>(int64_t{rect.x} + rect.width, client.width);
    const int64_t bottom = std::min<int64_t>(int64_t{rect.y} + rect.height, client.height);
    // Clips to the client area. On an 800x600 client, {-10, 5, 30, 1000} becomes edges 0, 5, 20,
    // 600. A rectangle that is empty or lies wholly outside returns S_FALSE and touches neither
    // the region nor the native window.
    if (right - left < 1 || bottom - top < 1)
        return S_FALSE;
    const RectEdges edges{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
                          static_cast<int32_t>(bottom)};
    {
        // TakeDirtyRegion reads the region under the same lock; the native invalidation below runs
        // after the lock is released.
        CAutoLock lock(&mDirtyLock);
        mDirtyRegion.AddRect(edges);
    }
    if (mOSServices)
        (void)mOSServices->InvalidateRect(
            {edges.left, edges.top, edges.right - edges.left, edges.bottom - edges.top});
    return S_OK;
}

void LRootWindow::TakeDirtyRegion(RectList& out)
{
    // The whole-window flag becomes one full-client rectangle in the region before it is handed
    // out.
    if (mWholeWindowDirty) {
        const RectL client = GetClientRect();
        (void)AddDirtyRect({0, 0, client.width, client.height});
        mWholeWindowDirty = false;
    }
    CAutoLock lock(&mDirtyLock);
    // Emptying the region under the lock hands each dirty rectangle out only once.
    out.Clear();
    out.AppendCopy(mDirtyRegion);
    mDirtyRegion.Clear();
}

ZQRESULT LRootWindow::SetRootControl(const ControlRCPtr& control)
{
    // Every slot that may point into the old tree is cleared before that tree is detached.
    mFocusControl = nullptr;
    mSavedFocusControl = nullptr;
    mHoverControl = nullptr;
    mCaptureControl = nullptr;
    mDropTargetControl = nullptr;
    if (mRootControl) {
        // Moving into a local keeps the old control alive through Detach while mRootControl is
        // already null.
        const ControlRCPtr old = std::move(mRootControl);
        // Undoes the internal reference added when this control was installed, so it is removed
        // only once.
        if (mRootControlCounted) {
            RemoveInternalReference();
            mRootControlCounted = false;
        }
        (void)old->Detach();
    }
    // Shortcuts are cleared on every call; only a new control with a string table reloads them,
    // from its "GHK" entries.
    if (mHotKeyManager)
        mHotKeyManager->GetShortcuts().Clear();
    // A null control leaves the window with no root and returns S_OK without invalidating
    // anything.
    if (!control)
        return S_OK;
    mRootControl = control;
    if (mHotKeyManager && control->GetStringTable())
        (void)mHotKeyManager->GetShortcuts().LoadFromStringTable(control->GetStringTable(), u"GHK");
    // A control already tied to a root window keeps it.
    if (!control->GetRootWindow())
        (void)control->SetRootWindow(RCPtr<LRootWindow>(this));
    const RectL client = GetClientRect();
    control->FillClientArea();
    // Runs only when nothing has taken focus yet. If the native window has focus, the new control
    // takes it; otherwise the window asks for focus.
    if (!mFocusControl && mOSServices) {
        if (mOSServices->HasFocus())
            (void)control->SetFocus(true);
        else
            (void)mOSServices->SetFocus();
    }
    // The root control's reference back to this window is an internal one.
    if (control->GetRootWindow().Get() == this) {
        AddInternalReference();
        mRootControlCounted = true;
    }
    return AddDirtyRect({0, 0, client.width, client.height});
}

ZQRESULT LRootWindow::CreateRootControl(const WString& controlName)
{
    // An empty name removes the root control.
    if (controlName.IsEmpty())
        return SetRootControl(nullptr);
    ControlRCPtr control;
    LFrameworkApp* app = LFrameworkApp::GetInstance();
    // With no app or no factory, control stays null, and the call clears the root.
    if (LControlFactory* factory = app ? app->GetControlFactory() : nullptr)
        factory->CreateControlByName(control, controlName, RCPtr<LRootWindow>(this));
    return SetRootControl(control);
}

ZQRESULT LRootWindow::SetCaptureControl(const ControlRCPtr& control)
{
    // A null control is refused; clearing goes through ReleaseCaptureControl.
    if (!control)
        return E_INVALIDARG;
    if (mCaptureControl) {
        // The copy keeps the previous holder alive through CaptureLost. It is notified even when
        // the same control is passed again.
        const ControlRCPtr previous = mCaptureControl;
        (void)previous->CaptureLost();
    }
    mCaptureControl = control;
    return S_OK;
}

ZQRESULT LRootWindow::ReleaseCaptureControl()
{
    // Unlike SetCaptureControl, no CaptureLost is sent here.
    mCaptureControl = nullptr;
    return S_OK;
}

void LRootWindow::SetFocusControl(const ControlRCPtr& control)
{
    mFocusControl = control;
}

void LRootWindow::SaveFocusControl()
{
    // Moves focus into the saved slot and leaves no focus control.
    mSavedFocusControl = mFocusControl;
    mFocusControl = nullptr;
}

uint32_t LRootWindow::GetKeyModifiers()
{
    LFrameworkApp* app = LFrameworkApp::GetInstance();
    // Without an app no modifiers are reported.
    if (!app)
        return 0;
    uint32_t modifiers = 0;
    if (IsKeyDown(*app, kVirtualKeyControl))
        modifiers |= kKeyModifierCtrl;
    if (IsKeyDown(*app, kVirtualKeyShift))
        modifiers |= kKeyModifierShift;
    if (IsKeyDown(*app, kVirtualKeyMenu))
        modifiers |= kKeyModifierAlt;
    return modifiers;
}

uint32_t LRootWindow::GetMouseButtons()
{
    if (!mOSServices)
        return 0;
    // An active window reads the service's own state; otherwise the app's global state is used.
    if (mOSServices->IsActive())
        return mOSServices->GetMouseButtons();
    LFrameworkApp* app = LFrameworkApp::GetInstance();
    return app ? app->GetMouseButtons() : 0;
}

PointL LRootWindow::GetMousePosition()
{
    if (!mOSServices)
        return {};
    if (mOSServices->IsActive())
        return mOSServices->GetMousePosition();
    LFrameworkApp* app = LFrameworkApp::GetInstance();
    // The screen cursor position is converted to client coordinates; with no app the screen origin
    // is converted instead.
    return mOSServices->ScreenToClient(app ? app->GetCursorPosition() : PointL{});
}

CursorHandle LRootWindow::SetCursor(CursorHandle cursor)
{
    if (!mOSServices)
        return 0;
    // Zero means the application cursor named UI_CURSOR_ARROW.
    if (cursor == 0)
        cursor = GetApplicationCursor(WString(u"UI_CURSOR_ARROW"));
    return mOSServices->SetCursor(cursor);
}

void LRootWindow::SetTextInputActive(bool active, const ControlRCPtr& control, int32_t value)
{
    if (!mOSServices)
        return;
    // Turning text input off is always passed on; turning it on only when the requesting control
    // holds focus.
    if (!active)
        mOSServices->SetTextInputActive(false, value);
    else if (control && control.Get() == mFocusControl.Get())
        mOSServices->SetTextInputActive(true, value);
}

ZQRESULT LRootWindow::SetWindowRect(const RectL& rect)
{
    // GetClientRect is in screen coordinates, so rect is compared as a screen rectangle; no
    // services or no change gives S_FALSE.
    if (!mOSServices || rect == GetClientRect())
        return S_FALSE;
    const ZQRESULT result = mOSServices->SetClientRect(rect);
    if (mRootControl) {
        // The whole root control is invalidated in its own coordinates, clipped as its layout
        // says, or clipped when it has no layout.
        const RectD whole{0, 0, mRootControl->GetRect().width, mRootControl->GetRect().height};
        const RCPtr<LLayoutDescriptor>& layout = mRootControl->GetLayout();
        (void)mRootControl->Invalidate(&whole, layout ? layout->GetClip() : true);
    }
    return result;
}

void LRootWindow::SetDisplayRect(const RectL&, const RectL& displayRect)
{
    // The app sees the old and new display rectangles before the new one is stored.
    if (LFrameworkApp* app = LFrameworkApp::GetInstance())
        (void)app->ProcessDisplayRectChange(this, mDisplayRect, displayRect);
    mDisplayRect = displayRect;
}

ZQRESULT LRootWindow::EndModal(int32_t result)
{
    if (!mOSServices)
        return E_FAIL;
    // Only records the request; ProcessIdle ends the modal state on the next idle step.
    mModalResult = result;
    mEndModalRequested = true;
    return S_OK;
}

bool LRootWindow::ProcessIdle(bool first)
{
    // Holds a reference through notifications and the service's EndModal, which may delete its
    // OSWindow.
    const RCPtr<LRootWindow> self(this);
    const bool pending = ProcessNotifications(first);
    if (mEndModalRequested && mOSServices) {
        // Cleared before the call, so a nested idle step cannot end the modal state twice.
        mEndModalRequested = false;
        (void)mOSServices->EndModal(mModalResult);
    }
    return pending;
}

ZQRESULT LRootWindow::ReleaseInternalReferences()
{
    (void)RemoveAllClients();
    // Services are dropped first, so methods that need them return early from here on.
    mOSServices = nullptr;
    (void)CreateRootControl(WString());
    Shutdown();
    return LRefCountedObject::ReleaseInternalReferences();
}

}  // namespace ZQ
