// ZQ::LButton: push, toggle and radio button with 14 looks, keyboard and simulated clicks, and auto-repeat while held.
#pragma once

#include <cstdint>

#include "ZQFramework/Controls/ControlClass.h"

namespace ZQ {

class LButton : public LControl {
    ZQ_CONTROL_CLASS(LButton, LControl)

public:
    // The look-state table: the descriptor's look list of a button runs in this order.
    enum LookIndex : int32_t {
        kLookOff = 0,
        kLookOffHover = 1,
        kLookOffPressed = 2,
        kLookOffFocused = 3,
        kLookOffFocusedHover = 4,
        kLookOffFocusedPressed = 5,
        kLookOffDisabled = 6,
        kLookOn = 7,
        kLookOnHover = 8,
        kLookOnPressed = 9,
        kLookOnFocused = 10,
        kLookOnFocusedHover = 11,
        kLookOnFocusedPressed = 12,
        kLookOnDisabled = 13,
        kLookCount = 14
    };

    LButton(const ControlRCPtr& parent, const WString& name);
    ~LButton() override;

    // The state name of a look index of the table above; null past the table.
    static const char16_t* GetLookStateName(uint32_t index);

    // --- Virtual operations of its own, in their order -------------------------------------------------
    virtual ZQRESULT SetAutoValueSet(bool autoValueSet);
    virtual ZQRESULT SetIsRadio(bool isRadio);
    // SetValue(1.0) or SetValue(0.0); whether the stored value is now on.
    virtual bool SetChecked(bool checked);
    // Selects the look of the present state; 0.
    virtual ZQRESULT UpdateLook();
    // A click as if made by the user: the pressed look for the flash duration, then the click.
    virtual void SimulateClick();

    // --- Overridden control operations ------------------------------------------------------------------
    void ProcessValueChanged() override;
    void ProcessConditionsChange(const RCPtr<LConditionsParam>& param) override;
    void GetLookIndexName(WString& name, uint32_t index) override;
    void SetEnabled(bool enabled) override;
    void ProcessLeftClick(const RCPtr<LMouseButtonParam>& param) override;
    bool ContainsPoint(const PointL& point) override;
    // Enter (a press of virtual key 0x0D) clicks: 0; any other key 1.
    ZQRESULT ProcessKey(const RCPtr<LKeyParam>& param) override;
    void ProcessIdle() override;
    ZQRESULT Initialize() override;
    WString GetToolTipText() override;

    // --- Fields set directly by owning controls --------------------------------------------------------
    bool IsOn() const { return GetValue() >= 0.5; }
    bool GetAutoValueSet() const { return mAutoValueSet; }
    bool GetIsRadio() const { return mIsRadio; }
    void SetAutoRepeat(bool autoRepeat) { mAutoRepeat = autoRepeat; }
    bool GetAutoRepeat() const { return mAutoRepeat; }
    // Shows the look of the new kind at once.
    void SetDisplayOnly(bool displayOnly)
    {
        mDisplayOnly = displayOnly;
        (void)UpdateLook();
    }
    bool GetDisplayOnly() const { return mDisplayOnly; }
    void SetStayPressedOutside(bool stay) { mStayPressedOutside = stay; }
    bool GetStayPressedOutside() const { return mStayPressedOutside; }
    void SetRepeatTiming(double delay, double interval)
    {
        mRepeatDelay = delay;
        mRepeatInterval = interval;
    }
    bool IsRepeating() const { return mRepeating; }
    bool IsClickFlashActive() const { return mClickFlashActive; }

protected:
    // The handler of "NID_SIMULATE_CLICK": SimulateClick when enabled with every ancestor; 1 always.
    NHRESULT OnSimulateClickNotification(const NotificationDistributorRCPtr& distributorRCPtr,
                                         const ConstNotificationRCPtr& notificationRCPtr);
    // Sends "NID_BUTTON_AUTOREPEAT" through the button's own distributor.
    void SendAutoRepeat();
    // PerformLeftClick with a left-button parameter at (0, 0) carrying the window's held buttons.
    void PerformSimulatedLeftClick();
    // Starts a simulated click: the flash state, the focus, the idle call (one for a running flash) and the start time.
    void StartClickFlash();
    // The running simulated click completed at once (a second simulated click came before its end).
    void CompleteClickFlash();

    bool mAutoValueSet = false;
    bool mIsRadio = false;
    bool mAutoRepeat = false;
    bool mDisplayOnly = false;
    bool mRepeating = false;
    bool mStayPressedOutside = false;
    double mRepeatInterval = 0.1;
    double mRepeatDelay = 0.3;
    double mLastRepeatTime = 0.0;
    double mTimeToNextRepeat = 0.0;
    double mClickFlashDuration = 0.15;
    double mClickFlashStart = 0.0;
    bool mClickFlashActive = false;
};

// The tool-tip text every text-bearing control of the library shows: its own text when the current
// look cuts it off, else its tool-tip text.
WString GetTextBearingToolTipText(LControl& control);

}  // namespace ZQ
