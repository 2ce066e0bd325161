// ZQ::LRootWindow: hit testing, hover and tool tips, pointer, wheel and key routing, window focus,
// client size limits, resizing, close requests and file drops.
#include <cmath>
#include <cstdint>

#include "ZQFramework/ControlBase/Window/FrameworkApp.h"
#include "ZQFramework/ControlBase/Window/MouseButton.h"
#include "ZQFramework/ControlBase/Window/MouseButtonParam.h"
#include "ZQFramework/ControlBase/Window/MouseWheelParam.h"
#include "ZQFramework/ControlBase/Window/PointWithModifiersParam.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"

namespace ZQ {

namespace {

// Size of mPointerButtons: pointer ids outside 0 to 9 take part in routing, but no button state is
// kept for them.
constexpr int32_t kPointerCount = 10;

// Only the left, middle and right buttons reach a control; any other button value still changes a
// pointer's mask but is answered with S_FALSE.
bool IsButton(uint32_t button)
{
    return button == kMouseButtonLeft || button == kMouseButtonMiddle || button == kMouseButtonRight;
}

// A root point in the control's own coordinates.
PointL ToControl(const LControl& control, const PointL& point)
{
    // The root position is rounded to whole pixels before subtracting; for example, a control at
    // (10, 4) sees the root point (30, 30) as (20, 26).
    const PointL origin = control.GetRootPosition().Round();
    return {point.x - origin.x, point.y - origin.y};
}

// The control whose tool tip shows for a hovered control: controls without a text of their own
// that use their parent's pass up. Null when the walk ends at a control without a text.
LControl* FindToolTipOwner(LControl* control)
{
    // The walk climbs while the control has no text, uses its parent's tool tip and has a parent;
    // for example, an icon without text inside a button with text yields the button.
    while (control->GetToolTipText().IsEmpty() && control->UsesParentToolTip() && control->GetParent())
        control = control->GetParent();
    return control->GetToolTipText().IsEmpty() ? nullptr : control;
}

}  // namespace

void LRootWindow::FindControlAtPoint(ControlRCPtr& out, const PointL& point, PointL& localPoint,
                                     bool updateHover)
{
    // Cleared first, so without a root control the caller gets null and (0, 0).
    out = nullptr;
    localPoint = {};
    if (!mRootControl)
        return;
    // The local reference keeps the root control alive through the search even if mRootControl is
    // replaced meanwhile.
    const ControlRCPtr root = mRootControl;
    int32_t level = INT32_MIN;
    root->FindControlAtPoint(out, ToControl(*root, point), true, localPoint, level);
    if (updateHover)
        SetHoverControl(out);
}

void LRootWindow::SetHoverControl(const ControlRCPtr& control)
{
    ControlRCPtr hover = control;
    // While a capture is held, any other control becomes null, so moving off the capture control
    // ends its hover.
    if (mCaptureControl && hover.Get() != mCaptureControl.Get())
        hover = nullptr;
    // An unchanged hover sends no tool-tip, leave or enter calls.
    if (hover.Get() == mHoverControl.Get())
        return;
    // Hovering the capture control leaves the tool-tip state as it is; a null hover hides the
    // current tool tip.
    if (!hover || hover.Get() != mCaptureControl.Get()) {
        const ControlRCPtr owner(hover ? FindToolTipOwner(hover.Get()) : nullptr);
        if (owner.Get() != mToolTipControl.Get()) {
            // The member is emptied before ShowToolTip(false) runs, so a re-entrant call sees no
            // tool-tip control.
            const ControlRCPtr previous = std::move(mToolTipControl);
            if (previous)
                (void)previous->ShowToolTip(false);
            mToolTipControl = owner;
            if (owner)
                (void)owner->ShowToolTip(true);
        }
    }
    const ControlRCPtr previous = std::move(mHoverControl);
    // Only a control still attached to a tree (with a parent or a root window) gets MouseLeave.
    if (previous && (previous->GetParent() || previous->GetRootWindow()))
        (void)previous->MouseLeave();
    mHoverControl = hover;
    if (hover)
        (void)hover->MouseEnter();
}

ZQRESULT LRootWindow::ProcessMouseButton(int32_t action, uint32_t button, uint32_t modifiers,
                                         const PointL& point, int32_t pointerId)
{
    // An inactive window ignores pointer input.
    if (!mOSServices || !mOSServices->IsActive())
        return S_FALSE;
    // Holds this window alive while control callbacks run, since they may release it.
    const RCPtr<LRootWindow> self(this);
    // A move is sent first so that hover and tool tip match the click point.
    if (!(GetMousePosition() == point))
        (void)ProcessMouseMove(point, modifiers, pointerId);
    if (const ControlRCPtr toolTip = mToolTipControl)
        (void)toolTip->ShowToolTip(false);
    const bool knownPointer = pointerId >= 0 && pointerId < kPointerCount;
    // A release clears the button in the pointer's mask and goes only to the capture control;
    // without a capture nothing receives it.
    if (action == kMouseButtonRelease) {
        if (knownPointer)
            mPointerButtons[pointerId] &= ~button;
        const ControlRCPtr target = mCaptureControl;
        if (!target || !IsButton(button))
            return S_FALSE;
        RCPtr<LMouseButtonParam> param;
        // The flag reports whether this release follows a double click; for example, a left double
        // click sets the left bit, and the next left release reports true and clears it.
        LMouseButtonParam::Create(param, static_cast<int32_t>(button), ToControl(*target, point), modifiers,
                                  (mDoubleClickButtons & button) != 0, GetMouseButtons(), pointerId);
        mDoubleClickButtons &= ~button;
        return target->MouseButtonUp(param);
    }
    if (action != kMouseButtonPress && action != kMouseButtonDoubleClick)
        return E_INVALIDARG;
    const bool doubleClick = action == kMouseButtonDoubleClick;
    // A double click leaves the pointer's button mask as it was.
    if (!doubleClick && knownPointer)
        mPointerButtons[pointerId] |= button;
    // The capture control takes every press in its own coordinates; otherwise the hit test picks
    // the target and moves the hover.
    ControlRCPtr target = mCaptureControl;
    PointL local;
    if (target)
        local = ToControl(*target, point);
    else
        FindControlAtPoint(target, point, local, true);
    if (!target || !IsButton(button))
        return S_FALSE;
    RCPtr<LMouseButtonParam> param;
    LMouseButtonParam::Create(param, static_cast<int32_t>(button), local, modifiers, doubleClick,
                              GetMouseButtons(), pointerId);
    // Remembered for the matching release, which reports and clears it.
    if (doubleClick)
        mDoubleClickButtons |= button;
    else
        mDoubleClickButtons &= ~button;
    return target->MouseButtonDown(param);
}

ZQRESULT LRootWindow::ProcessMouseMove(const PointL& point, uint32_t modifiers, int32_t pointerId)
{
    if (!mOSServices || !mOSServices->IsActive())
        return S_FALSE;
    const RCPtr<LRootWindow> self(this);
    ControlRCPtr hit;
    PointL local;
    // The hit test runs even under a capture so that hover follows the pointer; SetHoverControl
    // then keeps only the capture control.
    FindControlAtPoint(hit, point, local, true);
    ControlRCPtr target = hit;
    if (const ControlRCPtr capture = mCaptureControl) {
        target = capture;
        local = ToControl(*capture, point);
    }
    if (!target)
        return S_FALSE;
    RCPtr<LPointWithModifiersParam> param;
    LPointWithModifiersParam::Create(param, local, modifiers, pointerId);
    return target->MouseMove(param);
}

ZQRESULT LRootWindow::ProcessMouseWheel(const PointL& point, uint32_t modifiers, int32_t direction)
{
    if (!mOSServices || !mOSServices->IsActive())
        return S_FALSE;
    const RCPtr<LRootWindow> self(this);
    if (const ControlRCPtr toolTip = mToolTipControl)
        (void)toolTip->ShowToolTip(false);
    ControlRCPtr target = mCaptureControl;
    if (!target) {
        PointL local;
        FindControlAtPoint(target, point, local, true);
    }
    if (!target)
        return S_FALSE;
    RCPtr<LMouseWheelParam> param;
    // The parameter carries the window point, not control-local coordinates.
    LMouseWheelParam::Create(param, point, modifiers, 0, direction);
    const bool vertical = param->IsVertical();
    ZQRESULT result = vertical ? target->MouseWheel(param) : target->MouseHWheel(param);
    // S_FALSE from the target gives the focus control a second chance at the same wheel step.
    if (result == S_FALSE) {
        if (const ControlRCPtr focus = mFocusControl)
            result = vertical ? focus->MouseWheel(param) : focus->MouseHWheel(param);
    }
    return result;
}

ZQRESULT LRootWindow::ProcessCaptureLost()
{
    // The capture control is told but is not released here.
    if (const ControlRCPtr capture = mCaptureControl)
        return capture->CaptureLost();
    return S_FALSE;
}

ZQRESULT LRootWindow::ProcessKey(const RCPtr<LKeyParam>& param)
{
    const RCPtr<LRootWindow> self(this);
    if (const ControlRCPtr toolTip = mToolTipControl)
        (void)toolTip->ShowToolTip(false);
    if (const ControlRCPtr focus = mFocusControl)
        return focus->KeyInput(param);
    return S_FALSE;
}

ZQRESULT LRootWindow::FocusNextWindow(const RCPtr<LKeyParam>& param)
{
    // Nothing happens in an inactive or modal window.
    if (!mOSServices || !mOSServices->IsActive() || mOSServices->IsModal())
        return S_FALSE;
    const bool shift = param && (param->key.code & KeyCode::kShiftBit) != 0;
    LFrameworkApp* app = LFrameworkApp::GetInstance();
    const int32_t count = app ? static_cast<int32_t>(app->GetRootWindowCount()) : 0;
    // With two or more root windows, focus cycles through the application's list and wraps; for
    // example, with 3 windows, index 2 forward gives 0 and index 0 backward gives 2.
    if (count >= 2) {
        const int32_t index = app->FindRootWindow(this);
        int32_t next = index + (shift ? -1 : 1);
        if (next < 0)
            next = count - 1;
        else if (next >= count)
            next = 0;
        const RCPtr<LRootWindow> other = app->GetRootWindow(static_cast<uint32_t>(next));
        // A window that is already active is not focused again; S_OK is returned either way.
        if (other && other->mOSServices && !other->mOSServices->IsActive())
            (void)other->mOSServices->SetFocus();
        return S_OK;
    }
    // With one window, focus restarts from the root control, passing false as the direction flag
    // when Shift is held.
    const ControlRCPtr root = mRootControl;
    if (!root)
        return S_FALSE;
    (void)root->KillFocus();
    return root->SetFocus(!shift);
}

ZQRESULT LRootWindow::ProcessWindowFocus()
{
    const RCPtr<LRootWindow> self(this);
    if (!mFocusControl) {
        // The saved control gets focus back only if it still belongs to this window; otherwise the
        // root control takes it.
        if (const ControlRCPtr saved = mSavedFocusControl; saved && saved->GetRootWindowPtr().Get() == this)
            return saved->SetFocus(true);
    }
    if (const ControlRCPtr root = mRootControl)
        return root->SetFocus(true);
    return S_FALSE;
}

ZQRESULT LRootWindow::ProcessWindowFocusLost()
{
    const RCPtr<LRootWindow> self(this);
    // Clearing the hover first sends MouseLeave and hides any tool tip before focus leaves.
    SetHoverControl(nullptr);
    const ControlRCPtr root = mRootControl;
    if (!root)
        return S_FALSE;
    (void)root->SetFocus(true);
    return root->KillFocus();
}

int32_t LRootWindow::ClampClientSize(SizeL& size)
{
    SizeL result = size;
    if (const ControlRCPtr root = mRootControl; root && root->GetLayout()) {
        LFrameworkApp* app = LFrameworkApp::GetInstance();
        // The virtual screen's size is kept, but it is placed so that the client origin is (0, 0);
        // for example, a client origin at (100, 50) puts the outer rectangle at (-100, -50).
        RectD outer = app ? app->GetVirtualScreenRect().ToDouble() : RectD{};
        const PointL origin = mOSServices ? mOSServices->ClientToScreen({0, 0}) : PointL{};
        outer.x = -static_cast<double>(origin.x);
        outer.y = -static_cast<double>(origin.y);
        RectD rect;
        (void)LControl::ComputeLayoutRect(root->GetLayout().Get(), nullptr, outer,
                                          {static_cast<double>(size.width), static_cast<double>(size.height)},
                                          {}, rect);
        rect.Normalize();
        // The layout rectangle for the proposed size is limited by the root control's minimum and
        // maximum sizes.
        PointD position{rect.x, rect.y};
        PointD extent{rect.width, rect.height};
        (void)root->ApplyMinimumSize(position, extent);
        (void)root->ApplyMaximumSize(position, extent);
        rect = {position.x, position.y, extent.x, extent.y};
        rect.Normalize();
        const PointL rounded = PointD{rect.width, rect.height}.Round();
        result = {rounded.x, rounded.y};
    }
    // Sizes are kept at least 1 by 1; for example, a proposal of 0 by 300 becomes 1 by 300 and
    // returns 1.
    if (result.width < 1)
        result.width = 1;
    if (result.height < 1)
        result.height = 1;
    const bool changed = result.width != size.width || result.height != size.height;
    size = result;
    return changed ? 1 : 0;
}

ZQRESULT LRootWindow::ProcessWindowResize(const SizeL& size)
{
    if (const ControlRCPtr root = mRootControl)
        return root->WindowResized(size);
    return S_FALSE;
}

namespace {

// One handler for the whole process, shared by every root window.
LRootWindow::CloseRequestHandler gCloseRequestHandler = nullptr;

}  // namespace

void LRootWindow::SetCloseRequestHandler(CloseRequestHandler handler)
{
    gCloseRequestHandler = handler;
}

ZQRESULT LRootWindow::RequestClose()
{
    // A dialog root control closes itself with the cancel result (and its listeners may veto).
    if (mRootControl && gCloseRequestHandler) {
        // The local reference keeps the root control alive while the handler runs.
        const ControlRCPtr rootControl = mRootControl;
        if (gCloseRequestHandler(*rootControl))
            return S_OK;
    }
    if (!mOSServices)
        return S_FALSE;
    // ProcessIdle ends the modal loop with 0 at the next idle step.
    mModalResult = 0;
    mEndModalRequested = true;
    return S_OK;
}

ZQRESULT LRootWindow::DragEnter(const RCPtr<FileNameList>& files)
{
    // Kept so that later DragOver and Drop calls can offer the same list to controls.
    mDraggedFiles = files;
    return S_OK;
}

bool LRootWindow::DragOver(const PointL& point)
{
    ControlRCPtr hit;
    PointL local;
    // No hover update, so a drag moves neither the hover nor the tool tip.
    FindControlAtPoint(hit, point, local, false);
    // CanAcceptFileDrop is asked once per control entered; moving within the same control reuses
    // the cached answer.
    if (hit.Get() != mDropTargetControl.Get()) {
        mDropTargetControl = hit;
        mDropAccepted = hit ? hit->CanAcceptFileDrop(mDraggedFiles) : false;
    }
    return mDropAccepted;
}

ZQRESULT LRootWindow::DragLeave()
{
    mDraggedFiles = nullptr;
    mDropTargetControl = nullptr;
    mDropAccepted = false;
    return S_OK;
}

ZQRESULT LRootWindow::Drop()
{
    // The drop state stays set until DragLeave clears it.
    if (const ControlRCPtr target = mDropTargetControl)
        return target->AcceptFileDrop(mDraggedFiles);
    return S_FALSE;
}

}  // namespace ZQ
