// ZQ::LButton: looks from value and conditions, clicks that set the value, radio groups, Enter and simulated clicks, auto-repeat.
#include "ZQFramework/Controls/Button.h"

#include "ZQFramework/ControlBase/Window/ConditionsParam.h"
#include "ZQFramework/ControlBase/Window/ControlCondition.h"
#include "ZQFramework/ControlBase/Window/FrameworkApp.h"
#include "ZQFramework/ControlBase/Window/KeyParam.h"
#include "ZQFramework/ControlBase/Window/MouseButtonParam.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"

namespace ZQ {

namespace {

// ProcessKey compares the whole key code for equality, so a code that differs in any bit does not
// click.
constexpr uint32_t kEnterKeyCode = 0x200D0000u;

// The application's time, or 0 without an application; the flash and repeat timings subtract these
// values, so they all use this one clock.
double Now()
{
    LFrameworkApp* app = LFrameworkApp::GetInstance();
    return app ? app->GetTime() : 0.0;
}

// True only when the bit goes from 0 to 1 between the two condition words; for example, before
// 0b0010 and after 0b0110 give true for bit 0b0100 and false for bit 0b0010.
bool NewlySet(uint32_t before, uint32_t after, uint32_t bit)
{
    return (before & bit) == 0 && (after & bit) != 0;
}

bool NewlyCleared(uint32_t before, uint32_t after, uint32_t bit)
{
    return (before & bit) != 0 && (after & bit) == 0;
}

}  // namespace

// Calls LControl's GetToolTipText by its qualified name, so an override that calls this helper
// does not recurse into itself.
WString GetTextBearingToolTipText(LControl& control)
{
    if (control.IsTextTruncated())
        return control.GetText();
    return control.LControl::GetToolTipText();
}

LButton::LButton(const ControlRCPtr& parent, const WString& name) : LControl(parent, name)
{
}

LButton::~LButton() = default;

// Entry i names look i of LookIndex; there are 14 entries, so index 14 and above give null and
// GetLookIndexName falls back to the base names.
const char16_t* LButton::GetLookStateName(uint32_t index)
{
    static const char16_t* const kNames[kLookCount] = {u"BUTTON_OFF",
                                                       u"BUTTON_OFF_HOVER",
                                                       u"BUTTON_OFF_PRESSED",
                                                       u"BUTTON_OFF_FOCUSED",
                                                       u"BUTTON_OFF_FOCUSED_HOVER",
                                                       u"BUTTON_OFF_FOCUSED_PRESSED",
                                                       u"BUTTON_OFF_DISABLED",
                                                       u"BUTTON_ON",
                                                       u"BUTTON_ON_HOVER",
                                                       u"BUTTON_ON_PRESSED",
                                                       u"BUTTON_ON_FOCUSED",
                                                       u"BUTTON_ON_FOCUSED_HOVER",
                                                       u"BUTTON_ON_FOCUSED_PRESSED",
                                                       u"BUTTON_ON_DISABLED"};
    return index < kLookCount ? kNames[index] : nullptr;
}

ZQRESULT LButton::SetAutoValueSet(bool autoValueSet)
{
    mAutoValueSet = autoValueSet;
    return S_OK;
}

ZQRESULT LButton::SetIsRadio(bool isRadio)
{
    mIsRadio = isRadio;
    return S_OK;
}

bool LButton::SetChecked(bool checked)
{
    // True when the value SetValue returns is at least 0.5, the same threshold IsOn uses.
    return SetValue(checked ? 1.0 : 0.0) >= 0.5;
}

ZQRESULT LButton::UpdateLook()
{
    const bool on = IsOn();
    // A display-only button shows only the plain on or off look, whatever its enabled state, focus
    // or pointer conditions.
    if (mDisplayOnly) {
        (void)SelectLook(on ? kLookOn : kLookOff);
        return S_OK;
    }
    // While a simulated click flashes, the pressed look chosen by SimulateClick stays until
    // ProcessIdle ends the flash and calls this again.
    if (mClickFlashActive)
        return S_OK;
    // Being disabled, by this button or through an ancestor, outranks focus and pointer
    // conditions.
    if (!IsEnabled(true)) {
        (void)SelectLook(on ? kLookOnDisabled : kLookOffDisabled);
        return S_OK;
    }
    const uint32_t conditions = GetConditions();
    const bool capture = (conditions & kConditionCapture) != 0;
    // Pressed only while the button holds the capture and the left button is down or dragging.
    const bool pressed = capture && (conditions & (kConditionLeftPressed | kConditionLeftDragging)) != 0;
    const bool mouseOver = (conditions & kConditionPointerInside) != 0;
    const bool focused = (conditions & kConditionHasFocus) != 0;
    const int32_t pressedLook = on ? (focused ? kLookOnFocusedPressed : kLookOnPressed)
                                   : (focused ? kLookOffFocusedPressed : kLookOffPressed);
    const int32_t hoverLook = on ? (focused ? kLookOnFocusedHover : kLookOnHover)
                                 : (focused ? kLookOffFocusedHover : kLookOffHover);
    const int32_t normalLook = on ? (focused ? kLookOnFocused : kLookOn)
                                  : (focused ? kLookOffFocused : kLookOff);
    int32_t look = normalLook;
    // Pressed with the pointer outside shows hover, unless mStayPressedOutside keeps it pressed; a
    // capture without a press falls to the normal look. For example, on, focused, captured, left
    // pressed, pointer outside and not staying gives kLookOnFocusedHover (11).
    if (pressed)
        look = (mouseOver || mStayPressedOutside) ? pressedLook : hoverLook;
    else if (mouseOver && !capture)
        look = hoverLook;
    (void)SelectLook(look);
    return S_OK;
}

void LButton::SimulateClick()
{
    // A second simulated click before the first one ends completes the first at once, so its click
    // is delivered before the new flash begins.
    if (mClickFlashActive)
        CompleteClickFlash();
    // Selects the unfocused pressed look directly, because UpdateLook returns early while the
    // flash is active.
    StartClickFlash();
    (void)SelectLook(IsOn() ? kLookOnPressed : kLookOffPressed);
    (void)Invalidate(nullptr, false);
}

void LButton::StartClickFlash()
{
    // A flash that is still running keeps its idle call: the pairs stay balanced.
    const bool running = mClickFlashActive;
    // mClickFlashStart is restarted on every call, so a repeated simulated click measures its
    // flash from the latest start.
    mClickFlashActive = true;
    (void)SetFocus(true);
    if (!running)
        (void)StartIdleProcessing();
    mClickFlashStart = Now();
}

void LButton::CompleteClickFlash()
{
    // mClickFlashActive stays set here, so the StartClickFlash that follows in SimulateClick sees
    // a running flash and starts no second idle call. The auto-repeat goes before the click, the
    // same order ProcessIdle uses.
    if (mAutoRepeat)
        SendAutoRepeat();
    PerformSimulatedLeftClick();
}

void LButton::SendAutoRepeat()
{
    (void)PostNotification(u"NID_BUTTON_AUTOREPEAT", nullptr);
}

void LButton::PerformSimulatedLeftClick()
{
    const RCPtr<LRootWindow>& root = GetRootWindowPtr();
    const uint32_t buttons = root ? root->GetMouseButtons() : 0;
    RCPtr<LMouseButtonParam> param;
    LMouseButtonParam::Create(param, 1, PointL{0, 0}, 0, false, buttons, 0);
    (void)PerformLeftClick(param);
}

void LButton::ProcessValueChanged()
{
    LControl::ProcessValueChanged();
    // Only a radio button that is on and has a parent clears other buttons; children that are not
    // LButton, or not radio, are left alone.
    if (mIsRadio && IsOn() && GetParent()) {
        const ControlRCPtr parent(GetParent());
        // Walks from the last child down and checks the count again at each step, since a
        // sibling's SetValue may run handlers that change the parent's children; a stale index is
        // skipped.
        for (uint32_t i = parent->GetChildCount(); i-- > 0;) {
            if (i >= parent->GetChildCount())
                continue;
            const ControlRCPtr sibling = parent->GetChildAt(i);
            auto* button = dynamic_cast<LButton*>(sibling.Get());
            if (button && button != this && button->mIsRadio)
                (void)button->SetValue(0.0);
        }
    }
    (void)UpdateLook();
}

void LButton::ProcessConditionsChange(const RCPtr<LConditionsParam>& param)
{
    LControl::ProcessConditionsChange(param);
    // Without a parameter the previous conditions count as 0, so every bit that is now set reads
    // as newly set.
    const uint32_t before = param ? param->previousConditions : 0;
    const uint32_t after = param ? param->conditions : GetConditions();
    // Entering hover on an auto-repeat button only resets the repeat clock; because these are else
    // branches, an update that brings both hover and a left press handles only the hover.
    if (mAutoRepeat && NewlySet(before, after, kConditionHover)) {
        mLastRepeatTime = Now();
    } else if (NewlySet(before, after, kConditionLeftPressed)) {
        // The first repeat is sent at once on the press, the next one after mRepeatDelay, and the
        // rest every mRepeatInterval from ProcessIdle; mRepeating keeps a second press from
        // starting a second idle call.
        if (mAutoRepeat && IsEnabled(true) && !mRepeating) {
            SendAutoRepeat();
            mRepeating = true;
            (void)StartIdleProcessing();
            mLastRepeatTime = Now();
            mTimeToNextRepeat = mRepeatDelay;
        }
    } else if (NewlyCleared(before, after, kConditionCapture) && mAutoRepeat && mRepeating) {
        mRepeating = false;
        if (!mClickFlashActive)
            (void)StopIdleProcessing();
    }
    (void)UpdateLook();
}

void LButton::GetLookIndexName(WString& name, uint32_t index)
{
    if (const char16_t* state = GetLookStateName(index)) {
        name = WString(state);
        return;
    }
    LControl::GetLookIndexName(name, index);
}

void LButton::SetEnabled(bool enabled)
{
    // Selects the look again so the disabled or enabled look shows at once.
    LControl::SetEnabled(enabled);
    (void)UpdateLook();
}

void LButton::ProcessLeftClick(const RCPtr<LMouseButtonParam>& param)
{
    LControl::ProcessLeftClick(param);
    // Without auto value set, a click does nothing beyond the base handling; with it, a radio
    // button always goes to 1 and a toggle flips its value.
    if (!mAutoValueSet)
        return;
    (void)SetValue((!mIsRadio && IsOn()) ? 0.0 : 1.0);
}

bool LButton::ContainsPoint(const PointL& point)
{
    return !mDisplayOnly && LControl::ContainsPoint(point);
}

ZQRESULT LButton::ProcessKey(const RCPtr<LKeyParam>& param)
{
    // A null parameter and any key other than Enter return 1 (not handled).
    if (param && param->key.code == kEnterKeyCode) {
        SimulateClick();
        return S_OK;
    }
    return S_FALSE;
}

void LButton::ProcessIdle()
{
    LControl::ProcessIdle();
    // Keeps the button alive through this pass, since the click and the notifications below may
    // run handlers that release it.
    const ControlRCPtr self(this);
    // The flash ends once mClickFlashDuration (0.15 by default, in the application's time units)
    // has passed; the idle call stays on while repeating still needs it.
    if (mClickFlashActive && Now() - mClickFlashStart >= mClickFlashDuration) {
        mClickFlashActive = false;
        if (!mRepeating)
            (void)StopIdleProcessing();
        // The flag is cleared before UpdateLook so that it leaves the flash look; the click itself
        // comes last.
        mClickFlashStart = 0.0;
        (void)UpdateLook();
        if (mAutoRepeat)
            SendAutoRepeat();
        PerformSimulatedLeftClick();
    }
    // For example, with a delay of 0.3 and idle passes 0.1 apart, the countdown reads 0.2, then
    // 0.1, then 0.0; at 0.0 the repeat is sent and the countdown is reset to the interval of 0.1.
    if (mRepeating && (GetConditions() & kConditionPointerInside) != 0 && IsEnabled(true)) {
        const double now = Now();
        mTimeToNextRepeat -= now - mLastRepeatTime;
        mLastRepeatTime = now;
        if (mTimeToNextRepeat <= 0.0) {
            mTimeToNextRepeat = mRepeatInterval;
            SendAutoRepeat();
            mLastRepeatTime = Now();
        }
    }
}

ZQRESULT LButton::Initialize()
{
    // A failed base initialisation returns before any handler is registered.
    const ZQRESULT result = LControl::Initialize();
    if (result < 0)
        return result;
    MakeHandlerTable();
    VERIFY_SUCCEEDED(
        RegisterClassDirectHandler(&LButton::OnSimulateClickNotification, u"NID_SIMULATE_CLICK"));
    // Each flag is applied only when the descriptor has the parameter, so a missing entry keeps
    // the current setting.
    bool flag = false;
    if (ReadBooleanParam(GetDescriptor(), u"AUTO_VALUE_SET", flag))
        (void)SetAutoValueSet(flag);
    flag = false;
    if (ReadBooleanParam(GetDescriptor(), u"IS_RADIO", flag))
        (void)SetIsRadio(flag);
    return result;
}

WString LButton::GetToolTipText()
{
    return GetTextBearingToolTipText(*this);
}

NHRESULT LButton::OnSimulateClickNotification(const NotificationDistributorRCPtr&,
                                              const ConstNotificationRCPtr&)
{
    // A disabled button ignores the request.
    if (IsEnabled(true))
        SimulateClick();
    return 1;
}

}  // namespace ZQ
