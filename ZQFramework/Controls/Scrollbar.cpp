// ZQ::LScrollbar: thumb geometry, channel page repeats, thumb dragging, step buttons and arrow keys.
#include "ZQFramework/Controls/Scrollbar.h"

#include <algorithm>
#include <cmath>

#include "ZQFramework/ControlBase/Window/ConditionsParam.h"
#include "ZQFramework/ControlBase/Window/ControlCondition.h"
#include "ZQFramework/ControlBase/Window/FrameworkApp.h"
#include "ZQFramework/ControlBase/Window/LayoutSpec.h"
#include "ZQFramework/ControlBase/Window/PointWithModifiersParam.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/ControlBase/Window/SiblingKeyParam.h"
#include "ZQFramework/Utilities/Graphics/RectList.h"

namespace ZQ {

namespace {

// These key codes are matched against the incoming key through KeyCode::FromVirtualKey in
// OnSiblingKeyNotification; they are not compared with raw key values anywhere else.
constexpr uint32_t kVirtualKeyPageUp = 0x21;
constexpr uint32_t kVirtualKeyPageDown = 0x22;
constexpr uint32_t kVirtualKeyEnd = 0x23;
constexpr uint32_t kVirtualKeyHome = 0x24;
constexpr uint32_t kVirtualKeyLeft = 0x25;
constexpr uint32_t kVirtualKeyUp = 0x26;
constexpr uint32_t kVirtualKeyRight = 0x27;
constexpr uint32_t kVirtualKeyDown = 0x28;

// Half away from zero, in the 32-bit range.
double RoundHalfAway(double value)
{
    // The result goes back to double so that thumb offsets can be written to layout specs and
    // compared with ThumbPosition without converting.
    return static_cast<double>(RectD::RoundToInt32(value));
}

double AxisOf(const PointD& point, int32_t axis)
{
    // Axis 0 selects x and any other value selects y. Callers pass Axis() for the bar's direction
    // and 1 - Axis() for the cross direction.
    return axis == 0 ? point.x : point.y;
}

double PositionOf(const LControl& control, int32_t axis)
{
    return axis == 0 ? control.GetRect().x : control.GetRect().y;
}

double ExtentOf(const LControl& control, int32_t axis)
{
    return axis == 0 ? control.GetRect().width : control.GetRect().height;
}

template <class T>
const T* AttachedAs(const ConstNotificationRCPtr& notification)
{
    // Gives null both for a missing notification and for an attached object of another type, so
    // each handler needs only one pointer test.
    return notification ? dynamic_cast<const T*>(notification->GetAttachedObject().Get()) : nullptr;
}

}  // namespace

LScrollbar::LScrollbar(const ControlRCPtr& parent, const WString& name) : LControl(parent, name)
{
    (void)LControl::SetValueRange(0.0, 100.0, kLinearScale);
}

LScrollbar::~LScrollbar() = default;

double LScrollbar::Now() const
{
    LFrameworkApp* app = LFrameworkApp::GetInstance();
    // Without an application instance the time stays 0. ProcessIdle then sees no elapsed time, and
    // page repeats after the first step do not fire.
    return app ? app->GetTime() : 0.0;
}

// --- Value ----------------------------------------------------------------------------------------

double LScrollbar::SetValue(double value)
{
    // While the thumb is dragged, its position decides the value. The request is kept and applied
    // when the drag ends, but only if it lies in 0..1, so a deferred value such as 1.1 is dropped
    // rather than clamped.
    if (mDragging) {
        mDeferredValue = value;
        return GetValue();
    }
    return SetValueImmediate(value);
}

double LScrollbar::SetValueImmediate(double value)
{
    // NaN becomes 0 and anything else is clamped. For example, 1.3 becomes 1.0 and -0.2 becomes
    // 0.0.
    const double clamped = std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
    (void)LControl::SetValue(clamped);
    UpdateThumbPosition();
    return GetValue();
}

ZQRESULT LScrollbar::SetValueRange(double minimum, double maximum, int32_t scale)
{
    // Reads the current value in range units before the range changes, so it can be expressed
    // again in the new range. For example, with a linear scale, 0.5 of 0..100 is 50, which becomes
    // 0.25 of 0..200.
    const double inRangeUnits = NormalizedToValue(GetValue());
    const ZQRESULT result = LControl::SetValueRange(minimum, maximum, scale);
    // On failure the range and the normalised value are both left as they were.
    if (result < 0)
        return result;
    (void)SetValue(ValueToNormalized(inRangeUnits));
    UpdateThumbPosition();
    return S_OK;
}

// --- Building -------------------------------------------------------------------------------------

ZQRESULT LScrollbar::Initialize()
{
    if (LControl::Initialize() < 0)
        return E_FAIL;
    MakeHandlerTable();

    // The thumb is looked up only inside the channel. Without a channel there is no thumb, so
    // there is no dragging, no page repeats and no thumb geometry.
    mChannelRCPtr = FindChild(WString(u"channel"));
    // Cleared first so that the thumb is null whenever no channel was found.
    mThumbRCPtr = nullptr;
    if (mChannelRCPtr) {
        (void)RegisterClassHandler(&LScrollbar::OnChannelLeftDragNotification, mChannelRCPtr,
                                   u"NID_LEFT_DRAG_CONDITION_CHANGE");
        (void)RegisterClassHandler(&LScrollbar::OnChannelHoverNotification, mChannelRCPtr,
                                   u"NID_HOVER_CONDITION_CHANGE");
        mThumbRCPtr = ::ZQ::GetChildAs<LButton>(*mChannelRCPtr, WString(u"thumb"));
    }
    if (mThumbRCPtr) {
        (void)RegisterClassHandler(&LScrollbar::OnThumbMouseMoveNotification, mThumbRCPtr, u"NID_MOUSE_MOVE");
        (void)RegisterClassHandler(&LScrollbar::OnThumbLeftDragNotification, mThumbRCPtr,
                                   u"NID_LEFT_DRAG_CONDITION_CHANGE");
        // Lets the thumb stay pressed while the pointer leaves it, so a drag continues outside the
        // thumb.
        mThumbRCPtr->SetStayPressedOutside(true);
    }

    mDecRCPtr = GetChildAs<LButton>(u"dec");
    mIncRCPtr = GetChildAs<LButton>(u"inc");
    // Both buttons share one handler, and OnButtonAutoRepeatNotification tells them apart by name.
    for (const RCPtr<LButton>& button : {mDecRCPtr, mIncRCPtr}) {
        if (!button)
            continue;
        (void)RegisterClassHandler(&LScrollbar::OnButtonAutoRepeatNotification, button,
                                   u"NID_BUTTON_AUTOREPEAT");
        // A button that was never pressed is not repeating: only the auto-repeat flag changes.
        button->SetAutoRepeat(true);
    }
    if (mDecRCPtr && mIncRCPtr) {
        const RectD& dec = mDecRCPtr->GetRect();
        const RectD& inc = mIncRCPtr->GetRect();
        // Vertical when inc is at least as far below dec as it is to the right of it. For example,
        // dec at (0,0) and inc at (0,200) gives 0 <= 200, so the bar is vertical; inc at (200,0)
        // gives 200 <= 0, so it is horizontal. Without both buttons, mVertical keeps its default
        // of 1.
        mVertical = (inc.x - dec.x) <= (inc.y - dec.y) ? 1 : 0;
    }

    // Measures the channel and places the thumb now that the parts and the orientation are known.
    EndRectChange();

    // mEnabledKeys starts at 0 and is set to kAllKeys just below. The key handler is therefore
    // registered only on the first Initialize, both for keys coming through the parent and for
    // keys sent to the bar itself.
    if (mEnabledKeys == 0 && mParent) {
        (void)RegisterClassHandler(&LScrollbar::OnSiblingKeyNotification, mParent, u"NID_SIBLING_KEY");
        (void)RegisterClassDirectHandler(&LScrollbar::OnSiblingKeyNotification, u"NID_SIBLING_KEY");
    }
    // Each Initialize enables every key again.
    mEnabledKeys = kAllKeys;
    return S_OK;
}

ZQRESULT LScrollbar::PostInitialize()
{
    // No part of the bar takes focus; keys reach it only as NID_SIBLING_KEY.
    SetNotFocusable(true);
    for (const ControlRCPtr& part :
         {ControlRCPtr(mDecRCPtr), ControlRCPtr(mIncRCPtr), mChannelRCPtr, ControlRCPtr(mThumbRCPtr)}) {
        if (part)
            part->SetNotFocusable(true);
    }
    if (mThumbRCPtr)
        mMinimumThumbLength = mVertical ? mThumbRCPtr->GetRect().width : mThumbRCPtr->GetRect().height;
    // Runs again so the thumb length reflects the new minimum.
    EndRectChange();
    return S_OK;
}

// --- Thumb geometry -------------------------------------------------------------------------------

void LScrollbar::EndRectChange()
{
    LControl::EndRectChange();
    // Without a thumb or a channel, the channel measures keep their previous values.
    if (!mThumbRCPtr || !mChannelRCPtr)
        return;
    // Start and end are in the channel's client coordinates, while mChannelOrigin is where that
    // client area begins in the bar. For example, a channel at y 16 with a client area at y 2 and
    // height 100 gives origin 18 and a range of 0..100.
    const RectD client = mChannelRCPtr->GetLookClientRect(-1);
    mChannelStart = 0.0;
    if (mVertical) {
        mChannelOrigin = mChannelRCPtr->GetRect().y + client.y;
        mChannelEnd = client.height;
    } else {
        mChannelOrigin = mChannelRCPtr->GetRect().x + client.x;
        mChannelEnd = client.width;
    }
    UpdateThumbSize();
    UpdateThumbPosition();
}

void LScrollbar::UpdateThumbSize()
{
    // Takes the proportion of the channel, raises it to at least the minimum, and rounds to the
    // nearest whole number. For example, a 200 channel at 0.1 gives 20, while 0.02 gives 4, which
    // is raised to 10.
    mThumbLength = std::floor(
        std::max(mMinimumThumbLength, (mChannelEnd - mChannelStart) * mThumbProportion) + 0.5);
    if (mThumbRCPtr) {
        LayoutPositionSpec position;
        LayoutSizeSpec size;
        // Only the size along the axis is replaced; the position spec is written back as read.
        if (mThumbRCPtr->GetLayout(Axis(), position, size) == S_OK) {
            size.absolute = RoundHalfAway(mThumbLength);
            (void)mThumbRCPtr->SetLayout(Axis(), position, size);
        }
    }
    // A new length changes the free travel, so the offset must be recomputed.
    UpdateThumbPosition();
}

void LScrollbar::UpdateThumbPosition()
{
    // During a drag the pointer places the thumb, and the value is not pushed back onto it.
    if (mDragging || !mThumbRCPtr)
        return;
    // The offset is the free travel times the value, plus the start. For example, a channel of
    // 0..200 with a 20 thumb at value 0.5 gives 90, and value 1 gives 180, putting the thumb's end
    // at 200.
    const double offset = RoundHalfAway((mChannelEnd - mChannelStart - mThumbLength) * GetValue() +
                                        mChannelStart);
    // Skips the layout write when the rounded offset is already in place.
    if (offset == ThumbPosition())
        return;
    LayoutPositionSpec position;
    LayoutSizeSpec size;
    if (mThumbRCPtr->GetLayout(Axis(), position, size) != S_OK)
        return;
    position.absolute = offset;
    (void)mThumbRCPtr->SetLayout(Axis(), position, size);
}

double LScrollbar::ThumbPosition() const
{
    // Reads 0 when there is no thumb, which is also what ThumbExtent gives.
    return mThumbRCPtr ? PositionOf(*mThumbRCPtr, Axis()) : 0.0;
}

double LScrollbar::ThumbExtent() const
{
    return mThumbRCPtr ? ExtentOf(*mThumbRCPtr, Axis()) : 0.0;
}

int32_t LScrollbar::HitTestChannel(const PointD& point) const
{
    if (!mThumbRCPtr)
        return kAreaNone;
    // The point must be in channel client coordinates, and both ends are inclusive. With the thumb
    // at 90 and extent 20, c 90 is before the thumb, c 110 is after it, and c 100 is none;
    // anything outside start..end is also none.
    const double c = AxisOf(point, Axis());
    const double thumb = ThumbPosition();
    if (mChannelStart <= c && c <= thumb)
        return kAreaBeforeThumb;
    if (thumb + ThumbExtent() <= c && c <= mChannelEnd)
        return kAreaAfterThumb;
    return kAreaNone;
}

// --- Channel presses and page repeats ---------------------------------------------------------------

void LScrollbar::StepPage()
{
    // Steps in normalised units through SetValue, which clamps or defers the value. For example,
    // 0.5 with a page of 0.2 becomes 0.3 before the thumb. kAreaNone does nothing.
    if (mPressedArea == kAreaBeforeThumb)
        (void)SetValue(GetValue() - mPageStep);
    else if (mPressedArea == kAreaAfterThumb)
        (void)SetValue(GetValue() + mPageStep);
}

NHRESULT LScrollbar::OnChannelLeftDragNotification(const NotificationDistributorRCPtr&,
                                                   const ConstNotificationRCPtr& notificationRCPtr)
{
    const LConditionsParam* param = AttachedAs<LConditionsParam>(notificationRCPtr);
    if (!param || !mChannelRCPtr)
        return 1;
    const uint32_t before = param->previousConditions;
    const uint32_t now = param->conditions;
    // Acts only on the edge where the left button becomes pressed, because the same notification
    // also reports other condition changes.
    if ((now & kConditionLeftPressed) != 0 && (before & kConditionLeftPressed) == 0) {
        // The press point is in the bar's coordinates, the space of the channel's own position.
        const RectD client = mChannelRCPtr->GetLookClientRect(-1);
        // Converts the press point from bar space to the channel client space that HitTestChannel
        // expects. For example, y 120 with the channel at 16 and the client area at 2 gives 102.
        const PointD local{param->point.x - mChannelRCPtr->GetRect().x - client.x,
                           param->point.y - mChannelRCPtr->GetRect().y - client.y};
        mPressedArea = HitTestChannel(local);
        if (mPressedArea != kAreaNone) {
            // One page step is taken at once. The next comes after mFirstRepeatDelay (0.4 s by
            // default), and later ones every mRepeatPeriod, all from ProcessIdle.
            StepPage();
            UpdateChannelHighlight();
            mLastRepeatTime = Now();
            mRepeatWait = mFirstRepeatDelay;
            (void)StartIdleProcessing();
        }
    } else if ((before & kConditionCapture) != 0 && (now & kConditionCapture) == 0 &&
               mPressedArea != kAreaNone) {
        // The press ends when capture is lost, not merely when the button state changes.
        mPressedArea = kAreaNone;
        ClearChannelHighlight();
        (void)StopIdleProcessing();
    }
    // Refreshes the highlight on any other change during a press, for example when the pointer
    // leaves the area.
    if (mPressedArea != kAreaNone)
        UpdateChannelHighlight();
    return 1;
}

NHRESULT LScrollbar::OnChannelHoverNotification(const NotificationDistributorRCPtr&,
                                                const ConstNotificationRCPtr& notificationRCPtr)
{
    const LConditionsParam* param = AttachedAs<LConditionsParam>(notificationRCPtr);
    if (param && (param->conditions & kConditionHover) != 0 &&
        (param->previousConditions & kConditionHover) == 0)
        mLastRepeatTime = Now();
    if (mPressedArea != kAreaNone)
        UpdateChannelHighlight();
    return 1;
}

void LScrollbar::ProcessIdle()
{
    LControl::ProcessIdle();
    // Repeats pause while the pointer is outside the pressed area. They also stop once the thumb
    // reaches the pointer, because the point then hits the thumb and gives kAreaNone.
    if (mPressedArea == kAreaNone || !IsPointerInPressedArea())
        return;
    const double now = Now();
    mRepeatWait -= now - mLastRepeatTime;
    mLastRepeatTime = now;
    if (mRepeatWait > 0.0)
        return;
    // The time past the deadline is not carried over.
    mRepeatWait = mRepeatPeriod;
    StepPage();
    UpdateChannelHighlight();
}

bool LScrollbar::IsPointerInPressedArea()
{
    // Checks the cheap condition bit before asking the root window for the mouse.
    if (!mChannelRCPtr || (mChannelRCPtr->GetConditions() & kConditionPointerInside) == 0)
        return false;
    const RCPtr<LRootWindow> rootWindow = GetRootWindowPtr();
    if (!rootWindow)
        return false;
    const PointL mouse = rootWindow->GetMousePosition();
    // The channel's children are placed in its client area: the hit test works there.
    const PointD origin = mChannelRCPtr->GetRootPosition();
    const RectD client = mChannelRCPtr->GetLookClientRect(-1);
    // The root mouse position is brought into channel client space through the channel's root
    // position and client offset, the same space the press used.
    const PointD local{mouse.x - origin.x - client.x, mouse.y - origin.y - client.y};
    return HitTestChannel(local) == mPressedArea;
}

void LScrollbar::UpdateChannelHighlight()
{
    if (!mChannelRCPtr)
        return;
    // The highlight is shown only while the pointer is in the pressed area; otherwise it is
    // removed.
    if (!IsPointerInPressedArea()) {
        ClearChannelHighlight();
        return;
    }
    LControl& channel = *mChannelRCPtr;
    (void)channel.SetLookWeight(1, 1.0f, false);
    channel.ClearLookClipRegion(1);
    // The thumb position is in client coordinates while the region is in channel coordinates, so
    // look 0's client offset is added.
    const double offset = AxisOf(PointD{channel.GetLookClientRect(0).x, channel.GetLookClientRect(0).y},
                                 Axis());
    const double along = ExtentOf(channel, Axis());
    const double across = ExtentOf(channel, 1 - Axis());
    double first = 0.0;
    double last = 0.0;
    // Before the thumb the span runs from 0 to the thumb's start; after it, from the thumb's end
    // to the channel's full extent. For example, with offset 2, thumb at 90, extent 20 and a
    // channel of 124, the spans are 0..92 and 112..124.
    if (mPressedArea == kAreaBeforeThumb) {
        last = offset + ThumbPosition();
    } else {
        first = offset + ThumbPosition() + ThumbExtent();
        last = along;
    }
    // Rounds half up for the non-negative coordinates used here.
    const auto corner = [](double v) { return static_cast<int32_t>(v + 0.5); };
    RectEdges edges;
    // The region spans the whole cross size and runs from first to last along the bar's axis.
    if (mVertical)
        edges = {0, corner(first), corner(across), corner(last)};
    else
        edges = {corner(first), 0, corner(last), corner(across)};
    RectList region;
    region.AddRect(edges);
    region.Coalesce();
    (void)channel.SetLookClipRegion(1, region);
    (void)channel.ClipLookOutsideLook(0, 1);
}

void LScrollbar::ClearChannelHighlight()
{
    if (!mChannelRCPtr)
        return;
    // Removes every clip region and gives the weight back to look 0.
    mChannelRCPtr->ClearLookClipRegions();
    (void)mChannelRCPtr->SetLookWeight(0, 1.0f, true);
}

// --- Step buttons and thumb dragging -----------------------------------------------------------------

NHRESULT LScrollbar::OnButtonAutoRepeatNotification(const NotificationDistributorRCPtr& distributorRCPtr,
                                                    const ConstNotificationRCPtr&)
{
    // The distributor is the repeating button itself.
    const auto* button = dynamic_cast<const LControl*>(distributorRCPtr.Get());
    if (!button)
        return 1;
    // Matched by name, since both buttons share this handler; any other name does nothing. Each
    // repeat moves by mLineStep, 0.02 by default.
    if (button->GetName() == WString(u"dec"))
        (void)SetValue(GetValue() - mLineStep);
    else if (button->GetName() == WString(u"inc"))
        (void)SetValue(GetValue() + mLineStep);
    return 1;
}

NHRESULT LScrollbar::OnThumbLeftDragNotification(const NotificationDistributorRCPtr&,
                                                 const ConstNotificationRCPtr& notificationRCPtr)
{
    const LConditionsParam* param = AttachedAs<LConditionsParam>(notificationRCPtr);
    if (!param || !mThumbRCPtr)
        return 1;
    const bool dragNow = (param->conditions & kConditionLeftDragging) != 0;
    const bool dragBefore = (param->previousConditions & kConditionLeftDragging) != 0;
    if (dragNow && !dragBefore) {
        // Set first, so SetValue defers and UpdateThumbPosition stops moving the thumb during the
        // drag.
        mDragging = true;
        // The press point is in the channel's coordinates: the point inside the thumb that was grabbed.
        const RectD& thumb = mThumbRCPtr->GetRect();
        // For example, a thumb at y 90 pressed at y 97 gives a grab of 7. The mouse-move handler
        // subtracts it so the thumb does not jump its origin to the pointer.
        mGrabPoint = PointD{param->point.x - thumb.x, param->point.y - thumb.y}.Round();
        // -1 means that nothing has been deferred.
        mDeferredValue = -1.0;
    } else if (!dragNow && dragBefore) {
        mDragging = false;
        // A value set during the drag wins over the dragged one. The range check skips the -1
        // marker and out-of-range requests.
        if (mDeferredValue >= 0.0 && mDeferredValue <= 1.0)
            (void)SetValueImmediate(mDeferredValue);
        mDeferredValue = -1.0;
    }
    return 1;
}

NHRESULT LScrollbar::OnThumbMouseMoveNotification(const NotificationDistributorRCPtr& distributorRCPtr,
                                                  const ConstNotificationRCPtr& notificationRCPtr)
{
    const LPointWithModifiersParam* param = AttachedAs<LPointWithModifiersParam>(notificationRCPtr);
    // Ignores other distributors and moves outside a drag. Every path forwards to the base.
    if (!param || !mThumbRCPtr || distributorRCPtr.Get() != mThumbRCPtr.Get() || !mDragging)
        return NH_FORWARD_TO_BASE;
    const int32_t axis = Axis();
    // The pointer is relative to the thumb, so the thumb position is added back. For example, a
    // thumb at 90 with the pointer at 12 and a grab of 7, with no scroll, gives 95.
    const double pointer = axis == 0 ? param->x : param->y;
    const double channelScroll = mChannelRCPtr ? AxisOf(mChannelRCPtr->GetScrollOffset(), axis) : 0.0;
    const double grab = axis == 0 ? mGrabPoint.x : mGrabPoint.y;
    double offset = pointer + RoundHalfAway(ThumbPosition()) - RoundHalfAway(channelScroll) -
                    RoundHalfAway(AxisOf(GetScrollOffset(), axis)) - grab;
    // The largest offset that keeps the thumb inside the channel. For example, an end of 200 with
    // a length of 20 gives 180.
    const double highest = std::trunc(mChannelEnd - mThumbLength);
    if (offset < mChannelStart)
        offset = mChannelStart;
    if (offset > highest)
        offset = highest;
    // Neither the layout nor the value is touched when the clamped offset is unchanged.
    if (offset != ThumbPosition()) {
        LayoutPositionSpec position;
        LayoutSizeSpec size;
        if (mThumbRCPtr->GetLayout(axis, position, size) == S_OK) {
            position.absolute = offset;
            (void)mThumbRCPtr->SetLayout(axis, position, size);
        }
        const double span = mChannelEnd - mChannelStart - mThumbLength;
        // For example, 95 over a span of 180 gives about 0.528. A thumb filling the channel gives
        // 0/0, which becomes 0, and other out-of-range results are clamped.
        double value = (ThumbPosition() - mChannelStart) / span;
        if (std::isnan(value))
            value = 0.0;
        (void)LControl::SetValue(std::clamp(value, 0.0, 1.0));
    }
    return NH_FORWARD_TO_BASE;
}

// --- Keys -------------------------------------------------------------------------------------------

NHRESULT LScrollbar::OnSiblingKeyNotification(const NotificationDistributorRCPtr&,
                                              const ConstNotificationRCPtr& notificationRCPtr)
{
    const LSiblingKeyParam* param = AttachedAs<LSiblingKeyParam>(notificationRCPtr);
    // Ignores keys while the bar is hidden, and forwards in every case.
    if (!param || !IsVisible(true))
        return NH_FORWARD_TO_BASE;
    struct KeyAction {
        uint32_t virtualKey;
        uint32_t enabledBit;
        int32_t orientation;  // 1 vertical only, 0 horizontal only, -1 either
        int32_t kind;         // -1 / +1 line, -2 / +2 page, 10 start, 11 end
    };
    static constexpr KeyAction kActions[] = {
        {kVirtualKeyUp, kKeyUp, 1, -1},         {kVirtualKeyDown, kKeyDown, 1, 1},
        {kVirtualKeyLeft, kKeyLeft, 0, -1},     {kVirtualKeyRight, kKeyRight, 0, 1},
        {kVirtualKeyPageUp, kKeyPageUp, 1, -2}, {kVirtualKeyPageDown, kKeyPageDown, 1, 2},
        {kVirtualKeyHome, kKeyHome, -1, 10},    {kVirtualKeyEnd, kKeyEnd, -1, 11},
    };
    for (const KeyAction& action : kActions) {
        // The first matching entry decides. If it is disabled, or belongs to the other
        // orientation, the search stops with nothing done and param->result left as it was.
        if (!(param->key == KeyCode::FromVirtualKey(action.virtualKey, 0)))
            continue;
        // For example, Left on a vertical bar has orientation 0, not 1, so it stops here. Home and
        // End apply to both orientations.
        if ((mEnabledKeys & action.enabledBit) == 0 ||
            (action.orientation >= 0 && action.orientation != mVertical))
            break;
        switch (action.kind) {
        case -1:
        case 1:
            (void)SetValue(GetValue() + action.kind * mLineStep);
            break;
        case -2:
        case 2:
            (void)SetValue(GetValue() + (action.kind / 2) * mPageStep);
            break;
        case 10:
            (void)SetValue(0.0);
            break;
        // Only kind 11 (End) reaches this case.
        default:
            (void)SetValue(1.0);
            break;
        }
        // Set to 0 only after an action ran.
        param->result = 0;
        break;
    }
    return NH_FORWARD_TO_BASE;
}

}  // namespace ZQ
