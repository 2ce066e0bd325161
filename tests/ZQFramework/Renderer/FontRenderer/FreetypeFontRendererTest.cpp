// The FreeType font renderer on the pinned Liberation Sans and DejaVu Sans: metrics, measuring,
// rasterising modes, missing glyphs; measuring runs need no GL context.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "RecordingGlyphProcessor.h"
#include "ZQFramework/Renderer/Font.h"
#include "ZQFramework/Renderer/FontRenderer/FontFileInfo.h"
#include "ZQFramework/Renderer/FontRenderer/FreetypeFontRenderer.h"
#include "ZQFramework/Renderer/OpenGL/GLGlyphRenderer.h"

namespace {

using ZQ::LGlyphProcessor;

// Every test runs once per pinned face name.
class FreetypeFontRendererTest : public ::testing::TestWithParam<const char16_t*> {
protected:
    // One LGLGlyphRenderer serves the renderer in both of its roles; the recorder wraps that same
    // object, so it only sees the glyphs of runs it is handed.
    FreetypeFontRendererTest()
        : mAtlas(new ZQ::LGLGlyphRenderer),
          mRecorder(new ZQTest::RecordingGlyphProcessor(mAtlas)),
          mRenderer(new ZQ::LFreetypeFontRenderer(mAtlas, mAtlas))
    {
    }

    ZQ::RCPtr<ZQ::LFont> Font(float size) const { return ZQ::LFont::GetFont(GetParam(), size, 0); }
    // Runs the text through the recorder with the measuring flags; the recorder clears its list in
    // BeginFont, so the result holds only this run and is overwritten by the next call.
    const std::vector<LGlyphProcessor::SGlyphData>& Walk(const char16_t* text, float size)
    {
        mRenderer->RenderText(text, Font(size), mRecorder, 0, 0.0f, ZQ::LFontRenderer::kMeasureFlags);
        return mRecorder->Processed();
    }

    ZQ::RCPtr<ZQ::LGlyphProcessor> mAtlas;
    ZQ::RCPtr<ZQTest::RecordingGlyphProcessor> mRecorder;
    ZQ::RCPtr<ZQ::LFreetypeFontRenderer> mRenderer;
};

TEST_P(FreetypeFontRendererTest, TwelvePointMetricsHaveALineOfAtLeast16AndANegativeAscent)
{
    int32_t lineHeight = 0, ascent = 0, descent = 0;
    ASSERT_EQ(mRenderer->GetFontMetrics(Font(12.0f), lineHeight, ascent, descent), S_OK);
    EXPECT_GE(lineHeight, 16);
    // Ascent lies above the baseline, so it is negative, and descent below it is positive; the
    // line must span at least both, for example descent - ascent = 3 - (-11) = 14.
    EXPECT_LT(ascent, 0);
    EXPECT_GT(descent, 0);
    EXPECT_GE(lineHeight, descent - ascent);
}

TEST_P(FreetypeFontRendererTest, EmptyTextMeasuresOneWideFromAscentToDescent)
{
    const ZQ::RCPtr<ZQ::LFont> font = Font(12.0f);
    const float a = static_cast<float>(font->GetAscent());
    const float d = static_cast<float>(font->GetDescent());
    // Empty text still gives a one-pixel-wide box from the ascent down to the descent, for example
    // ascent -11 and descent 3 give {0, -11, 1, 14}.
    EXPECT_EQ(mRenderer->MeasureText(u"", font), (ZQ::RectF{0, a, 1, d - a}));
}

TEST_P(FreetypeFontRendererTest, BelowEightPointsCoverageIsMonochromeFromEightGrey)
{
    std::set<int> mono;
    for (const auto& glyph : Walk(u"Glyphs", 7.5f)) {
        // Coverage must be present for every glyph even though only measuring flags were passed.
        ASSERT_FALSE(glyph.coverage.IsNull());
        for (int32_t y = 0; y < glyph.coverage->GetHeight(); ++y)
            for (int32_t x = 0; x < glyph.coverage->GetWidth(); ++x)
                mono.insert(*glyph.coverage->GetPixel(x, y));
    }
    // At 7.5 points every coverage value is either fully off or fully on; at 8 points the same
    // text must show at least eight distinct levels.
    EXPECT_EQ(mono, (std::set<int>{0, 255}));
    std::set<int> grey;
    for (const auto& glyph : Walk(u"Glyphs", 8.0f))
        for (int32_t y = 0; y < glyph.coverage->GetHeight(); ++y)
            for (int32_t x = 0; x < glyph.coverage->GetWidth(); ++x)
                grey.insert(*glyph.coverage->GetPixel(x, y));
    EXPECT_GE(grey.size(), 8u);
}

TEST_P(FreetypeFontRendererTest, MissingGlyphNeitherMovesThePenNorBreaksKerning)
{
    // Copied by value, because the next Walk clears and refills the recorder's list that Walk
    // returns.
    const auto plain = Walk(u"AV", 20.0f);
    ASSERT_EQ(plain.size(), 2u);
    const float penOfV = plain[1].penX;
    // U+10FFFD (a surrogate pair, one code point) has no glyph in the font.
    const auto gapped = Walk(u"A\U0010FFFDV", 20.0f);
    // The missing glyph is never handed to the processor, so only A and V arrive, and V's pen
    // position must match the kerned pair without the gap.
    ASSERT_EQ(gapped.size(), 2u);
    EXPECT_EQ(gapped[1].charCode, static_cast<uint32_t>(u'V'));
    EXPECT_EQ(gapped[1].penX, penOfV);
}

TEST_P(FreetypeFontRendererTest, KnownGlyphIsNotRasterisedAgain)
{
    (void)mRenderer->MeasureText(u"AA", Font(12.0f));
    // "AA" rasterises A once; the later "A" reuses it and "AB" adds only B, raising the count to
    // 2.
    EXPECT_EQ(mRenderer->GetRasterizeCount(), 1u);
    (void)mRenderer->MeasureText(u"A", Font(12.0f));
    EXPECT_EQ(mRenderer->GetRasterizeCount(), 1u);
    (void)mRenderer->MeasureText(u"AB", Font(12.0f));
    EXPECT_EQ(mRenderer->GetRasterizeCount(), 2u);
}

TEST_P(FreetypeFontRendererTest, TwoGlyphBoundsRunFromTheOriginToTheSecondAdvance)
{
    const auto glyphs = Walk(u"Tg", 16.0f);
    ASSERT_EQ(glyphs.size(), 2u);
    LGlyphProcessor::Bounds bounds;
    mRecorder->GetBounds(bounds);
    EXPECT_EQ(bounds.left, 0.0f);
    EXPECT_EQ(bounds.top,
              std::min({0.0f, static_cast<float>(glyphs[0].top), static_cast<float>(glyphs[1].top)}));
    // advanceX is in 26.6 fixed point, so shifting right by 6 gives whole pixels, for example 640
    // >> 6 = 10.
    EXPECT_EQ(bounds.right, glyphs[1].penX + static_cast<float>(glyphs[1].advanceX >> 6));
    EXPECT_EQ(bounds.bottom,
              std::max({0.0f, static_cast<float>(glyphs[0].bottom), static_cast<float>(glyphs[1].bottom)}));
    // T rises above the baseline and g hangs below it, so the bounds must reach both sides of 0.
    EXPECT_LT(bounds.top, 0.0f);
    EXPECT_GT(bounds.bottom, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(PinnedFaces, FreetypeFontRendererTest,
                         ::testing::Values(u"Liberation Sans", u"DejaVu Sans"),
                         [](const ::testing::TestParamInfo<const char16_t*>& info) {
                             // Test names may not contain spaces, so the face names are spelled
                             // without them here.
                             return info.index == 0 ? std::string("LiberationSans")
                                                    : std::string("DejaVuSans");
                         });

TEST(FreetypeFontRendererNoFontTest, FontWithoutAnyFileGivesFailureAndDrawsNothing)
{
    ZQ::RCPtr<ZQ::LGlyphProcessor> atlas(new ZQ::LGLGlyphRenderer);
    ZQ::RCPtr<ZQTest::RecordingGlyphProcessor> recorder(new ZQTest::RecordingGlyphProcessor(atlas));
    ZQ::LFreetypeFontRenderer::Options options;
    options.fontFolders = {u"/nonexistent-font-folder"};
    // The only folder given does not exist, so no font file gets registered.
    ZQ::RCPtr<ZQ::LFreetypeFontRenderer> renderer(new ZQ::LFreetypeFontRenderer(atlas, atlas, options));
    ASSERT_EQ(ZQ::LFontFileInfo::GetCount(), 0);
    // Starting values of -7 show whether a failing call writes to its outputs; the check expects
    // lineHeight untouched.
    int32_t lineHeight = -7, ascent = -7, descent = -7;
    EXPECT_EQ(renderer->GetFontMetrics(ZQ::LFont::GetFont(u"Liberation Sans", 12.0f, 0), lineHeight, ascent,
                                       descent),
              E_FAIL);
    EXPECT_EQ(lineHeight, -7);
    // With no file for the face, the run must hand no glyph to the recorder.
    renderer->RenderText(u"Text", ZQ::LFont::GetFont(u"Liberation Sans", 12.0f, 0), recorder, 0, 0.0f, 15);
    EXPECT_TRUE(recorder->Processed().empty());
}

}  // namespace
