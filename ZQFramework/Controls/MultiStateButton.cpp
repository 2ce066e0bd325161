// ZQ::LMultiStateButton: the state range from "NUMBER_OF_STATES", clicks stepping through the states, looks by state.
#include "ZQFramework/Controls/MultiStateButton.h"

#include <cmath>

#include "ZQFramework/ControlBase/Window/ControlCondition.h"

namespace ZQ {

LMultiStateButton::LMultiStateButton(const ControlRCPtr& parent, const WString& name) : LButton(parent, name)
{
}

LMultiStateButton::~LMultiStateButton() = default;

// The value is normalised; NormalizedToValue maps it onto the 0 to n - 1 range set by Initialize,
// and rounding picks the nearest state. With four states, a normalised 0.5 maps to 1.5, which
// rounds to state 2.
int32_t LMultiStateButton::GetState() const
{
    return static_cast<int32_t>(std::round(NormalizedToValue(GetValue())));
}

ZQRESULT LMultiStateButton::SetIsRadio(bool isRadio)
{
    return isRadio ? E_FAIL : S_OK;
}

ZQRESULT LMultiStateButton::UpdateLook()
{
    if (mDisplayOnly)
        return S_OK;
    const int32_t state = GetState();
    // While a click flash runs, the pressed look chosen by SimulateClick stays in place.
    if (mClickFlashActive)
        return S_OK;
    // Each state owns seven consecutive looks, so state 2 starts at look 14. A disabled button
    // takes the last look of its group, whatever the pointer or focus.
    const int32_t group = kLooksPerState * state;
    if (!IsEnabled(true)) {
        (void)SelectLook(group + 6);
        return S_OK;
    }
    const uint32_t conditions = GetConditions();
    const bool capture = (conditions & kConditionCapture) != 0;
    const bool pressed = capture && (conditions & kConditionLeftDragging) != 0;
    const bool mouseOver = (conditions & kConditionPointerInside) != 0;
    const bool focused = (conditions & kConditionHasFocus) != 0;
    // Focus adds 3 to each offset. Pressed with the pointer inside, or with the stay-pressed or
    // show-pressed flag set, gives 2 (5 with focus). Pressed outside gives 1 (4 with focus), and
    // so does hovering without capture. For example, state 1, focused and pressed inside, selects
    // 7 + 5 = 12.
    int32_t offset = focused ? 3 : 0;
    if (pressed || mShowPressedLook) {
        if (mouseOver || mStayPressedOutside || mShowPressedLook)
            offset = focused ? 5 : 2;
        else
            offset = focused ? 4 : 1;
    } else if (mouseOver && !capture) {
        // If capture is held without a left drag, the plain look stays even with the pointer over
        // the button.
        offset = focused ? 4 : 1;
    }
    (void)SelectLook(group + offset);
    return S_OK;
}

void LMultiStateButton::SimulateClick()
{
    if (mClickFlashActive)
        CompleteClickFlash();
    // The pressed look is selected here directly, because UpdateLook does nothing while the flash
    // is active.
    StartClickFlash();
    (void)SelectLook(kLooksPerState * GetState() + (HasFocus() ? 5 : 2));
    (void)Invalidate(nullptr, false);
}

void LMultiStateButton::ProcessValueChanged()
{
    // The base handles the change first; the look then follows the new state.
    LControl::ProcessValueChanged();
    (void)UpdateLook();
}

void LMultiStateButton::ProcessLeftClick(const RCPtr<LMouseButtonParam>& param)
{
    LControl::ProcessLeftClick(param);
    if (!mAutoValueSet)
        return;
    const int32_t state = GetState();
    const double maximum = NormalizedToValue(1.0);
    const uint32_t last = maximum > 0.0 ? static_cast<uint32_t>(maximum) : 0u;
    // Clicks step up and wrap. With four states the maximum is 3, so states 0 to 2 advance by one,
    // and state 3, or any state outside 0 to 2, goes back to 0.
    if (state >= 0 && static_cast<uint32_t>(state) < last)
        (void)SetValue(ValueToNormalized(static_cast<double>(state + 1)));
    else
        (void)SetValue(0.0);
}

ZQRESULT LMultiStateButton::Initialize()
{
    const ZQRESULT result = LButton::Initialize();
    if (result < 0)
        return result;
    MakeHandlerTable();
    int32_t states = 0;
    // Without the parameter, the range stays as the base left it. A count of 0 or less becomes a
    // single state with range 0 to 0.
    if (ReadIntegerParam(GetDescriptor(), u"NUMBER_OF_STATES", states)) {
        // Fewer than one state would leave no look to select: one state it is.
        if (states < 1)
            states = 1;
        (void)SetValueRange(0.0, static_cast<double>(states) - 1.0, kLinearScale);
    }
    // A positive result from the base is not passed on.
    return S_OK;
}

}  // namespace ZQ
