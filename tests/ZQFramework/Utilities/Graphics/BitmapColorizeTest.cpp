// Filled, colorized and tinted bitmaps: the solid tint rule, gradients filling with their start colour, and the raised errors.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "DebugTextCapture.h"
#include "ZQFramework/ControlBase/Skin/Colorizer.h"
#include "ZQFramework/Utilities/Graphics/Bitmap.h"

namespace {

using ZQ::ColorF;
using ZQ::LBitmap;
using ZQ::LColorizer;
using ZQ::RCPtr;
using ZQ::SizeL;
using ZQ::WString;

const ColorF kOpaqueWhite{1, 1, 1, 1};
// A default-constructed, empty pointer. It is passed wherever a call takes no bitmap or no mask.
const RCPtr<LBitmap> kNoBitmap;

// Reads one pixel and packs it to 0xAARRGGBB, so each expectation includes the rounding to 8 bits.
// For example, ColorF{1, 0.5, 0, 0.25} packs to 0x40FF8000.
uint32_t Pixel(const RCPtr<LBitmap>& bitmap, int32_t x, int32_t y)
{
    return ZQ::ColorToArgb(bitmap->GetPixelColor(x, y));
}

// Every pixel of the bitmap has that packed value.
::testing::AssertionResult AllPixelsAre(const RCPtr<LBitmap>& bitmap, uint32_t argb)
{
    // Scans row by row and stops at the first mismatch. The failure message gives the coordinates
    // in decimal and both packed values in hex.
    for (int32_t y = 0; y < bitmap->GetSize().height; ++y)
        for (int32_t x = 0; x < bitmap->GetSize().width; ++x)
            if (Pixel(bitmap, x, y) != argb)
                return ::testing::AssertionFailure()
                       << std::hex << "pixel " << std::dec << x << ", " << y << " is 0x" << std::hex
                       << Pixel(bitmap, x, y) << ", not 0x" << argb;
    return ::testing::AssertionSuccess();
}

// Succeeds only when the call throws the given exception type and its text starts with the head
// followed by " : ". Any other std::exception, or a normal return, is reported as a failure.
template <class Exception, class Call>
::testing::AssertionResult Raises(Call call, const std::string& head)
{
    try {
        call();
    } catch (const Exception& error) {
        // rfind starting at position 0 can only match at the start, so this is a prefix test.
        if (std::string(error.what()).rfind(head + " : ", 0) == 0)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "text \"" << error.what() << "\"";
    } catch (const std::exception& other) {
        return ::testing::AssertionFailure() << "another exception: " << other.what();
    }
    // Reached only when the call returned without throwing.
    return ::testing::AssertionFailure() << "nothing was raised";
}

TEST(BitmapFillTest, FilledBitmapHasTheColourPackedInEveryPixel)
{
    // Alpha 0.25 × 255 = 63.75 packs to 0x40, and green 0.5 × 255 = 127.5 packs to 0x80.
    const RCPtr<LBitmap> bitmap = LBitmap::CreateFilledBitmap({3, 2}, ColorF{1.0f, 0.5f, 0.0f, 0.25f});
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->GetSize(), (SizeL{3, 2}));
    EXPECT_TRUE(AllPixelsAre(bitmap, 0x40FF8000u));
    // A bitmap made by filling carries no name, so its text is empty.
    EXPECT_TRUE(bitmap->ToString().IsEmpty());
}

TEST(BitmapFillTest, EmptyOrOversizedFillsRaise)
{
    // A zero side, a negative side, or a side one above kMaxImageSide must each raise the error
    // named after CreateFilledBitmap.
    for (const SizeL& size : {SizeL{0, 5}, SizeL{5, 0}, SizeL{-1, 5}, SizeL{ZQ::kMaxImageSide + 1, 1},
                              SizeL{1, ZQ::kMaxImageSide + 1}}) {
        EXPECT_TRUE(Raises<std::runtime_error>([&] { LBitmap::CreateFilledBitmap(size, kOpaqueWhite); },
                                               "Runtime Error : ZQ::LBitmap::CreateFilledBitmap"))
            << size.width << " x " << size.height;
    }
}

TEST(BitmapColorizeTest, SolidTintMovesColoursTowardsTheColorizerAndKeepsAlpha)
{
    const RCPtr<LColorizer> red = LColorizer::CreateAnonymous(ColorF{1, 0, 0, 1});
    const RCPtr<LBitmap> white = LBitmap::CreateFilledBitmap({2, 2}, kOpaqueWhite);
    // With amount 0.5, each channel moves halfway from white (255, 255, 255) towards red (255, 0,
    // 0). Green and blue become 127.5, which packs to 0x80.
    const RCPtr<LBitmap> tinted = LBitmap::ApplyColorizer(red, 0.5f, {9, 9}, white, kNoBitmap);
    ASSERT_TRUE(tinted);
    // A new bitmap comes back; the source object is not reused.
    EXPECT_NE(tinted.Get(), white.Get());
    EXPECT_EQ(tinted->GetSize(), (SizeL{2, 2}));     // the copy's size, not the size asked for
    EXPECT_TRUE(AllPixelsAre(tinted, 0xFFFF8080u));  // (255, 128, 128, 255)
    EXPECT_TRUE(AllPixelsAre(white, 0xFFFFFFFFu));   // the source is untouched
    // The result remembers the colorizer it was tinted with, and its text is that colorizer's
    // name.
    EXPECT_EQ(tinted->GetColorizer().Get(), static_cast<ZQ::IColorizer*>(red.Get()));
    EXPECT_EQ(tinted->ToString(), red->GetName());

    const RCPtr<LBitmap> faint = LBitmap::CreateFilledBitmap({1, 1}, ColorF{0, 0, 0, 0.2f});
    const RCPtr<LBitmap> faintTinted = LBitmap::ApplyColorizer(red, 1.0f, {1, 1}, faint, kNoBitmap);
    // At amount 1 the colour becomes the colorizer's red in full. The alpha stays the source's 0.2
    // (0x33) rather than taking the colorizer's 1.
    EXPECT_EQ(Pixel(faintTinted, 0, 0), 0x33FF0000u);
}

TEST(BitmapColorizeTest, TintValuesBeyondTheRangeAreHeldAtTheEnds)
{
    // Channels of 2 and -1 lie outside 0 to 1.
    const RCPtr<LColorizer> bright = LColorizer::CreateAnonymous(ColorF{2.0f, -1.0f, 0.5f, 1.0f});
    const RCPtr<LBitmap> grey = LBitmap::CreateFilledBitmap({1, 1}, ColorF{0.5f, 0.5f, 0.5f, 1.0f});
    const RCPtr<LBitmap> tinted = LBitmap::ApplyColorizer(bright, 1.0f, {1, 1}, grey, kNoBitmap);
    // Red 2 is held at 1 (0xFF) and green -1 at 0. Blue 0.5 at full amount gives 0x80.
    EXPECT_EQ(Pixel(tinted, 0, 0), 0xFFFF0080u);
}

TEST(BitmapColorizeTest, MaskAloneIsTintedLikeABitmap)
{
    const RCPtr<LColorizer> blue = LColorizer::CreateAnonymous(ColorF{0, 0, 1, 1});
    const RCPtr<LBitmap> mask = LBitmap::CreateFilledBitmap({2, 1}, ColorF{0, 0, 0, 0.5f});
    // With only a mask, the mask's alpha 0.5 (0x80) is kept and the colour becomes blue, as for a
    // bitmap.
    const RCPtr<LBitmap> tinted = LBitmap::ApplyColorizer(blue, 1.0f, {2, 1}, kNoBitmap, mask);
    EXPECT_TRUE(AllPixelsAre(tinted, 0x800000FFu));
}

TEST(BitmapColorizeTest, GradientWithEqualColoursIsTintedAsSolid)
{
    const ColorF red{1, 0, 0, 1};
    // The start and end colours are both red, so the gradient has nothing to vary.
    const RCPtr<LColorizer> flat = LColorizer::CreateAnonymous(red, LColorizer::LinearGradient, red, 0, 0, 1,
                                                               1);
    const RCPtr<LBitmap> white = LBitmap::CreateFilledBitmap({2, 2}, kOpaqueWhite);
    // Same result as the solid red tint: white moved halfway to red.
    EXPECT_TRUE(AllPixelsAre(LBitmap::ApplyColorizer(flat, 0.5f, {2, 2}, white, kNoBitmap), 0xFFFF8080u));
    // With no source, the amount 0.5 becomes the alpha of red, giving 0x80.
    EXPECT_TRUE(AllPixelsAre(LBitmap::CreateColorizedBitmap(flat, 0.5f, {3, 1}), 0x80FF0000u));
}

TEST(BitmapColorizeTest, RealGradientFillsWithItsStartColourReportedOnce)
{
    // Collects debug text from here on, so the notice can be counted at the end.
    ZQTest::DebugTextCapture log;
    const RCPtr<LColorizer> gradient = LColorizer::CreateNamed(
        WString(u"Fade"), ColorF{0, 0, 0, 1}, LColorizer::LinearGradient, kOpaqueWhite, 0, 0, 1, 1);
    ASSERT_TRUE(gradient);
    const RCPtr<LBitmap> white = LBitmap::CreateFilledBitmap({3, 2}, kOpaqueWhite);

    const RCPtr<LBitmap> covered = LBitmap::ApplyColorizer(gradient, 1.0f, {3, 2}, white, kNoBitmap);
    // At amount 1 the start colour, opaque black, covers the white completely.
    EXPECT_TRUE(AllPixelsAre(covered, 0xFF000000u));
    EXPECT_EQ(covered->ToString(), WString(u"Fade"));
    // Half the start colour's alpha over opaque white.
    const RCPtr<LBitmap> blended = LBitmap::ApplyColorizer(gradient, 0.5f, {3, 2}, white, kNoBitmap);
    // Black at alpha 0.5 over white leaves 255 × 0.5 = 127.5 in each colour channel. The expected
    // value is 0x7F, not 0x80.
    EXPECT_TRUE(AllPixelsAre(blended, 0xFF7F7F7Fu));
    const RCPtr<LBitmap> filled = LBitmap::CreateColorizedBitmap(gradient, 0.5f, {4, 4});
    // A made bitmap gets the start colour with the amount as its alpha.
    EXPECT_TRUE(AllPixelsAre(filled, 0x80000000u));
    EXPECT_EQ(filled->GetColorizer().Get(), static_cast<ZQ::IColorizer*>(gradient.Get()));
    // Over nothing at all, the fill is what remains.
    const RCPtr<LBitmap> clear = LBitmap::CreateFilledBitmap({1, 1}, ColorF{});
    // The clear pixel contributes nothing, so only the half-alpha black remains.
    EXPECT_EQ(Pixel(LBitmap::ApplyColorizer(gradient, 0.5f, {1, 1}, clear, kNoBitmap), 0, 0), 0x80000000u);

    const std::string text = log.Text();
    const std::string notice = "gradient colorizer \"Fade\" fills with its start colour";
    const size_t first = text.find(notice);
    EXPECT_NE(first, std::string::npos) << text;
    // Four calls used this gradient. The second search starts after the first hit and must find
    // nothing, so the notice appears once.
    EXPECT_EQ(text.find(notice, first + 1), std::string::npos) << text;
}

TEST(BitmapColorizeTest, NeitherBitmapNorMaskMakesAColorizedBitmap)
{
    const RCPtr<LColorizer> green = LColorizer::CreateAnonymous(ColorF{0, 1, 0, 0.5f});
    // With neither a bitmap nor a mask, the requested size {2, 3} is used to make a new bitmap.
    const RCPtr<LBitmap> made = LBitmap::ApplyColorizer(green, 0.5f, {2, 3}, kNoBitmap, kNoBitmap);
    EXPECT_EQ(made->GetSize(), (SizeL{2, 3}));
    // The colorizer's alpha 0.5 times the amount 0.5 gives 0.25, which packs to 0x40.
    EXPECT_TRUE(AllPixelsAre(made, 0x4000FF00u));
}

TEST(BitmapColorizeTest, EmptyRegionIsCopiedEmptyEvenForAGradient)
{
    const RCPtr<LColorizer> gradient = LColorizer::CreateAnonymous(
        ColorF{0, 0, 0, 1}, LColorizer::RadialGradient, kOpaqueWhite, 0, 0, 1, 1);
    const RCPtr<LBitmap> outside =
        LBitmap::CreateFilledBitmap({2, 2}, kOpaqueWhite)->CreateSubBitmap(5, 5, 1, 1);
    // An empty source gives an empty copy rather than an error or a gradient fill.
    const RCPtr<LBitmap> copy = LBitmap::ApplyColorizer(gradient, 1.0f, {1, 1}, outside, kNoBitmap);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetSize(), (SizeL{0, 0}));
}

TEST(BitmapColorizeTest, MisuseRaisesTheNamedErrors)
{
    const RCPtr<LColorizer> red = LColorizer::CreateAnonymous(ColorF{1, 0, 0, 1});
    const RCPtr<LBitmap> bitmap = LBitmap::CreateFilledBitmap({2, 2}, kOpaqueWhite);
    const RCPtr<LColorizer> none;
    EXPECT_TRUE(Raises<std::domain_error>(
        [&] {
            // Passing both a bitmap and a mask is refused with a domain error.
            LBitmap::ApplyColorizer(red, 1.0f, {2, 2}, bitmap, bitmap);
        },
        "Domain Error : ZQ::LBitmap::ApplyColorizer"));
    EXPECT_TRUE(Raises<std::runtime_error>(
        [&] {
            // A null colorizer with a bitmap is reported by ApplyColorizer itself.
            LBitmap::ApplyColorizer(none, 1.0f, {2, 2}, bitmap, kNoBitmap);
        },
        "Runtime Error : ZQ::LBitmap::ApplyColorizer"));
    EXPECT_TRUE(Raises<std::runtime_error>(
        [&] {
            // With no bitmap and no mask, the error carries CreateColorizedBitmap's name. This
            // shows ApplyColorizer hands that case on to CreateColorizedBitmap.
            LBitmap::ApplyColorizer(none, 1.0f, {2, 2}, kNoBitmap, kNoBitmap);
        },
        "Runtime Error : ZQ::LBitmap::CreateColorizedBitmap"));
    EXPECT_TRUE(Raises<std::runtime_error>(
        [&] {
            // A zero-width request is refused like an empty fill.
            LBitmap::CreateColorizedBitmap(red, 1.0f, {0, 2});
        },
        "Runtime Error : ZQ::LBitmap::CreateColorizedBitmap"));
}

}  // namespace
