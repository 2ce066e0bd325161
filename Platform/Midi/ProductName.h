// Conversion of a backend's UTF-8 device name to the fixed UTF-16 product name of the caps.
#pragma once

#include "Platform/Midi/MidiTypes.h"

#include <string>
#include <string_view>

namespace Platform::Midi {

class ProductName {
public:
    // Writes name as UTF-16, cut to 31 units and zero-terminated; a cut never leaves half of a
    // surrogate pair, and malformed UTF-8 becomes U+FFFD.
    static void Fill(std::string_view utf8, char16_t (&out)[kProductNameUnits]);

    // The whole name as UTF-16, uncut.
    static std::u16string ToUtf16(std::string_view utf8);

    // The UTF-16 units up to the terminating zero, as UTF-8 (for logs and tests).
    static std::string ToUtf8(const char16_t (&name)[kProductNameUnits]);
};

}  // namespace Platform::Midi
