// The text unit's font table, metrics and measuring, on the pinned fontconfig file.
#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

#include <cmath>
#include <string>
#include <vector>

#include "FaceAdvances.h"
#include "ZQFramework/Renderer/Font.h"
#include "ZQFramework/Renderer/Gdi/GdiText.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// Converts a WString to std::string through its UTF-8 form, so gtest can print and compare face
// names.
std::string Utf8(const WString& text)
{
    return text.ToUtf8().GetString();
}

}  // namespace

// The same LFont under two units must give two distinct entries, and each entry loads its own
// font. Looking either one up again returns the same reference and leaves the load count at 2, so
// the table keys on the unit as well as the font.
TEST(GdiTextFontTable, PixelAndPointUnitsGiveTwoEntriesAndARepeatedLookupMakesNoPangoFont)
{
    GdiText text;
    const RCPtr<LFont> font = LFont::GetFont(u"Arial", 12.0f, 0);
    GdiFontEntry& pixel = text.GetFontEntry(*font, GdiFontEntry::kUnitPixel, 1.0f);
    GdiFontEntry& point = text.GetFontEntry(*font, GdiFontEntry::kUnitPoint, 1.0f);
    EXPECT_NE(&pixel, &point);
    EXPECT_EQ(text.GetFontEntryCount(), 2u);
    EXPECT_EQ(text.GetFontLoadCount(), 2u);

    EXPECT_EQ(&text.GetFontEntry(*font, GdiFontEntry::kUnitPixel, 1.0f), &pixel);
    EXPECT_EQ(&text.GetFontEntry(*font, GdiFontEntry::kUnitPoint, 1.0f), &point);
    EXPECT_EQ(text.GetFontLoadCount(), 2u);
}

// 10 pt at scale 1.5 and 15 pt at scale 1.0 both key on 15. The second lookup therefore hits the
// first entry, which reports size 15, and only one font is loaded.
TEST(GdiTextFontTable, TheKeyHoldsSizeTimesScale)
{
    GdiText text;
    const RCPtr<LFont> ten = LFont::GetFont(u"Arial", 10.0f, 0);
    const RCPtr<LFont> fifteen = LFont::GetFont(u"Arial", 15.0f, 0);
    GdiFontEntry& scaled = text.GetFontEntry(*ten, GdiFontEntry::kUnitPoint, 1.5f);
    EXPECT_EQ(&text.GetFontEntry(*fifteen, GdiFontEntry::kUnitPoint, 1.0f), &scaled);
    EXPECT_EQ(scaled.GetSize(), 15.0f);
    EXPECT_EQ(text.GetFontLoadCount(), 1u);
}

// "Arial" and "arial" at the same size and style must land in two separate entries.
TEST(GdiTextFontTable, FaceNamesInTheTableAreCaseSensitive)
{
    GdiText text;
    RCPtr<LFont> upper = LFont::GetFont(u"Arial", 11.0f, 0);
    GdiFontEntry* first = &text.GetFontEntry(*upper, GdiFontEntry::kUnitPoint, 1.0f);
    upper = nullptr;  // the font cache forgets it, so the next font keeps its own spelling
    const RCPtr<LFont> lower = LFont::GetFont(u"arial", 11.0f, 0);
    EXPECT_NE(&text.GetFontEntry(*lower, GdiFontEntry::kUnitPoint, 1.0f), first);
    EXPECT_EQ(text.GetFontEntryCount(), 2u);
}

TEST(GdiTextFontTable, EntriesAddedInAnyOrderAreFoundAgain)
{
    GdiText text;
    // One row: the face, size and style given to LFont::GetFont, and the unit given to
    // GetFontEntry.
    struct Key {
        const char16_t* face;
        float size;
        int32_t style;
        int32_t unit;
    };
    // The rows mix faces, styles and units, and they include an empty face, a negative size and a
    // NaN size. The NaN row must still be found again, even though NaN compares unequal to itself.
    const std::vector<Key> keys{{u"Arial", 15.0f, 0, 3},
                                {u"Arial", 9.0f, 1, 3},
                                {u"Courier New", 9.0f, 1, 3},
                                {u"Arial", 30.0f, 0, 2},
                                {u"Times New Roman", 9.0f, 0, 3},
                                {u"Arial", 9.0f, 1, 2},
                                {u"", 12.0f, 0, 3},
                                {u"Arial", 9.0f, 0, 3},
                                {u"Arial", -4.0f, 0, 3},
                                {u"Arial", std::nanf(""), 0, 3}};
    // fonts holds every LFont for the whole test, so none is released between its insert and its
    // second lookup.
    std::vector<RCPtr<LFont>> fonts;
    std::vector<GdiFontEntry*> entries;
    for (const Key& key : keys) {
        fonts.push_back(LFont::GetFont(key.face, key.size, key.style));
        entries.push_back(&text.GetFontEntry(*fonts.back(), key.unit, 1.0f));
    }
    EXPECT_EQ(text.GetFontEntryCount(), keys.size());
    // The entries are looked up in reverse order of insertion, so a hit cannot depend on the
    // latest entry. A load count equal to the key count shows that this pass loaded nothing.
    for (size_t i = keys.size(); i-- > 0;)
        EXPECT_EQ(&text.GetFontEntry(*fonts[i], keys[i].unit, 1.0f), entries[i]) << i;
    EXPECT_EQ(text.GetFontLoadCount(), keys.size());
}

// Each face asked for must resolve through fontconfig to the family beside it. An unknown face and
// an empty face both fall back to DejaVu Sans.
TEST(GdiTextFontTable, TheOriginalFacesResolveToTheirMetricTwinsAndUnknownFacesToDejaVuSans)
{
    GdiText text;
    const std::vector<std::pair<const char16_t*, std::string>> faces{{u"Arial", "Liberation Sans"},
                                                                     {u"Times New Roman", "Liberation Serif"},
                                                                     {u"Courier New", "Liberation Mono"},
                                                                     {u"NoSuchFace", "DejaVu Sans"},
                                                                     {u"", "DejaVu Sans"}};
    for (const auto& [face, loaded] : faces) {
        const RCPtr<LFont> font = LFont::GetFont(face, 12.0f, 0);
        const std::string described = Utf8(
            text.GetFontEntry(*font, GdiFontEntry::kUnitPoint, 1.0f).DescribeLoadedFace());
        // rfind(loaded, 0) == 0 is a prefix test: the description must start with the family name,
        // whatever follows it.
        EXPECT_EQ(described.rfind(loaded, 0), 0u) << Utf8(face) << " gave " << described;
    }
}

// One golden row: the font asked for, and the line height, ascent and descent in pixels that
// GetFontMetrics must return. The ascent is negative.
struct MetricsCase {
    const char16_t* face;
    float size;
    int32_t style;
    int32_t lineHeight;
    int32_t ascent;
    int32_t descent;
};

// Lets gtest name a failing row by its face, size and style instead of by its raw bytes.
[[maybe_unused]] void PrintTo(const MetricsCase& c, std::ostream* out)
{
    *out << Utf8(c.face) << " " << c.size << " style " << c.style;
}

class GdiTextMetrics : public ::testing::TestWithParam<MetricsCase> {};

TEST_P(GdiTextMetrics, ComeFromTheFacesDesignTables)
{
    const MetricsCase& c = GetParam();
    GdiText text;
    int32_t lineHeight = 0, ascent = 0, descent = 0;
    ASSERT_EQ(text.GetFontMetrics(LFont::GetFont(c.face, c.size, c.style), lineHeight, ascent, descent),
              S_OK);
    EXPECT_EQ(lineHeight, c.lineHeight);
    EXPECT_EQ(ascent, c.ascent);
    EXPECT_EQ(descent, c.descent);
}

// Arial 12 gives 19, -15 and 4, as the formula case below works out. The unknown face is measured
// with its DejaVu Sans fallback, so its figures differ from Arial at the same size.
INSTANTIATE_TEST_SUITE_P(Goldens, GdiTextMetrics,
                         ::testing::Values(MetricsCase{u"Arial", 12.0f, 0, 19, -15, 4},
                                           MetricsCase{u"Arial", 20.0f, 0, 31, -25, 6},
                                           MetricsCase{u"NoSuchFace", 20.0f, 0, 32, -25, 7},
                                           // Liberation Sans Bold has the regular face's vertical metrics.
                                           MetricsCase{u"Arial", 12.0f, 1, 19, -15, 4}));

// The design figures are passed in directly, so the rounding is checked apart from any font
// loading.
TEST(GdiTextMetricsFormula, RoundsOutwardInSinglePrecision)
{
    // Liberation Sans: em 2048, win ascent 1854, win descent 434, hhea line gap 67.
    const GdiFaceDesign design{2048.0f, 1854.0f, 434.0f, 2355.0f};
    const GdiPixelMetrics twelve = ComputeGdiPixelMetrics(design, 12.0f);
    EXPECT_EQ(twelve.lineHeight, 19);  // 12 × 2355 / 2048 × 4/3 = 18.40, + 0.499, rounded
    EXPECT_EQ(twelve.ascent, -15);     // −14.48 − 0.499, rounded away from zero
    EXPECT_EQ(twelve.descent, 4);      // 3.39 + 0.499
    // A default-built design must give a line height and an ascent of zero.
    const GdiPixelMetrics none = ComputeGdiPixelMetrics(GdiFaceDesign{}, 12.0f);
    EXPECT_EQ(none.lineHeight, 0);
    EXPECT_EQ(none.ascent, 0);
}

// An empty fontconfig configuration holds no faces, so the metrics call fails and measuring yields
// an empty rectangle.
TEST(GdiTextWithoutFaces, FailsMetricsMeasuresNothingAndDrawsNothing)
{
    FcConfig* empty = FcConfigCreate();
    GdiText text(GdiText::Options{empty});
    FcConfigDestroy(empty);  // the font map keeps its own reference
    const RCPtr<LFont> font = LFont::GetFont(u"Arial", 12.0f, 0);
    // The outputs start at -7, so the test can see that a failed call leaves them untouched.
    int32_t lineHeight = -7, ascent = -7, descent = -7;
    EXPECT_EQ(text.GetFontMetrics(font, lineHeight, ascent, descent), E_FAIL);
    EXPECT_EQ(lineHeight, -7);
    EXPECT_EQ(ascent, -7);
    EXPECT_EQ(descent, -7);
    EXPECT_EQ(text.MeasureText(u"Hello", font), RectF{});
}

TEST(GdiTextWithoutAFont, FailsMetricsAndMeasuresNothing)
{
    GdiText text;
    int32_t lineHeight = -7, ascent = -7, descent = -7;
    // A null font fails the same way, and measuring with it gives an all-zero rectangle.
    EXPECT_EQ(text.GetFontMetrics(nullptr, lineHeight, ascent, descent), E_FAIL);
    EXPECT_EQ(lineHeight, -7);
    EXPECT_EQ(text.MeasureText(u"Hello", nullptr), RectF{});
}

namespace {

// A text unit whose measured right edge (padding plus logical width) is given.
class GdiTextWithRightEdge : public GdiText {
public:
    // rightEdge is the value handed back as the measured right edge, and edgeCalls counts how
    // often MeasureText asked for it.
    double rightEdge = 0.0;
    int32_t edgeCalls = 0;

protected:
    // Replaces the real layout so that MeasureText's rounding can be checked on exact edges.
    double MeasureRightEdge(GdiFontEntry&, const WString&) override
    {
        ++edgeCalls;
        return rightEdge;
    }
};

// One row: the injected right edge, and the width that MeasureText must report for it.
struct RightEdgeCase {
    double rightEdge;
    float width;
};

[[maybe_unused]] void PrintTo(const RightEdgeCase& c, std::ostream* out)
{
    *out << "right edge " << c.rightEdge;
}

class GdiTextMeasuredWidth : public ::testing::TestWithParam<RightEdgeCase> {};

}  // namespace

// A y of -15 and a height of 19 are Arial 12's ascent and line height, so only the width comes
// from the injected edge. That edge must be asked for exactly once.
TEST_P(GdiTextMeasuredWidth, IsTheRightEdgeRoundedUpPlusThree)
{
    GdiTextWithRightEdge text;
    text.rightEdge = GetParam().rightEdge;
    const RectF measured = text.MeasureText(u"x", LFont::GetFont(u"Arial", 12.0f, 0));
    EXPECT_EQ(measured, (RectF{0.0f, -15.0f, GetParam().width, 19.0f}));
    EXPECT_EQ(text.edgeCalls, 1);
}

// trunc(edge + 0.9999), plus 3 when above 0.
INSTANTIATE_TEST_SUITE_P(Table, GdiTextMeasuredWidth,
                         ::testing::Values(RightEdgeCase{10.5, 14.0f}, RightEdgeCase{10.0, 13.0f},
                                           RightEdgeCase{10.0002, 14.0f}, RightEdgeCase{0.5, 4.0f},
                                           RightEdgeCase{0.0, 0.0f}));

// An empty string returns an all-zero rectangle without calling MeasureRightEdge, even though a
// nonzero edge is set.
TEST(GdiTextMeasure, AnEmptyTextIsAllZerosAndNotMeasured)
{
    GdiTextWithRightEdge text;
    text.rightEdge = 10.5;
    EXPECT_EQ(text.MeasureText(u"", LFont::GetFont(u"Arial", 12.0f, 0)), RectF{});
    EXPECT_EQ(text.edgeCalls, 0);
}

// One row: the text to measure, and the string whose summed design advances give the expected
// logical width.
struct RealWidthCase {
    const char16_t* text;
    const char16_t* advancesOf;  // the characters whose advances make the line (tabs count as spaces)
};

[[maybe_unused]] void PrintTo(const RealWidthCase& c, std::ostream* out)
{
    *out << "\"" << Utf8(c.text) << "\"";
}

class GdiTextRealWidth : public ::testing::TestWithParam<RealWidthCase> {};

// Rebuilds the expected width from Liberation Sans' design advances: padding at 16 px plus the
// logical width, rounded up and plus 3. The x, y and height are the fixed Arial 12 figures.
TEST_P(GdiTextRealWidth, IsThePaddedLogicalWidthRoundedUpPlusThree)
{
    GdiText text;
    const RCPtr<LFont> font = LFont::GetFont(u"Arial", 12.0f, 0);
    // 12 pt at 96 dpi is 16 px.
    const double pixelSize = 12.0 * 96.0 / 72.0;
    const double logical = DesignAdvanceWidth(kLiberationSansFile, GetParam().advancesOf, pixelSize);
    // The sum is cast to float before 0.9999f is added, so the rounding happens in single
    // precision.
    const float expected = std::trunc(static_cast<float>(pixelSize * kGdiStringPadding + logical) + 0.9999f) +
                           3.0f;
    const RectF measured = text.MeasureText(GetParam().text, font);
    EXPECT_EQ(measured.width, expected) << "logical width " << logical;
    EXPECT_EQ(measured.x, 0.0f);
    EXPECT_EQ(measured.y, -15.0f);
    EXPECT_EQ(measured.height, 19.0f);
}

// No kerning ("AV", "To"), no ligatures ("fi"), trailing spaces counted, a tab as a space.
INSTANTIATE_TEST_SUITE_P(Table, GdiTextRealWidth,
                         ::testing::Values(RealWidthCase{u"Hello", u"Hello"}, RealWidthCase{u"H", u"H"},
                                           RealWidthCase{u"AV To", u"AV To"}, RealWidthCase{u"fi", u"fi"},
                                           RealWidthCase{u"a   ", u"a   "}, RealWidthCase{u"a\tb", u"a b"},
                                           RealWidthCase{u"Firmware 1.5.0.2", u"Firmware 1.5.0.2"}));

// Four trailing spaces at 16 px must add more than 10 px, so the measurement keeps trailing white
// space.
TEST(GdiTextMeasure, TrailingSpacesWidenTheText)
{
    GdiText text;
    const RCPtr<LFont> font = LFont::GetFont(u"Arial", 12.0f, 0);
    EXPECT_GT(text.MeasureText(u"a    ", font).width, text.MeasureText(u"a", font).width + 10.0f);
}
