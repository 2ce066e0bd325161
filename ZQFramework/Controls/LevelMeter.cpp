// ZQ::LLevelMeter: the level overlay, the peak indicator and the latching clip light.
#include "ZQFramework/Controls/LevelMeter.h"

#include "ZQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "ZQFramework/Controls/Panel.h"

namespace ZQ {

namespace {

int32_t RoundHalfAway(double value)
{
    return PointD{value, 0.0}.Round().x;
}

double OnAxis(const PointD& point, int32_t axis)
{
    return axis == 0 ? point.x : point.y;
}

}  // namespace

LLevelMeter::LLevelMeter(const ControlRCPtr& parent, const WString& name) : LControl(parent, name)
{
}

LLevelMeter::~LLevelMeter() = default;

// mUpdating is true only while SetLevelAndClipCount stores the level, so a change reported during
// that store does not redraw a second time with the peak forced to 0.
void LLevelMeter::ProcessValueChanged()
{
    if (!mUpdating)
        (void)SetLevelAndClipCount(GetValue(), 0.0, mClipCount);
}

ZQRESULT LLevelMeter::Initialize()
{
    const ZQRESULT result = LControl::Initialize();
    MakeHandlerTable();
    // A child that is missing, or for the panels is not an LPanel, leaves its pointer null; every
    // later use checks for that.
    mPeakIndicator = GetChildAs<LPanel>(u"peakLo");
    mActiveOverlay = GetChildAs<LPanel>(u"activeOverlay");
    mClipLight = FindChild(WString(u"clipButton"));
    return result;
}

ZQRESULT LLevelMeter::PostInitialize()
{
    const ZQRESULT result = LControl::PostInitialize();
    // Taller than wide means axis 1 (y); wider or square means axis 0 (x). For example, a 20 x 200
    // meter gets 1.
    mOrientation = mRect.width < mRect.height ? 1 : 0;
    if (mPeakIndicator) {
        (void)mPeakIndicator->SetVisible(false);
        mPeakIndicator->SetNotFocusable(true);
        // Where "peakLo" sits in the skin is the indicator's place at peak 0.0;
        // SetLevelAndClipCount measures offsets from it.
        mPeakLowHome = {mPeakIndicator->GetRect().x, mPeakIndicator->GetRect().y};
        const ControlRCPtr peakHigh = FindChild(WString(u"peakHi"));
        // Without "peakHi" the peak has no travel, so the indicator is dropped and never shown.
        if (!peakHigh) {
            mPeakIndicator = nullptr;
        } else {
            (void)peakHigh->SetVisible(false);
            peakHigh->SetNotFocusable(true);
            mPeakHighHome = {peakHigh->GetRect().x, peakHigh->GetRect().y};
        }
    }
    if (mActiveOverlay) {
        (void)mActiveOverlay->SetVisible(false);
        mActiveOverlay->SetNotFocusable(true);
    }
    if (mClipLight)
        mClipLight->SetNotFocusable(true);
    SetNotFocusable(true);
    // Draws the current value as a level with peak 0. This runs only now, after the orientation
    // and both homes are known.
    ProcessValueChanged();
    return result;
}

ZQRESULT LLevelMeter::SetLevel(double level, double peak)
{
    return SetLevelAndClipCount(level, peak, mClipCount);
}

ZQRESULT LLevelMeter::SetLevelAndClipCount(double level, double peak, int32_t clipCount)
{
    // A count other than the stored one lights the light. The same count puts it out unless
    // latching; a latched light stays on. For example, stored 3 and passed 4 lights it and stores
    // 4; a later call with 4 puts it out only when not latching.
    if (mClipLight) {
        if (clipCount != mClipCount)
            (void)mClipLight->SetValue(1.0);
        else if (!mLatching)
            (void)mClipLight->SetValue(0.0);
    }
    mClipCount = clipCount;

    // Guards ProcessValueChanged for the length of the store, so it does not feed this level back
    // in with peak 0.
    mUpdating = true;
    (void)LControl::SetValue(level);
    mUpdating = false;

    const int32_t axis = mOrientation;
    if (mActiveOverlay) {
        // Horizontal meters fill width x level. Vertical ones get height x (1 - level): a
        // 200-pixel-high meter at level 0.25 gives an overlay 150 pixels tall.
        const double extent = axis == 0 ? mRect.width * level : mRect.height * (1.0 - level);
        const int32_t pixels = RoundHalfAway(extent);
        // Below one pixel the overlay is hidden rather than laid out with zero size.
        if (pixels < 1) {
            (void)mActiveOverlay->SetVisible(false);
        } else {
            (void)mActiveOverlay->SetVisible(true);
            LayoutPositionSpec position;
            LayoutSizeSpec size;
            if (mActiveOverlay->GetLayout(axis, position, size) >= 0) {
                // Only the size along the axis changes, made an absolute size of its own; the
                // position spec is written back unchanged.
                size.reference = LLayoutDescriptor::kSizeSelf;
                size.absolute = pixels;
                (void)mActiveOverlay->SetLayout(axis, position, size);
            }
        }
    }
    if (mPeakIndicator) {
        // The offset is the distance from the low home to the high home along the axis, scaled by
        // peak. With peakLo at y 180, peakHi at y 20 and peak 0.5, it is round(-160 x 0.5) = -80.
        // An offset of 0, as at peak 0, hides the indicator.
        const int32_t offset = RoundHalfAway((OnAxis(mPeakHighHome, axis) - OnAxis(mPeakLowHome, axis)) *
                                             peak);
        if (offset == 0) {
            (void)mPeakIndicator->SetVisible(false);
        } else {
            (void)mPeakIndicator->SetVisible(true);
            LayoutPositionSpec position;
            LayoutSizeSpec size;
            if (mPeakIndicator->GetLayout(axis, position, size) >= 0) {
                // Only the absolute part of the position changes; its reference and the size spec
                // stay as the skin set them.
                position.absolute = offset;
                (void)mPeakIndicator->SetLayout(axis, position, size);
            }
        }
    }
    // The result of setting the value or the layouts is not passed on; this returns S_OK in every
    // case.
    return S_OK;
}

ZQRESULT LLevelMeter::SetClipLatching(bool latch)
{
    if (!mClipLight)
        return E_FAIL;
    (void)mClipLight->SetValue(0.0);
    // The light is put out before the no-change check, so even a repeated call with the current
    // mode clears it.
    if (latch == mLatching)
        return S_OK;
    mLatching = latch;
    // Latching routes clicks on the clip light to OnClipButtonClick; turning latching off removes
    // that route again.
    if (latch) {
        (void)RegisterClassHandler(&LLevelMeter::OnClipButtonClick, mClipLight, u"NID_LEFT_CLICK");
    } else {
        (void)UnregisterForNotification(mClipLight, u"NID_LEFT_CLICK");
    }
    return S_OK;
}

bool LLevelMeter::IsClipped()
{
    // A light value of 0.5 or more counts as lit, the same threshold OnClipButtonClick uses.
    return mClipLight && mClipLight->GetValue() >= 0.5;
}

int32_t LLevelMeter::GetClipCount()
{
    return mClipCount;
}

int32_t LLevelMeter::SetClipCount(int32_t clipCount)
{
    mClipCount = clipCount;
    return clipCount;
}

NHRESULT LLevelMeter::OnClipButtonClick(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
{
    // A click on an unlit light changes nothing and sends nothing; the handler returns 1 either
    // way.
    if (mClipLight && mClipLight->GetValue() >= 0.5) {
        (void)mClipLight->SetValue(0.0);
        (void)PostNotification(u"NID_CLIPLIGHT_UNLATCHED", nullptr);
    }
    return 1;
}

}  // namespace ZQ
