// The virtual-key numbers that key events carry (the numbering the framework's key codes use).
#pragma once

#include <cstdint>

namespace Platform::VirtualKey {

// Key numbers fit in one byte. Mouse buttons are numbered as keys too.
constexpr uint32_t kNone = 0x00;
constexpr uint32_t kLeftButton = 0x01;
constexpr uint32_t kRightButton = 0x02;
constexpr uint32_t kMiddleButton = 0x04;
constexpr uint32_t kBack = 0x08;
constexpr uint32_t kTab = 0x09;
constexpr uint32_t kClear = 0x0C;
constexpr uint32_t kReturn = 0x0D;
// kShift, kControl and kMenu name either side of the key. The sided forms are the pairs from
// kLeftShift to kRightMenu.
constexpr uint32_t kShift = 0x10;
constexpr uint32_t kControl = 0x11;
constexpr uint32_t kMenu = 0x12;
constexpr uint32_t kPause = 0x13;
// kCapital, kNumLock and kScroll are the three keys for which SdlWindowSystem::GetKeyState reports
// a toggled state.
constexpr uint32_t kCapital = 0x14;
constexpr uint32_t kKana = 0x15;
constexpr uint32_t kHanja = 0x19;
constexpr uint32_t kEscape = 0x1B;
constexpr uint32_t kSpace = 0x20;
constexpr uint32_t kPrior = 0x21;
constexpr uint32_t kNext = 0x22;
constexpr uint32_t kEnd = 0x23;
constexpr uint32_t kHome = 0x24;
constexpr uint32_t kLeft = 0x25;
constexpr uint32_t kUp = 0x26;
constexpr uint32_t kRight = 0x27;
constexpr uint32_t kDown = 0x28;
constexpr uint32_t kSelect = 0x29;
constexpr uint32_t kExecute = 0x2B;
constexpr uint32_t kSnapshot = 0x2C;
constexpr uint32_t kInsert = 0x2D;
constexpr uint32_t kDelete = 0x2E;
constexpr uint32_t kHelp = 0x2F;
// k0 equals the ASCII code of '0', and kA equals that of 'A'.
constexpr uint32_t k0 = 0x30;
constexpr uint32_t kA = 0x41;
constexpr uint32_t kLeftWin = 0x5B;
constexpr uint32_t kRightWin = 0x5C;
constexpr uint32_t kApps = 0x5D;
constexpr uint32_t kSleep = 0x5F;
// kNumpad0 at 0x60 sits just below the numpad operators, which run from kMultiply at 0x6A to
// kDivide at 0x6F.
constexpr uint32_t kNumpad0 = 0x60;
constexpr uint32_t kMultiply = 0x6A;
constexpr uint32_t kAdd = 0x6B;
constexpr uint32_t kSeparator = 0x6C;
constexpr uint32_t kSubtract = 0x6D;
constexpr uint32_t kDecimal = 0x6E;
constexpr uint32_t kDivide = 0x6F;
constexpr uint32_t kF1 = 0x70;
// kF10 is kF1 + 9 and kF13 is kF1 + 12, so the function keys are spaced by their number.
constexpr uint32_t kF10 = 0x79;
constexpr uint32_t kF13 = 0x7C;
constexpr uint32_t kNumLock = 0x90;
constexpr uint32_t kScroll = 0x91;
// The left and right forms alternate: left is even and right is the next odd value.
constexpr uint32_t kLeftShift = 0xA0;
constexpr uint32_t kRightShift = 0xA1;
constexpr uint32_t kLeftControl = 0xA2;
constexpr uint32_t kRightControl = 0xA3;
constexpr uint32_t kLeftMenu = 0xA4;
constexpr uint32_t kRightMenu = 0xA5;
constexpr uint32_t kBrowserBack = 0xA6;
constexpr uint32_t kBrowserForward = 0xA7;
constexpr uint32_t kBrowserRefresh = 0xA8;
constexpr uint32_t kBrowserStop = 0xA9;
constexpr uint32_t kBrowserSearch = 0xAA;
constexpr uint32_t kBrowserFavorites = 0xAB;
constexpr uint32_t kBrowserHome = 0xAC;
constexpr uint32_t kVolumeMute = 0xAD;
constexpr uint32_t kVolumeDown = 0xAE;
constexpr uint32_t kVolumeUp = 0xAF;
constexpr uint32_t kMediaNextTrack = 0xB0;
constexpr uint32_t kMediaPrevTrack = 0xB1;
constexpr uint32_t kMediaStop = 0xB2;
constexpr uint32_t kMediaPlayPause = 0xB3;
constexpr uint32_t kLaunchMail = 0xB4;
constexpr uint32_t kLaunchMediaSelect = 0xB5;
constexpr uint32_t kOem1 = 0xBA;     // ;:
constexpr uint32_t kOemPlus = 0xBB;  // =+
constexpr uint32_t kOemComma = 0xBC;
constexpr uint32_t kOemMinus = 0xBD;
constexpr uint32_t kOemPeriod = 0xBE;
constexpr uint32_t kOem2 = 0xBF;    // /?
constexpr uint32_t kOem3 = 0xC0;    // `~
constexpr uint32_t kOem4 = 0xDB;    // [{
constexpr uint32_t kOem5 = 0xDC;    // \|
constexpr uint32_t kOem6 = 0xDD;    // ]}
constexpr uint32_t kOem7 = 0xDE;    // '"
constexpr uint32_t kOem102 = 0xE2;  // the extra key left of Z

}  // namespace Platform::VirtualKey
