// ZQ::LCenteredSlider: a slider whose two bound panels follow the thumb's centre, to show the range between the track's middle and the thumb.
#pragma once

#include "ZQFramework/Controls/ControlClass.h"
#include "ZQFramework/Controls/Slider.h"

namespace ZQ {

// Children beyond the slider's: "lowRangeBounds" and "highRangeBounds" (any class, each with an
// optional "fill" child); both, and their fills, let the pointer through to the track. Without a
// thumb the control cannot be created ("Thumb Child was not created.").
class LCenteredSlider : public LSlider {
    ZQ_CONTROL_CLASS(LCenteredSlider, LSlider)
public:
    LCenteredSlider(const ControlRCPtr& parent, const WString& name);
    ~LCenteredSlider() override;

    ZQRESULT Initialize() override;
    double SetPosition(double value) override;

    // Moves both bound panels to the thumb's centre on the axis of the track.
    virtual void SetBoundsPosFromThumbPos();

    const ControlRCPtr& GetLowBounds() const { return mLowBounds; }
    const ControlRCPtr& GetHighBounds() const { return mHighBounds; }

private:
    NHRESULT OnThumbMouseMove(const NotificationDistributorRCPtr& distributor,
                              const ConstNotificationRCPtr& notification);

    ControlRCPtr mLowBounds;
    ControlRCPtr mHighBounds;
};

}  // namespace ZQ
