// A straight-alpha colour of the skin's art, with its "#RRGGBBAA" text for the descriptor.
#pragma once

#include <cstdint>
#include <string>

namespace SkinArt {

struct ArtColor {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 255;

    // The same colour with another alpha.
    constexpr ArtColor WithAlpha(uint8_t newAlpha) const { return {red, green, blue, newAlpha}; }
    // "#RRGGBBAA", upper-case digits, as the descriptor writes colours.
    std::string ToHex() const;
};

// 0xRRGGBB, opaque.
constexpr ArtColor Rgb(uint32_t rgb)
{
    return {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb), 255};
}

}  // namespace SkinArt
