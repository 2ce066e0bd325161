// ZQ::LComboView: a drop-down control whose drop-down part is an arbitrary scroll view "view" sharing its value.
#pragma once

#include <cstdint>

#include "ZQFramework/Controls/DropDownControl.h"

namespace ZQ {

class LScrollView;

// The look of a combo view or combo slider: 6 when disabled with its ancestors; open 5 or 4 (pointer
// over or not); closed (pointer over ? 2 : 0) + (focus ? 1 : 0), focus counting when the control has
// or contains it.
int32_t ComboStateLook(const LControl& control, bool open);
// The offset of a drop-down part's position on that axis (0 x, 1 y) as the skin gave it, so every
// opening starts from it; the current offset for a part without a skin record.
double ComboPartDesignedOffset(const LControl& part, int32_t axis);

// The combo view and its view share one value: a value set on either side reaches the other, and
// the combo view shows it in its range as a whole number in its own text. On opening the view goes
// where the skin placed it, pushed back inside the top control on both axes, and takes the focus.
// Without a "view" child the combo view still keeps, shows and sends its value; opening answers
// E_FAIL. Looks: see LookIndex. User-interface thread only.
class LComboView : public LDropDownControl {
    ZQ_CONTROL_CLASS(LComboView, LDropDownControl)

public:
    using LookIndex = DropDownLooks::LookIndex;
    using enum DropDownLooks::LookIndex;

    LComboView(const ControlRCPtr& parent, const WString& name);
    ~LComboView() override;

    // --- Own virtual operations, in order --------------------------------------------------------------
    virtual const RCPtr<LScrollView>& GetDropDownControl() const;
    virtual RCPtr<LScrollView>& GetDropDownControl();

    // --- Overrides ------------------------------------------------------------------------------------------
    // The view takes the value first; its notification stores it here, so listeners hear once.
    double SetValue(double value) override;
    void ProcessValueChanged() override;
    void ProcessConditionsChange(const RCPtr<LConditionsParam>& param) override;
    void GetLookIndexName(WString& name, uint32_t index) override;
    ZQRESULT Initialize() override;
    bool IsDroppedDown() override;
    ZQRESULT ShowDropDown(bool show) override;

    // The look for the current state: what ProcessConditionsChange and ShowDropDown select.
    int32_t GetStateLook();

protected:
    NHRESULT OnViewValueChange(const NotificationDistributorRCPtr& distributorRCPtr,
                               const ConstNotificationRCPtr& notificationRCPtr);

private:
    RCPtr<LScrollView> mViewRCPtr;
};

}  // namespace ZQ
