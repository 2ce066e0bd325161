// Paints of the Cairo renderer: surfaces kept or cleared, presentation into a window surface,
// nested offscreen paints, and copying between contexts.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "GDIRendererFixture.h"
#include "Platform/Window/MemoryWindowSurface.h"

namespace ZQTest {
namespace {

using Platform::MemoryWindowSurface;
using Platform::SurfaceRect;

// Opaque fill of the memory window; any pixel still equal to it was never presented.
constexpr uint32_t kWindowFill = 0xFF123456u;

class GDIRendererPaintTest : public GDIRendererTest {
protected:
    // A window context of the size presenting into a memory surface of the window size.
    ZQ::RCPtr<ZQ::LGDIRenderContextInfo> MakeWindowContext(int32_t width, int32_t height, int32_t windowWidth,
                                                           int32_t windowHeight)
    {
        // offscreen is false, so finishing a paint presents into mWindow; each call replaces
        // mWindow, so a test sees only the window made last.
        auto context = MakeContext(width, height, false);
        mWindow = std::make_shared<MemoryWindowSurface>(windowWidth, windowHeight, kWindowFill);
        context->SetWindowSurface(mWindow);
        return context;
    }
    void Start(const ZQ::RCPtr<ZQ::LGDIRenderContextInfo>& context)
    {
        mRenderer->RenderStart(ZQ::RCPtr<ZQ::LRenderContextInfo>(context.Get()));
    }
    void Finish(const ZQ::RCPtr<ZQ::LGDIRenderContextInfo>& context)
    {
        mRenderer->RenderFinish(ZQ::RCPtr<ZQ::LRenderContextInfo>(context.Get()));
    }

    std::shared_ptr<MemoryWindowSurface> mWindow;
};

// A whole-viewport paint fills red; a later 5 × 5 update keeps the red at (10, 10) outside it; a
// new whole-viewport paint starts with no ink at all.
TEST_F(GDIRendererPaintTest, WholeViewportStartsClearAndPartialPaintKeepsPixels)
{
    auto context = MakeWindowContext(20, 20, 20, 20);
    context->GetUpdateRegion().AddRect({0, 0, 20, 20});
    Start(context);
    mRenderer->FillRect({0, 0, 20, 20}, Color(kRed), true);
    Finish(context);

    context->GetUpdateRegion().Clear();
    context->GetUpdateRegion().AddRect({0, 0, 5, 5});
    Start(context);
    EXPECT_TRUE(PixelNear(Image(context), 10, 10, kRed, 0));
    Finish(context);

    context->GetUpdateRegion().Clear();
    context->GetUpdateRegion().AddRect({0, 0, 20, 20});
    Start(context);
    EXPECT_EQ(InkBounds(Image(context)), PixelRect{});
    Finish(context);
}

TEST_F(GDIRendererPaintTest, OnlyUpdateRectanglesReachTheWindowOverWhite)
{
    auto context = MakeWindowContext(30, 30, 30, 30);
    // Update rectangles are given as left, top, right, bottom: {5, 5, 15, 15} covers x and y 5–14,
    // and {20, 0, 25, 3} covers x 20–24, y 0–2.
    context->GetUpdateRegion().AddRect({5, 5, 15, 15});
    context->GetUpdateRegion().AddRect({20, 0, 25, 3});
    Start(context);
    mRenderer->FillRect({0, 0, 30, 30}, Color(0x80FF0000u), true);
    Finish(context);

    // Both rectangles arrive in one presentation; pixels outside them must keep kWindowFill.
    ASSERT_EQ(mWindow->GetUpdates().size(), 1u);
    EXPECT_EQ(mWindow->GetUpdates()[0].size(), 2u);
    for (int32_t y = 0; y < 30; ++y) {
        for (int32_t x = 0; x < 30; ++x) {
            const bool inside = (x >= 5 && x < 15 && y >= 5 && y < 15) || (x >= 20 && x < 25 && y < 3);
            // The alpha byte is forced to 0xFF so that only the colour is compared.
            const uint32_t pixel = mWindow->At(x, y) | 0xFF000000u;
            if (inside) {
                // Half red over white.
                ASSERT_TRUE(PixelNear(ImageFromPixels(&pixel, 1, 1, 1), 0, 0, 0xFFFF7F7Fu, 1))
                    << x << "," << y;
            } else {
                ASSERT_EQ(mWindow->At(x, y), kWindowFill) << x << "," << y;
            }
        }
    }
}

TEST_F(GDIRendererPaintTest, RectanglesPastTheWindowAreClipped)
{
    auto context = MakeWindowContext(20, 20, 15, 12);
    // {10, 8, 40, 40} clipped to the 15 × 12 window becomes x 10–14, y 8–11, that is SurfaceRect
    // {10, 8, 5, 4}; {−5, −5, 2, 2} becomes {0, 0, 2, 2}.
    context->GetUpdateRegion().AddRect({10, 8, 40, 40});
    context->GetUpdateRegion().AddRect({-5, -5, 2, 2});
    Start(context);
    mRenderer->FillRect({0, 0, 20, 20}, Color(kBlue), true);
    Finish(context);
    ASSERT_EQ(mWindow->GetUpdates().size(), 1u);
    const std::vector<SurfaceRect>& shown = mWindow->GetUpdates()[0];
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(std::find(shown.begin(), shown.end(), SurfaceRect{10, 8, 5, 4}), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), SurfaceRect{0, 0, 2, 2}), shown.end());
    // (14, 11) is the window's last pixel, inside the first rectangle; (9, 11) lies just left of
    // it.
    EXPECT_EQ(mWindow->At(14, 11) & 0xFFFFFFu, 0x0000FFu);
    EXPECT_EQ(mWindow->At(9, 11), kWindowFill);
}

TEST_F(GDIRendererPaintTest, OffscreenPaintNestedInAWindowPaint)
{
    auto window = MakeWindowContext(20, 20, 20, 20);
    window->GetUpdateRegion().AddRect({0, 0, 20, 20});
    auto offscreen = MakeContext(10, 10);
    offscreen->GetUpdateRegion().AddRect({0, 0, 10, 10});

    Start(window);
    mRenderer->PushClipOffset({3, 3});
    mRenderer->FillRect({0, 0, 20, 20}, Color(kBlue), true);
    Start(offscreen);
    // The offscreen context starts at its own origin.
    mRenderer->FillRect({0, 0, 4, 4}, Color(kRed), true);
    Finish(offscreen);
    // Finishing the nested offscreen paint presents nothing to the window.
    EXPECT_EQ(mWindow->GetUpdates().size(), 0u);
    EXPECT_EQ(InkBounds(Image(offscreen)), (PixelRect{0, 0, 4, 4}));
    // The offscreen's 4 × 4 red is drawn into the window paint at {0, 0}; it lands at 3–6 because
    // the clip offset (3, 3) pushed before the nested paint is in effect again.
    EXPECT_EQ(mRenderer->DrawRenderContext(ZQ::RCPtr<ZQ::LRenderContextInfo>(offscreen.Get()), {0, 0},
                                           {0, 0, 4, 4}),
              S_OK);
    mRenderer->PopClip();
    Finish(window);

    const PixelImage image = Image(window);
    EXPECT_TRUE(PixelNear(image, 2, 2, kClear, 0));
    EXPECT_TRUE(PixelNear(image, 3, 3, kRed, 0));
    EXPECT_TRUE(PixelNear(image, 6, 6, kRed, 0));
    EXPECT_TRUE(PixelNear(image, 7, 7, kBlue, 0));
    ASSERT_EQ(mWindow->GetUpdates().size(), 1u);
    EXPECT_EQ(mWindow->At(4, 4) & 0xFFFFFFu, 0xFF0000u);
}

// Outside a paint the call fails with E_FAIL; during a paint a window source is rejected with
// E_INVALIDARG while an offscreen source succeeds; CopyRenderContext rejects a window context too.
TEST_F(GDIRendererPaintTest, DrawRenderContextNeedsAPaintAndAnOffscreenSource)
{
    auto offscreen = MakeContext(10, 10);
    auto window = MakeWindowContext(10, 10, 10, 10);
    const ZQ::RCPtr<ZQ::LRenderContextInfo> source(offscreen.Get());
    EXPECT_EQ(mRenderer->DrawRenderContext(source, {0, 0}, {0, 0, 5, 5}), E_FAIL);
    StartPaint();
    EXPECT_EQ(
        mRenderer->DrawRenderContext(ZQ::RCPtr<ZQ::LRenderContextInfo>(window.Get()), {0, 0}, {0, 0, 5, 5}),
        E_INVALIDARG);
    EXPECT_EQ(mRenderer->DrawRenderContext(source, {0, 0}, {0, 0, 5, 5}), S_OK);
    FinishPaint();
    EXPECT_EQ(mRenderer->CopyRenderContext(ZQ::RCPtr<ZQ::LRenderContextInfo>(window.Get()), {0, 0}),
              E_INVALIDARG);
}

TEST_F(GDIRendererPaintTest, CopyRenderContextScrollsAndLeavesATransparentStrip)
{
    StartPaint(20, 20);
    mRenderer->FillRect({0, 0, 20, 10}, Color(kRed), true);
    mRenderer->FillRect({0, 10, 20, 10}, Color(kBlue), true);
    FinishPaint();
    // Outside any paint, content moves up 5 rows: red rows 0–9 become 0–4, blue rows 10–19 become
    // 5–14, and rows 15–19 turn transparent, hence ink bounds of height 15.
    EXPECT_EQ(mRenderer->CopyRenderContext(ZQ::RCPtr<ZQ::LRenderContextInfo>(mContext.Get()), {0, -5}), S_OK);
    const PixelImage image = Image();
    EXPECT_TRUE(PixelNear(image, 3, 0, kRed, 0));
    EXPECT_TRUE(PixelNear(image, 3, 4, kRed, 0));
    EXPECT_TRUE(PixelNear(image, 3, 5, kBlue, 0));
    EXPECT_TRUE(PixelNear(image, 3, 14, kBlue, 0));
    EXPECT_EQ(InkBounds(image), (PixelRect{0, 0, 20, 15}));
}

// A 40000-wide context is refused at creation with E_FAIL; widening the viewport afterwards makes
// RenderStart throw, leaves no active context, and the later fill has no effect.
TEST_F(GDIRendererPaintTest, SurfacesCairoCannotMakeFailTheContextOrThePaint)
{
    ZQ::RCPtr<ZQ::LRenderContextInfo> refused;
    EXPECT_EQ(
        mRenderer->InitRenderContextInfo({0, 0, 40000, 10}, Platform::WindowHandle::Null, true, refused),
        E_FAIL);
    auto context = MakeContext(10, 10);
    context->SetViewport({0, 0, 40000, 10});
    EXPECT_THROW(mRenderer->RenderStart(ZQ::RCPtr<ZQ::LRenderContextInfo>(context.Get())),
                 std::runtime_error);
    EXPECT_EQ(mRenderer->GetActiveContextCount(), 0u);
    mRenderer->FillRect({0, 0, 5, 5}, Color(kRed), true);
}

}  // namespace
}  // namespace ZQTest
