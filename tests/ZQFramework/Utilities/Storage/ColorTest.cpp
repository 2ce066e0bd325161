// Tests of the colour conversions between 4 floats, packed ARGB and "0xAARRGGBB" text.
#include "ZQFramework/Utilities/Storage/ColorUtils.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>

namespace {

using namespace ZQ;

// The float is built from fixed bits so that the expected components below compare exactly with
// EXPECT_EQ; a channel byte n is expected to read back as n * kByteToUnit.
const float kByteToUnit = std::bit_cast<float>(uint32_t{0x3B808081});

// Renders a colour through ColorToHexString and copies the WString's units into a std::u16string,
// so gtest can compare and print it.
std::u16string HexOf(const ColorF& color)
{
    WString text;
    ColorToHexString(color, text);
    return std::u16string(text.GetString(), text.GetLength());
}

// Builds the expected text without the code under test: "0x" then eight lowercase hex digits, most
// significant nibble first. For 0x80FF0000 the shifts 28, 24, ..., 0 give "0x80ff0000".
std::u16string ExpectedHex(uint32_t argb)
{
    static const char16_t digits[] = u"0123456789abcdef";
    std::u16string text = u"0x";
    for (int shift = 28; shift >= 0; shift -= 4)
        text.push_back(digits[(argb >> shift) & 0xF]);
    return text;
}

TEST(Color, PackedValuesRoundTripThroughFloatsAndText)
{
    // Every byte value in every channel position, and mixed values.
    for (uint32_t byte = 0; byte < 256; ++byte) {
        // Five packings per byte: the byte alone in each of the four channel positions, then a
        // word whose four channels differ, so channels placed in the wrong position would show.
        const uint32_t packed[] = {
            byte << 24, byte << 16, byte << 8, byte,
            (byte << 24) | ((255 - byte) << 16) | ((byte * 7 & 0xFF) << 8) | (byte ^ 0x5A)};
        for (uint32_t argb : packed) {
            ColorF color;
            ColorFromArgb(color, argb);
            ASSERT_EQ(ColorToArgb(color), argb) << std::hex << argb;
            ASSERT_EQ(HexOf(color), ExpectedHex(argb)) << std::hex << argb;
            // The target starts at unrelated values, so the comparison shows that an eight-digit
            // string overwrites all four components.
            ColorF reread{0.1f, 0.2f, 0.3f, 0.4f};
            const std::u16string hex = ExpectedHex(argb);
            // ColorFromHexString takes narrow text, and the hex digits are ASCII, so copying each
            // unit is enough.
            const std::string narrow(hex.begin(), hex.end());
            ASSERT_EQ(ColorFromHexString(reread, narrow.c_str()), color) << narrow;
        }
    }
}

TEST(Color, WhiteOpaqueReadsAsOneEverywhere)
{
    ColorF color;
    EXPECT_EQ(ColorFromArgb(color, 0xFFFFFFFF), (ColorF{1.0f, 1.0f, 1.0f, 1.0f}));
    // Alpha 0x80 reads as 128 units of kByteToUnit, with each channel of the packed word going to
    // its own component.
    EXPECT_EQ(ColorFromArgb(color, 0x80FF0000), (ColorF{1.0f, 0.0f, 0.0f, 128 * kByteToUnit}));
}

TEST(Color, ToArgbRoundsHalfAwayFromZeroAndClamps)
{
    struct Case {
        float component;
        uint32_t byte;
    };
    // Each component is scaled by 255, rounded half away from zero and clamped to 0..255. For
    // example, 0.5 gives 127.5, which rounds to 128; 1.5 clamps to 255; -1/512 rounds to 0; NaN
    // gives 0 and infinity gives 255.
    const Case cases[] = {{1.5f, 255},      {-0.2f, 0},    {0.5f, 128},    {0.0f, 0},
                          {1.0f, 255},      {100.0f, 255}, {-100.0f, 0},   {2.0f / 255, 2},
                          {-1.0f / 512, 0}, {NAN, 0},      {INFINITY, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        // Each channel is tested alone so the byte must land at its own shift: red 16, green 8,
        // blue 0, alpha 24.
        EXPECT_EQ(ColorToArgb(ColorF{c.component, 0, 0, 0}), c.byte << 16);
        EXPECT_EQ(ColorToArgb(ColorF{0, c.component, 0, 0}), c.byte << 8);
        EXPECT_EQ(ColorToArgb(ColorF{0, 0, c.component, 0}), c.byte);
        EXPECT_EQ(ColorToArgb(ColorF{0, 0, 0, c.component}), c.byte << 24);
    }
}

TEST(Color, HexStringTruncatesAndClampsToTwoDigits)
{
    // 0.5 * 255 = 127.5 truncates to 7f (the packed form rounds to 0x80).
    EXPECT_EQ(HexOf(ColorF{0.5f, 0.0f, 1.0f, 1.0f}), u"0xff7f00ff");
    EXPECT_EQ(ColorToArgb(ColorF{0.5f, 0.0f, 1.0f, 1.0f}), 0xFF8000FFu);
    // Out-of-range components stay two digits and keep their nearest colour.
    EXPECT_EQ(HexOf(ColorF{1.5f, -0.2f, 300.0f, -1.0f}), u"0x00ff00ff");
    ColorF back{};
    // Red, green and alpha are out of range and clamp in both paths. Blue is a whole number of
    // byte units, where the test expects the text's truncation and the packed rounding to agree.
    const ColorF original{1.5f, -0.2f, 64 * kByteToUnit, 2.0f};
    const std::u16string wide = HexOf(original);
    const std::string narrow(wide.begin(), wide.end());
    ColorFromHexString(back, narrow.c_str());
    EXPECT_EQ(ColorToArgb(back), ColorToArgb(original));
}

TEST(Color, HexStringLengthDecidesWhichComponentsChange)
{
    const ColorF start{0.25f, 0.5f, 0.75f, 0.125f};
    struct Case {
        const char* text;
        ColorF expected;
    };
    // Two digits set only alpha. Six set red, green and blue and keep alpha. Eight set all four,
    // alpha first. A 0x or 0X prefix is skipped, and digits may be either case. Any other digit
    // count, including none after the prefix, leaves the colour as it was.
    const Case cases[] = {
        {"0x80", {0.25f, 0.5f, 0.75f, 128 * kByteToUnit}},
        {"80", {0.25f, 0.5f, 0.75f, 128 * kByteToUnit}},
        {"ff0000", {1.0f, 0.0f, 0.0f, 0.125f}},
        {"0X11223344", {0x22 * kByteToUnit, 0x33 * kByteToUnit, 0x44 * kByteToUnit, 0x11 * kByteToUnit}},
        {"AaBbCcDd", {0xBB * kByteToUnit, 0xCC * kByteToUnit, 0xDD * kByteToUnit, 0xAA * kByteToUnit}},
        {"abc", start},
        {"abcd", start},
        {"abcde", start},
        {"abcdef0", start},
        {"abcdef012", start},
        {"", start},
        {"0x", start},
        {"zz", {0.25f, 0.5f, 0.75f, 0.0f}},  // nothing scans: the number is 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ColorF color = start;
        EXPECT_EQ(ColorFromHexString(color, c.text), c.expected);
    }
    ColorF color = start;
    // A null string changes nothing, and the colour is returned as it was.
    EXPECT_EQ(ColorFromHexString(color, nullptr), start);
}

}  // namespace
