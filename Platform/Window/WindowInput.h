// Platform::WindowInput: one thing that happened to a window, as the window's owner must see it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Window/WindowTypes.h"

namespace Platform {

// Modifier flags of key events: Ctrl 0x1 (left 0x2, right 0x4), Shift 0x8 (0x10, 0x20), Alt 0x40 (0x80,
// 0x100), Win 0x200 (0x400, 0x800). Pointer and character events carry only 0x1, 0x8 and 0x40.
enum InputModifier : uint32_t {
    kModCtrl = 0x1,
    kModLeftCtrl = 0x2,
    kModRightCtrl = 0x4,
    kModShift = 0x8,
    kModLeftShift = 0x10,
    kModRightShift = 0x20,
    kModAlt = 0x40,
    kModLeftAlt = 0x80,
    kModRightAlt = 0x100,
    kModWin = 0x200,
    kModLeftWin = 0x400,
    kModRightWin = 0x800,
};

enum class WindowInputKind : uint8_t {
    MouseButton,  // action (0 press, 1 release, 2 double click), button, modifiers, point, activates
    MouseMove,    // point (may lie outside the client area), modifiers
    MouseWheel,   // point, modifiers, direction (0 down, 1 up, 2 left, 3 right)
    Key,          // virtualKey, pressed, wasDown, modifiers, systemKey
    Character,    // character, modifiers
    CaptureLost,  // the window lost the pointer while a button was held
    FocusGained,
    FocusLost,
    Exposed,         // the system wants the whole client area drawn again
    Resized,         // size, sizeType (0 restored, 2 maximised)
    Moved,           // point: the client area's new screen position
    CloseRequested,  // the close box or the window manager asked
    FileDrop,        // files (UTF-8, whole), point: dropped at the pointer
    DisplayChanged,  // a monitor was added, removed or changed
    Timer,           // timerId: a deadline timer of this window came due
    ClipboardLost,   // another program took the clipboard this process owned (to the oldest window)
    // The pump's own; never handed to a window.
    Quit,
    WakeUp,
};

// Input kinds that a disabled window does not get.
constexpr bool IsUserInput(WindowInputKind kind)
{
    return kind == WindowInputKind::MouseButton || kind == WindowInputKind::MouseMove ||
           kind == WindowInputKind::MouseWheel || kind == WindowInputKind::Key ||
           kind == WindowInputKind::Character || kind == WindowInputKind::FileDrop;
}

struct WindowInput {
    WindowInputKind kind = WindowInputKind::MouseMove;
    uint32_t windowId = 0;  // 0: every window (display changes) or none (pump items)
    WindowPoint point;
    uint32_t modifiers = 0;
    int32_t action = 0;
    uint32_t button = 0;
    int32_t direction = 0;
    bool activates = false;  // a press on a window without the keyboard focus, which it now gets
    uint32_t virtualKey = 0;
    bool pressed = false;
    uint8_t wasDown = 0;
    bool systemKey = false;  // Alt held (or F10): the key the system would keep for its menu
    char16_t character = 0;
    WindowSize size;
    int32_t sizeType = 0;
    uint32_t timerId = 0;
    std::vector<std::string> files;

    bool operator==(const WindowInput&) const = default;
};

}  // namespace Platform
