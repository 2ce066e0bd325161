// A Cairo renderer on a fake clock, an offscreen paint to draw in, and quadrant test bitmaps.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "PixelAssertions.h"
#include "PngWriter.h"
#include "ZQFramework/Renderer/Gdi/GDIRenderer.h"
#include "ZQFramework/Utilities/Graphics/Bitmap.h"

namespace ZQTest {

// Packed as 0xAARRGGBB; all are opaque except kClear.
inline constexpr uint32_t kRed = 0xFFFF0000u;
inline constexpr uint32_t kGreen = 0xFF00FF00u;
inline constexpr uint32_t kBlue = 0xFF0000FFu;
inline constexpr uint32_t kYellow = 0xFFFFFF00u;
inline constexpr uint32_t kClear = 0x00000000u;

inline ZQ::ColorF Color(uint32_t argb)
{
    ZQ::ColorF color;
    ZQ::ColorFromArgb(color, argb);
    return color;
}

// A root bitmap whose pixel (x, y) is paint(x, y).
template <class Paint>
ZQ::RCPtr<ZQ::LBitmap> MakeBitmap(int32_t width, int32_t height, Paint paint)
{
    // Starts fully transparent, then each pixel of the root pixel buffer is written with paint's
    // packed value.
    ZQ::RCPtr<ZQ::LBitmap> bitmap = ZQ::LBitmap::CreateFilledBitmap({width, height}, Color(kClear));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            *bitmap->GetRootPixels()->GetWriteablePixel(x, y) = paint(x, y);
    return bitmap;
}

// Red, green / blue, yellow quadrants of a side x side bitmap.
inline uint32_t Quadrant(int32_t x, int32_t y, int32_t side)
{
    // With side 10, columns 0–4 are left and 5–9 right; for an odd side such as 9 the split falls
    // at 4, so the right half gets the extra column.
    const bool right = x >= side / 2;
    const bool bottom = y >= side / 2;
    return bottom ? (right ? kYellow : kBlue) : (right ? kGreen : kRed);
}

inline ZQ::RCPtr<ZQ::LBitmap> QuadrantBitmap(int32_t side = 10)
{
    return MakeBitmap(side, side, [side](int32_t x, int32_t y) { return Quadrant(x, y, side); });
}

class GDIRendererTest : public ::testing::Test {
protected:
    // Tests step the clock by kPeriod + 1 to pass one period and by exactly kPeriod to stay within
    // it.
    static constexpr uint32_t kPeriod = 300000;

    // The renderer's clock reads mNow through its address, so a test moves time just by assigning
    // mNow.
    GDIRendererTest() : mRenderer(new ZQ::LGDIRenderer(MakeOptions(&mNow))) {}

    static ZQ::LGDIRenderer::Options MakeOptions(const uint32_t* now)
    {
        ZQ::LGDIRenderer::Options options;
        // The lambda returns whatever *now holds at each call, so the pointer must outlive the
        // renderer; here it points at a member of the fixture.
        options.clock.now = [now] { return *now; };
        return options;
    }

    ZQ::RCPtr<ZQ::LGDIRenderContextInfo> MakeContext(int32_t width, int32_t height, bool offscreen = true)
    {
        ZQ::RCPtr<ZQ::LRenderContextInfo> context;
        EXPECT_EQ(mRenderer->InitRenderContextInfo({0, 0, width, height}, Platform::WindowHandle::Null,
                                                   offscreen, context),
                  S_OK);
        // If the context is not an LGDIRenderContextInfo, dynamic_cast gives null; the EXPECT
        // above records a failed init but does not stop the test.
        return ZQ::RCPtr<ZQ::LGDIRenderContextInfo>(dynamic_cast<ZQ::LGDIRenderContextInfo*>(context.Get()));
    }

    // Starts an offscreen paint of the size over its whole viewport.
    void StartPaint(int32_t width = 40, int32_t height = 40)
    {
        // Each call makes a new context, and adding the whole viewport to the update region makes
        // this a whole-viewport paint.
        mContext = MakeContext(width, height);
        mContext->GetUpdateRegion().AddRect({0, 0, width, height});
        mRenderer->RenderStart(ZQ::RCPtr<ZQ::LRenderContextInfo>(mContext.Get()));
    }
    // Finishes the paint on mContext, so it pairs only with the last StartPaint.
    void FinishPaint() { mRenderer->RenderFinish(ZQ::RCPtr<ZQ::LRenderContextInfo>(mContext.Get())); }

    PixelImage Image(const ZQ::RCPtr<ZQ::LGDIRenderContextInfo>& context) const
    {
        return ImageFromSurface(context->GetFrontSurface()->GetSurface());
    }
    PixelImage Image() const { return Image(mContext); }

    // 1000 is also the start of the "early" purge case.
    uint32_t mNow = 1000;
    ZQ::RCPtr<ZQ::LGDIRenderer> mRenderer;
    ZQ::RCPtr<ZQ::LGDIRenderContextInfo> mContext;
};

}  // namespace ZQTest
