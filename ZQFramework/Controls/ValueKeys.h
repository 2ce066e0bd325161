// The arrow-key and wheel steps that the slider and the knob share: one user unit per step.
#pragma once

#include "ZQFramework/ControlBase/Window/Control.h"
#include "ZQFramework/ControlBase/Window/KeyParam.h"

namespace ZQ {

// SetValue of the normalised form of (value in user units + delta); the control's own SetValue
// decides what a change during a drag does.
void StepValueInUserUnits(LControl& control, double delta);

// The arrow-key rules of the value controls: an arrow released clears the key capture and sends
// "NID_VALUE_CHANGE_KEY_UP"; Right or Up (no modifier) adds one user unit, Left or Down subtracts
// one, the first such press sending "NID_VALUE_CHANGE_KEY_DOWN". S_OK for those keys, S_FALSE
// for every other key.
ZQRESULT ProcessValueArrowKey(LControl& control, bool& keyCapture, const RCPtr<LKeyParam>& param);

// Direction 1 (away from the user) or 3 (to the right) adds one user unit, any other subtracts one.
ZQRESULT ProcessValueWheel(LControl& control, int32_t direction, int32_t upDirection);

}  // namespace ZQ
