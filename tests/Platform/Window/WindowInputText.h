// A one-line text of a window input record, so tests compare records as readable strings.
#pragma once

#include <cstdio>
#include <string>

#include "Platform/Window/WindowInput.h"

namespace PlatformTest {

// Fields that a kind does not use are left out of its text. For example, a pressed kA with no
// modifiers reads "Key 0x41 down w0 m0x0", and a click reads "Button a1 b1 m0x0 10,20".
inline std::string Describe(const Platform::WindowInput& input)
{
    using Platform::WindowInputKind;
    // Every formatted case fits in 256 bytes. snprintf cuts anything longer at 255 characters plus
    // the terminator.
    char text[256];
    switch (input.kind) {
    case WindowInputKind::MouseButton:
        // The " activates" suffix comes last so a test can cut it off with a single find and
        // erase.
        std::snprintf(text, sizeof text, "Button a%d b%u m0x%X %d,%d%s", input.action, input.button,
                      input.modifiers, input.point.x, input.point.y, input.activates ? " activates" : "");
        break;
    case WindowInputKind::MouseMove:
        std::snprintf(text, sizeof text, "Move %d,%d m0x%X", input.point.x, input.point.y, input.modifiers);
        break;
    case WindowInputKind::MouseWheel:
        std::snprintf(text, sizeof text, "Wheel d%d %d,%d m0x%X", input.direction, input.point.x,
                      input.point.y, input.modifiers);
        break;
    case WindowInputKind::Key:
        // %02X pads the virtual key to two hex digits, and " sys" is added only for system keys.
        std::snprintf(text, sizeof text, "Key 0x%02X %s w%u m0x%X%s", input.virtualKey,
                      input.pressed ? "down" : "up", input.wasDown, input.modifiers,
                      input.systemKey ? " sys" : "");
        break;
    case WindowInputKind::Character:
        // The character is cast to unsigned so that it matches %X whatever its own type is.
        std::snprintf(text, sizeof text, "Char 0x%X m0x%X", static_cast<unsigned>(input.character),
                      input.modifiers);
        break;
    // Kinds that carry no data return a fixed word and skip the buffer.
    case WindowInputKind::CaptureLost:
        return "CaptureLost";
    case WindowInputKind::FocusGained:
        return "FocusGained";
    case WindowInputKind::FocusLost:
        return "FocusLost";
    case WindowInputKind::Exposed:
        return "Exposed";
    case WindowInputKind::Resized:
        std::snprintf(text, sizeof text, "Resized %dx%d t%d", input.size.width, input.size.height,
                      input.sizeType);
        break;
    case WindowInputKind::Moved:
        std::snprintf(text, sizeof text, "Moved %d,%d", input.point.x, input.point.y);
        break;
    case WindowInputKind::CloseRequested:
        return "CloseRequested";
    case WindowInputKind::FileDrop:
        // A drop shows only how many files it holds, not their names.
        std::snprintf(text, sizeof text, "Drop %zu at %d,%d", input.files.size(), input.point.x,
                      input.point.y);
        break;
    case WindowInputKind::DisplayChanged:
        return "DisplayChanged";
    case WindowInputKind::Timer:
        std::snprintf(text, sizeof text, "Timer %u", input.timerId);
        break;
    case WindowInputKind::ClipboardLost:
        return "ClipboardLost";
    case WindowInputKind::Quit:
        return "Quit";
    case WindowInputKind::WakeUp:
        return "WakeUp";
    }
    return text;
}

}  // namespace PlatformTest
