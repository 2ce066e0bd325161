// ZQ::LKnob: frames, the linear and radial drag gestures, overlays, keys and the wheel.
#include "ZQFramework/Controls/Knob.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ZQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "ZQFramework/ControlBase/Skin/Look.h"
#include "ZQFramework/ControlBase/Skin/VisualPart.h"
#include "ZQFramework/ControlBase/Window/ControlCondition.h"
#include "ZQFramework/ControlBase/Window/FrameworkApp.h"
#include "ZQFramework/ControlBase/Window/MouseWheelParam.h"
#include "ZQFramework/ControlBase/Window/PointWithModifiersParam.h"
#include "ZQFramework/Controls/ControlClass.h"
#include "ZQFramework/Controls/ValueKeys.h"
#include "ZQFramework/Utilities/Storage/Holder.h"

namespace ZQ {

namespace {

// The key whose down state turns on fine adjustment during a linear drag in ProcessMouseMove.
constexpr int32_t kCtrlKey = 0x11;
// The default linear travel, in pixels, before it is made a whole multiple of the frame count.
constexpr double kDefaultTravel = 128.0;
// Default FINE_ADJUST_MULTIPLIER: while kCtrlKey is down, each pixel moves the value a quarter as
// far.
constexpr double kDefaultFineMultiplier = 0.25;

int32_t RoundHalfAway(double value)
{
    // Uses the same PointD::Round that rounds the drag's start point.
    return PointD{value, 0.0}.Round().x;
}

// Into [0, 360); a value that is not finite counts as 0.
double NormalizeAngle(double degrees)
{
    if (!std::isfinite(degrees))
        return 0.0;
    // fmod keeps the sign of its input, so -90 gives -90 here and 270 after the next step.
    double angle = std::fmod(degrees, 360.0);
    if (angle < 0.0)
        angle += 360.0;
    // A tiny negative remainder plus 360 can round to exactly 360.0 in double; this keeps the
    // result below 360.
    if (angle >= 360.0)
        angle -= 360.0;
    return angle;
}

bool TurnedOn(uint32_t before, uint32_t after, uint32_t bit)
{
    return (before & bit) == 0 && (after & bit) != 0;
}

bool TurnedOff(uint32_t before, uint32_t after, uint32_t bit)
{
    return (before & bit) != 0 && (after & bit) == 0;
}

}  // namespace

LKnob::LKnob(const ControlRCPtr& parent, const WString& name) : LControl(parent, name)
{
}

LKnob::~LKnob() = default;

double LKnob::SetValue(double value)
{
    // While a left drag runs, outside writes are held in mPendingValue and applied when the drag
    // ends, so they do not fight the pointer. The caller gets the current value.
    if (mLeftDragging) {
        mPendingValue = value;
        return GetValue();
    }
    return LControl::SetValue(value);
}

void LKnob::ProcessValueChanged()
{
    // The frame is round((frames − 1) × value). For example, 65 frames at value 0.5 select look
    // 32.
    if (mFrameCount == 0)
        return;
    (void)SelectLook(RoundHalfAway(static_cast<double>(mFrameCount - 1) * GetValue()));
}

void LKnob::ProcessConditionsChange(const RCPtr<LConditionsParam>& param)
{
    if (!param)
        return;
    const uint32_t before = param->previousConditions;
    const uint32_t after = param->conditions;
    if (TurnedOn(before, after, kConditionLeftDragging)) {
        // The start point is in control coordinates. Last and previous points both start there, so
        // the first move has no trend.
        const PointL start = PointD{param->point.x - mRect.x, param->point.y - mRect.y}.Round();
        mLastPoint = start;
        mPreviousPoint = start;
        // A radial knob jumps to the pressed angle at once.
        if (mRadial != 0)
            (void)ApplyRadialGesture(start.x, start.y);
        // -1 marks no pending value; any SetValue during the drag overwrites it.
        mPendingValue = -1.0;
        (void)PostNotification(u"NID_VALUE_CHANGE_CAPTURE", LHolder<bool>::Create(true));
    } else if (TurnedOff(before, after, kConditionLeftDragging)) {
        // Only a pending value in [0, 1] is applied, so the -1 sentinel is skipped.
        if (mPendingValue >= 0.0 && mPendingValue <= 1.0)
            (void)LControl::SetValue(mPendingValue);
        mPendingValue = -1.0;
        (void)PostNotification(u"NID_VALUE_CHANGE_CAPTURE", LHolder<bool>::Create(false));
    } else if (TurnedOff(before, after, kConditionHasFocus) && mKeyCapture) {
        mKeyCapture = false;
        (void)PostNotification(u"NID_VALUE_CHANGE_KEY_UP", nullptr);
    }
    // An overlay changes only when its bit actually flipped. The focus overlay shows while
    // focused, the disabled overlay while not enabled.
    if (((before ^ after) & kConditionHasFocus) != 0 && mFocusLookIndex >= 0)
        SetOverlay(mFocusLookIndex, (after & kConditionHasFocus) != 0);
    if (((before ^ after) & kConditionEnabled) != 0 && mDisabledLookIndex >= 0)
        SetOverlay(mDisabledLookIndex, (after & kConditionEnabled) == 0);
}

void LKnob::ProcessMouseMove(const RCPtr<LPointWithModifiersParam>& param)
{
    if (!param || !mLeftDragging)
        return;
    const int32_t x = param->x;
    const int32_t y = param->y;
    // A radial drag uses the absolute angle of each point, not deltas, so the fine key has no
    // effect there.
    if (mRadial != 0) {
        (void)ApplyRadialGesture(x, y);
        return;
    }
    bool fine = false;
    bool toggled = false;
    if (LFrameworkApp* app = LFrameworkApp::GetInstance())
        app->GetKeyState(kCtrlKey, fine, toggled);

    // dx and dy are measured from the last point. d compares the x move with the y move since the
    // point before it, which is the trend of the last two moves.
    double dx = static_cast<double>(x) - mLastPoint.x;
    double dy = static_cast<double>(y) - mLastPoint.y;
    const double d = (static_cast<double>(x) - mPreviousPoint.x) -
                     (static_cast<double>(y) - mPreviousPoint.y);
    // In a move against the trend of the last two moves, the component against the trend is dropped.
    if (dx > 0 && dy > 0) {
        // Example: previous (10,4), last (10,10), new (15,11). Then dx = 5, dy = 1 and d = 5 − 7 =
        // −2; with d < 0 and dx > dy, dy is dropped.
        if (d > 0 && dy > dx)
            dy = 0;
        else if (d < 0 && dx > dy)
            dx = 0;
    } else if (dx < 0 && dy < 0) {
        if (d > 0 && dy > dx)
            dx = 0;
        else if (d < 0 && dx > dy)
            dy = 0;
    }

    const double fullRange = EffectiveFullRange();
    const double multiplier = EffectiveFineMultiplier();
    // Right and up raise the value, because screen y grows downward. With fullRange 128, 127
    // pixels span 0 to 1; with the fine multiplier 0.25, 508 pixels do.
    double delta = (dx - dy) / (fullRange - 1.0);
    if (fine)
        delta *= multiplier;
    double v = std::clamp(GetValue() + delta, 0.0, 1.0);
    // The value moves in steps of one pixel of travel.
    double steps = fine ? fullRange / multiplier - 1.0 : fullRange - 1.0;
    // A NaN or sub-1 step count becomes 1. For example, fullRange 128 without fine gives 127
    // steps, and 0.5 snaps to round(63.5) / 127 = 64 / 127.
    if (!(steps >= 1.0))
        steps = 1.0;
    v = static_cast<double>(RoundHalfAway(v * steps)) / steps;
    (void)LControl::SetValue(v);
    // Shifting the points keeps d in the next move comparing the last two moves.
    mPreviousPoint = mLastPoint;
    mLastPoint = {x, y};
}

ZQRESULT LKnob::ProcessMouseWheel(const RCPtr<LMouseWheelParam>& param)
{
    // A null parameter passes direction 0.
    return ProcessValueWheel(*this, param ? param->direction : 0, LMouseWheelParam::kVerticalUp);
}

ZQRESULT LKnob::ProcessMouseHWheel(const RCPtr<LMouseWheelParam>& param)
{
    return ProcessValueWheel(*this, param ? param->direction : 0, LMouseWheelParam::kHorizontalUp);
}

ZQRESULT LKnob::ProcessKey(const RCPtr<LKeyParam>& param)
{
    return ProcessValueArrowKey(*this, mKeyCapture, param);
}

ZQRESULT LKnob::Initialize()
{
    const ZQRESULT result = LControl::Initialize();
    // On a base failure the parameters stay unread and the defaults remain.
    if (result < 0)
        return result;
    (void)ReadIntegerParam(mDescriptor, u"LINEAR_GESTURE_FULL_RANGE", mFullRange);
    (void)ReadRealParam(mDescriptor, u"RADIAL_GESTURE_START_ANGLE", mStartAngle);
    (void)ReadRealParam(mDescriptor, u"RADIAL_GESTURE_END_ANGLE", mEndAngle);
    (void)ReadRealParam(mDescriptor, u"FINE_ADJUST_MULTIPLIER", mFineMultiplier);
    // A travel below 2 pixels has no step: it counts as absent and is computed in PostInitialize.
    if (mFullRange < 2)
        mFullRange = 0;
    if (!std::isfinite(mStartAngle))
        mStartAngle = 0.0;
    if (!std::isfinite(mEndAngle))
        mEndAngle = 0.0;
    // A knob is radial when either angle is non-zero. Start 0 with end 360 is therefore radial,
    // and normalizes to a full circle.
    mRadial = (mStartAngle == 0.0 && mEndAngle == 0.0) ? 0 : 1;
    mStartAngle = NormalizeAngle(mStartAngle);
    mEndAngle = NormalizeAngle(mEndAngle);
    // A non-positive or non-finite multiplier falls back to 0.25.
    if (!(mFineMultiplier > 0.0) || !std::isfinite(mFineMultiplier))
        mFineMultiplier = kDefaultFineMultiplier;
    (void)SetValueRange(0.0, 127.0, kLinearScale);
    // A press starts the drag at once, so a radial press jumps to its angle.
    (void)SetDragThreshold(0);
    return result;
}

ZQRESULT LKnob::PostInitialize()
{
    const ZQRESULT result = LControl::PostInitialize();
    const uint32_t lookCount = GetLookCount();
    mFrameCount = 0;
    // The frames are the looks from index 0 up to the first missing one.
    while (mFrameCount < lookCount && GetLook(static_cast<int32_t>(mFrameCount)))
        ++mFrameCount;
    mFocusLookIndex = -1;
    mDisabledLookIndex = -1;
    // The overlays sit past the gap after the frames. With looks 0–31 present, 32 empty, and 33
    // and 34 present, there are 32 frames, focus is 33 and disabled is 34.
    if (mFrameCount + 1 < lookCount && GetLook(static_cast<int32_t>(mFrameCount + 1)))
        mFocusLookIndex = static_cast<int32_t>(mFrameCount + 1);
    if (mFrameCount + 2 < lookCount && GetLook(static_cast<int32_t>(mFrameCount + 2)))
        mDisabledLookIndex = static_cast<int32_t>(mFrameCount + 2);

    // The current states are applied here, since no condition edge will report them.
    if (mFocusLookIndex >= 0 && HasFocus())
        SetOverlay(mFocusLookIndex, true);
    if (mDisabledLookIndex >= 0 && !IsEnabled(true))
        SetOverlay(mDisabledLookIndex, true);

    // Only a linear knob without a usable full range gets a computed travel. For example, 10
    // frames give round(12.8) × 10 = 130 pixels.
    if (mRadial == 0 && mFullRange == 0) {
        if (mFrameCount == 0) {
            mFullRange = static_cast<int32_t>(kDefaultTravel);
        } else {
            const double frames = static_cast<double>(mFrameCount);
            mFullRange = RoundHalfAway(kDefaultTravel / frames) * static_cast<int32_t>(mFrameCount);
            // More than 256 frames round the multiple to 0: one pixel per frame then.
            if (mFullRange < 2)
                mFullRange = std::max<int32_t>(2, static_cast<int32_t>(mFrameCount));
        }
    }

    // The centre is the middle of the default look's client rect, truncated. For example, a client
    // rect of (4, 4, 41, 41) gives (24, 24).
    const RCPtr<LLook>& look = GetLook(-1);
    if (look) {
        const RectL& client = look->GetClientRect();
        mCentre = {static_cast<int32_t>(std::trunc(client.x + client.width * 0.5)),
                   static_cast<int32_t>(std::trunc(client.y + client.height * 0.5))};
    } else {
        mCentre = {static_cast<int32_t>(std::trunc(mRect.width * 0.5)),
                   static_cast<int32_t>(std::trunc(mRect.height * 0.5))};
    }
    return result;
}

ZQRESULT LKnob::ApplyRadialGesture(double x, double y)
{
    // At the centre there is no angle, so the value stays.
    if (x == mCentre.x && y == mCentre.y)
        return S_FALSE;
    // With y growing downward, adding 90° puts 0° straight up and increases clockwise. A point
    // directly right of the centre gives 90°.
    double a = (std::atan2(y - mCentre.y, x - mCentre.x) + std::numbers::pi / 2.0) * 180.0 / std::numbers::pi;
    a = NormalizeAngle(a);
    const double s = mStartAngle;
    double e = mEndAngle;
    // The arc is unwrapped so that e > s, and the angle is moved into (s, s + 360]. With start 225
    // and end 135, e becomes 495; pointing straight up gives a = 360 and v = 135 / 270 = 0.5.
    if (e <= s)
        e += 360.0;
    if (a <= s)
        a += 360.0;
    double v = 0.0;
    // In the same arc the dead zone is (495, 585) with its midpoint at 540. An angle of 170°
    // becomes 530, which gives 1.0.
    if (a < s || a > e) {
        // The dead zone outside the arc: its half nearer the start gives 0.0, the other 1.0.
        v = a > e + ((s + 360.0) - e) * 0.5 ? 0.0 : 1.0;
    } else {
        v = (a - s) / (e - s);
        if (v < 0.0 || v > 1.0)
            return S_OK;
    }
    (void)LControl::SetValue(v);
    return S_OK;
}

void LKnob::SetOverlay(int32_t overlayLookIndex, bool lay)
{
    RCPtr<LBitmap> bitmap;
    // With lay false a null bitmap is passed for every frame. With lay true the overlay look's
    // client bitmap is stretched on each frame, from the last frame down to 0.
    if (lay) {
        const RCPtr<LLook>& overlay = GetLook(overlayLookIndex);
        if (overlay && overlay->GetClientPart())
            bitmap = overlay->GetClientPart()->GetBitmap();
    }
    for (uint32_t i = mFrameCount; i-- > 0;)
        (void)SetLookImage(bitmap, static_cast<int32_t>(ResizeType::Stretch), static_cast<int32_t>(i), false);
}

double LKnob::EffectiveFullRange() const
{
    // A travel below 2 would divide by zero or flip the sign in fullRange − 1, so the default
    // travel is used.
    return mFullRange >= 2 ? static_cast<double>(mFullRange) : kDefaultTravel;
}

double LKnob::EffectiveFineMultiplier() const
{
    // Same guard as Initialize, so the fine step count in ProcessMouseMove stays positive.
    return mFineMultiplier > 0.0 && std::isfinite(mFineMultiplier) ? mFineMultiplier : kDefaultFineMultiplier;
}

}  // namespace ZQ
