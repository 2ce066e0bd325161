// The glyph atlas: cells, rows, growth, the font cache and drawing glyphs from the atlas texture.
#include <gtest/gtest.h>

#include <cstring>

#include "GLTestSupport.h"
#include "ZQFramework/Renderer/Font.h"
#include "ZQFramework/Renderer/OpenGL/GLGlyphRenderer.h"

namespace {

using ZQ::LGLGlyphRenderer;
using ZQ::LGlyphProcessor;

// Builds an 8-bit coverage buffer of width × height with every byte set to value, using one memset
// per row.
ZQ::RCPtr<ZQ::LPixelBuffer<uint8_t>> Coverage(int32_t width, int32_t height, uint8_t value)
{
    ZQ::RCPtr<ZQ::LPixelBuffer<uint8_t>> coverage(new ZQ::LPixelBuffer<uint8_t>(width, height));
    for (int32_t y = 0; y < height; ++y)
        std::memset(coverage->GetWriteablePixel(0, y), value, static_cast<size_t>(width));
    return coverage;
}

// Builds a test glyph of the given box: the index equals the code, top is minus the height,
// advanceX is (width + 1) scaled by 64, and the coverage is all 0x80.
LGlyphProcessor::SGlyphData Glyph(uint32_t code, int32_t width, int32_t height)
{
    LGlyphProcessor::SGlyphData glyph;
    glyph.charCode = code;
    glyph.glyphIndex = code;
    glyph.xMax = static_cast<int16_t>(width);
    glyph.top = static_cast<int16_t>(-height);
    glyph.advanceX = static_cast<int16_t>((width + 1) * 64);
    glyph.coverage = Coverage(width, height, 0x80);
    return glyph;
}

// A 12 pt font starts with a 512 × 16 atlas, and an unknown glyph asks to be rasterised. Once
// processed, its 7 × 11 coverage fills (1, 1) to (7, 11), column 8 stays clear, and the pen moves
// to 9.
TEST(GLGlyphAtlasTest, TwelvePointAtlasIs512By16AndTakesTheFirstGlyphAtOneOne)
{
    ZQ::RCPtr<LGLGlyphRenderer> atlas(new LGLGlyphRenderer);
    atlas->BeginFont(ZQ::LFont::GetFont(u"Liberation Sans", 12.0f, 0), LGlyphProcessor::kCollectBounds);
    const ZQ::RCPtr<LGLGlyphRenderer::LCachedFont> font = atlas->GetCurrentFont();
    ASSERT_FALSE(font.IsNull());
    EXPECT_EQ(font->GetAtlas()->GetWidth(), 512);
    EXPECT_EQ(font->GetAtlas()->GetHeight(), 16);
    LGlyphProcessor::SGlyphData glyph = Glyph('a', 7, 11);
    EXPECT_EQ(atlas->LookupGlyph(glyph), LGlyphProcessor::kNeedsGlyph);
    atlas->ProcessGlyph(glyph);
    // Find returns this default when 'a' is absent, so a miss could not read as (1, 1).
    const LGlyphProcessor::SCachedGlyph notFound{};
    const LGlyphProcessor::SCachedGlyph& cached = font->GetGlyphs().Find('a', notFound);
    EXPECT_EQ(cached.atlasX, 1);
    EXPECT_EQ(cached.atlasY, 1);
    EXPECT_EQ(font->GetPenX(), 9);
    EXPECT_EQ(*font->GetAtlas()->GetPixel(1, 1), 0x80);
    EXPECT_EQ(*font->GetAtlas()->GetPixel(7, 11), 0x80);
    EXPECT_EQ(*font->GetAtlas()->GetPixel(8, 11), 0);
    // Known now: the box and advance come from the atlas.
    LGlyphProcessor::SGlyphData again;
    again.charCode = 'a';
    EXPECT_EQ(atlas->LookupGlyph(again), 0);
    EXPECT_EQ(again.xMax, 7);
    EXPECT_EQ(again.glyphIndex, 'a');
    atlas->EndFont();
}

// The first 500-wide cell fits in row 0, whose height becomes 12 for a 10-high cell. A 12-wide
// cell at pen 500 would reach column 512, so a new row starts at 14, the taller of row (12) and
// cell (14), and the pen returns to 0. The atlas must already be tall enough for that row.
TEST(GLGlyphAtlasTest, CellReachingColumn512StartsANewRowBelowTheTallerOfRowAndCell)
{
    LGLGlyphRenderer::LCachedFont font(ZQ::LFont::GetFont(u"Liberation Sans", 12.0f, 0));
    font.ReserveCell(500, 10);
    font.AdvancePen(500);
    EXPECT_EQ(font.GetRowTop(), 0);
    EXPECT_EQ(font.GetRowHeight(), 12);
    font.ReserveCell(12, 14);
    EXPECT_EQ(font.GetPenX(), 0);
    EXPECT_EQ(font.GetRowTop(), 14);
    EXPECT_EQ(font.GetRowHeight(), 14);
    EXPECT_GE(font.GetAtlas()->GetHeight(), font.GetRowTop() + font.GetRowHeight());
}

// A glyph copied at (1, 1) must survive growth. Twelve 300 × 40 cells, no two of which fit in one
// 512-wide row, push the height past its start. The new height must stay a power of two, the new
// rows must be zero, and the atlas must be marked dirty.
TEST(GLGlyphAtlasTest, GrowingAtlasKeepsItsGlyphsAndZeroFillsTheNewRows)
{
    LGLGlyphRenderer::LCachedFont font(ZQ::LFont::GetFont(u"Liberation Sans", 12.0f, 0));
    font.ReserveCell(9, 13);
    font.CopyGlyph(*Coverage(7, 11, 0xC8), 1, 1);
    font.AdvancePen(9);
    const int32_t before = font.GetAtlas()->GetHeight();
    for (int i = 0; i < 12; ++i) {
        font.ReserveCell(300, 40);
        font.AdvancePen(300);
    }
    ASSERT_GT(font.GetAtlas()->GetHeight(), before);
    EXPECT_EQ(font.GetAtlas()->GetHeight() & (font.GetAtlas()->GetHeight() - 1), 0);
    EXPECT_EQ(*font.GetAtlas()->GetPixel(1, 1), 0xC8);
    EXPECT_EQ(*font.GetAtlas()->GetPixel(7, 11), 0xC8);
    EXPECT_EQ(*font.GetAtlas()->GetPixel(100, font.GetAtlas()->GetHeight() - 1), 0);
    EXPECT_TRUE(font.IsDirty());
}

// A 510-wide glyph gets no cell, so nothing is copied and the pen stays at 0. Its box still
// reaches the bounds (right 511), and it is remembered, so later lookups do not rasterise it
// again.
TEST(GLGlyphAtlasTest, GlyphTooWideForAnyRowIsMeasuredButNeverCopied)
{
    ZQ::RCPtr<LGLGlyphRenderer> atlas(new LGLGlyphRenderer);
    atlas->BeginFont(ZQ::LFont::GetFont(u"Liberation Sans", 12.0f, 0), LGlyphProcessor::kCollectBounds);
    LGlyphProcessor::SGlyphData wide = Glyph('W', 510, 20);
    ASSERT_EQ(atlas->LookupGlyph(wide), LGlyphProcessor::kNeedsGlyph);
    atlas->ProcessGlyph(wide);
    const auto font = atlas->GetCurrentFont();
    EXPECT_EQ(font->GetPenX(), 0);
    EXPECT_EQ(*font->GetAtlas()->GetPixel(1, 1), 0);
    LGlyphProcessor::Bounds bounds;
    atlas->GetBounds(bounds);
    EXPECT_EQ(bounds.right, 511.0f);
    // Known from now on: not rasterised again.
    LGlyphProcessor::SGlyphData again;
    again.charCode = 'W';
    EXPECT_EQ(atlas->LookupGlyph(again), 0);
    atlas->EndFont();
}

// After the first font, sixteen others push its atlas out. Reusing others[0] returns the same
// atlas both times, while the first font gets a fresh atlas with no glyphs.
TEST(GLGlyphAtlasTest, SeventeenthFontEvictsTheAtlasUsedLongestAgo)
{
    ZQ::RCPtr<LGLGlyphRenderer> atlas(new LGLGlyphRenderer);
    const auto first = ZQ::LFont::GetFont(u"Liberation Sans", 9.0f, 0);
    atlas->BeginFont(first, LGlyphProcessor::kCollectBounds);
    // Held, so its address cannot be taken by the atlas made later.
    const ZQ::RCPtr<LGLGlyphRenderer::LCachedFont> firstAtlas = atlas->GetCurrentFont();
    atlas->EndFont();
    std::vector<ZQ::RCPtr<ZQ::LFont>> others;
    for (int i = 0; i < 16; ++i) {
        others.push_back(ZQ::LFont::GetFont(u"Liberation Sans", 10.0f + static_cast<float>(i), 0));
        atlas->BeginFont(others.back(), LGlyphProcessor::kCollectBounds);
        atlas->EndFont();
    }
    atlas->BeginFont(others[0], LGlyphProcessor::kCollectBounds);
    const LGLGlyphRenderer::LCachedFont* kept = atlas->GetCurrentFont().Get();
    atlas->EndFont();
    atlas->BeginFont(others[0], LGlyphProcessor::kCollectBounds);
    EXPECT_EQ(atlas->GetCurrentFont().Get(), kept);
    atlas->EndFont();
    atlas->BeginFont(first, LGlyphProcessor::kCollectBounds);
    EXPECT_NE(atlas->GetCurrentFont().Get(), firstAtlas.Get());
    EXPECT_EQ(atlas->GetCurrentFont()->GetGlyphs().GetCount(), 0);
    atlas->EndFont();
}

using GLGlyphDrawTest = ZQTest::GLRendererTestBase;

// Draws "Hill" at 20 pt in the text colour at (10, 5) on a 200 × 60 target. Ink above a coverage
// of 128 must lie within 3 px of the expected box.
TEST_F(GLGlyphDrawTest, DrawnTextLiesBelowTheOriginInTheTextColour)
{
    const ZQ::RCPtr<ZQ::LRenderContextInfo> context = Offscreen(200, 60);
    const ZQ::RCPtr<ZQ::LFont> font = ZQ::LFont::GetFont(u"Liberation Sans", 20.0f, 0);
    Paint(context, [&] { mRenderer->DrawText(u"Hill", font, {10, 5}, ZQTest::GLColor(0xFF0000FFu)); });
    const ZQTest::PixelImage image = Read(context);
    const ZQTest::PixelRect ink = ZQTest::InkBounds(image, 128);
    ASSERT_FALSE(ink.IsEmpty());
    // The H's stem starts at the left bearing; the cap height is about 0.7 em (26.7 px) above a
    // baseline |ascent| below the top.
    EXPECT_TRUE(ZQTest::BoundsNear(ink, {12, 5 - font->GetAscent() - 19, 37, 19}, 3)) << ink;
    // At least one pixel must be fully opaque and exactly the text colour, so the coverage reaches
    // full strength somewhere and not only at blended edges.
    bool blue = false;
    for (uint32_t pixel : image.pixels)
        blue = blue || ((pixel >> 24) == 0xFF && (pixel & 0xFFFFFF) == 0x0000FF);
    EXPECT_TRUE(blue);
    // The atlas was uploaded once for the run, and a second paint uploads nothing new.
    EXPECT_FALSE(mFonts->GetGlyphProcessor().IsNull());
    // The count after the first paint. Repainting the same text must leave it unchanged, because
    // every glyph is already in the atlas.
    const uint32_t rasterised = mFonts->GetRasterizeCount();
    Paint(context, [&] { mRenderer->DrawText(u"Hill", font, {10, 5}, ZQTest::GLColor(0xFF0000FFu)); });
    EXPECT_EQ(mFonts->GetRasterizeCount(), rasterised);
}

}  // namespace
