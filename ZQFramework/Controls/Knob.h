// ZQ::LKnob: a rotary value control drawn as a film strip of looks, turned by linear or radial drags, keys and the wheel.
#pragma once

#include <cstdint>

#include "ZQFramework/ControlBase/Window/Control.h"

namespace ZQ {

// Looks: frames 0 .. N-1, one empty entry, then an optional focus look and an optional disabled
// look, laid over every frame while the knob has the focus or is disabled. A knob without frames
// selects no frame and takes 128 pixels as its full linear travel.
class LKnob : public LControl {
public:
    LKnob(const ControlRCPtr& parent, const WString& name);
    ~LKnob() override;

    // While the left drag is on, the value waits for the release; returns the stored value.
    double SetValue(double value) override;
    // Selects the frame of the value: round((N - 1) x value).
    void ProcessValueChanged() override;
    void ProcessConditionsChange(const RCPtr<LConditionsParam>& param) override;
    void ProcessMouseMove(const RCPtr<LPointWithModifiersParam>& param) override;
    ZQRESULT ProcessMouseWheel(const RCPtr<LMouseWheelParam>& param) override;
    ZQRESULT ProcessMouseHWheel(const RCPtr<LMouseWheelParam>& param) override;
    // The arrow keys of the value controls; S_FALSE for every other key.
    ZQRESULT ProcessKey(const RCPtr<LKeyParam>& param) override;
    ZQRESULT Initialize() override;
    ZQRESULT PostInitialize() override;

    // The value of the pointer's angle around the centre; 1 when the point is the centre.
    ZQRESULT ApplyRadialGesture(double x, double y);

    bool IsRadial() const { return mRadial != 0; }
    int32_t GetFullRange() const { return mFullRange; }
    double GetStartAngle() const { return mStartAngle; }
    double GetEndAngle() const { return mEndAngle; }
    double GetFineMultiplier() const { return mFineMultiplier; }
    uint32_t GetFrameCount() const { return mFrameCount; }
    int32_t GetFocusLookIndex() const { return mFocusLookIndex; }
    int32_t GetDisabledLookIndex() const { return mDisabledLookIndex; }
    const PointL& GetCentre() const { return mCentre; }

private:
    // Gives every frame, last first, the bitmap of the overlay look's client part (null removes it).
    void SetOverlay(int32_t overlayLookIndex, bool lay);
    // The travel and the fine multiplier as the linear gesture uses them.
    double EffectiveFullRange() const;
    double EffectiveFineMultiplier() const;

    int32_t mRadial = 0;
    int32_t mFullRange = 0;
    double mStartAngle = 0.0;
    double mEndAngle = 0.0;
    double mFineMultiplier = 0.0;
    uint32_t mFrameCount = 0;
    PointL mLastPoint;
    PointL mPreviousPoint;
    PointL mCentre;
    double mPendingValue = -1.0;
    int32_t mFocusLookIndex = -1;
    int32_t mDisabledLookIndex = -1;
    bool mKeyCapture = false;
};

}  // namespace ZQ
