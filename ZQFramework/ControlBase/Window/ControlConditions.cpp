// ZQ::LControl: conditions and their notifications, handler routes, the normalised value, visibility and idle calls.
#include <cmath>

#include "ZQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "ZQFramework/ControlBase/Window/Control.h"
#include "ZQFramework/ControlBase/Window/ControlCondition.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/ControlBase/Window/ValueParam.h"

namespace ZQ {

namespace {

// Example: before 0x10, after 0x90 and bits 0x90 give 0x80 in the mask, so the result is true.
bool Changed(uint32_t before, uint32_t after, uint32_t bits)
{
    return ((before ^ after) & bits) != 0;
}

// TurnedOn needs the bit clear before and set after; TurnedOff needs the reverse.
bool TurnedOn(uint32_t before, uint32_t after, uint32_t bit)
{
    return (before & bit) == 0 && (after & bit) != 0;
}

bool TurnedOff(uint32_t before, uint32_t after, uint32_t bit)
{
    return (before & bit) != 0 && (after & bit) == 0;
}

}  // namespace

// --- Notifications --------------------------------------------------------------------------------

LControl::HandlerTable& LControl::Handlers()
{
    // The table is created on first use, so registration works before Initialize; Initialize then
    // installs a new table.
    if (!mHandlerTable)
        mHandlerTable = new HandlerTable(this);
    return *mHandlerTable;
}

// Nothing is dispatched before the control is built or while it has no handler table; the default
// answer is forwarding to the base. A handler may overwrite result through the pointer.
NHRESULT LControl::ReceiveNotification(const NotificationDistributorRCPtr& distributor,
                                       const ConstNotificationRCPtr& notification)
{
    if (!mHandlerTable || !mCreated)
        return NH_FORWARD_TO_BASE;
    NHRESULT result = NH_FORWARD_TO_BASE;
    (void)mHandlerTable->Dispatch(distributor, notification, &result);
    return result;
}

// The route is removed from the handler table first, then from the base registration.
ZQRESULT LControl::UnregisterForNotification(const NotificationDistributorRCPtr& distributor,
                                             const char16_t* name)
{
    if (mHandlerTable)
        (void)mHandlerTable->UnregisterForNotification(distributor, name);
    return LNotificationClient::UnregisterForNotification(distributor, name);
}

ZQRESULT LControl::RegisterForNotification(HandlerMethod method,
                                           const NotificationDistributorRCPtr& distributor,
                                           const char16_t* name, uint32_t flags)
{
    return Handlers().RegisterForNotification(method, distributor, name, flags);
}

ZQRESULT LControl::RegisterDirectHandler(HandlerMethod method, const char16_t* name)
{
    return Handlers().RegisterForDirectNotification(method, name);
}

ZQRESULT LControl::PostNotification(const char16_t* name, const ConstRCPtr<LRefCountedObject>& attached)
{
    const ConstNotificationRCPtr notification(LNotification::Create(name, attached));
    return Distribute(notification);
}

// --- Conditions -----------------------------------------------------------------------------------

uint32_t LControl::GetConditions() const
{
    // Bits follow ControlCondition. Enabled and visible take the ancestors into account through
    // IsEnabled(true) and IsVisible(true), and hover is set either by the pointer or by
    // SetHoverOverride.
    uint32_t mask = 0;
    if (mHasFocus)
        mask |= kConditionHasFocus;
    if (mContainsFocus)
        mask |= kConditionContainsFocus;
    if (mPointerInside)
        mask |= kConditionPointerInside;
    if (mHasCapture)
        mask |= kConditionCapture;
    if (mLeftPressed)
        mask |= kConditionLeftPressed;
    if (mMiddlePressed)
        mask |= kConditionMiddlePressed;
    if (mRightPressed)
        mask |= kConditionRightPressed;
    if (mLeftDragging)
        mask |= kConditionLeftDragging;
    if (mMiddleDragging)
        mask |= kConditionMiddleDragging;
    if (mRightDragging)
        mask |= kConditionRightDragging;
    if (IsEnabled(true))
        mask |= kConditionEnabled;
    if (IsVisible(true))
        mask |= kConditionVisible;
    if (mPointerInside || mHoverOverride)
        mask |= kConditionHover;
    return mask;
}

// Recomputes the mask and acts only when it changed. It updates the shared record, swaps the
// cursor, ends a drag, calls ProcessConditionsChange, posts a general notification and one per
// changed aspect, begins a drag, hit-tests again when needed, and finally updates children. A drag
// ends before the notifications go out and begins after them.
void LControl::UpdateConditions()
{
    const uint32_t now = GetConditions();
    if (now == mConditions->conditions)
        return;
    // The listeners get this object; the control's own references keep it alive meanwhile.
    const ControlRCPtr self(GetReferenceCount() > 0 ? this : nullptr);
    // The same record object on every call; listeners read the previous mask, the current mask and
    // the press point from it.
    const RCPtr<LConditionsParam> param = mConditions;
    const uint32_t before = param->conditions;
    param->previousConditions = before;
    param->conditions = now;
    param->point = mPressPoint;

    // A copy: the listeners below may take the tree out of its window.
    const RCPtr<LRootWindow> rootWindow = GetRootWindowPtr();
    // The cursor is saved on entry and restored on exit; while capture is held, the restore waits
    // until capture ends with the pointer outside.
    if (mCursor != 0 && rootWindow) {
        if (TurnedOn(before, now, kConditionPointerInside) && !mHasCapture) {
            mPreviousCursor = rootWindow->SetCursor(mCursor);
        } else if ((TurnedOff(before, now, kConditionPointerInside) && !mHasCapture) ||
                   (TurnedOff(before, now, kConditionCapture) && !mPointerInside)) {
            (void)rootWindow->SetCursor(mPreviousCursor);
        }
    }
    if (mDragMode != 0 && TurnedOff(before, now, kConditionLeftDragging))
        ProcessDragEnd();
    ProcessConditionsChange(param);

    const ConstRCPtr<LRefCountedObject> attached(param.Get());
    (void)PostNotification(u"NID_CONDITION_CHANGE", attached);
    struct Aspect {
        uint32_t bits;
        const char16_t* name;
    };
    // Left, middle and right each pair their pressed and dragging bits, so a change to either
    // posts the notification once. Example: before 0x10 and after 0x90 post only the left-drag
    // notification.
    static constexpr Aspect kAspects[] = {
        {kConditionHasFocus, u"NID_HAS_FOCUS_CONDITION_CHANGE"},
        {kConditionContainsFocus, u"NID_CONTAINS_FOCUS_CONDITION_CHANGE"},
        {kConditionHover, u"NID_HOVER_CONDITION_CHANGE"},
        {kConditionCapture, u"NID_CAPTURE_CONDITION_CHANGE"},
        {kConditionLeftPressed | kConditionLeftDragging, u"NID_LEFT_DRAG_CONDITION_CHANGE"},
        {kConditionMiddlePressed | kConditionMiddleDragging, u"NID_MIDDLE_DRAG_CONDITION_CHANGE"},
        {kConditionRightPressed | kConditionRightDragging, u"NID_RIGHT_DRAG_CONDITION_CHANGE"},
        {kConditionEnabled, u"NID_ENABLED_CONDITION_CHANGE"},
        {kConditionVisible, u"NID_VISIBLITY_CONDITION_CHANGE"},
    };
    for (const Aspect& aspect : kAspects) {
        if (Changed(before, now, aspect.bits))
            (void)PostNotification(aspect.name, attached);
    }

    if (mDragMode != 0 && TurnedOn(before, now, kConditionLeftDragging))
        BeginDrag();

    // When a control is hidden under the pointer, or capture ends with the pointer elsewhere, the
    // root window hit-tests the pointer again; the result is discarded, so the call is made only
    // for its effect on the control now under the pointer.
    const bool hiddenUnderPointer = mPointerInside && Changed(before, now, kConditionVisible) &&
                                    !IsVisible(true) && !mHasCapture;
    const bool captureEndedOutside = TurnedOff(before, now, kConditionCapture) && !mPointerInside;
    if (hiddenUnderPointer || captureEndedOutside) {
        const RCPtr<LRootWindow> window = GetRootWindowPtr();
        if (window) {
            ControlRCPtr hit;
            PointL local;
            window->FindControlAtPoint(hit, window->GetMousePosition(), local, true);
        }
    }

    // Enabled and visible include the ancestors: the whole subtree may have changed.
    if (Changed(before, now, kConditionEnabled | kConditionVisible)) {
        // Children are walked from last to first in insertion order, each held by a reference
        // while it updates.
        for (uint32_t i = mChildren.GetCount(); i-- > 0;) {
            const ControlRCPtr child = mChildren.GetAt(i, kInsertionOrder);
            child->UpdateConditions();
        }
    }
}

// Nothing happens when the value is unchanged; otherwise the hover bit is recomputed at once.
void LControl::SetHoverOverride(bool hover)
{
    if (mHoverOverride == hover)
        return;
    mHoverOverride = hover;
    UpdateConditions();
}

// Returns the effective visibility, which depends on ancestors too, so it can be false even after
// setting true. Hiding repaints first, while still visible, and moves focus up to the parent.
// Showing takes focus when the parent holds it and this control or a descendant can take it, then
// repaints.
bool LControl::SetVisible(bool visible)
{
    if (!mLayout)
        mLayout = new LLayoutDescriptor();
    if (mLayout->GetVisible() == visible)
        return IsVisible(true);
    const ControlRCPtr self(GetReferenceCount() > 0 ? this : nullptr);
    const RectD whole{0, 0, mRect.width, mRect.height};
    if (!visible) {
        (void)Invalidate(&whole, mLayout->GetClip());
        mLayout->SetVisible(false);
        if ((mHasFocus || mContainsFocus) && mParent)
            (void)mParent->SetFocus(true);
    } else {
        mLayout->SetVisible(true);
        if ((!mNotFocusable || HasFocusableDescendant()) && mParent && mParent->mHasFocus)
            (void)SetFocus(true);
        (void)Invalidate(&whole, mLayout->GetClip());
    }
    UpdateConditions();
    return IsVisible(true);
}

// Disabling hands focus up to the parent; then a focusable control whose parent holds focus takes
// focus. Conditions are updated before the repaint.
void LControl::SetEnabled(bool enabled)
{
    if (!mLayout)
        mLayout = new LLayoutDescriptor();
    if (mLayout->GetEnabled() == enabled)
        return;
    const ControlRCPtr self(GetReferenceCount() > 0 ? this : nullptr);
    mLayout->SetEnabled(enabled);
    if (!enabled && (mHasFocus || mContainsFocus) && mParent)
        (void)mParent->SetFocus(true);
    if ((!mNotFocusable || HasFocusableDescendant()) && mParent && mParent->mHasFocus)
        (void)SetFocus(true);
    UpdateConditions();
    const RectD whole{0, 0, mRect.width, mRect.height};
    (void)Invalidate(&whole, mLayout->GetClip());
}

// --- Value ------------------------------------------------------------------------------------------

double LControl::SetValue(double value)
{
    // Not at least 0 covers NaN.
    const double clamped = !(value >= 0.0) ? 0.0 : (value > 1.0 ? 1.0 : value);
    // Example: SetValue(1.5) stores 1 and SetValue(-3) stores 0; an unchanged value returns
    // without a notification.
    if (clamped == mValue)
        return mValue;
    mValue = clamped;
    ProcessValueChanged();
    // The notification carries both the normalised value and that value mapped into the current
    // range.
    const RCPtr<LValueParam> param(new LValueParam(mValue, NormalizedToValue(mValue)));
    (void)PostNotification(u"NID_VALUE_CHANGE", ConstRCPtr<LRefCountedObject>(param.Get()));
    return mValue;
}

// The log scale needs both ends positive, while minimum may exceed maximum. Any other scale, or a
// non-positive log end, leaves the range unchanged and returns E_INVALIDARG.
ZQRESULT LControl::SetValueRange(double minimum, double maximum, int32_t scale)
{
    if (std::isnan(minimum) || std::isnan(maximum))
        return E_INVALIDARG;
    if (scale == kLinearScale || (scale == kLogScale && minimum > 0.0 && maximum > 0.0)) {
        mValueMin = minimum;
        mValueMax = maximum;
        mValueScale = scale;
        return S_OK;
    }
    return E_INVALIDARG;
}

// Example: linear 10 to 20 with t 0.5 gives 15; log 1 to 100 with t 0.5 gives 1 × 100^0.5 = 10.
double LControl::NormalizedToValue(double t) const
{
    if (mValueScale == kLogScale)
        return mValueMin * std::pow(mValueMax / mValueMin, t);
    return (mValueMax - mValueMin) * t + mValueMin;
}

// The inverse of NormalizedToValue after clamping v into the range, whichever end is larger.
// Example: log 1 to 100 with v 10 gives ln 10 / ln 100 = 0.5, and v 1000 clamps to 100, giving 1.
// Equal ends give 0.
double LControl::ValueToNormalized(double v) const
{
    const double low = std::min(mValueMin, mValueMax);
    const double high = std::max(mValueMin, mValueMax);
    v = std::clamp(v, low, high);
    if (mValueMin == mValueMax)
        return 0.0;
    if (mValueScale == kLogScale)
        return std::log(v / mValueMin) / std::log(mValueMax / mValueMin);
    return (v - mValueMin) / (mValueMax - mValueMin);
}

// --- Idle ---------------------------------------------------------------------------------------------

ZQRESULT LControl::StartIdleProcessing()
{
    // Calls are counted: only the first start registers for NID_IDLE, and only the last stop
    // unregisters. Without a root window only the count moves; a failed registration resets the
    // count to 0.
    if (++mIdleCount != 1)
        return S_OK;
    const RCPtr<LRootWindow>& rootWindow = GetRootWindowPtr();
    if (!rootWindow)
        return S_OK;  // registered when a root window is reached
    const ZQRESULT result = RegisterForNotification(
        &LControl::HandleIdle, NotificationDistributorRCPtr(rootWindow.Get()), u"NID_IDLE", 0);
    if (result < 0)
        mIdleCount = 0;
    return result;
}

// Returns S_FALSE when idle processing was not started. When the route is missing from the handler
// table, the unregister still runs but E_FAIL is returned.
ZQRESULT LControl::StopIdleProcessing()
{
    if (mIdleCount <= 0)
        return S_FALSE;
    if (--mIdleCount != 0)
        return S_OK;
    const RCPtr<LRootWindow>& rootWindow = GetRootWindowPtr();
    if (!rootWindow)
        return S_OK;
    const NotificationDistributorRCPtr distributor(rootWindow.Get());
    const bool routed = mHandlerTable && mHandlerTable->IsRegisteredForNotification(distributor, u"NID_IDLE");
    const ZQRESULT result = UnregisterForNotification(distributor, u"NID_IDLE");
    return routed ? result : E_FAIL;
}

// Holds a reference while timed steps, pending removals and ProcessIdle run, in that order.
NHRESULT LControl::HandleIdle(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
{
    const ControlRCPtr self(this);
    RunTimedSteps();
    (void)ProcessPendingRemovals();
    ProcessIdle();
    return 0;
}

}  // namespace ZQ
