// ZQ::LProgressBar: progress as an overlay whose width follows the value, the percentage, and the time remaining.
#pragma once

#include <cstdint>

#include "ZQFramework/Controls/ControlClass.h"
#include "ZQFramework/Controls/Label.h"
#include "ZQFramework/Controls/Panel.h"

namespace ZQ {

// Children: "activeOverlay" (a panel sized to the value), "timeRemainingLabel" and
// "percentCompleteLabel" (labels). A skin that lacks one loses only what needs it. The value range
// is 0..100, so the scaled value of its "NID_VALUE_CHANGE" is the percentage.
class LProgressBar : public LControl {
    ZQ_CONTROL_CLASS(LProgressBar, LControl)

public:
    // The longest time the bar shows: 99 hours 59 minutes 59 seconds.
    static constexpr int32_t kLongestTimeShown = 359999;

    LProgressBar(const ControlRCPtr& parent, const WString& name);
    ~LProgressBar() override;

    // --- Virtual operations of its own, in their order ---------------------------------------------------
    // Shows the time-remaining label with the text for that many seconds (0 for negative ones, at most
    // kLongestTimeShown).
    virtual void UpdateTimeRemainingText(int32_t seconds);
    // Switches the bar's own estimate on (timing starts from now and the present value) or off.
    virtual void SetTimingActive(bool active);

    // --- Overridden control operations --------------------------------------------------------------
    ZQRESULT Initialize() override;
    ZQRESULT PostInitialize() override;
    // Overlay width, percentage text and, while timing, the estimate.
    void ProcessValueChanged() override;

    // The time-remaining text for that many seconds with the bar's unit words.
    WString FormatTimeRemaining(int32_t seconds) const;
    bool IsTimingActive() const { return mTimingActive; }
    const RCPtr<LPanel>& GetActiveOverlay() const { return mActiveOverlayRCPtr; }
    const RCPtr<LLabel>& GetTimeRemainingLabel() const { return mTimeRemainingLabelRCPtr; }
    const RCPtr<LLabel>& GetPercentCompleteLabel() const { return mPercentCompleteLabelRCPtr; }

protected:
    RCPtr<LPanel> mActiveOverlayRCPtr;
    RCPtr<LLabel> mTimeRemainingLabelRCPtr;
    RCPtr<LLabel> mPercentCompleteLabelRCPtr;
    WString mHoursSingular;
    WString mHoursPlural;
    WString mMinutesSingular;
    WString mMinutesPlural;
    WString mSecondsSingular;
    WString mSecondsPlural;
    WString mRemaining;
    double mTimingStartTime = 0.0;
    double mTimingStartValue = 0.0;
    double mTimingSampleTime = 0.0;
    double mTimingSampleValue = 0.0;
    bool mTimingActive = false;
};

}  // namespace ZQ
