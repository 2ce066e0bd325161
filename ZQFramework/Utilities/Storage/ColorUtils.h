// Colour values (4 floats) and their packed ARGB and "0xAARRGGBB" text forms.
#pragma once

#include <cstdint>

#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

// A colour as 4 single-precision components, each nominally 0.0 to 1.0 (alpha 1.0 is opaque).
struct ColorF {
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 0.0f;

    bool operator==(const ColorF&) const = default;
};

// Sets every component from the packed value 0xAARRGGBB (each byte times the float nearest 1/255).
ColorF& ColorFromArgb(ColorF& color, uint32_t argb);

// Reads "AA", "RRGGBB" or "AARRGGBB" (an optional "0x"/"0X" before them) into the components
// those digits name; any other length, or a null text, leaves the colour as it was.
ColorF& ColorFromHexString(ColorF& color, const char* text);

// Packs the colour as 0xAARRGGBB, each component rounded half away from zero and clamped to 0..255.
uint32_t ColorToArgb(const ColorF& color);

// Writes "0x" and 8 lower-case hexadecimal digits, alpha first; each component times 255,
// truncated and clamped to 0..255, so every colour gives exactly 8 digits.
WString& ColorToHexString(const ColorF& color, WString& text);

}  // namespace ZQ
