// ZQ::LMultiStateButton: a button with any number of states, stepped by each click, with seven looks per state.
#pragma once

#include <cstdint>

#include "ZQFramework/Controls/Button.h"

namespace ZQ {

// The states are the integers 0 to n - 1 of the value range ("NUMBER_OF_STATES" n); state s shows
// looks 7s to 7s + 6 in the order of a button's off group. Never a radio button.
class LMultiStateButton : public LButton {
    ZQ_CONTROL_CLASS(LMultiStateButton, LButton)

public:
    static constexpr int32_t kLooksPerState = 7;

    LMultiStateButton(const ControlRCPtr& parent, const WString& name);
    ~LMultiStateButton() override;

    // The value mapped into the range, rounded half away from zero.
    int32_t GetState() const;
    void SetShowPressedLook(bool show) { mShowPressedLook = show; }

    // E_FAIL for true (nothing stored), 0 for false.
    ZQRESULT SetIsRadio(bool isRadio) override;
    ZQRESULT UpdateLook() override;
    void SimulateClick() override;
    void ProcessValueChanged() override;
    void ProcessLeftClick(const RCPtr<LMouseButtonParam>& param) override;
    ZQRESULT Initialize() override;

private:
    bool mShowPressedLook = false;
};

}  // namespace ZQ
