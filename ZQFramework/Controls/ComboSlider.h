// ZQ::LComboSlider: a compact value shown as a whole number that drops down a panel "dropDownPanel" holding a "slider".
#pragma once

#include <cstdint>

#include "ZQFramework/Controls/DropDownControl.h"

namespace ZQ {

class LPanel;

// The combo slider and the panel's slider share one value; every movement of the slider reaches the
// combo slider's listeners as one "NID_VALUE_CHANGE", and the end of a drag once more. Opening keeps
// the skin's vertical place and pushes the panel back left inside the top control. Down and Enter
// open, Escape closes (also when the slider inside had the key). Without the panel or its slider the
// combo slider still keeps, shows and sends its value; opening then answers E_FAIL. Looks as the
// combo view's (0 closed ... 6 disabled), unnamed. User-interface thread only.
class LComboSlider : public LDropDownControl {
    ZQ_CONTROL_CLASS(LComboSlider, LDropDownControl)

public:
    LComboSlider(const ControlRCPtr& parent, const WString& name);
    ~LComboSlider() override;

    // --- Overrides ------------------------------------------------------------------------------------------
    double SetValue(double value) override;
    void ProcessValueChanged() override;
    void ProcessConditionsChange(const RCPtr<LConditionsParam>& param) override;
    ZQRESULT ProcessKey(const RCPtr<LKeyParam>& param) override;
    // Escape from a child closes the panel; every other key ends here.
    ZQRESULT ProcessUnhandledKey(const RCPtr<LKeyParam>& param) override;
    ZQRESULT Initialize() override;
    ZQRESULT PostInitialize() override;
    bool IsDroppedDown() override;
    ZQRESULT ShowDropDown(bool show) override;

    const RCPtr<LPanel>& GetDropDownPanel() const { return mDropDownPanelRCPtr; }
    // The panel's child "slider" (of any class), else null.
    ControlRCPtr GetSlider() const;
    // The look for the current state, numbered as the combo view's.
    int32_t GetStateLook();

protected:
    NHRESULT OnSliderValueChange(const NotificationDistributorRCPtr& distributorRCPtr,
                                 const ConstNotificationRCPtr& notificationRCPtr);

private:
    RCPtr<LPanel> mDropDownPanelRCPtr;
};

}  // namespace ZQ
