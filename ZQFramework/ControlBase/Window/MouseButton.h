// ZQ::MouseButton, ZQ::MouseButtonAction and ZQ::KeyModifier: the values pointer and key events carry.
#pragma once

#include <cstdint>

// ZQ::KeyModifier lives with the key codes.
#include "ZQFramework/ControlBase/Window/KeyCode.h"

namespace ZQ {

// One button, or a mask of held buttons with the same bits.
enum MouseButton : int32_t { kMouseButtonLeft = 1, kMouseButtonMiddle = 2, kMouseButtonRight = 4 };

enum MouseButtonAction : int32_t {
    kMouseButtonPress = 0,
    kMouseButtonRelease = 1,
    kMouseButtonDoubleClick = 2
};

}  // namespace ZQ
