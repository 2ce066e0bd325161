// The Cairo renderer's shapes on an offscreen surface: fills, frames, lines and cached paths.
#include <gtest/gtest.h>

#include <cmath>

#include "GDIRendererFixture.h"
#include "ZQFramework/Renderer/Font.h"

namespace ZQTest {
namespace {

using ZQ::PointF;
using ZQ::PolylineF;

// Half-alpha blue over opaque red blends to about 0xFF7F0080: alpha stays full, red drops to 255 ×
// 0.5 ≈ 0x7F and blue rises to 0x80; where the blue lies over nothing, the pixel keeps its own
// 0x80 alpha.
TEST_F(GDIRendererTest, BlendedFillCompositesOverWhatIsThere)
{
    StartPaint();
    mRenderer->FillRect({0, 0, 20, 20}, Color(kRed), true);
    mRenderer->FillRect({10, 10, 20, 20}, Color(0x800000FFu), true);
    const PixelImage image = Image();
    EXPECT_TRUE(PixelNear(image, 5, 5, kRed, 0));
    EXPECT_TRUE(PixelNear(image, 15, 15, 0xFF7F0080u, 1));
    EXPECT_TRUE(PixelNear(image, 25, 25, 0x800000FFu, 1));
    EXPECT_TRUE(PixelNear(image, 35, 35, kClear, 0));
    FinishPaint();
}

// An unblended fill replaces pixels rather than compositing, so the 0x40 blue stays 0x400000FF
// over red; the clip offset (10, 10) and the 5 × 5 clip confine it to x and y 10–14, although the
// rectangle starts at −2.
TEST_F(GDIRendererTest, UnblendedFillWritesAlphaAtTheOriginInsideTheClip)
{
    StartPaint();
    mRenderer->FillRect({0, 0, 40, 40}, Color(kRed), true);
    mRenderer->PushClipOffset({10, 10});
    mRenderer->SetClipRect({0, 0, 5, 5});
    mRenderer->FillRect({-2, -2, 20, 20}, Color(0x400000FFu), false);
    mRenderer->PopClip();
    const PixelImage image = Image();
    EXPECT_TRUE(PixelNear(image, 10, 10, 0x400000FFu, 2));
    EXPECT_TRUE(PixelNear(image, 14, 14, 0x400000FFu, 2));
    EXPECT_TRUE(PixelNear(image, 9, 9, kRed, 0));
    EXPECT_TRUE(PixelNear(image, 15, 15, kRed, 0));
    // The only pixels that are no longer red form exactly the clipped 5 × 5 block.
    EXPECT_EQ(InkBoundsOver(image, kRed), (PixelRect{10, 10, 5, 5}));
    FinishPaint();
}

// For {2, 2, 5, 5}, row 4 has ink only in columns 2 and 7, so the right edge lies at x + width = 7
// and the frame covers width + 1 = 6 columns and rows.
TEST_F(GDIRendererTest, FrameRectOfWidthOneLightsItsEdgeColumnsOnly)
{
    StartPaint(12, 12);
    mRenderer->FrameRect({2, 2, 5, 5}, Color(kBlue), 1.0f);
    const PixelImage image = Image();
    for (int32_t x = 0; x < 12; ++x)
        EXPECT_EQ(image.At(x, 4) != kClear, x == 2 || x == 7) << "column " << x;
    EXPECT_EQ(InkBounds(image), (PixelRect{2, 2, 6, 6}));
    FinishPaint();
}

// The expected ink is exactly one row high, row 5, the row the endpoints name.
TEST_F(GDIRendererTest, LineOfWidthOneLightsOneRow)
{
    StartPaint(12, 12);
    mRenderer->DrawLine({1, 5}, {9, 5}, Color(kGreen), 1.0f);
    const PixelImage image = Image();
    EXPECT_TRUE(PixelNear(image, 5, 5, kGreen, 0));
    EXPECT_EQ(InkBounds(image).height, 1);
    EXPECT_EQ(InkBounds(image).y, 5);
    FinishPaint();
}

// The five points pair up as (0, 0)–(10, 0) and (0, 10)–(10, 10); (20, 20) has no partner and is
// dropped, as the ink bounds that end at y 10 confirm.
TEST_F(GDIRendererTest, LineListDrawsUnconnectedPairsAndIgnoresAnOddLastPoint)
{
    StartPaint(30, 30);
    const PolylineF line{{{0, 0}, {10, 0}, {0, 10}, {10, 10}, {20, 20}}};
    mRenderer->DrawLineList(line, Color(kRed), {0, 0}, {1, 1}, true);
    const PixelImage image = Image();
    EXPECT_TRUE(PixelNear(image, 5, 0, kRed, 0));
    EXPECT_TRUE(PixelNear(image, 5, 10, kRed, 0));
    // A connected line would pass (5, 5) on its way from (10, 0) to (0, 10).
    EXPECT_TRUE(PixelNear(image, 5, 5, kClear, 0));
    // Butt caps: a segment ends at its end point.
    EXPECT_EQ(InkBounds(image), (PixelRect{0, 0, 10, 11}));
    FinishPaint();
}

TEST_F(GDIRendererTest, EvenOddStarLeavesItsCentreEmpty)
{
    StartPaint(40, 40);
    PolylineF star;
    for (int i = 0; i < 5; ++i) {
        // Steps of 4π/5 visit every second vertex of a pentagon of radius 18 around (20, 20),
        // which traces a pentagram; under the even-odd rule the inner pentagon is crossed twice
        // and stays unfilled.
        const double angle = -M_PI / 2 + i * 4 * M_PI / 5;
        star.AddPoint({float(20 + 18 * std::cos(angle)), float(20 + 18 * std::sin(angle))});
    }
    mRenderer->FillPolygon(star, Color(kYellow), {0, 0}, {1, 1}, true);
    const PixelImage image = Image();
    // The image is saved as a PNG so that the star can be looked at.
    WritePng(image, TestImagePath("GDIRendererStar.png"));
    EXPECT_TRUE(PixelNear(image, 20, 20, kClear, 0));
    EXPECT_TRUE(PixelNear(image, 20, 6, kYellow, 0));
    FinishPaint();
}

// Scale (2, 2) stretches the segment to 20 px, while the ink stays one row high, so the pen width
// is not scaled; the offset (0, 5) puts that row at y 5.
TEST_F(GDIRendererTest, ScaleMovesThePointsNotThePen)
{
    StartPaint(30, 30);
    const PolylineF line{{{0, 0}, {10, 0}}};
    mRenderer->DrawPolyline(line, Color(kBlue), {0, 5}, {2, 2}, true);
    EXPECT_EQ(InkBounds(Image()), (PixelRect{0, 5, 20, 1}));
    FinishPaint();
}

// A polyline's built path is reused across offsets and its IsChanged flag is cleared; SetAt marks
// it changed and forces a rebuild; a draw with keepCached false builds nothing new but empties
// entry 0, so the next draw builds once more.
TEST_F(GDIRendererTest, PathIsBuiltOnceRebuiltWhenChangedAndDroppedWithoutKeepCached)
{
    StartPaint();
    PolylineF line{{{0, 0}, {10, 10}, {20, 0}}};
    mRenderer->DrawPolyline(line, Color(kRed), {0, 0}, {1, 1}, true);
    mRenderer->DrawPolyline(line, Color(kRed), {5, 5}, {1, 1}, true);
    EXPECT_EQ(mRenderer->GetPathBuildCount(), 1u);
    EXPECT_FALSE(line.IsChanged());

    line.SetAt(2, {30, 0});
    mRenderer->DrawPolyline(line, Color(kRed), {0, 0}, {1, 1}, true);
    EXPECT_EQ(mRenderer->GetPathBuildCount(), 2u);
    // (29, 1) lies near the new end point (30, 0), which the old path, ending at (20, 0), never
    // reached.
    EXPECT_TRUE(PixelNear(Image(), 29, 1, kRed, 0));

    mRenderer->DrawPolyline(line, Color(kRed), {0, 0}, {1, 1}, false);
    EXPECT_EQ(mRenderer->GetPathBuildCount(), 2u);
    EXPECT_TRUE(mRenderer->GetPathCache().GetEntry(0).IsEmpty());
    mRenderer->DrawPolyline(line, Color(kRed), {0, 0}, {1, 1}, true);
    EXPECT_EQ(mRenderer->GetPathBuildCount(), 3u);
    FinishPaint();
}

// Scale 2 turns the rects into {0, 0, 10, 10} and {4, 4, 10, 10}, and the offset (10, 10) moves
// them to start at 10 and 14, so together they span 10–24: ink bounds of 14 × 14.
TEST_F(GDIRendererTest, ColorRectListDrawsAsManyAsItHoldsAtItsScaleAndOffset)
{
    StartPaint();
    ZQ::ColorRectListF list;
    list.Add({0, 0, 5, 5}, kRed);
    list.Add({2, 2, 5, 5}, kBlue);
    list.SetScale(2, 2);
    mRenderer->DrawColorRectList(list, {10, 10}, false);
    const PixelImage image = Image();
    // Drawn last to first: the first rectangle lies on top.
    EXPECT_TRUE(PixelNear(image, 15, 15, kRed, 0));
    EXPECT_TRUE(PixelNear(image, 22, 22, kBlue, 0));
    EXPECT_EQ(InkBounds(image), (PixelRect{10, 10, 14, 14}));
    // The offset moves only the rectangles; the context's origin is left at 0.
    EXPECT_EQ(mContext->GetState().originX, 0.0);
    FinishPaint();
}

// With no active paint, a fill and a polyline are dropped and no path is built, while DrawBitmap
// throws.
TEST_F(GDIRendererTest, DrawingOutsideAPaintDoesNothing)
{
    mRenderer->FillRect({0, 0, 5, 5}, Color(kRed), true);
    const PolylineF line{{{0, 0}, {10, 0}}};
    mRenderer->DrawPolyline(line, Color(kRed), {0, 0}, {1, 1}, true);
    EXPECT_EQ(mRenderer->GetPathBuildCount(), 0u);
    EXPECT_THROW(mRenderer->DrawBitmap(QuadrantBitmap(), {0, 0, 10, 10}, ZQ::ResizeType::Stretch),
                 std::runtime_error);
}

TEST_F(GDIRendererTest, EveryPaintStartsAtTheContextsOriginInsideItsClip)
{
    StartPaint();
    // State left by an earlier paint: origin (5, 5), clip 10 x 10 there.
    mRenderer->Translate({5, 5});
    mRenderer->SetClipRect({0, 0, 10, 10});
    FinishPaint();
    // A whole-viewport paint makes new surfaces; they take the kept origin and clip.
    mRenderer->RenderStart(ZQ::RCPtr<ZQ::LRenderContextInfo>(mContext.Get()));
    // An unblended 40 × 40 fill at the kept origin (5, 5), clipped to 10 × 10 there, inks only {5,
    // 5, 10, 10}.
    mRenderer->FillRect({0, 0, 40, 40}, Color(kGreen), false);
    EXPECT_EQ(InkBounds(Image()), (PixelRect{5, 5, 10, 10}));
    FinishPaint();
}

// Ascent is expected to be negative, measured height to equal the line height, and the drawn ink
// (alpha of at least 0x80) to begin at y 4 or below and to end within the measured width from x 2.
TEST_F(GDIRendererTest, TextGoesThroughTheSharedTextUnit)
{
    const ZQ::RCPtr<ZQ::LFont> font = ZQ::LFont::GetFont(u"Arial", 16.0f, 0);
    int32_t lineHeight = 0;
    int32_t ascent = 0;
    int32_t descent = 0;
    ASSERT_EQ(mRenderer->GetFontMetrics(font, lineHeight, ascent, descent), S_OK);
    EXPECT_GT(lineHeight, 0);
    EXPECT_LT(ascent, 0);
    const ZQ::RectF measured = mRenderer->MeasureText(u"Update", font);
    EXPECT_GT(measured.width, 20.0f);
    EXPECT_EQ(measured.height, float(lineHeight));

    StartPaint(80, 30);
    mRenderer->DrawText(u"Update", font, {2, 5}, Color(kBlue));
    const PixelRect ink = InkBounds(Image(), 0x80);
    EXPECT_FALSE(ink.IsEmpty());
    EXPECT_GE(ink.y, 4);
    EXPECT_LE(ink.Right(), 2 + int32_t(measured.width));
    FinishPaint();
}

// Once RegisterGDIRenderer has run, type 1 creates an LGDIRenderer, whose contexts report a
// surface limit of 4096 × 4096.
TEST(GDIRendererFactory, CreateOfTypeOneGivesTheCairoRenderer)
{
    ZQ::RegisterGDIRenderer();
    const ZQ::RCPtr<ZQ::LRenderer> renderer = ZQ::LRenderer::Create(1, {0, 0, 10, 10},
                                                                    Platform::WindowHandle::Null);
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->GetRendererType(), 1);
    EXPECT_NE(dynamic_cast<ZQ::LGDIRenderer*>(renderer.Get()), nullptr);
    ZQ::RCPtr<ZQ::LRenderContextInfo> context;
    ASSERT_EQ(renderer->InitRenderContextInfo({0, 0, 10, 10}, Platform::WindowHandle::Null, false, context),
              S_OK);
    int32_t width = 0;
    int32_t height = 0;
    context->GetMaxSurfaceSize(width, height);
    EXPECT_EQ(width, 4096);
    EXPECT_EQ(height, 4096);
}

}  // namespace
}  // namespace ZQTest
