// ZQ::ControlCondition: the bits of a control's state mask, from which skins choose looks.
#pragma once

#include <cstdint>

namespace ZQ {

enum ControlCondition : uint32_t {
    kConditionHasFocus = 0x1,
    kConditionContainsFocus = 0x2,
    kConditionPointerInside = 0x4,
    kConditionCapture = 0x8,
    kConditionLeftPressed = 0x10,
    kConditionMiddlePressed = 0x20,
    kConditionRightPressed = 0x40,
    kConditionLeftDragging = 0x80,
    kConditionMiddleDragging = 0x100,
    kConditionRightDragging = 0x200,
    kConditionEnabled = 0x400,
    kConditionVisible = 0x800,
    kConditionHover = 0x1000,
};

}  // namespace ZQ
