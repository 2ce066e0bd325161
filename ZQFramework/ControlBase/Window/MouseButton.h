// ZQ::MouseButton, ZQ::MouseButtonAction and ZQ::KeyModifier: the values pointer and key events carry.
#pragma once

#include <cstdint>

namespace ZQ {

// One button, or a mask of held buttons with the same bits.
enum MouseButton : int32_t { kMouseButtonLeft = 1, kMouseButtonMiddle = 2, kMouseButtonRight = 4 };

enum MouseButtonAction : int32_t {
    kMouseButtonPress = 0,
    kMouseButtonRelease = 1,
    kMouseButtonDoubleClick = 2
};

// Modifier flags; a side flag never comes without its general flag. Pointer events carry only
// Ctrl, Shift and Alt.
enum KeyModifier : uint32_t {
    kKeyModifierCtrl = 0x1,
    kKeyModifierLeftCtrl = 0x2,
    kKeyModifierRightCtrl = 0x4,
    kKeyModifierShift = 0x8,
    kKeyModifierLeftShift = 0x10,
    kKeyModifierRightShift = 0x20,
    kKeyModifierAlt = 0x40,
    kKeyModifierLeftAlt = 0x80,
    kKeyModifierRightAlt = 0x100,
    kKeyModifierWin = 0x200,
    kKeyModifierLeftWin = 0x400,
    kKeyModifierRightWin = 0x800,
};

}  // namespace ZQ
