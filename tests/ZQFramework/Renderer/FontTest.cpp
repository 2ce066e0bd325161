// Shared fonts: the sharing rules of the cache, identities, lazy measuring once, and its fallbacks.
#include <gtest/gtest.h>

#include <string>

#include "DebugTextCapture.h"
#include "FakeMeasurementRenderer.h"
#include "ZQFramework/Renderer/D3D9Renderer.h"
#include "ZQFramework/Renderer/Font.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// Counts matches that may overlap, because each search restarts one character past the last hit;
// for example, "aaa" holds "aa" twice.
size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// One font request that is compared against Arial 12 style 0; shared says whether the cache must
// hand back that same object.
struct SharingCase {
    const char16_t* face;
    float size;
    int32_t style;
    bool shared;
};

// Gives gtest a readable parameter in failure messages: face, size and style.
[[maybe_unused]] void PrintTo(const SharingCase& c, std::ostream* out)
{
    *out << ZQ::WString(c.face).ToUtf8().GetString() << " " << c.size << " style " << c.style;
}

class FontSharing : public ::testing::TestWithParam<SharingCase> {};

}  // namespace

// Both the object and its identity are compared, so a cache that returned equal but distinct
// objects would fail here.
TEST_P(FontSharing, SharesOnlyEqualFaceIgnoringCaseSizeAndStyle)
{
    const RCPtr<LFont> base = LFont::GetFont(u"Arial", 12.0f, 0);
    const SharingCase& c = GetParam();
    const RCPtr<LFont> other = LFont::GetFont(c.face, c.size, c.style);
    EXPECT_EQ(other.Get() == base.Get(), c.shared);
    EXPECT_EQ(other->GetIdentity() == base->GetIdentity(), c.shared);
}

// Face names differing only in case share a font; a trailing space, another face, size 12.5 or
// style 1 each get a separate font.
INSTANTIATE_TEST_SUITE_P(
    Table, FontSharing,
    ::testing::Values(SharingCase{u"Arial", 12.0f, 0, true}, SharingCase{u"arial", 12.0f, 0, true},
                      SharingCase{u"ARIAL", 12.0f, 0, true}, SharingCase{u"Arial", 12.5f, 0, false},
                      SharingCase{u"Arial", 12.0f, 1, false}, SharingCase{u"Arial ", 12.0f, 0, false},
                      SharingCase{u"Arial Black", 12.0f, 0, false}));

TEST(Font, NewFontIsUnmeasuredWithTheNextIdentityAndJoinsTheCache)
{
    // The count is read first because fonts from other tests may still be cached, so only the
    // growth is checked; the two new fonts get consecutive identities.
    const uint32_t cached = LFont::GetCachedFontCount();
    const RCPtr<LFont> first = LFont::GetFont(u"IdentityFaceA", 9.0f, 0);
    const RCPtr<LFont> second = LFont::GetFont(u"IdentityFaceB", 9.0f, 0);
    EXPECT_EQ(LFont::GetCachedFontCount(), cached + 2);
    EXPECT_EQ(second->GetIdentity(), first->GetIdentity() + 1);
    EXPECT_FALSE(first->IsMeasured());
    EXPECT_EQ(first->GetFaceName(), WString(u"IdentityFaceA"));
    EXPECT_EQ(first->GetSize(), 9.0f);
    EXPECT_EQ(first->GetStyle(), 0);
}

TEST(Font, AfterTheLastOutsideReleaseTheCacheForgetsItAndTheNextRequestGetsANewIdentity)
{
    const uint32_t cached = LFont::GetCachedFontCount();
    RCPtr<LFont> holder = LFont::GetFont(u"ReleasedFace", 10.0f, 2);
    RCPtr<LFont> secondHolder = holder;
    const int32_t identity = holder->GetIdentity();
    EXPECT_EQ(LFont::GetCachedFontCount(), cached + 1);

    // The cache keeps its entry while any outside holder remains and drops it only after the last
    // one is released.
    secondHolder = nullptr;  // another holder remains
    EXPECT_EQ(LFont::GetCachedFontCount(), cached + 1);
    holder = nullptr;
    EXPECT_EQ(LFont::GetCachedFontCount(), cached);

    const RCPtr<LFont> again = LFont::GetFont(u"ReleasedFace", 10.0f, 2);
    // The identity is not reused: a font made again after release gets a larger one and must be
    // measured anew.
    EXPECT_GT(again->GetIdentity(), identity);
    EXPECT_FALSE(again->IsMeasured());
}

TEST(Font, MetricsAreMeasuredOnceThroughTheApplicationsRenderer)
{
    // The fake answers 23, -18, 5; the three getters and the repeated line height lead to a single
    // metrics call, so the result is stored after the first measure.
    const RCPtr<LFakeMeasurementRenderer> fake(new LFakeMeasurementRenderer);
    fake->metrics = LFakeMeasurementRenderer::Metrics{23, -18, 5};
    ScopedMeasurementSource source(fake);
    const RCPtr<LFont> font = LFont::GetFont(u"MeasuredOnceFace", 14.0f, 0);

    EXPECT_EQ(font->GetLineHeight(), 23);
    EXPECT_EQ(font->GetLineHeight(), 23);
    EXPECT_EQ(font->GetAscent(), -18);
    EXPECT_EQ(font->GetDescent(), 5);
    EXPECT_EQ(fake->metricsCalls, 1);
}

// Asking for the ascent first also measures the font, so the line height is filled from that same
// call.
TEST(Font, GetAscentOnAnUnmeasuredFontMeasuresItSoTheLineHeightIsValid)
{
    const RCPtr<LFakeMeasurementRenderer> fake(new LFakeMeasurementRenderer);
    fake->metrics = LFakeMeasurementRenderer::Metrics{31, -25, 6};
    ScopedMeasurementSource source(fake);
    const RCPtr<LFont> font = LFont::GetFont(u"AscentFirstFace", 20.0f, 0);

    EXPECT_EQ(font->GetAscent(), -25);
    EXPECT_TRUE(font->IsMeasured());
    EXPECT_EQ(font->GetLineHeight(), 31);
    EXPECT_EQ(fake->metricsCalls, 1);
}

TEST(Font, MeasuresThroughTheWindowlessRendererBeforeAnyWindowExists)
{
    // With no source set, Arial 12 is measured by the window-less renderer as 19, -15, 4.
    ZQ::SetMeasurementRendererSource(nullptr);
    const RCPtr<LFont> font = LFont::GetFont(u"Arial", 12.0f, 0);
    EXPECT_EQ(font->GetLineHeight(), 19);
    EXPECT_EQ(font->GetAscent(), -15);
    EXPECT_EQ(font->GetDescent(), 4);
}

// The application's renderer fails, writes a line height of 0, or (the placeholder renderer) writes
// nothing: the window-less renderer measures instead, and that is logged.
struct UnusableCase {
    const char* name;
    ZQRESULT result;
    bool writes;
    int32_t lineHeight;
};

[[maybe_unused]] void PrintTo(const UnusableCase& c, std::ostream* out)
{
    *out << c.name;
}

class FontWithUnusableRenderer : public ::testing::TestWithParam<UnusableCase> {};

// Each case makes the fake unusable: it fails, writes 0 or a negative height, or leaves its
// metrics unset. The font then takes the window-less renderer's Arial 20 values, asks the fake
// only once and logs the fallback once.
TEST_P(FontWithUnusableRenderer, IsMeasuredByTheWindowlessRendererAndLogsIt)
{
    const UnusableCase& c = GetParam();
    const RCPtr<LFakeMeasurementRenderer> fake(new LFakeMeasurementRenderer);
    fake->metricsResult = c.result;
    if (c.writes)
        fake->metrics = LFakeMeasurementRenderer::Metrics{c.lineHeight, 0, 0};
    else
        fake->metrics.reset();
    ScopedMeasurementSource source(fake);
    DebugTextCapture log;
    const RCPtr<LFont> font = LFont::GetFont(u"Arial", 20.0f, 0);

    EXPECT_EQ(font->GetLineHeight(), 31);
    EXPECT_EQ(font->GetAscent(), -25);
    EXPECT_EQ(font->GetDescent(), 6);
    EXPECT_EQ(fake->metricsCalls, 1);
    EXPECT_EQ(Occurrences(log.Text(), "measured by the window-less renderer"), 1u) << log.Text();
}

// The last argument names each instantiated test after its case.
INSTANTIATE_TEST_SUITE_P(Table, FontWithUnusableRenderer,
                         ::testing::Values(UnusableCase{"Fails", E_FAIL, true, 19},
                                           UnusableCase{"WritesZero", S_OK, true, 0},
                                           UnusableCase{"WritesNegative", S_OK, true, -3},
                                           UnusableCase{"WritesNothing", S_OK, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The placeholder renderer writes no metrics, yet the font still ends with the window-less value
// 19 rather than staying unmeasured.
TEST(Font, ThePlaceholderRendererAsApplicationRendererLeavesNoUnmeasuredFont)
{
    ScopedMeasurementSource source(RCPtr<LMeasurementRenderer>(new LD3D9Renderer));
    const RCPtr<LFont> font = LFont::GetFont(u"Arial", 12.0f, 0);
    EXPECT_EQ(font->GetLineHeight(), 19);
}

struct EstimateCase {
    float size;
    int32_t lineHeight;
    int32_t ascent;
    int32_t descent;
};

[[maybe_unused]] void PrintTo(const EstimateCase& c, std::ostream* out)
{
    *out << "size " << c.size;
}

class FontWhenNoRendererMeasures : public ::testing::TestWithParam<EstimateCase> {};

// MeasureWith is given two unusable renderers, one that fails and one that writes 0, so the font
// estimates its metrics from its size, asks each renderer once, and logs the face name and the
// estimate once.
TEST_P(FontWhenNoRendererMeasures, EstimatesFromTheSizeAndLogsOnce)
{
    const EstimateCase& c = GetParam();
    const RCPtr<LFakeMeasurementRenderer> failing(new LFakeMeasurementRenderer);
    failing->metricsResult = E_FAIL;
    const RCPtr<LFakeMeasurementRenderer> writesZero(new LFakeMeasurementRenderer);
    writesZero->metrics = LFakeMeasurementRenderer::Metrics{0, 0, 0};
    DebugTextCapture log;
    // Worked example for 9.5: 9.5 × 96 / 72 = 12.67, truncated to 12; the ascent is −(48 / 5) = −9
    // and the descent is 3. For 0.5, 0.67 truncates to 0 and is raised to 1, which gives an ascent
    // of 0 and a descent of 1.
    const RCPtr<LFont> font = LFont::GetFont(u"EstimatedFace", c.size, 0);

    font->MeasureWith(failing.Get(), writesZero.Get());
    EXPECT_EQ(font->GetLineHeight(), c.lineHeight);
    EXPECT_EQ(font->GetAscent(), c.ascent);
    EXPECT_EQ(font->GetDescent(), c.descent);
    EXPECT_EQ(failing->metricsCalls, 1);
    EXPECT_EQ(writesZero->metricsCalls, 1);
    EXPECT_EQ(Occurrences(log.Text(), "EstimatedFace"), 1u) << log.Text();
    EXPECT_EQ(Occurrences(log.Text(), "estimated line height " + std::to_string(c.lineHeight)), 1u);
}

// Line height max(1, trunc(size × 96 / 72)), ascent −(line height × 4 / 5), descent the rest.
INSTANTIATE_TEST_SUITE_P(Table, FontWhenNoRendererMeasures,
                         ::testing::Values(EstimateCase{12.0f, 16, -12, 4}, EstimateCase{20.0f, 26, -20, 6},
                                           EstimateCase{9.5f, 12, -9, 3}, EstimateCase{0.5f, 1, 0, 1},
                                           EstimateCase{0.0f, 1, 0, 1}));

// The same failing renderer passed as primary and fallback is called once, and the size estimate
// for 12 gives 16.
TEST(Font, AFailingRendererThatIsAlsoTheFallbackIsAskedOnlyOnce)
{
    const RCPtr<LFakeMeasurementRenderer> failing(new LFakeMeasurementRenderer);
    failing->metricsResult = E_FAIL;
    const RCPtr<LFont> font = LFont::GetFont(u"AskedOnceFace", 12.0f, 0);
    font->MeasureWith(failing.Get(), failing.Get());
    EXPECT_EQ(failing->metricsCalls, 1);
    EXPECT_EQ(font->GetLineHeight(), 16);
}
