// Colour values (4 floats) and their packed ARGB and "0xAARRGGBB" text forms.
#include "ZQFramework/Utilities/Storage/ColorUtils.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include "ZQFramework/Utilities/Storage/Formatter.h"

namespace ZQ {

namespace {

// The single-precision float nearest to 1/255.
const float kByteToUnit = std::bit_cast<float>(uint32_t{0x3B808081});

float UnitFromByte(uint32_t byte)
{
    return static_cast<float>(byte & 0xFF) * kByteToUnit;
}

// Rounded half away from zero, then clamped (upper bound first).
uint32_t RoundedByte(float component)
{
    const float scaled = component * 255.0f;
    const float rounded = scaled < 0.0f ? scaled - 0.5f : scaled + 0.5f;
    if (!(rounded < 256.0f))
        return rounded != rounded ? 0 : 255;  // NaN counts as 0
    if (rounded <= -1.0f)
        return 0;
    const int32_t value = static_cast<int32_t>(rounded);
    return value < 0 ? 0 : static_cast<uint32_t>(value);
}

// Truncated toward zero, clamped to 0..255 so the text always has two digits per component.
uint32_t TruncatedByte(float component)
{
    const float scaled = component * 255.0f;
    if (!(scaled < 255.0f))
        return scaled != scaled ? 0 : 255;
    if (scaled <= 0.0f)
        return 0;
    return static_cast<uint32_t>(scaled);
}

}  // namespace

ColorF& ColorFromArgb(ColorF& color, uint32_t argb)
{
    color.red = UnitFromByte(argb >> 16);
    color.green = UnitFromByte(argb >> 8);
    color.blue = UnitFromByte(argb);
    color.alpha = UnitFromByte(argb >> 24);
    return color;
}

ColorF& ColorFromHexString(ColorF& color, const char* text)
{
    if (text == nullptr)
        return color;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text += 2;
    // At most 8 characters are scanned, as by "%08lx"; nothing scanned reads as 0.
    unsigned long number = 0;
    if (std::sscanf(text, "%8lx", &number) != 1)
        number = 0;
    switch (std::strlen(text)) {
    case 2:
        color.alpha = UnitFromByte(static_cast<uint32_t>(number));
        break;
    case 6:
        color.red = UnitFromByte(static_cast<uint32_t>(number >> 16));
        color.green = UnitFromByte(static_cast<uint32_t>(number >> 8));
        color.blue = UnitFromByte(static_cast<uint32_t>(number));
        break;
    case 8:
        ColorFromArgb(color, static_cast<uint32_t>(number));
        break;
    default:
        break;
    }
    return color;
}

uint32_t ColorToArgb(const ColorF& color)
{
    return (RoundedByte(color.alpha) << 24) | (RoundedByte(color.red) << 16) |
           (RoundedByte(color.green) << 8) | RoundedByte(color.blue);
}

WString& ColorToHexString(const ColorF& color, WString& text)
{
    const std::u16string hex = FormatText(u"0x%02x%02x%02x%02x", TruncatedByte(color.alpha),
                                          TruncatedByte(color.red), TruncatedByte(color.green),
                                          TruncatedByte(color.blue));
    text = WString(hex.c_str());
    return text;
}

}  // namespace ZQ
