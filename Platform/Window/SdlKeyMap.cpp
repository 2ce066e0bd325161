// The key map from SDL's scancodes and keycodes to the virtual keys of key events.
#include "Platform/Window/SdlKeyMap.h"

#include <array>
#include <utility>

#include "Platform/Window/VirtualKey.h"

namespace Platform {

namespace {

namespace VK = VirtualKey;

// Position-bound keys, outside the letters, the digit row and the keypad.
constexpr std::pair<SDL_Scancode, uint32_t> kByPosition[] = {
    {SDL_SCANCODE_RETURN, VK::kReturn},
    {SDL_SCANCODE_ESCAPE, VK::kEscape},
    {SDL_SCANCODE_BACKSPACE, VK::kBack},
    {SDL_SCANCODE_TAB, VK::kTab},
    {SDL_SCANCODE_SPACE, VK::kSpace},
    {SDL_SCANCODE_MINUS, VK::kOemMinus},
    {SDL_SCANCODE_EQUALS, VK::kOemPlus},
    {SDL_SCANCODE_LEFTBRACKET, VK::kOem4},
    {SDL_SCANCODE_RIGHTBRACKET, VK::kOem6},
    {SDL_SCANCODE_BACKSLASH, VK::kOem5},
    {SDL_SCANCODE_NONUSHASH, VK::kOem5},
    {SDL_SCANCODE_SEMICOLON, VK::kOem1},
    {SDL_SCANCODE_APOSTROPHE, VK::kOem7},
    {SDL_SCANCODE_GRAVE, VK::kOem3},
    {SDL_SCANCODE_COMMA, VK::kOemComma},
    {SDL_SCANCODE_PERIOD, VK::kOemPeriod},
    {SDL_SCANCODE_SLASH, VK::kOem2},
    {SDL_SCANCODE_NONUSBACKSLASH, VK::kOem102},
    {SDL_SCANCODE_CAPSLOCK, VK::kCapital},
    {SDL_SCANCODE_PRINTSCREEN, VK::kSnapshot},
    {SDL_SCANCODE_SCROLLLOCK, VK::kScroll},
    {SDL_SCANCODE_PAUSE, VK::kPause},
    {SDL_SCANCODE_INSERT, VK::kInsert},
    {SDL_SCANCODE_HOME, VK::kHome},
    {SDL_SCANCODE_PAGEUP, VK::kPrior},
    {SDL_SCANCODE_DELETE, VK::kDelete},
    {SDL_SCANCODE_END, VK::kEnd},
    {SDL_SCANCODE_PAGEDOWN, VK::kNext},
    {SDL_SCANCODE_RIGHT, VK::kRight},
    {SDL_SCANCODE_LEFT, VK::kLeft},
    {SDL_SCANCODE_DOWN, VK::kDown},
    {SDL_SCANCODE_UP, VK::kUp},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK::kNumLock},
    {SDL_SCANCODE_KP_DIVIDE, VK::kDivide},
    {SDL_SCANCODE_KP_MULTIPLY, VK::kMultiply},
    {SDL_SCANCODE_KP_MINUS, VK::kSubtract},
    {SDL_SCANCODE_KP_PLUS, VK::kAdd},
    {SDL_SCANCODE_KP_ENTER, VK::kReturn},
    {SDL_SCANCODE_KP_COMMA, VK::kSeparator},
    {SDL_SCANCODE_APPLICATION, VK::kApps},
    {SDL_SCANCODE_MENU, VK::kApps},
    {SDL_SCANCODE_HELP, VK::kHelp},
    {SDL_SCANCODE_SELECT, VK::kSelect},
    {SDL_SCANCODE_EXECUTE, VK::kExecute},
    {SDL_SCANCODE_CLEAR, VK::kClear},
    {SDL_SCANCODE_SLEEP, VK::kSleep},
    {SDL_SCANCODE_LCTRL, VK::kControl},
    {SDL_SCANCODE_RCTRL, VK::kControl},
    {SDL_SCANCODE_LSHIFT, VK::kShift},
    {SDL_SCANCODE_RSHIFT, VK::kShift},
    {SDL_SCANCODE_LALT, VK::kMenu},
    {SDL_SCANCODE_RALT, VK::kMenu},
    {SDL_SCANCODE_LGUI, VK::kLeftWin},
    {SDL_SCANCODE_RGUI, VK::kRightWin},
    {SDL_SCANCODE_MUTE, VK::kVolumeMute},
    {SDL_SCANCODE_AUDIOMUTE, VK::kVolumeMute},
    {SDL_SCANCODE_VOLUMEDOWN, VK::kVolumeDown},
    {SDL_SCANCODE_VOLUMEUP, VK::kVolumeUp},
    {SDL_SCANCODE_AUDIONEXT, VK::kMediaNextTrack},
    {SDL_SCANCODE_AUDIOPREV, VK::kMediaPrevTrack},
    {SDL_SCANCODE_AUDIOSTOP, VK::kMediaStop},
    {SDL_SCANCODE_AUDIOPLAY, VK::kMediaPlayPause},
    {SDL_SCANCODE_MAIL, VK::kLaunchMail},
    {SDL_SCANCODE_MEDIASELECT, VK::kLaunchMediaSelect},
    {SDL_SCANCODE_AC_BACK, VK::kBrowserBack},
    {SDL_SCANCODE_AC_FORWARD, VK::kBrowserForward},
    {SDL_SCANCODE_AC_REFRESH, VK::kBrowserRefresh},
    {SDL_SCANCODE_AC_STOP, VK::kBrowserStop},
    {SDL_SCANCODE_AC_SEARCH, VK::kBrowserSearch},
    {SDL_SCANCODE_AC_BOOKMARKS, VK::kBrowserFavorites},
    {SDL_SCANCODE_AC_HOME, VK::kBrowserHome},
    {SDL_SCANCODE_LANG1, VK::kKana},
    {SDL_SCANCODE_LANG2, VK::kHanja},
};

// Keypad keys: with NumLock on, then off.
struct KeypadKey {
    SDL_Scancode scancode;
    uint32_t withNumLock;
    uint32_t withoutNumLock;
};
// Searched before kByPosition; these eleven keys are the only ones whose result depends on
// NumLock.
constexpr KeypadKey kKeypad[] = {
    {SDL_SCANCODE_KP_0, VK::kNumpad0 + 0, VK::kInsert},  {SDL_SCANCODE_KP_1, VK::kNumpad0 + 1, VK::kEnd},
    {SDL_SCANCODE_KP_2, VK::kNumpad0 + 2, VK::kDown},    {SDL_SCANCODE_KP_3, VK::kNumpad0 + 3, VK::kNext},
    {SDL_SCANCODE_KP_4, VK::kNumpad0 + 4, VK::kLeft},    {SDL_SCANCODE_KP_5, VK::kNumpad0 + 5, VK::kClear},
    {SDL_SCANCODE_KP_6, VK::kNumpad0 + 6, VK::kRight},   {SDL_SCANCODE_KP_7, VK::kNumpad0 + 7, VK::kHome},
    {SDL_SCANCODE_KP_8, VK::kNumpad0 + 8, VK::kUp},      {SDL_SCANCODE_KP_9, VK::kNumpad0 + 9, VK::kPrior},
    {SDL_SCANCODE_KP_PERIOD, VK::kDecimal, VK::kDelete},
};

}  // namespace

uint32_t VirtualKeyFromSdl(SDL_Scancode scancode, SDL_Keycode keycode, bool numLock)
{
    // Letters are matched by keycode first, so the layout decides: keycode 'z' yields kA + 25
    // wherever the key sits.
    if (keycode >= SDLK_a && keycode <= SDLK_z)
        return VK::kA + static_cast<uint32_t>(keycode - SDLK_a);
    // A letter position whose keycode is not a letter still maps by its position.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return VK::kA + static_cast<uint32_t>(scancode - SDL_SCANCODE_A);
    // SDL orders the digit row 1 to 9 and then 0, so 0 is handled on its own; scancode 1 gives k0
    // + 1.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return VK::k0 + 1 + static_cast<uint32_t>(scancode - SDL_SCANCODE_1);
    if (scancode == SDL_SCANCODE_0)
        return VK::k0;
    // F1–F12 and F13–F24 are separate ranges in SDL's scancode list, hence the two checks.
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return VK::kF1 + static_cast<uint32_t>(scancode - SDL_SCANCODE_F1);
    if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24)
        return VK::kF13 + static_cast<uint32_t>(scancode - SDL_SCANCODE_F13);
    for (const KeypadKey& key : kKeypad) {
        if (key.scancode == scancode)
            return numLock ? key.withNumLock : key.withoutNumLock;
    }
    // The first matching entry wins; a scancode with no entry gives kNone.
    for (const auto& [code, virtualKey] : kByPosition) {
        if (code == scancode)
            return virtualKey;
    }
    return VK::kNone;
}

bool IsVirtualKeyDown(uint32_t virtualKey)
{
    // The scan below cannot find mouse buttons or side-specific modifiers, because
    // VirtualKeyFromSdl maps both keys of Ctrl, Shift and Alt to one general key. These are
    // therefore read from SDL's mouse and modifier state.
    switch (virtualKey) {
    case VK::kLeftButton:
        return (SDL_GetGlobalMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0;
    case VK::kMiddleButton:
        return (SDL_GetGlobalMouseState(nullptr, nullptr) & SDL_BUTTON_MMASK) != 0;
    case VK::kRightButton:
        return (SDL_GetGlobalMouseState(nullptr, nullptr) & SDL_BUTTON_RMASK) != 0;
    case VK::kLeftShift:
        return (SDL_GetModState() & KMOD_LSHIFT) != 0;
    case VK::kRightShift:
        return (SDL_GetModState() & KMOD_RSHIFT) != 0;
    case VK::kLeftControl:
        return (SDL_GetModState() & KMOD_LCTRL) != 0;
    case VK::kRightControl:
        return (SDL_GetModState() & KMOD_RCTRL) != 0;
    case VK::kLeftMenu:
        return (SDL_GetModState() & KMOD_LALT) != 0;
    case VK::kRightMenu:
        return (SDL_GetModState() & KMOD_RALT) != 0;
    default:
        break;
    }
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    const bool numLock = (SDL_GetModState() & KMOD_NUM) != 0;
    // Each pressed scancode is mapped with its current keycode and NumLock, exactly as key events
    // are, so kControl is down while either Ctrl key is held.
    for (int scancode = 0; scancode < count; ++scancode) {
        if (!keys[scancode])
            continue;
        const auto code = static_cast<SDL_Scancode>(scancode);
        if (VirtualKeyFromSdl(code, SDL_GetKeyFromScancode(code), numLock) == virtualKey)
            return true;
    }
    return false;
}

}  // namespace Platform
