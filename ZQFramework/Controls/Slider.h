// ZQ::LSlider: a thumb dragged along a straight track between two marker children, with track steps, arrow keys and the wheel.
#pragma once

#include <cstdint>

#include "ZQFramework/Controls/ControlClass.h"
#include "ZQFramework/Controls/Panel.h"

namespace ZQ {

class LButton;

// Children: "thumbStart" (position 0.0, also the thumb's template) and "thumbEnd" (position 1.0),
// both hidden after creation, and the "thumb" button the slider makes from the start marker. The
// track may lie at any angle. Looks: 0 normal, 1 focused, 2 disabled.
class LSlider : public LPanel {
    ZQ_CONTROL_CLASS(LSlider, LPanel)
public:
    LSlider(const ControlRCPtr& parent, const WString& name);
    ~LSlider() override;

    // While dragging, the value waits for the release; returns the position.
    double SetValue(double value) override;
    void EndRectChange() override;
    void ProcessConditionsChange(const RCPtr<LConditionsParam>& param) override;
    ZQRESULT ProcessMouseWheel(const RCPtr<LMouseWheelParam>& param) override;
    ZQRESULT ProcessMouseHWheel(const RCPtr<LMouseWheelParam>& param) override;
    void ProcessLeftClick(const RCPtr<LMouseButtonParam>& param) override;
    ZQRESULT ProcessUnhandledKey(const RCPtr<LKeyParam>& param) override;
    void ProcessIdle() override;
    ZQRESULT Initialize() override;
    // A "thumb" child without descriptor is re-derived from the start marker; any other child
    // without descriptor is refused (E_FAIL).
    ZQRESULT CreateChild(const ControlRCPtr& child, const RCPtr<LControlDescriptor>& descriptor) override;
    ZQRESULT PostInitialize() override;

    // The slider's own operations, in their order.
    virtual double SetPosition(double value);
    virtual void UpdatePositionFromThumb();
    virtual void UpdateThumbFromPosition();
    // The thumb's top-left for the pointer at (x, y) during a drag.
    virtual void GetThumbPoint(PointL& out, int32_t x, int32_t y);
    // The distance of (x, y) from the start marker over the distance between the markers (not
    // clamped); 0.0 when the markers coincide or are missing.
    virtual double PositionFromPoint(double x, double y);
    virtual double GetPosition();

    // ValueToNormalized, SetValue, and the stored value in user units.
    double SetRangeValue(double value);
    void SetNotifyOnRelease(bool notify) { mNotifyOnRelease = notify; }
    bool GetNotifyOnRelease() const { return mNotifyOnRelease; }
    // One track step: toward the point by at most the track step, never past it.
    void StepTowardPoint(const PointL& point);

    const RCPtr<LButton>& GetThumb() const { return mThumb; }
    const ControlRCPtr& GetStartMarker() const { return mStartMarker; }
    const ControlRCPtr& GetEndMarker() const { return mEndMarker; }
    bool IsDragging() const { return mDragging; }
    double GetPendingPosition() const { return mPendingPosition; }
    bool IsTrackRepeatActive() const { return mTrackRepeatActive; }
    bool HasKeyCapture() const { return mKeyCapture; }
    const PointL& GetHotSpot() const { return mHotSpot; }
    double GetTrackStep() const { return mTrackStep; }

protected:
    // The thumb's descriptor: the start marker's, named "thumb", with its position anchors,
    // relative offsets, docking and tab stop zeroed. Null without a start marker.
    RCPtr<LControlDescriptor> MakeThumbDescriptor() const;
    // Writes the thumb's position on both axes (absolute offsets) and lays it out again.
    void MoveThumbTo(const PointL& point);

private:
    NHRESULT OnThumbMouseMove(const NotificationDistributorRCPtr& distributor,
                              const ConstNotificationRCPtr& notification);
    NHRESULT OnThumbDragConditionChange(const NotificationDistributorRCPtr& distributor,
                                        const ConstNotificationRCPtr& notification);
    // The pointer of the root window in the slider's coordinates.
    PointL GetPointerInSlider() const;

    RCPtr<LButton> mThumb;
    ControlRCPtr mStartMarker;
    ControlRCPtr mEndMarker;
    bool mDragging = false;
    PointL mDragOffset;
    double mTrackStep = 0.1;
    bool mTrackRepeatActive = false;
    double mLastRepeatTime = 0.0;
    double mRepeatCountdown = 0.0;
    double mPendingPosition = -1.0;
    bool mNotifyOnRelease = false;
    bool mKeyCapture = false;
    PointL mHotSpot;
};

}  // namespace ZQ
