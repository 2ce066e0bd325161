// The Cairo renderer's bitmaps: each resize type, the cached renderings and what is refused.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "GDIRendererFixture.h"

namespace ZQTest {
namespace {

using ZQ::ResizeType;

// The 10 × 10 quadrant bitmap, tiled into 25 × 25, gives each pixel the quadrant colour at x % 10,
// y % 10, and the last partial tile is cut at the destination edge. The PNG is written for
// inspection.
TEST_F(GDIRendererTest, TileRepeatsFromTheCornerAndCutsAtTheEdge)
{
    StartPaint();
    mRenderer->DrawBitmap(QuadrantBitmap(), {0, 0, 25, 25}, ResizeType::Tile);
    const PixelImage image = Image();
    WritePng(image, TestImagePath("GDIRendererTile.png"));
    for (int32_t y = 0; y < 25; ++y)
        for (int32_t x = 0; x < 25; ++x)
            ASSERT_TRUE(PixelNear(image, x, y, Quadrant(x % 10, y % 10, 10), 0));
    EXPECT_EQ(InkBounds(image), (PixelRect{0, 0, 25, 25}));
    FinishPaint();
}

// A 30 px wide destination takes exactly three tiles across and one row down; the pattern starts
// at the destination corner (2, 3), not at the image origin.
TEST_F(GDIRendererTest, TileOfThreeRepeatsFillsLikeTheLoop)
{
    StartPaint();
    mRenderer->DrawBitmap(QuadrantBitmap(), {2, 3, 30, 10}, ResizeType::Tile);
    const PixelImage image = Image();
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 30; ++x)
            ASSERT_TRUE(PixelNear(image, x + 2, y + 3, Quadrant(x % 10, y, 10), 0));
    EXPECT_EQ(InkBounds(image), (PixelRect{2, 3, 30, 10}));
    FinishPaint();
}

// The 5 px of spare room splits into 2 and 3, hence the tolerance of 1 on the position, but the
// width stays exactly 10 because nothing is scaled.
TEST_F(GDIRendererTest, CenterDrawsAtNaturalSizeInTheMiddle)
{
    StartPaint();
    mRenderer->DrawBitmap(QuadrantBitmap(), {0, 0, 15, 15}, ResizeType::Center);
    const PixelImage image = Image();
    EXPECT_TRUE(BoundsNear(InkBounds(image), {2, 2, 10, 10}, 1));
    EXPECT_EQ(InkBounds(image).width, 10);
    EXPECT_TRUE(PixelNear(image, 4, 4, kRed, 0));
    EXPECT_TRUE(PixelNear(image, 10, 4, kGreen, 0));
    EXPECT_TRUE(PixelNear(image, 4, 10, kBlue, 0));
    EXPECT_TRUE(PixelNear(image, 10, 10, kYellow, 0));
    FinishPaint();
}

// A destination rectangle and the band of ink that a 20 × 10 bitmap should cover inside it.
struct FitCase {
    ZQ::RectL destination;
    PixelRect band;
};

class GDIRendererFitTest : public GDIRendererTest, public ::testing::WithParamInterface<FitCase> {};

// A 20 × 10 bitmap in a 40 × 40 box scales by 2 to 40 × 20 and sits 10 down. In a 40 × 10 box it
// scales by 1 to 20 × 10 and sits 10 across.
TEST_P(GDIRendererFitTest, FitKeepsTheAspectAndCentresTheSpareAxis)
{
    StartPaint();
    const auto bitmap = MakeBitmap(20, 10, [](int32_t, int32_t) { return kBlue; });
    mRenderer->DrawBitmap(bitmap, GetParam().destination, ResizeType::Fit);
    EXPECT_EQ(InkBounds(Image(), 0x80), GetParam().band);
    FinishPaint();
}

INSTANTIATE_TEST_SUITE_P(Bands, GDIRendererFitTest,
                         // The band is centred on the spare axis: 40 - 20 leaves 10 above and below.
                         ::testing::Values(FitCase{{0, 0, 40, 40}, {0, 10, 40, 20}},
                                           FitCase{{0, 0, 40, 10}, {10, 0, 20, 10}}));

// Stretched to 40 × 40, each quadrant covers 20 × 20, so pixels well inside each one are checked.
// A sub-bitmap stretched the same way must not pull in colour from beside it on its sheet.
TEST_F(GDIRendererTest, StretchScalesTheRegionWithoutItsNeighbours)
{
    StartPaint();
    mRenderer->DrawBitmap(QuadrantBitmap(), {0, 0, 40, 40}, ResizeType::Stretch);
    PixelImage image = Image();
    EXPECT_TRUE(PixelNear(image, 5, 5, kRed, 0));
    EXPECT_TRUE(PixelNear(image, 34, 5, kGreen, 0));
    EXPECT_TRUE(PixelNear(image, 5, 34, kBlue, 0));
    EXPECT_TRUE(PixelNear(image, 34, 34, kYellow, 0));
    FinishPaint();

    // A red cell beside a green one on a sheet: stretched, its edge stays red.
    const auto sheet = MakeBitmap(20, 10, [](int32_t x, int32_t) { return x < 10 ? kRed : kGreen; });
    const auto cell = sheet->CreateSubBitmap(0, 0, 10, 10);
    StartPaint();
    mRenderer->DrawBitmap(cell, {0, 0, 40, 40}, ResizeType::Stretch);
    image = Image();
    for (int32_t y = 0; y < 40; ++y)
        ASSERT_TRUE(PixelNear(image, 39, y, kRed, 0)) << "row " << y;
    FinishPaint();
}

// Value 4 lies outside the resize types. It raises invalid_argument with the message shown, and
// nothing is claimed from the cache, rendered or drawn.
TEST_F(GDIRendererTest, InvalidResizeTypeRaisesAndCachesNothing)
{
    StartPaint();
    try {
        mRenderer->DrawBitmap(QuadrantBitmap(), {0, 0, 20, 20}, static_cast<ResizeType>(4));
        FAIL() << "no exception";
    } catch (const std::invalid_argument& error) {
        EXPECT_NE(std::string(error.what()).find("Invalid ResizeType passed to DrawBitmap."),
                  std::string::npos)
            << error.what();
    }
    EXPECT_EQ(mRenderer->GetBitmapCache().GetClaimedCount(), 0);
    EXPECT_EQ(mRenderer->GetBitmapRenderCount(), 0u);
    EXPECT_EQ(InkBounds(Image()), PixelRect{});
    FinishPaint();
}

// The same bitmap at the same size under two resize types renders twice. Tiled at (20, 20), pixel
// 27 is column 7 of a 10 px tile, which is green; stretched, column 7 is still in the 10 px red
// quadrant.
TEST_F(GDIRendererTest, TwoTypesAtOneSizeEachShowTheirOwnRendering)
{
    StartPaint();
    const auto bitmap = QuadrantBitmap();
    mRenderer->DrawBitmap(bitmap, {0, 0, 20, 20}, ResizeType::Stretch);
    mRenderer->DrawBitmap(bitmap, {20, 20, 20, 20}, ResizeType::Tile);
    const PixelImage image = Image();
    EXPECT_EQ(mRenderer->GetBitmapRenderCount(), 2u);
    // Stretched, the red quadrant covers 10 x 10; tiled, green starts at 5.
    EXPECT_TRUE(PixelNear(image, 7, 2, kRed, 0));
    EXPECT_TRUE(PixelNear(image, 27, 22, kGreen, 0));
    FinishPaint();
}

// The same bitmap, type and size drawn again reuses the first rendering: one render, one cache
// claim, and the two copies match pixel for pixel.
TEST_F(GDIRendererTest, HitDrawsTheStoredRenderingWithoutRenderingAgain)
{
    StartPaint();
    const auto bitmap = QuadrantBitmap();
    mRenderer->DrawBitmap(bitmap, {0, 0, 20, 20}, ResizeType::Stretch);
    mRenderer->DrawBitmap(bitmap, {20, 20, 20, 20}, ResizeType::Stretch);
    EXPECT_EQ(mRenderer->GetBitmapRenderCount(), 1u);
    EXPECT_EQ(mRenderer->GetBitmapCache().GetClaimedCount(), 1);
    const PixelImage image = Image();
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 20; ++x)
            ASSERT_EQ(image.At(x, y), image.At(x + 20, y + 20));
    FinishPaint();
}

// A null bitmap, a sub-bitmap outside its 10 × 10 source (width 0), a zero width, a negative
// height and a 16385 px width all draw nothing and cache nothing.
TEST_F(GDIRendererTest, EmptyNullAndOversizedBitmapsDrawNothing)
{
    StartPaint();
    const auto bitmap = QuadrantBitmap();
    const auto empty = bitmap->CreateSubBitmap(20, 20, 5, 5);
    ASSERT_EQ(empty->GetSize().width, 0);
    mRenderer->DrawBitmap(ZQ::RCPtr<ZQ::LBitmap>(), {0, 0, 10, 10}, ResizeType::Stretch);
    mRenderer->DrawBitmap(empty, {0, 0, 10, 10}, ResizeType::Tile);
    mRenderer->DrawBitmap(bitmap, {0, 0, 0, 10}, ResizeType::Tile);
    mRenderer->DrawBitmap(bitmap, {0, 0, 10, -3}, ResizeType::Stretch);
    mRenderer->DrawBitmap(bitmap, {0, 0, 16385, 10}, ResizeType::Tile);
    EXPECT_EQ(mRenderer->GetBitmapRenderCount(), 0u);
    EXPECT_EQ(mRenderer->GetBitmapCache().GetClaimedCount(), 0);
    EXPECT_EQ(InkBounds(Image()), PixelRect{});
    FinishPaint();
}

// The pushed offset moves the destination origin to (5, 5) and the 8 × 8 clip cuts the 10 × 10
// drawing, so the ink is 8 × 8 there, starting with the red quadrant.
TEST_F(GDIRendererTest, BitmapLandsAtTheOriginInsideTheClip)
{
    StartPaint();
    mRenderer->PushClipOffset({5, 5});
    mRenderer->SetClipRect({0, 0, 8, 8});
    mRenderer->DrawBitmap(QuadrantBitmap(), {0, 0, 10, 10}, ResizeType::Stretch);
    mRenderer->PopClip();
    const PixelImage image = Image();
    EXPECT_EQ(InkBounds(image), (PixelRect{5, 5, 8, 8}));
    EXPECT_TRUE(PixelNear(image, 5, 5, kRed, 0));
    FinishPaint();
}

}  // namespace
}  // namespace ZQTest
