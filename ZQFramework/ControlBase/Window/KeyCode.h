// ZQ::KeyCode: one keyboard event as a plain value, with its display and identifier texts and the parser.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

// Modifier flags of key and pointer events; a side flag never comes without its general flag.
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
    kKeyModifierFifth = 0x1000,
};

struct KeyCode {
    // Bits of code.
    static constexpr uint32_t kCharacterMask = 0x0000FFFFu;
    static constexpr uint32_t kVirtualKeyMask = 0x00FF0000u;
    static constexpr uint32_t kCtrlBit = 1u << 24;
    static constexpr uint32_t kShiftBit = 1u << 25;
    static constexpr uint32_t kAltBit = 1u << 26;
    static constexpr uint32_t kWinBit = 1u << 27;
    static constexpr uint32_t kFifthBit = 1u << 28;
    static constexpr uint32_t kPressedBit = 1u << 29;
    static constexpr uint32_t kNoKeyBit = 1u << 31;
    static constexpr uint32_t kNoKey = kNoKeyBit;

    // Bits of sideModifiers.
    static constexpr uint32_t kSideLeftShift = 0x01;
    static constexpr uint32_t kSideRightShift = 0x02;
    static constexpr uint32_t kSideLeftCtrl = 0x04;
    static constexpr uint32_t kSideRightCtrl = 0x08;
    static constexpr uint32_t kSideLeftAlt = 0x10;
    static constexpr uint32_t kSideRightAlt = 0x20;
    static constexpr uint32_t kSideLeftWin = 0x40;
    static constexpr uint32_t kSideRightWin = 0x80;

    // The no-key value.
    KeyCode() = default;
    // A native key event: the virtual key (8 bits), pressed or released, already down before, modifier flags.
    KeyCode(uint32_t virtualKey, bool pressed, uint8_t wasDownFlag, uint32_t modifiers);

    // A key press made by program code or the parser.
    static KeyCode FromVirtualKey(uint32_t virtualKey, uint32_t modifiers);
    // A typed character; never a press.
    static KeyCode FromCharacter(char16_t character, uint32_t modifiers);
    // Reads the identifier grammar ("Alt+VKEY_F4", "[65]", "a"); the empty text gives the no-key value.
    static KeyCode FromText(const WString& text);

    // The text shown beside a menu item ("Ctrl+Alt+Left Arrow").
    WString ToText() const;
    // The text the parser reads back ("Ctrl+VKEY_LEFT", "[32]").
    WString ToString() const;

    bool IsNoKey() const { return (code & kNoKeyBit) != 0; }
    bool IsCharacter() const { return !IsNoKey() && (code & kVirtualKeyMask) == 0; }
    uint32_t GetVirtualKey() const { return (code & kVirtualKeyMask) >> 16; }
    char16_t GetCharacter() const { return static_cast<char16_t>(code & kCharacterMask); }
    bool IsPressed() const { return (code & kPressedBit) != 0; }

    // Equal codes match; two characters also match when they differ only in Ctrl and Shift.
    bool operator==(const KeyCode& other) const;

    // The key-name table ("VKEY_..." to virtual key), ordered by UTF-16 code units; filled on first use.
    static const std::map<std::u16string, uint8_t>& GetKeyNames();

    uint32_t code = kNoKey;
    uint32_t sideModifiers = 0;
    uint8_t wasDown = 0;
};

}  // namespace ZQ
