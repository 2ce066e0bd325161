// ZQ::LScrollbar: the skinned scroll bar: step buttons, a channel with a draggable thumb, page repeats and arrow keys.
#pragma once

#include <cstdint>

#include "ZQFramework/Controls/Button.h"
#include "ZQFramework/Controls/ControlClass.h"

namespace ZQ {

// Children, all optional: "dec" and "inc" (buttons stepping by the line step), "channel" (any
// control; its client area is the thumb's range) and the channel's "thumb" (a button). The value is
// the control's normalised value; its range (0..100 from construction) is what the scroll view sets.
class LScrollbar : public LControl {
    ZQ_CONTROL_CLASS(LScrollbar, LControl)

public:
    // Which part of the channel a press landed in.
    enum PressedArea : int32_t { kAreaNone = 0, kAreaBeforeThumb = 1, kAreaAfterThumb = 2 };
    // The enabled-keys bits.
    enum KeyBit : uint32_t {
        kKeyUp = 1u << 0,
        kKeyDown = 1u << 1,
        kKeyLeft = 1u << 2,
        kKeyRight = 1u << 3,
        kKeyPageUp = 1u << 4,
        kKeyPageDown = 1u << 5,
        kKeyHome = 1u << 6,
        kKeyEnd = 1u << 7,
        kAllKeys = 0xFF
    };

    LScrollbar(const ControlRCPtr& parent, const WString& name);
    ~LScrollbar() override;

    // While the thumb is dragged the value is only kept for the end of the drag; otherwise as
    // SetValueImmediate. Returns the stored normalised value.
    double SetValue(double value) override;
    // Clamps to 0..1, stores through the control base (which sends "NID_VALUE_CHANGE" when it
    // changed) and places the thumb.
    double SetValueImmediate(double value);
    // Keeps the value in range units: E_INVALIDARG (range unchanged) for a bad mode or bounds.
    ZQRESULT SetValueRange(double minimum, double maximum, int32_t scale) override;
    // Re-measures the channel and re-places the thumb.
    void EndRectChange() override;
    // Page repeats while the pressed channel area stays under the pointer.
    void ProcessIdle() override;
    ZQRESULT Initialize() override;
    ZQRESULT PostInitialize() override;

    // Thumb length from the proportion (at least the minimum), then its position.
    void UpdateThumbSize();
    // Thumb offset from the value; nothing while dragging or without a thumb.
    void UpdateThumbPosition();
    // 1 before the thumb, 2 after it, 0 on it or outside, for a point in the channel's client area.
    int32_t HitTestChannel(const PointD& point) const;

    // Fields the scroll view writes directly before calling UpdateThumbSize.
    bool IsVertical() const { return mVertical != 0; }
    double GetLineStep() const { return mLineStep; }
    void SetLineStep(double step) { mLineStep = step; }
    double GetPageStep() const { return mPageStep; }
    void SetPageStep(double step) { mPageStep = step; }
    double GetThumbProportion() const { return mThumbProportion; }
    void SetThumbProportion(double proportion) { mThumbProportion = proportion; }
    double GetMinimumThumbLength() const { return mMinimumThumbLength; }
    void SetMinimumThumbLength(double length) { mMinimumThumbLength = length; }
    double GetThumbLength() const { return mThumbLength; }
    double GetChannelStart() const { return mChannelStart; }
    double GetChannelEnd() const { return mChannelEnd; }
    double GetChannelOrigin() const { return mChannelOrigin; }
    bool IsDragging() const { return mDragging; }
    int32_t GetPressedArea() const { return mPressedArea; }
    double GetDeferredValue() const { return mDeferredValue; }
    uint32_t GetEnabledKeys() const { return mEnabledKeys; }
    const RCPtr<LButton>& GetThumb() const { return mThumbRCPtr; }
    const ControlRCPtr& GetChannel() const { return mChannelRCPtr; }

protected:
    NHRESULT OnChannelLeftDragNotification(const NotificationDistributorRCPtr& distributorRCPtr,
                                           const ConstNotificationRCPtr& notificationRCPtr);
    NHRESULT OnChannelHoverNotification(const NotificationDistributorRCPtr& distributorRCPtr,
                                        const ConstNotificationRCPtr& notificationRCPtr);
    NHRESULT OnThumbMouseMoveNotification(const NotificationDistributorRCPtr& distributorRCPtr,
                                          const ConstNotificationRCPtr& notificationRCPtr);
    NHRESULT OnThumbLeftDragNotification(const NotificationDistributorRCPtr& distributorRCPtr,
                                         const ConstNotificationRCPtr& notificationRCPtr);
    NHRESULT OnButtonAutoRepeatNotification(const NotificationDistributorRCPtr& distributorRCPtr,
                                            const ConstNotificationRCPtr& notificationRCPtr);
    NHRESULT OnSiblingKeyNotification(const NotificationDistributorRCPtr& distributorRCPtr,
                                      const ConstNotificationRCPtr& notificationRCPtr);

    // The axis the bar runs along: 1 (y) for a vertical bar, 0 (x) otherwise.
    int32_t Axis() const { return mVertical ? 1 : 0; }
    // The thumb's position and size along the axis.
    double ThumbPosition() const;
    double ThumbExtent() const;
    // The pointer is over the channel, in the area that was pressed.
    bool IsPointerInPressedArea();
    void UpdateChannelHighlight();
    void ClearChannelHighlight();
    // One page step towards the pressed area.
    void StepPage();
    double Now() const;

    int32_t mVertical = 1;
    ControlRCPtr mChannelRCPtr;
    RCPtr<LButton> mThumbRCPtr;
    RCPtr<LButton> mDecRCPtr;
    RCPtr<LButton> mIncRCPtr;
    double mLineStep = 0.02;
    double mPageStep = 0.2;
    double mThumbProportion = 0.1;
    double mMinimumThumbLength = 10.0;
    double mThumbLength = 0.0;
    double mChannelStart = 0.0;
    double mChannelEnd = 0.0;
    double mChannelOrigin = 0.0;
    bool mDragging = false;
    PointL mGrabPoint{0, 0};
    int32_t mPressedArea = kAreaNone;
    double mRepeatPeriod = 0.2;
    double mFirstRepeatDelay = 0.4;
    double mLastRepeatTime = 0.0;
    double mRepeatWait = 0.0;
    double mDeferredValue = -1.0;
    uint32_t mEnabledKeys = 0;
};

}  // namespace ZQ
