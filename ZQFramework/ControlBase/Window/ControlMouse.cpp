// ZQ::LControl: hit testing, presses, moves, releases, clicks, capture, wheel dispatch, drop-target search and the own cursor.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "ZQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "ZQFramework/ControlBase/Skin/MenuDescriptor.h"
#include "ZQFramework/ControlBase/Window/Control.h"
#include "ZQFramework/ControlBase/Window/FrameworkApp.h"
#include "ZQFramework/ControlBase/Window/MouseButton.h"
#include "ZQFramework/ControlBase/Window/MouseButtonParam.h"
#include "ZQFramework/ControlBase/Window/MouseWheelParam.h"
#include "ZQFramework/ControlBase/Window/PointWithModifiersParam.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"

namespace ZQ {

namespace {

// Only these three buttons are accepted; the press and release handlers reject any other value
// with E_INVALIDARG.
bool IsButton(int32_t button)
{
    return button == kMouseButtonLeft || button == kMouseButtonMiddle || button == kMouseButtonRight;
}

// Without a layout the flag defaults to true. A false flag makes the control float and take part
// in hit tests outside its parent's client area.
bool ClipFlag(const LControl& control)
{
    const RCPtr<LLayoutDescriptor>& layout = control.GetLayout();
    return layout ? layout->GetClip() : true;
}

// A control docked on both axes bypasses the look-client and parent-client checks of the hit test.
bool DockedOnBoth(const LControl& control)
{
    const RCPtr<LLayoutDescriptor>& layout = control.GetLayout();
    return layout && layout->GetPosition(LLayoutDescriptor::kX).docked &&
           layout->GetPosition(LLayoutDescriptor::kY).docked;
}

// The time is 0 when no application instance exists.
uint32_t TimeMs()
{
    LFrameworkApp* app = LFrameworkApp::GetInstance();
    return app ? app->GetTimeMs() : 0;
}

// Visible and enabled with every ancestor: the state in which presses and releases count.
bool TakesInput(const LControl& control)
{
    return control.IsVisible(true) && control.IsEnabled(true);
}

// A control of the tree, or one of its ancestors, floats over other controls.
bool FloatsWithAncestors(const LControl& control)
{
    for (const LControl* current = &control; current; current = current->GetParent()) {
        if (!ClipFlag(*current))
            return true;
    }
    return false;
}

// Adds the descendants in depth-first pre-order: each child in insertion order, then its own.
void AppendDescendants(LControl& control, std::vector<ControlRCPtr>& out)
{
    for (uint32_t i = 0; i < control.GetChildCount(); ++i) {
        const ControlRCPtr child = control.GetChildAt(i, LControl::kInsertionOrder);
        out.push_back(child);
        AppendDescendants(*child, out);
    }
}

bool Listed(const std::vector<ControlRCPtr>& list, const LControl* control)
{
    return std::any_of(list.begin(), list.end(),
                       [control](const ControlRCPtr& item) { return item.Get() == control; });
}

}  // namespace

// --- Hit testing ------------------------------------------------------------------------------------

int32_t LControl::GetHitLevel() const
{
    // Takes the highest z-order among this control and its ancestors that do not clip, or
    // INT32_MIN when none floats. For example: a clipping control with z 0, a non-clipping parent
    // with z 5 and a non-clipping grandparent with z 3 give 5.
    int32_t level = INT32_MIN;
    for (const LControl* control = this; control; control = control->mParent.Get()) {
        if (control->mLayout && !control->mLayout->GetClip())
            level = std::max(level, control->mLayout->GetZOrder());
    }
    return level;
}

// The point is in this control's coordinates. Children of every look with a positive weight are
// searched topmost first, and the deepest hit with the highest hit level wins. Without such a hit,
// this control itself may be returned.
void LControl::FindControlAtPoint(ControlRCPtr& out, const PointL& point, bool inside, PointL& localPoint,
                                  int32_t& level)
{
    out = nullptr;
    localPoint = {0, 0};
    const bool visible = mLayout ? mLayout->GetVisible() : true;
    // A hidden control, or one with an empty rect, is never hit, and neither are its descendants.
    if (!visible || !(mRect.width > 0.0) || !(mRect.height > 0.0))
        return;
    const bool contains = ContainsPoint(point);
    // Outside the rect, the descendants are still searched, but only when some of them do not
    // clip.
    if (!contains && mUnclippedDescendants <= 0)
        return;
    const int32_t levelIn = level;
    const int32_t ownLevel = GetHitLevel();

    ControlRCPtr found;
    PointL foundPoint;
    if (mChildren.GetCount() > 0) {
        const PointL scroll = mScrollOffset.Round();
        for (uint32_t lookIndex = 0; lookIndex < GetLookWeightCount(); ++lookIndex) {
            if (!(GetLookWeight(lookIndex) > 0.0f))
                continue;
            const RectL client = GetLookClientRect(static_cast<int32_t>(lookIndex)).Round();
            const bool inLook = client.ContainsPoint(point);
            // For example, the point (50,30) with the client at (10,5) and a scroll of (0,100)
            // gives (40,125); a child at (20,120) then receives (20,5).
            const PointL content{point.x - client.x + scroll.x, point.y - client.y + scroll.y};
            for (uint32_t i = mChildren.GetCount(); i-- > 0;) {
                const ControlRCPtr child = mChildren.GetAt(i, kDrawOrder);
                // Normally a child is tried only while nothing is found, the point is in this
                // control, inside is asked, and the point lies in the look client or the child is
                // docked on both axes. A floating ancestor lifts that rule, and floating children
                // are always tried.
                const bool candidate = contains && inside && (inLook || DockedOnBoth(*child));
                const bool attempt = (!found && (candidate || ownLevel > INT32_MIN)) || !ClipFlag(*child) ||
                                     child->mUnclippedDescendants > 0;
                if (!attempt)
                    continue;
                const PointL childOrigin = PointD{child->mRect.x, child->mRect.y}.Round();
                ControlRCPtr result;
                PointL resultPoint;
                child->FindControlAtPoint(result, {content.x - childOrigin.x, content.y - childOrigin.y},
                                          inside && contains, resultPoint, level);
                // A later result replaces an earlier one only with a strictly higher hit level, so
                // among equal levels the topmost child visited first wins.
                if (result && (!found || result->GetHitLevel() > found->GetHitLevel())) {
                    found = result;
                    foundPoint = resultPoint;
                }
            }
        }
    }
    if (found) {
        level = found->GetHitLevel();
        localPoint = foundPoint;
        out = found;
        return;
    }

    bool clippedAway = false;
    // The point is mapped into the parent's coordinates through the own position, the parent's
    // scroll and its current client rect; a point outside that client rect cannot hit this
    // control.
    if (mParent && !DockedOnBoth(*this) && ClipFlag(*this)) {
        const RectL parentClient = mParent->GetLookClientRect(-1).Round();
        const PointL origin = PointD{mRect.x, mRect.y}.Round();
        const PointL scroll = mParent->mScrollOffset.Round();
        const PointL inParent{point.x + origin.x - scroll.x + parentClient.x,
                              point.y + origin.y - scroll.y + parentClient.y};
        clippedAway = !parentClient.ContainsPoint(inParent);
    }
    // A floating control is hit only above the level already reached; a non-floating one only when
    // inside is asked.
    const bool levelAllows = (ownLevel > INT32_MIN && ownLevel > levelIn) ||
                             (ownLevel == INT32_MIN && inside);
    if (!IsTransparentAtPoint(point) && !mExcludedFromHitTest && contains && !clippedAway && levelAllows) {
        out = ControlRCPtr(this);
        localPoint = point;
        level = ownLevel;
    }
}

void LControl::MapPointFrom(const LControl& other, PointD& point) const
{
    // Shifts by the difference of the rounded root positions. For example, other at (100,50) and
    // this at (80,20) add (20,30).
    const PointL from = other.GetRootPosition().Round();
    const PointL to = GetRootPosition().Round();
    point.x += static_cast<double>(from.x) - to.x;
    point.y += static_cast<double>(from.y) - to.y;
}

// --- Presses, moves and releases ------------------------------------------------------------------

ZQRESULT LControl::MouseButtonDown(const RCPtr<LMouseButtonParam>& param)
{
    if (!param || !IsButton(param->button))
        return E_INVALIDARG;
    // Keeps this control alive while handlers that may detach it run.
    const ControlRCPtr self(this);
    const bool hadCapture = mHasCapture;
    // During a capture the press is taken without the input check and without taking focus.
    if (!hadCapture) {
        if (!TakesInput(*this))
            return S_FALSE;
        (void)TakeFocus();
    }
    switch (param->button) {
    case kMouseButtonLeft:
        mLastPress = param;
        ProcessLeftButtonDown(param);
        break;
    case kMouseButtonMiddle:
        ProcessMiddleButtonDown(param);
        break;
    default:
        ProcessRightButtonDown(param);
        break;
    }
    (void)PostNotification(u"NID_MOUSE_DOWN", ConstRCPtr<LRefCountedObject>(param.Get()));
    // A drag starts only when there was no capture before the handlers ran and the handlers did
    // not start one.
    if (!hadCapture && !mHasCapture)
        (void)BeginMouseDrag(param->button, param->x, param->y);
    return S_OK;
}

ZQRESULT LControl::BeginMouseDrag(int32_t button, int32_t x, int32_t y)
{
    if (!TakesInput(*this) || mHasCapture)
        return S_FALSE;
    const RCPtr<LRootWindow> rootWindow = GetRootWindowPtr();
    // Button 0 takes the capture without a press point or a check of the held buttons. Any other
    // button must be one of the three and must be held in the root window's button mask.
    if (button != 0) {
        if (!IsButton(button) || !rootWindow ||
            (rootWindow->GetMouseButtons() & static_cast<uint32_t>(button)) == 0)
            return S_FALSE;
        // The press point is stored in the parent's coordinates, so it stays correct if the
        // control moves.
        mPressPoint = {mRect.x + x, mRect.y + y};
        mDragRebase = {0.0, 0.0};
    }
    const ControlRCPtr self(this);
    // Any kinetic scroll that is still running on either axis stops before a new drag starts.
    for (int32_t axis = 0; axis < 2; ++axis) {
        if (mKinetic[axis])
            (void)StopAutoScroll(axis);
    }
    mHasCapture = true;
    mPressTime = TimeMs();
    mPreviousMoveTime = mPressTime;
    mReleaseVelocity = {0.0, 0.0};
    if (rootWindow)
        (void)rootWindow->SetCaptureControl(self);
    switch (button) {
    case kMouseButtonLeft:
        mLeftPressed = true;
        mDragMode = 0;
        break;
    case kMouseButtonMiddle:
        mMiddlePressed = true;
        break;
    case kMouseButtonRight:
        mRightPressed = true;
        break;
    default:
        break;
    }
    UpdateConditions();
    // A threshold of 0 turns the press into a drag at once. A left drag with a drag mode gets its
    // first drag step at the press point.
    if (mDragThreshold == 0 && button != 0) {
        switch (button) {
        case kMouseButtonLeft:
            mLeftPressed = false;
            mLeftDragging = true;
            break;
        case kMouseButtonMiddle:
            mMiddlePressed = false;
            mMiddleDragging = true;
            break;
        default:
            mRightPressed = false;
            mRightDragging = true;
            break;
        }
        UpdateConditions();
        if (button == kMouseButtonLeft && mDragMode != 0 && mLeftDragging) {
            RCPtr<LPointWithModifiersParam> move;
            LPointWithModifiersParam::Create(move, {x, y}, 0, 0);
            (void)ProcessDragMove(move);
        }
    }
    return S_OK;
}

ZQRESULT LControl::MouseMove(const RCPtr<LPointWithModifiersParam>& param)
{
    if (!param)
        return E_INVALIDARG;
    const ControlRCPtr self(this);
    mLastMoveTime = TimeMs();
    if (mLeftPressed || mMiddlePressed || mRightPressed) {
        // The press point is converted back into local coordinates. The test uses the larger axis
        // distance: threshold 4, press at (10,10) and move to (13,14) gives max(3,4) = 4, which
        // starts the drag.
        const PointL press = PointD{mPressPoint.x - mRect.x, mPressPoint.y - mRect.y}.Round();
        const int64_t dx = std::llabs(static_cast<int64_t>(param->x) - press.x);
        const int64_t dy = std::llabs(static_cast<int64_t>(param->y) - press.y);
        if (std::max(dx, dy) >= mDragThreshold) {
            // The move to the press point runs the later steps alone, so that the first drag step
            // starts where the press was.
            RCPtr<LPointWithModifiersParam> first;
            LPointWithModifiersParam::Create(first, press, param->modifiers, 0);
            ProcessMouseMove(first);
            (void)PostNotification(u"NID_MOUSE_MOVE", ConstRCPtr<LRefCountedObject>(first.Get()));
            if (mLeftDragging && mDragMode != 0)
                (void)ProcessDragMove(first);
            mPreviousMoveTime = mLastMoveTime;

            // Only one button becomes dragging, in the order left, middle, right, and every
            // pressed flag is cleared.
            if (mLeftPressed)
                mLeftDragging = true;
            else if (mMiddlePressed)
                mMiddleDragging = true;
            else
                mRightDragging = true;
            mLeftPressed = false;
            mMiddlePressed = false;
            mRightPressed = false;
            UpdateConditions();
        }
    }
    ProcessMouseMove(param);
    (void)PostNotification(u"NID_MOUSE_MOVE", ConstRCPtr<LRefCountedObject>(param.Get()));
    if (mLeftDragging && mDragMode != 0)
        (void)ProcessDragMove(param);
    mPreviousMoveTime = mLastMoveTime;
    return S_OK;
}

ZQRESULT LControl::MouseButtonUp(const RCPtr<LMouseButtonParam>& param)
{
    if (!param || !IsButton(param->button))
        return E_INVALIDARG;
    if (!mHasCapture && !TakesInput(*this))
        return S_FALSE;
    const ControlRCPtr self(this);
    bool pressed = false;
    bool dragging = false;
    switch (param->button) {
    case kMouseButtonLeft:
        ProcessLeftButtonUp(param);
        pressed = mLeftPressed;
        dragging = mLeftDragging;
        break;
    case kMouseButtonMiddle:
        ProcessMiddleButtonUp(param);
        pressed = mMiddlePressed;
        dragging = mMiddleDragging;
        break;
    default:
        ProcessRightButtonUp(param);
        pressed = mRightPressed;
        dragging = mRightDragging;
        break;
    }
    // A click needs the pointer inside and either a press that never became a drag, or a drag in
    // drag mode 0.
    const bool click = mPointerInside && (pressed || (dragging && mDragMode == 0));

    // In drag mode 6, a left release within 100 ms of the last move starts a kinetic scroll on
    // each allowed axis whose speed is at least 1000. mDragParameter 1 allows x, 2 allows y and 3
    // allows both; for example, a last move at 5000 and a release at 5080 differ by 80.
    if (param->button == kMouseButtonLeft && mLeftDragging && mDragMode == 6) {
        mReleaseTime = TimeMs();
        // Unsigned differences: the wrap of the millisecond clock changes nothing.
        if (mReleaseTime - mPreviousMoveTime < 100u) {
            const RectD extent = GetClientExtent(0);
            const double velocity[2] = {mReleaseVelocity.x, mReleaseVelocity.y};
            const bool allowed[2] = {mDragParameter == 1 || mDragParameter == 3,
                                     mDragParameter == 2 || mDragParameter == 3};
            for (int32_t axis = 0; axis < 2; ++axis) {
                if (!allowed[axis] || !(std::fabs(velocity[axis]) >= 1000.0))
                    continue;
                (void)StartAutoScroll(axis, velocity[axis], axis == 0 ? extent.width : extent.height, 0.0,
                                      nullptr);
                mKinetic[axis] = true;
            }
        }
    }
    (void)PostNotification(u"NID_MOUSE_UP", ConstRCPtr<LRefCountedObject>(param.Get()));
    // The capture ends only once no buttons remain held. The click comes after that and also
    // requires the control to be enabled.
    if (mHasCapture && param->buttons == 0)
        (void)CaptureLost();
    if (click && IsEnabled(true))
        (void)PerformClick(param);
    return S_OK;
}

ZQRESULT LControl::CaptureLost()
{
    if (!mHasCapture)
        return S_FALSE;
    // A reference is taken only when the count is already positive; the release below may run
    // other code.
    const ControlRCPtr self(GetReferenceCount() > 0 ? this : nullptr);
    mHasCapture = false;
    mLeftPressed = false;
    mMiddlePressed = false;
    mRightPressed = false;
    mLeftDragging = false;
    mMiddleDragging = false;
    mRightDragging = false;
    const RCPtr<LRootWindow> rootWindow = GetRootWindowPtr();
    ZQRESULT result = S_OK;
    // The root capture is released only while the root window still points at this control.
    if (rootWindow && rootWindow->GetCaptureControl().Get() == this)
        result = rootWindow->ReleaseCaptureControl();
    UpdateConditions();
    mLastPress = nullptr;
    return result;
}

ZQRESULT LControl::SetDragThreshold(int32_t pixels)
{
    // Zero is accepted and makes every press a drag at once.
    if (pixels < 0)
        return E_INVALIDARG;
    mDragThreshold = pixels;
    return S_OK;
}

// --- Clicks -----------------------------------------------------------------------------------------

ZQRESULT LControl::PerformRightClick(const RCPtr<LMouseButtonParam>& param)
{
    if (!param)
        return E_INVALIDARG;
    ProcessRightClick(param);
    (void)PostNotification(u"NID_RIGHT_CLICK", ConstRCPtr<LRefCountedObject>(param.Get()));
    // Asked after the notification, so that its listeners may still change the menu.
    if (const ConstRCPtr<LMenuDescriptor> menu = GetContextMenu())
        (void)ShowContextMenu(menu);
    return S_OK;
}

// --- Wheel ------------------------------------------------------------------------------------------

ZQRESULT LControl::MouseWheel(const RCPtr<LMouseWheelParam>& param)
{
    return DispatchMouseWheel(param);
}

ZQRESULT LControl::MouseHWheel(const RCPtr<LMouseWheelParam>& param)
{
    return DispatchMouseWheel(param);
}

ZQRESULT LControl::DispatchMouseWheel(const RCPtr<LMouseWheelParam>& param)
{
    // A null parameter gives -1. Directions 2 and 3 count as horizontal.
    if (!param)
        return -1;
    const bool horizontal = param->direction == 2 || param->direction == 3;
    const RCPtr<LRootWindow> rootWindow = GetRootWindowPtr();
    std::vector<ControlRCPtr> asked;
    ControlRCPtr current(this);
    ZQRESULT result = S_FALSE;
    while (current) {
        result = horizontal ? current->ProcessMouseHWheel(param) : current->ProcessMouseWheel(param);
        // S_FALSE means the control did not handle the wheel. The search then moves to the parent,
        // or, when the control or an ancestor floats, to the control under the pointer with every
        // asked control excluded. The last S_FALSE is returned when the chain ends.
        if (result != S_FALSE)
            return result;
        if (FloatsWithAncestors(*current)) {
            asked.push_back(current);
            ControlRCPtr found;
            if (rootWindow) {
                // The exclusion flags are set only for this one root hit test and are cleared
                // right after it.
                for (const ControlRCPtr& control : asked)
                    control->mExcludedFromHitTest = true;
                PointL local;
                rootWindow->FindControlAtPoint(found, param->GetPoint(), local, true);
                for (const ControlRCPtr& control : asked)
                    control->mExcludedFromHitTest = false;
            }
            // An asked control is never found again; the guard only protects against a subclass
            // whose hit test ignores the exclusion.
            current = Listed(asked, found.Get()) ? ControlRCPtr() : found;
        } else {
            current = current->mParent;
        }
    }
    return result;
}

// --- Drop targets -----------------------------------------------------------------------------------

bool LControl::FindAcceptingControl(ControlRCPtr& out, const ControlRCPtr& dragged, const PointD& rootPoint)
{
    // Walks up through clipping controls. At a floating control, that control, its whole subtree
    // and the dragged control are excluded, and a hit test at the root point finds what lies
    // underneath. The first control that accepts the drag wins.
    out = nullptr;
    const RCPtr<LRootWindow> rootWindow = GetRootWindowPtr();
    std::vector<ControlRCPtr> visited;
    ControlRCPtr current(this);
    while (current) {
        if (current->AcceptsRequest(dragged)) {
            out = current;
            return true;
        }
        if (ClipFlag(*current)) {
            current = current->mParent;
            continue;
        }
        // Meeting a visited floating control again ends the search with false, so the walk cannot
        // loop.
        if (Listed(visited, current.Get()))
            return false;
        visited.push_back(current);
        AppendDescendants(*current, visited);
        ControlRCPtr found;
        if (rootWindow) {
            if (dragged)
                dragged->mExcludedFromHitTest = true;
            for (const ControlRCPtr& control : visited)
                control->mExcludedFromHitTest = true;
            const PointL point = rootPoint.Round();
            PointL local;
            rootWindow->FindControlAtPoint(found, point, local, true);
            for (const ControlRCPtr& control : visited)
                control->mExcludedFromHitTest = false;
            if (dragged)
                dragged->mExcludedFromHitTest = false;
        }
        // A hit inside the excluded set also ends the search, since the exclusions did not take.
        if (found && Listed(visited, found.Get()))
            return false;
        current = found;
    }
    return false;
}

// --- Cursor -----------------------------------------------------------------------------------------

void LControl::SetCursor(CursorHandle cursor)
{
    if (cursor == mCursor)
        return;
    const bool hadOwn = mCursor != 0;
    mCursor = cursor;
    // A new cursor is only stored while the pointer is outside; it is applied when the pointer is
    // inside. Setting 0 there shows the arrow cursor.
    if (!mPointerInside)
        return;
    const CursorHandle shown = ApplyCursor();
    // On the change from no own cursor to one, the value the root window's SetCursor returned is
    // kept in mPreviousCursor.
    if (!hadOwn)
        mPreviousCursor = shown;
}

}  // namespace ZQ
