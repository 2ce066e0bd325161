// ZQ::LSlider: the thumb made from the start marker, its drag along the track, track steps, keys and the wheel.
#include "ZQFramework/Controls/Slider.h"

#include <algorithm>
#include <cmath>

#include "ZQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "ZQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "ZQFramework/ControlBase/Window/ConditionsParam.h"
#include "ZQFramework/ControlBase/Window/ControlCondition.h"
#include "ZQFramework/ControlBase/Window/FrameworkApp.h"
#include "ZQFramework/ControlBase/Window/MouseButtonParam.h"
#include "ZQFramework/ControlBase/Window/MouseWheelParam.h"
#include "ZQFramework/ControlBase/Window/PointWithModifiersParam.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/ControlBase/Window/ValueParam.h"
#include "ZQFramework/Controls/Button.h"
#include "ZQFramework/Controls/ValueKeys.h"
#include "ZQFramework/Utilities/Storage/Holder.h"

namespace ZQ {

namespace {

// Holding on the track steps first after 0.3 s, then every 0.1 s.
constexpr double kFirstRepeatDelay = 0.3;
constexpr double kRepeatInterval = 0.1;

int32_t RoundHalfAway(double value)
{
    // Uses the same rounding as PointD::Round, so scalar and point results agree.
    return PointD{value, 0.0}.Round().x;
}

PointL RoundedPosition(const LControl& control)
{
    // Positions are compared as rounded whole points, so fractional layout alone never triggers a
    // move.
    return PointD{control.GetRect().x, control.GetRect().y}.Round();
}

// Detects a bit being set between two condition masks; TurnedOff below detects it being cleared.
bool TurnedOn(uint32_t before, uint32_t after, uint32_t bit)
{
    return (before & bit) == 0 && (after & bit) != 0;
}

bool TurnedOff(uint32_t before, uint32_t after, uint32_t bit)
{
    return (before & bit) != 0 && (after & bit) == 0;
}

double ApplicationTime()
{
    LFrameworkApp* app = LFrameworkApp::GetInstance();
    // Without an application instance the time stays 0, and track repeats never fire after the
    // first delay.
    return app ? app->GetTime() : 0.0;
}

}  // namespace

LSlider::LSlider(const ControlRCPtr& parent, const WString& name) : LPanel(parent, name)
{
}

LSlider::~LSlider() = default;

// --- Position and value -------------------------------------------------------------------------

double LSlider::SetValue(double value)
{
    // While dragging, the request waits in mPendingPosition and is applied at drag end only if it
    // lies in 0..1; the current position is returned.
    if (mDragging) {
        mPendingPosition = value;
        return GetPosition();
    }
    (void)SetPosition(value);
    return GetPosition();
}

double LSlider::SetPosition(double value)
{
    (void)LControl::SetValue(value);
    // This acts during a drag as well, but UpdateThumbFromPosition leaves the thumb alone then, so
    // only the value changes.
    UpdateThumbFromPosition();
    return GetPosition();
}

double LSlider::GetPosition()
{
    // The position is the control's normalised value.
    return GetValue();
}

double LSlider::SetRangeValue(double value)
{
    (void)SetValue(ValueToNormalized(value));
    return NormalizedToValue(GetValue());
}

// --- Geometry -----------------------------------------------------------------------------------

void LSlider::UpdateThumbFromPosition()
{
    // Needs the thumb and both markers, and does nothing during a drag.
    if (mDragging || !mThumb || !mStartMarker || !mEndMarker)
        return;
    const double t = GetPosition();
    const PointL s = RoundedPosition(*mStartMarker);
    const PointL e = RoundedPosition(*mEndMarker);
    // Interpolates between the rounded marker positions. For example, start (10,50), end (210,50)
    // and t 0.25 give (60,50).
    const PointL target{s.x + RoundHalfAway((static_cast<double>(e.x) - s.x) * t),
                        s.y + RoundHalfAway((static_cast<double>(e.y) - s.y) * t)};
    if (target != RoundedPosition(*mThumb))
        MoveThumbTo(target);
}

void LSlider::UpdatePositionFromThumb()
{
    if (!mThumb)
        return;
    const PointL h = RoundedPosition(*mThumb);
    (void)SetPosition(PositionFromPoint(h.x, h.y));
}

void LSlider::MoveThumbTo(const PointL& point)
{
    // Writes the absolute position per axis; an axis whose layout cannot be read is left as it is.
    const int32_t coordinates[2] = {point.x, point.y};
    for (int32_t axis = 0; axis < 2; ++axis) {
        LayoutPositionSpec position;
        LayoutSizeSpec size;
        if (mThumb->GetLayout(axis, position, size) < 0)
            continue;
        position.absolute = coordinates[axis];
        (void)mThumb->SetLayout(axis, position, size);
    }
}

void LSlider::GetThumbPoint(PointL& out, int32_t x, int32_t y)
{
    // Removing mDragOffset gives where the thumb's origin should go.
    const PointL p{x - mDragOffset.x, y - mDragOffset.y};
    // Without the thumb or markers, the point is returned unconstrained.
    if (!mThumb || !mStartMarker || !mEndMarker) {
        out = p;
        return;
    }
    const PointL s = RoundedPosition(*mStartMarker);
    const PointL e = RoundedPosition(*mEndMarker);
    PointL result;
    // When the markers share x, the thumb keeps its x and follows the pointer's y; the next branch
    // handles markers that share y.
    if (mStartMarker->GetRect().x == mEndMarker->GetRect().x) {
        result = {static_cast<int32_t>(std::trunc(mThumb->GetRect().x)), p.y};
    } else if (mStartMarker->GetRect().y == mEndMarker->GetRect().y) {
        result = {p.x, static_cast<int32_t>(std::trunc(mThumb->GetRect().y))};
    } else {
        // A slanted track: the foot of the perpendicular from p onto the line through s and e.
        const float m = static_cast<float>(e.y - s.y) / static_cast<float>(e.x - s.x);
        const float n = -1.0f / m;
        const float b = static_cast<float>(s.y) - static_cast<float>(s.x) * m;
        const float footX = (static_cast<float>(p.y) - static_cast<float>(p.x) * n - b) / (m - n);
        result.x = RoundHalfAway(footX);
        result.y = RoundHalfAway(static_cast<float>(result.x) * m + b);
    }
    // Clamped to the box spanned by the markers, so the thumb cannot pass either end.
    result.x = std::clamp(result.x, std::min(s.x, e.x), std::max(s.x, e.x));
    result.y = std::clamp(result.y, std::min(s.y, e.y), std::max(s.y, e.y));
    out = result;
}

double LSlider::PositionFromPoint(double x, double y)
{
    if (!mStartMarker || !mEndMarker)
        return 0.0;
    const RectD& s = mStartMarker->GetRect();
    const RectD& e = mEndMarker->GetRect();
    const double track = std::hypot(e.x - s.x, e.y - s.y);
    // Coinciding markers give no track to measure along.
    if (!(track > 0.0))
        return 0.0;
    // An unsigned distance over the track length, not limited to 1. For example, (60,50) on a
    // track from (10,50) to (210,50) gives 0.25, while a point 300 away gives 1.5.
    return std::hypot(x - s.x, y - s.y) / track;
}

// --- Thumb drag ---------------------------------------------------------------------------------

NHRESULT LSlider::OnThumbDragConditionChange(const NotificationDistributorRCPtr&,
                                             const ConstNotificationRCPtr& notification)
{
    const auto* param = notification
                            ? dynamic_cast<const LConditionsParam*>(notification->GetAttachedObject().Get())
                            : nullptr;
    if (!param || !mThumb)
        return 1;
    const uint32_t before = param->previousConditions;
    const uint32_t after = param->conditions;
    // At the start and end of a drag, NID_VALUE_CHANGE_CAPTURE is posted with true and then false.
    if (TurnedOn(before, after, kConditionLeftDragging)) {
        mDragging = true;
        // For example, a thumb at x 60 pressed at x 66 gives an offset of 6.
        mDragOffset =
            PointD{param->point.x - mThumb->GetRect().x, param->point.y - mThumb->GetRect().y}.Round();
        mPendingPosition = -1.0;
        (void)PostNotification(u"NID_VALUE_CHANGE_CAPTURE", LHolder<bool>::Create(true));
    } else if (TurnedOff(before, after, kConditionLeftDragging)) {
        mDragging = false;
        // A value set during the drag is applied now, overriding the dragged one, if it is in
        // 0..1.
        if (mPendingPosition >= 0.0 && mPendingPosition <= 1.0)
            (void)SetPosition(mPendingPosition);
        mPendingPosition = -1.0;
        (void)PostNotification(u"NID_VALUE_CHANGE_CAPTURE", LHolder<bool>::Create(false));
        // With mNotifyOnRelease, one NID_VALUE_CHANGE carrying the position and the range-unit
        // value follows the release.
        if (mNotifyOnRelease) {
            const RCPtr<LValueParam> value(new LValueParam(GetPosition(), NormalizedToValue(GetValue())));
            (void)PostNotification(u"NID_VALUE_CHANGE", value);
        }
    }
    return 1;
}

NHRESULT LSlider::OnThumbMouseMove(const NotificationDistributorRCPtr& distributor,
                                   const ConstNotificationRCPtr& notification)
{
    const auto* param = notification ? dynamic_cast<const LPointWithModifiersParam*>(
                                           notification->GetAttachedObject().Get())
                                     : nullptr;
    // Only the thumb's own moves during a drag are handled, and every path forwards to the base.
    if (!mThumb || distributor.Get() != static_cast<LNotificationDistributor*>(mThumb.Get()) || !mDragging ||
        !param)
        return NH_FORWARD_TO_BASE;
    const RectD client = GetLookClientRect(-1);
    // Converts the thumb-relative pointer into the space the markers use. For example, a thumb at
    // x 60 with the pointer at 10, no scroll and no client offset gives 70.
    const PointL pointer = PointD{param->x + mThumb->GetRect().x - mScrollOffset.x + client.x,
                                  param->y + mThumb->GetRect().y - mScrollOffset.y + client.y}
                               .Round();
    PointL p;
    GetThumbPoint(p, pointer.x, pointer.y);
    // Moves the thumb and derives the value only when the constrained point changes.
    if (p != RoundedPosition(*mThumb)) {
        MoveThumbTo(p);
        UpdatePositionFromThumb();
    }
    return NH_FORWARD_TO_BASE;
}

// --- Track steps --------------------------------------------------------------------------------

void LSlider::StepTowardPoint(const PointL& point)
{
    if (!mThumb || !mStartMarker)
        return;
    // mHotSpot is subtracted so the thumb's hot spot, not its origin, aims at the click. For
    // example, hot spot (8,8) with a click at (108,58) gives (100,50).
    const PointD q{static_cast<double>(point.x) - mHotSpot.x, static_cast<double>(point.y) - mHotSpot.y};
    const PointL s = RoundedPosition(*mStartMarker);
    const PointL h = RoundedPosition(*mThumb);
    const double thumbDistance = std::hypot(static_cast<double>(h.x) - s.x, static_cast<double>(h.y) - s.y);
    const double targetDistance = std::hypot(q.x - s.x, q.y - s.y);
    const double target = PositionFromPoint(q.x, q.y);
    // Steps backwards if the target is nearer the start than the thumb is, otherwise forwards, by
    // at most mTrackStep and never past the target. For example, 0.5 with a step of 0.1 and a
    // target of 0.3 gives 0.4.
    if (thumbDistance > targetDistance)
        (void)SetPosition(std::max(target, GetPosition() - mTrackStep));
    else
        (void)SetPosition(std::min(target, GetPosition() + mTrackStep));
}

void LSlider::ProcessLeftClick(const RCPtr<LMouseButtonParam>& param)
{
    if (param)
        StepTowardPoint(param->GetPoint());
}

void LSlider::ProcessConditionsChange(const RCPtr<LConditionsParam>& param)
{
    if (!param)
        return;
    const uint32_t before = param->previousConditions;
    const uint32_t after = param->conditions;
    // Each branch returns, so a change flipping several bits acts only on the first match. Repeats
    // start only when the slider is enabled.
    if (TurnedOn(before, after, kConditionLeftDragging)) {
        if (IsEnabled(true)) {
            mTrackRepeatActive = true;
            (void)StartIdleProcessing();
            mLastRepeatTime = ApplicationTime();
            mRepeatCountdown = kFirstRepeatDelay;
        }
        return;
    }
    if (TurnedOff(before, after, kConditionLeftDragging)) {
        if (mTrackRepeatActive) {
            mTrackRepeatActive = false;
            (void)StopIdleProcessing();
        }
        return;
    }
    // Losing focus ends a key capture with NID_VALUE_CHANGE_KEY_UP, then picks look 0 if enabled
    // or look 2 if not.
    if (TurnedOff(before, after, kConditionContainsFocus)) {
        if (mKeyCapture) {
            mKeyCapture = false;
            (void)PostNotification(u"NID_VALUE_CHANGE_KEY_UP", nullptr);
        }
        (void)SelectLook(IsEnabled(true) ? 0 : 2);
        return;
    }
    if (TurnedOn(before, after, kConditionContainsFocus)) {
        (void)SelectLook(1);
        return;
    }
    // The XOR catches a change of the enabled bit in either direction. A disabled slider selects
    // look 2; an enabled one selects look 1 if it holds focus, otherwise look 0.
    if (((before ^ after) & kConditionEnabled) != 0) {
        if (!IsEnabled(true))
            (void)SelectLook(2);
        else
            (void)SelectLook((GetConditions() & kConditionContainsFocus) != 0 ? 1 : 0);
    }
}

PointL LSlider::GetPointerInSlider() const
{
    const RCPtr<LRootWindow> rootWindow = GetRootWindowPtr();
    if (!rootWindow)
        return {};
    // Adds each ancestor's origin and client offset and subtracts its scroll, giving the slider's
    // origin in root coordinates.
    PointD origin{mRect.x, mRect.y};
    for (const LControl* ancestor = GetParent(); ancestor; ancestor = ancestor->GetParent()) {
        const RectD client = ancestor->GetLookClientRect(-1);
        origin.x += ancestor->GetRect().x + client.x - ancestor->GetScrollOffset().x;
        origin.y += ancestor->GetRect().y + client.y - ancestor->GetScrollOffset().y;
    }
    const PointL pointer = rootWindow->GetMousePosition();
    return PointD{pointer.x - origin.x, pointer.y - origin.y}.Round();
}

void LSlider::ProcessIdle()
{
    LPanel::ProcessIdle();
    const uint32_t conditions = GetConditions();
    // While paused, mLastRepeatTime is not advanced, so on the pointer's return the time spent
    // away is counted at once.
    if ((conditions & kConditionHover) == 0 || !IsEnabled(true) || !mTrackRepeatActive)
        return;
    const double now = ApplicationTime();
    mRepeatCountdown -= now - mLastRepeatTime;
    mLastRepeatTime = now;
    // Any overshoot is dropped, and each repeat aims at the current pointer.
    if (mRepeatCountdown <= 0.0) {
        mRepeatCountdown = kRepeatInterval;
        StepTowardPoint(GetPointerInSlider());
    }
}

// --- Keys and wheel -----------------------------------------------------------------------------

ZQRESULT LSlider::ProcessUnhandledKey(const RCPtr<LKeyParam>& param)
{
    // Keys that ProcessValueArrowKey does not handle with S_OK go on to the panel.
    if (ProcessValueArrowKey(*this, mKeyCapture, param) == S_OK)
        return S_OK;
    return LPanel::ProcessUnhandledKey(param);
}

ZQRESULT LSlider::ProcessMouseWheel(const RCPtr<LMouseWheelParam>& param)
{
    // A missing param gives a direction of 0.
    return ProcessValueWheel(*this, param ? param->direction : 0, LMouseWheelParam::kVerticalUp);
}

ZQRESULT LSlider::ProcessMouseHWheel(const RCPtr<LMouseWheelParam>& param)
{
    return ProcessValueWheel(*this, param ? param->direction : 0, LMouseWheelParam::kHorizontalUp);
}

// --- Building -----------------------------------------------------------------------------------

RCPtr<LControlDescriptor> LSlider::MakeThumbDescriptor() const
{
    // Needs a start marker that has a descriptor.
    if (!mStartMarker || !mStartMarker->GetDescriptor())
        return nullptr;
    const RCPtr<LControlDescriptor>& source = mStartMarker->GetDescriptor();
    RCPtr<LLayoutDescriptor> layout;
    if (source->GetLayout())
        source->GetLayout()->CreateCopy(layout);
    else
        layout = new LLayoutDescriptor();
    // Zeroing the anchor, relative part and docking on both axes leaves the thumb placed only by
    // the absolute positions that MoveThumbTo writes.
    for (const auto axis : {LLayoutDescriptor::kX, LLayoutDescriptor::kY}) {
        LLayoutDescriptor::PositionSpec position = layout->GetPosition(axis);
        position.anchor = 0.0f;
        position.relative = 0.0f;
        position.docked = false;
        layout->SetPosition(axis, position);
    }
    layout->SetTabStop(0);
    RCPtr<LControlDescriptor> derived;
    // The thumb is a "thumb" derived from the start marker's descriptor, so it looks like the
    // marker.
    source->CreateDerived(derived, WString(u"thumb"));
    if (derived)
        (void)derived->SetLayoutDescriptor(layout);
    return derived;
}

ZQRESULT LSlider::Initialize()
{
    if (LPanel::Initialize() < 0)
        return E_FAIL;
    MakeHandlerTable();
    // The markers are found by name, and only the start marker is needed to build a thumb.
    mEndMarker = FindChild(WString(u"thumbEnd"));
    mStartMarker = FindChild(WString(u"thumbStart"));
    if (mStartMarker) {
        const RCPtr<LControlDescriptor> thumbDescriptor = MakeThumbDescriptor();
        ControlRCPtr created;
        if (thumbDescriptor)
            (void)CreateFromDescriptor(created, ControlRCPtr(this), thumbDescriptor);
        // mThumb stays null unless the created control is a button.
        mThumb = RCPtr<LButton>(dynamic_cast<LButton*>(created.Get()));
        if (mThumb) {
            (void)mThumb->SetVisible(true);
            (void)RegisterClassHandler(&LSlider::OnThumbMouseMove, mThumb, u"NID_MOUSE_MOVE");
            (void)RegisterClassHandler(&LSlider::OnThumbDragConditionChange, mThumb,
                                       u"NID_LEFT_DRAG_CONDITION_CHANGE");
            mThumb->SetStayPressedOutside(true);
        }
    }
    // Places the thumb before the range of 0..127 and a drag threshold of 0 are set.
    EndRectChange();
    (void)SetValueRange(0.0, 127.0, kLinearScale);
    (void)SetDragThreshold(0);
    return S_OK;
}

ZQRESULT LSlider::PostInitialize()
{
    (void)LPanel::PostInitialize();
    // The markers are hidden; only their positions are used.
    if (mEndMarker)
        (void)mEndMarker->SetVisible(false);
    if (mStartMarker) {
        (void)mStartMarker->SetVisible(false);
        const RectD& rect = mStartMarker->GetRect();
        // The hot spot defaults to the marker's centre, and a nonzero anchor overrides it per
        // axis. For example, a 16x16 marker gives (8,8), and an x anchor of 0.25 gives an x of 4.
        mHotSpot = PointD{rect.width * 0.5, rect.height * 0.5}.Round();
        LayoutPositionSpec position;
        LayoutSizeSpec size;
        if (mStartMarker->GetLayout(0, position, size) >= 0 && position.anchor != 0.0f)
            mHotSpot.x = RoundHalfAway(position.anchor * rect.width);
        if (mStartMarker->GetLayout(1, position, size) >= 0 && position.anchor != 0.0f)
            mHotSpot.y = RoundHalfAway(position.anchor * rect.height);
    }
    // Places the thumb again with the markers' final geometry.
    EndRectChange();
    return S_OK;
}

void LSlider::EndRectChange()
{
    LPanel::EndRectChange();
    // Picks up a thumb that was created through CreateChild and not through Initialize.
    if (!mThumb)
        mThumb = GetChildAs<LButton>(u"thumb");
    if (mThumb)
        UpdateThumbFromPosition();
}

ZQRESULT LSlider::CreateChild(const ControlRCPtr& child, const RCPtr<LControlDescriptor>& descriptor)
{
    // A child without a descriptor is accepted only when named "thumb". It is built from the start
    // marker's descriptor and made visible whatever the result.
    if (child && !descriptor) {
        if (child->GetName() != WString(u"thumb"))
            return E_FAIL;
        const RCPtr<LControlDescriptor> thumbDescriptor = MakeThumbDescriptor();
        if (!thumbDescriptor)
            return E_FAIL;
        const ZQRESULT result = LControl::CreateChild(child, thumbDescriptor);
        (void)child->SetVisible(true);
        return result;
    }
    return LControl::CreateChild(child, descriptor);
}

}  // namespace ZQ
