// Drawing one line of text onto a Cairo image surface: where the baseline and the first ink land,
// plain text, colour and alpha, style bits, and a golden image.
#include <gtest/gtest.h>

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <memory>
#include <string>

#include "PixelAssertions.h"
#include "ZQFramework/Renderer/Font.h"
#include "ZQFramework/Renderer/Gdi/GdiText.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// Opaque black, the ink used by most tests here.
constexpr ColorF kBlack{0.0f, 0.0f, 0.0f, 1.0f};

// A transparent ARGB32 surface with a context on it.
class Canvas {
public:
    Canvas(int32_t width, int32_t height)
        : mSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
          mCairo(cairo_create(mSurface))
    {
    }
    // The context goes before the surface it draws on.
    ~Canvas()
    {
        cairo_destroy(mCairo);
        cairo_surface_destroy(mSurface);
    }
    // Both handles are owned and released once in the destructor, so copying is disabled.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* Cairo() const { return mCairo; }
    cairo_surface_t* Surface() const { return mSurface; }
    PixelImage Image() const { return ImageFromSurface(mSurface); }
    // save and restore keep the new source colour from carrying over into later draws on the same
    // context.
    void Fill(double red, double green, double blue)
    {
        cairo_save(mCairo);
        cairo_set_source_rgb(mCairo, red, green, blue);
        cairo_paint(mCairo);
        cairo_restore(mCairo);
    }

private:
    cairo_surface_t* mSurface;
    cairo_t* mCairo;
};

// Uses a new 240 × 80 canvas for each call, so results stay independent, and draws in black at
// scale 1.
PixelRect InkOf(GdiText& text, const char16_t* line, const RCPtr<LFont>& font, PointL at = {5, 10})
{
    Canvas canvas(240, 80);
    text.DrawText(canvas.Cairo(), line, font, at, kBlack, 1.0f);
    return InkBounds(canvas.Image());
}

}  // namespace

// The expectations below take a 16 px em for the 12-point font.
TEST(GdiDrawText, AnHSitsOnTheDesignBaselineAndStartsAPaddingRightOfThePosition)
{
    GdiText text;
    Canvas canvas(40, 40);
    text.DrawText(canvas.Cairo(), u"H", LFont::GetFont(u"Arial", 12.0f, 0), {5, 10}, kBlack, 1.0f);
    const PixelImage image = canvas.Image();
    WritePng(image, TestImagePath("zq-gdi-draw-text-H.png"));

    const PixelRect ink = InkBounds(image);
    ASSERT_FALSE(ink.IsEmpty());
    // Baseline: 10 − 1 + 1854 × 16 / 2048 = 23.48; the padding: 16 / 6 = 2.67.
    const double baseline = 10.0 - 1.0 + 1854.0 * 16.0 / 2048.0;
    const double start = 5.0 + 16.0 * kGdiStringPadding;
    EXPECT_NEAR(ink.Bottom(), baseline, 1.0) << ink;
    // Ink may begin anywhere from the floored padding to 3 px past it, which leaves room for the
    // glyph's side bearing.
    EXPECT_GE(ink.x, std::floor(start)) << ink;
    EXPECT_LE(ink.x, start + 3.0) << ink;
    // Cap height of Liberation Sans: 1409 / 2048 of the em.
    EXPECT_NEAR(ink.height, 1409.0 * 16.0 / 2048.0, 1.5) << ink;
}

// Moving the position by (20, 30) must shift the ink bounds by exactly that much without changing
// their size.
TEST(GdiDrawText, ThePositionMovesTheTextByWholePixels)
{
    GdiText text;
    const RCPtr<LFont> font = LFont::GetFont(u"Arial", 12.0f, 0);
    const PixelRect at = InkOf(text, u"Hello", font, {5, 10});
    const PixelRect moved = InkOf(text, u"Hello", font, {25, 40});
    EXPECT_EQ(moved, (PixelRect{at.x + 20, at.y + 30, at.width, at.height}));
}

// If "<b>&amp;" were read as markup it would draw a single "&"; drawn literally, its eight
// characters give more than four times the width of "b" or "&".
TEST(GdiDrawText, MarkupIsDrawnAsPlainText)
{
    GdiText text;
    const RCPtr<LFont> font = LFont::GetFont(u"Arial", 12.0f, 0);
    const PixelRect literal = InkOf(text, u"<b>&amp;", font);
    const PixelRect b = InkOf(text, u"b", font);
    const PixelRect ampersand = InkOf(text, u"&", font);
    EXPECT_GT(literal.width, 4 * b.width) << literal << " against " << b;
    EXPECT_GT(literal.width, 4 * ampersand.width) << literal << " against " << ampersand;
}

// A tab and a space must give pixel-identical output.
TEST(GdiDrawText, ATabIsDrawnAsASpace)
{
    GdiText text;
    const RCPtr<LFont> font = LFont::GetFont(u"Arial", 12.0f, 0);
    Canvas tab(120, 40);
    Canvas space(120, 40);
    text.DrawText(tab.Cairo(), u"a\tb", font, {5, 10}, kBlack, 1.0f);
    text.DrawText(space.Cairo(), u"a b", font, {5, 10}, kBlack, 1.0f);
    EXPECT_EQ(tab.Image().pixels, space.Image().pixels);
}

struct ColorCase {
    const char* name;
    ColorF color;
    uint32_t straight;  // the colour as the pixels should hold it, 0xAARRGGBB
};

// Lets gtest print a case by its name in failure messages.
[[maybe_unused]] void PrintTo(const ColorCase& c, std::ostream* out)
{
    *out << c.name;
}

class GdiDrawTextColor : public ::testing::TestWithParam<ColorCase> {};

TEST_P(GdiDrawTextColor, FullyCoveredPixelsHoldTheColourAndAlpha)
{
    GdiText text;
    Canvas canvas(120, 100);
    text.DrawText(canvas.Cairo(), u"H", LFont::GetFont(u"Arial", 48.0f, 0), {10, 10}, GetParam().color, 1.0f);
    const PixelImage image = canvas.Image();
    // The H's stem is about 9 px wide at 64 px: the pixel of most coverage is fully covered.
    uint32_t strongest = 0;
    int32_t sx = 0, sy = 0;
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x)
            if ((image.At(x, y) >> 24) > (strongest >> 24)) {
                strongest = image.At(x, y);
                sx = x;
                sy = y;
            }
    EXPECT_TRUE(PixelNear(image, sx, sy, GetParam().straight, 2));
    EXPECT_FALSE(InkBounds(image).IsEmpty());
}

// HalfBlue's 0.2, 0.4 and 0.6 times 255 give 0x33, 0x66 and 0x99, and alpha 0.5 gives 0x80;
// FaintGreen's alpha 0.25 gives 63.75, about 0x40; each is checked within 2.
INSTANTIATE_TEST_SUITE_P(Table, GdiDrawTextColor,
                         ::testing::Values(ColorCase{"OpaqueRed", {1.0f, 0.0f, 0.0f, 1.0f}, 0xFFFF0000u},
                                           ColorCase{"HalfBlue", {0.2f, 0.4f, 0.6f, 0.5f}, 0x80336699u},
                                           ColorCase{"FaintGreen", {0.0f, 1.0f, 0.0f, 0.25f}, 0x4000FF00u}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GdiDrawText, StyleBitsMakeBoldWiderAndUnderlineReachBelowTheBaseline)
{
    GdiText text;
    const PixelRect regular = InkOf(text, u"Hello", LFont::GetFont(u"Arial", 12.0f, 0));
    const PixelRect bold = InkOf(text, u"Hello", LFont::GetFont(u"Arial", 12.0f, LFont::kStyleBold));
    const PixelRect underlined = InkOf(text, u"Hello",
                                       LFont::GetFont(u"Arial", 12.0f, LFont::kStyleUnderline));
    // A single stem is used so that any extra width comes from the slant.
    const PixelRect italic = InkOf(text, u"l", LFont::GetFont(u"Arial", 12.0f, LFont::kStyleItalic));
    const PixelRect upright = InkOf(text, u"l", LFont::GetFont(u"Arial", 12.0f, 0));
    EXPECT_GT(bold.width, regular.width);
    EXPECT_GT(underlined.Bottom(), regular.Bottom());
    EXPECT_GT(italic.width, upright.width);
}

TEST(GdiDrawText, NothingIsDrawnForEmptyTextNoFontOrNoFaces)
{
    GdiText text;
    Canvas canvas(60, 30);
    text.DrawText(canvas.Cairo(), u"", LFont::GetFont(u"Arial", 12.0f, 0), {5, 10}, kBlack, 1.0f);
    text.DrawText(canvas.Cairo(), u"Hello", nullptr, {5, 10}, kBlack, 1.0f);
    // The empty fontconfig configuration has no faces; it is destroyed right after GdiText is
    // built, and drawing is then still expected to leave nothing.
    FcConfig* empty = FcConfigCreate();
    GdiText faceless(GdiText::Options{empty});
    FcConfigDestroy(empty);
    faceless.DrawText(canvas.Cairo(), u"Hello", LFont::GetFont(u"Arial", 12.0f, 0), {5, 10}, kBlack, 1.0f);
    EXPECT_TRUE(InkBounds(canvas.Image()).IsEmpty());
}

TEST(GdiDrawText, AFontScaleDrawsTheFontAtItsScaledSize)
{
    GdiText text;
    // twice holds the ink at scale 1; the scale 2 draw is expected to be about twice as tall.
    const PixelRect twice = InkOf(text, u"H", LFont::GetFont(u"Arial", 12.0f, 0), {5, 10});
    Canvas canvas(240, 80);
    text.DrawText(canvas.Cairo(), u"H", LFont::GetFont(u"Arial", 12.0f, 0), {5, 10}, kBlack, 2.0f);
    const PixelRect scaled = InkBounds(canvas.Image());
    EXPECT_NEAR(scaled.height, 2 * twice.height, 1.5);
}

TEST(GdiDrawText, MatchesTheGoldenImage)
{
    GdiText text;
    Canvas canvas(220, 64);
    // White background, so anti-aliased edges are compared against white.
    canvas.Fill(1.0, 1.0, 1.0);
    const ColorF ink{0.13f, 0.16f, 0.22f, 1.0f};
    text.DrawText(canvas.Cairo(), u"ORBEL firmware 1.5.0.2", LFont::GetFont(u"Arial", 12.0f, 0), {6, 6}, ink,
                  1.0f);
    text.DrawText(canvas.Cairo(), u"Update ready", LFont::GetFont(u"Arial", 14.0f, LFont::kStyleBold),
                  {6, 24}, ColorF{0.0f, 0.45f, 0.85f, 1.0f}, 1.0f);
    text.DrawText(canvas.Cairo(), u"Times & Courier", LFont::GetFont(u"Times New Roman", 11.0f, 0), {6, 44},
                  ink, 1.0f);
    text.DrawText(canvas.Cairo(), u"<mono>", LFont::GetFont(u"Courier New", 10.0f, 0), {130, 44}, ink, 1.0f);
    const PixelImage image = canvas.Image();
    // The actual output is saved next to the comparison against the golden file.
    WritePng(image, TestImagePath("zq-gdi-draw-text-golden.png"));
    EXPECT_TRUE(MatchesGolden(image, std::string(ZQ_TEST_GOLDEN_DIR) + "/DrawTextSample.png", 24, 8));
}
