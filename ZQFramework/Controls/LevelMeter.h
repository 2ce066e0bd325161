// ZQ::LLevelMeter: a level overlay, a peak indicator and a clip light along one axis, fed by its owner.
#pragma once

#include <cstdint>

#include "ZQFramework/ControlBase/Window/Control.h"
#include "ZQFramework/Controls/ControlClass.h"

namespace ZQ {

class LPanel;

// Children: "activeOverlay" (a panel sized by the level), "peakLo" (a panel, the peak indicator
// at peak 0.0), "peakHi" (its place at peak 1.0, read once) and "clipButton" (its value is the
// clip light). The meter keeps no time: hold and decay of the peak are the feeder's business.
class LLevelMeter : public LControl {
    ZQ_CONTROL_CLASS(LLevelMeter, LControl)
public:
    LLevelMeter(const ControlRCPtr& parent, const WString& name);
    ~LLevelMeter() override;

    // A value set from outside shows as a level with the peak hidden.
    void ProcessValueChanged() override;
    ZQRESULT Initialize() override;
    ZQRESULT PostInitialize() override;

    // SetLevelAndClipCount with the stored clip count (the light goes off unless latching).
    virtual ZQRESULT SetLevel(double level, double peak);
    // A clip count other than the stored one lights the clip light. Returns 0.
    virtual ZQRESULT SetLevelAndClipCount(double level, double peak, int32_t clipCount);
    // E_FAIL without a clip light; the light goes off in every other case.
    virtual ZQRESULT SetClipLatching(bool latch);
    virtual bool IsClipped();
    virtual int32_t GetClipCount();
    // Stores the count without touching the light; returns it.
    virtual int32_t SetClipCount(int32_t clipCount);

    bool IsLatching() const { return mLatching; }
    int32_t GetOrientation() const { return mOrientation; }
    const PointD& GetPeakLowHome() const { return mPeakLowHome; }
    const PointD& GetPeakHighHome() const { return mPeakHighHome; }
    const RCPtr<LPanel>& GetPeakIndicator() const { return mPeakIndicator; }
    const RCPtr<LPanel>& GetActiveOverlay() const { return mActiveOverlay; }
    const ControlRCPtr& GetClipLight() const { return mClipLight; }

private:
    // A click on a lit, latched clip light puts it out and sends "NID_CLIPLIGHT_UNLATCHED".
    NHRESULT OnClipButtonClick(const NotificationDistributorRCPtr& distributor,
                               const ConstNotificationRCPtr& notification);

    int32_t mClipCount = 0;
    bool mLatching = false;
    PointD mPeakLowHome;
    PointD mPeakHighHome;
    RCPtr<LPanel> mPeakIndicator;
    RCPtr<LPanel> mActiveOverlay;
    ControlRCPtr mClipLight;
    bool mUpdating = false;
    int32_t mOrientation = 0;
};

}  // namespace ZQ
