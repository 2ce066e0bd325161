// The arrow-key and wheel steps that the slider and the knob share.
#include "ZQFramework/Controls/ValueKeys.h"

namespace ZQ {

namespace {

constexpr uint32_t kLeftKey = 0x25;
constexpr uint32_t kUpKey = 0x26;
constexpr uint32_t kRightKey = 0x27;
constexpr uint32_t kDownKey = 0x28;
constexpr uint32_t kRightPress = 0x20270000u;
constexpr uint32_t kUpPress = 0x20260000u;
constexpr uint32_t kLeftPress = 0x20250000u;
constexpr uint32_t kDownPress = 0x20280000u;

// A release is a non-character key that is not pressed and whose virtual key falls in the
// consecutive range from Left to Down.
bool IsArrowRelease(const KeyCode& key)
{
    if (key.IsNoKey() || key.IsPressed() || key.IsCharacter())
        return false;
    const uint32_t virtualKey = key.GetVirtualKey();
    return virtualKey >= kLeftKey && virtualKey <= kDownKey;
}

bool Matches(const KeyCode& key, uint32_t code)
{
    // The candidate holds only the given code, and KeyCode's == decides the match.
    KeyCode wanted;
    wanted.code = code;
    return key == wanted;
}

}  // namespace

void StepValueInUserUnits(LControl& control, double delta)
{
    // The step is taken in the control's user units and converted back, so one step is one unit
    // whatever the normalised range.
    const double userValue = control.NormalizedToValue(control.GetValue());
    (void)control.SetValue(control.ValueToNormalized(userValue + delta));
}

ZQRESULT ProcessValueArrowKey(LControl& control, bool& keyCapture, const RCPtr<LKeyParam>& param)
{
    if (!param)
        return S_FALSE;
    const KeyCode& key = param->key;
    // A release is checked before any press.
    if (IsArrowRelease(key)) {
        keyCapture = false;
        (void)control.PostNotification(u"NID_VALUE_CHANGE_KEY_UP", param);
        return S_OK;
    }
    double delta = 0.0;
    if (Matches(key, kRightPress) || Matches(key, kUpPress))
        delta = 1.0;
    else if (Matches(key, kLeftPress) || Matches(key, kDownPress))
        delta = -1.0;
    else
        return S_FALSE;
    // keyCapture holds from the first press until the release, so a held arrow posts KEY_DOWN once
    // but steps the value on every press.
    if (!keyCapture) {
        keyCapture = true;
        (void)control.PostNotification(u"NID_VALUE_CHANGE_KEY_DOWN", param);
    }
    StepValueInUserUnits(control, delta);
    return S_OK;
}

ZQRESULT ProcessValueWheel(LControl& control, int32_t direction, int32_t upDirection)
{
    // Only equality with upDirection counts as up.
    StepValueInUserUnits(control, direction == upDirection ? 1.0 : -1.0);
    return S_OK;
}

}  // namespace ZQ
