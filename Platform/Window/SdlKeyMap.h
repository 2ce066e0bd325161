// Platform::VirtualKeyFromSdl: the virtual key of an SDL key event.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace Platform {

// Letters follow the layout (the key's keycode), keypad keys follow NumLock (digits with it, the
// navigation keys without), everything else follows the key's position. 0 for keys without one.
uint32_t VirtualKeyFromSdl(SDL_Scancode scancode, SDL_Keycode keycode, bool numLock);

// Whether the virtual key is down in SDL's current keyboard state (the mouse buttons included).
bool IsVirtualKeyDown(uint32_t virtualKey);

}  // namespace Platform
