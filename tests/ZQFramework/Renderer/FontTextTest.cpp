// Label layout with a fixed-advance measurer: fitting and wrapping, line rectangles, extents, and
// which changes drop which cache.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeMeasurementRenderer.h"
#include "ZQFramework/Renderer/FontText.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// Converts to UTF-8 so gtest can print and compare line texts as std::string.
std::string Utf8(const WString& text)
{
    return text.ToUtf8().GetString();
}

// Every character 10 px wide, lines 15 px high as measured, a font line height of 20.
class FontTextFixture : public ::testing::Test {
protected:
    // mFake is declared before mSource, so it is built first and the source is given a live
    // renderer; reordering the members would hand the source a null pointer.
    FontTextFixture() : mFake(new LFakeMeasurementRenderer), mSource(mFake)
    {
        mLabel = LFontText::Create();
        mLabel->SetFont(LFont::GetFont(u"FixedAdvanceFace", 12.0f, 0));
    }

    // GetLineCount lays the label out, so this returns the wrapped lines as the label caches them.
    std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        const int32_t count = mLabel->GetLineCount();
        for (int32_t i = 0; i < count; ++i)
            lines.push_back(Utf8(mLabel->GetLineText(static_cast<uint32_t>(i))));
        return lines;
    }

    RCPtr<LFakeMeasurementRenderer> mFake;
    ScopedMeasurementSource mSource;
    RCPtr<LFontText> mLabel;
};

// One wrapping case: text, box width, whether to word-wrap, and the lines expected.
struct WrapCase {
    const char* name;
    const char16_t* text;
    int32_t width;
    bool wordWrap;
    std::vector<std::string> lines;
};

[[maybe_unused]] void PrintTo(const WrapCase& c, std::ostream* out)
{
    *out << c.name;
}

class FontTextWrapping : public FontTextFixture, public ::testing::WithParamInterface<WrapCase> {};

}  // namespace

// The box is 100 px high in every case, so only the width and the wrap flag decide the breaks.
TEST_P(FontTextWrapping, BreaksAsTheRulesSay)
{
    const WrapCase& c = GetParam();
    mLabel->SetText(c.text);
    mLabel->SetWordWrap(c.wordWrap);
    mLabel->SetBoxSize(c.width, 100);
    EXPECT_EQ(Lines(), c.lines);
}

// At 10 px per character a line of n characters is 10n px wide. "ab cd" is 50 px: it breaks in a
// 50 px box and fits in a 51 px one.
INSTANTIATE_TEST_SUITE_P(
    Table, FontTextWrapping,
    ::testing::Values(
        // Fitting needs more room than the text takes: exactly its width breaks it.
        WrapCase{"ExactWidthBreaks", u"ab cd", 50, true, {"ab", "cd"}},
        WrapCase{"OnePixelMoreFits", u"ab cd", 51, true, {"ab cd"}},
        WrapCase{"TwoWordsBreakAtTheSpace", u"hello world", 80, true, {"hello", "world"}},
        WrapCase{"WhitespaceAfterABreakIsDropped", u"ab   cd", 40, true, {"ab  ", "cd"}},
        WrapCase{"OnlyWhitespaceLeftIsKept", u"abcd    ", 50, true, {"abcd ", "   "}},
        WrapCase{"HyphenWhosePrefixFits", u"well-known-fact", 110, true, {"well-known-", "fact"}},
        WrapCase{"HyphenFurtherBack", u"well-known-fact", 100, true, {"well-", "known-", "fact"}},
        WrapCase{"HyphenAtTheEndIsNoBreak", u"abcdefgh-", 50, true, {"abcdefgh-"}},
        WrapCase{"HyphenAfterTheLastSpaceThatFits", u"ab cd-efgh", 60, true, {"ab cd-", "efgh"}},
        WrapCase{"OverlongWordStaysWhole", u"abcdefghij", 30, true, {"abcdefghij"}},
        WrapCase{"OverlongWordThenWords", u"abcdefghij ab", 30, true, {"abcdefghij", "ab"}},
        WrapCase{"SpaceOnlyAtTheStart", u" abcdefg", 30, true, {" abcdefg"}},
        WrapCase{"ParagraphsWithoutWrap", u"a\n\nb", 5, false, {"a", "", "b"}},
        WrapCase{"ParagraphsWithWrap", u"a\n\nb", 100, true, {"a", "", "b"}},
        WrapCase{"ParagraphsAreWrappedEach", u"ab cd\nef gh", 40, true, {"ab", "cd", "ef", "gh"}},
        WrapCase{"ATrailingNewlineAddsNoLine", u"ab\n", 100, false, {"ab"}},
        WrapCase{"EmptyTextIsOneEmptyLine", u"", 100, true, {""}},
        WrapCase{"LongTextWithoutWrapIsOneLine", u"hello world", 20, false, {"hello world"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Even at width 0, non-empty text fits at least one character, so wrapping always makes progress;
// empty text fits 0. At 31 px, "abc" (30 px) fits whole.
TEST_F(FontTextFixture, FitLengthIsNeverZeroForText)
{
    for (const char16_t* text : {u"x", u"abc", u" ", u"-", u"a-", u"  ab"}) {
        EXPECT_GT(mLabel->FitLength(mFake, 0, text), 0) << Utf8(text);
    }
    EXPECT_EQ(mLabel->FitLength(mFake, 0, u""), 0);
    EXPECT_EQ(mLabel->FitLength(mFake, 31, u"abc"), 3);
}

// The stale "old" entry is gone afterwards, so WrapText replaces the array's contents; the label's
// own line cache stays empty.
TEST_F(FontTextFixture, WrapTextFillsTheCallersArrayWithoutTouchingTheCaches)
{
    mLabel->SetText(u"hello world");
    mLabel->SetWordWrap(true);
    WStringArray lines;
    (void)lines.Add(u"old");
    mLabel->WrapText(mFake, 80, lines);
    ASSERT_EQ(lines.GetCount(), 2u);
    EXPECT_EQ(Utf8(lines.GetAt(0)), "hello");
    EXPECT_EQ(Utf8(lines.GetAt(1)), "world");
    EXPECT_FALSE(mLabel->HasLineTexts());
}

// The two lines are 20 px apart (the font line height), so the block takes 40 px and starts at
// (100 − 40) / 2 = 30. Widths 10 and 30 centre at 45 and 35, and each rectangle is 15 px high as
// measured.
TEST_F(FontTextFixture, YAlignmentHalfCentresTheLinesInTheBox)
{
    mLabel->SetText(u"a\nbbb");
    mLabel->SetBoxSize(100, 100);
    mLabel->SetXAlignment(0.5f);
    mLabel->SetYAlignment(0.5f);
    ASSERT_EQ(mLabel->GetLineCount(), 2);
    EXPECT_EQ(mLabel->GetLineRect(0), (RectF{45.0f, 30.0f, 10.0f, 15.0f}));
    EXPECT_EQ(mLabel->GetLineRect(1), (RectF{35.0f, 50.0f, 30.0f, 15.0f}));
}

// The measured x offset of 3 is added to the 20 px width, giving 23, so the right-aligned x is 100
// − 23 = 77; the bottom-aligned y is 50 − 20 = 30.
TEST_F(FontTextFixture, BottomRightAlignmentAndAMeasuredOffsetAddedToTheWidth)
{
    mFake->x = 3.0f;
    mLabel->SetText(u"ab");
    mLabel->SetBoxSize(100, 50);
    mLabel->SetXAlignment(1.0f);
    mLabel->SetYAlignment(1.0f);
    ASSERT_EQ(mLabel->GetLineCount(), 1);
    EXPECT_EQ(mLabel->GetLineRect(0), (RectF{77.0f, 30.0f, 23.0f, 15.0f}));
}

// The line spans 10 to 30, and the union with the box origin runs from 0 to 30, so the width is
// 30.
TEST_F(FontTextFixture, TextExtentIsTheUnionWithTheBoxOrigin)
{
    mLabel->SetText(u"ab");
    mLabel->SetBoxSize(40, 15);
    mLabel->SetXAlignment(0.5f);
    ASSERT_EQ(mLabel->GetLineCount(), 1);
    ASSERT_EQ(mLabel->GetLineRect(0), (RectF{10.0f, 0.0f, 20.0f, 15.0f}));
    int32_t width = 0;
    int32_t height = 0;
    mLabel->GetTextExtent(width, height);
    EXPECT_EQ(width, 30);
    EXPECT_EQ(height, 15);
}

TEST_F(FontTextFixture, TextExtentRoundsHalfAwayFromZero)
{
    mFake->measuredHeight = 15.5f;
    mLabel->SetText(u"ab");
    mLabel->SetBoxSize(25, 40);
    mLabel->SetXAlignment(0.5f);  // x 2.5, right edge 22.5
    mLabel->SetYAlignment(0.5f);  // y (40 − 20) / 2 = 10, bottom edge 25.5
    int32_t width = 0;
    int32_t height = 0;
    mLabel->GetTextExtent(width, height);
    EXPECT_EQ(width, 23);
    EXPECT_EQ(height, 26);
}

TEST_F(FontTextFixture, TextExtentReachesLinesLeftOfTheBox)
{
    mLabel->SetText(u"abcd\nab");
    mLabel->SetBoxSize(25, 40);
    mLabel->SetXAlignment(0.5f);  // lines at x −7.5 (40 wide) and 2.5 (20 wide)
    int32_t width = 0;
    int32_t height = 0;
    mLabel->GetTextExtent(width, height);
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 35);  // the second line from 20 to 35
}

// The height is the number of lines times the font line height of 20. Without wrap, two
// paragraphs; wrapped at 80 px, "hello", "world" and "ab". No line cache is filled.
TEST_F(FontTextFixture, TextHeightCountsWrappedLinesOrParagraphs)
{
    mLabel->SetText(u"hello world\nab");
    EXPECT_EQ(mLabel->GetTextHeight(80), 2 * 20);
    mLabel->SetWordWrap(true);
    EXPECT_EQ(mLabel->GetTextHeight(80), 3 * 20);
    EXPECT_EQ(mLabel->GetTextHeight(200), 2 * 20);
    EXPECT_FALSE(mLabel->HasLineTexts());
}

// The widest paragraph is 4 × 10 = 40. An advance of 10.02 gives 40.08 and an offset of 0.5 gives
// 40.5; both round up to 41.
TEST_F(FontTextFixture, TextWidthIsTheWidestParagraphRoundedUpFromBelow)
{
    mLabel->SetText(u"ab\nabcd\nabc");
    EXPECT_EQ(mLabel->MeasureTextWidth(), 40);
    mFake->advance = 10.02f;
    EXPECT_EQ(mLabel->MeasureTextWidth(), 41);
    mFake->advance = 10.0f;
    mFake->x = 0.5f;
    EXPECT_EQ(mLabel->MeasureTextWidth(), 41);
}

// With the advance now 1, the kept line "hello" is 5 px wide, so right alignment puts it at 80 − 5
// = 75. The rectangles are recomputed while the old two-line wrap stays; setting an unchanged
// alignment returns false.
TEST_F(FontTextFixture, AnAlignmentChangeKeepsTheLineTextsAndDropsOnlyTheRectangles)
{
    mLabel->SetText(u"hello world");
    mLabel->SetWordWrap(true);
    mLabel->SetBoxSize(80, 40);
    ASSERT_EQ(mLabel->GetLineCount(), 2);

    // Now everything would fit on one line; kept line texts do not notice.
    mFake->advance = 1.0f;
    EXPECT_TRUE(mLabel->SetXAlignment(1.0f));
    EXPECT_TRUE(mLabel->HasLineTexts());
    EXPECT_FALSE(mLabel->HasLineRects());
    EXPECT_TRUE(mLabel->SetYAlignment(1.0f));
    EXPECT_FALSE(mLabel->SetYAlignment(1.0f));
    ASSERT_EQ(mLabel->GetLineCount(), 2);
    EXPECT_EQ(mLabel->GetLineRect(0).x, 75.0f);

    // A change that can move lines drops both.
    EXPECT_TRUE(mLabel->SetBoxSize(81, 40));
    EXPECT_FALSE(mLabel->HasLineTexts());
    EXPECT_EQ(mLabel->GetLineCount(), 1);
}

// laidOut forces a layout and reports whether both caches are filled. Each step below starts from
// a full layout and checks which setter drops it; an unchanged text returns false and keeps the
// caches.
TEST_F(FontTextFixture, ChangesThatCanMoveLinesDropBothCaches)
{
    mLabel->SetText(u"ab");
    const auto laidOut = [&] {
        (void)mLabel->GetLineCount();
        return mLabel->HasLineTexts() && mLabel->HasLineRects();
    };
    ASSERT_TRUE(laidOut());
    EXPECT_FALSE(mLabel->SetText(mLabel->GetText()));
    EXPECT_FALSE(mLabel->SetText(u"ab"));
    EXPECT_TRUE(mLabel->HasLineTexts());
    EXPECT_TRUE(mLabel->SetText(u"abc"));
    EXPECT_FALSE(mLabel->HasLineTexts());

    ASSERT_TRUE(laidOut());
    EXPECT_TRUE(mLabel->SetWordWrap(true));
    EXPECT_FALSE(mLabel->HasLineTexts());

    ASSERT_TRUE(laidOut());
    // An equal font (another object of equal values) is stored but changes nothing.
    const RCPtr<LFont> equal = LFont::GetFont(u"FixedAdvanceFace", 12.0f, 0);
    EXPECT_FALSE(mLabel->SetFont(equal));
    EXPECT_TRUE(mLabel->HasLineTexts());
    EXPECT_TRUE(mLabel->SetFont(LFont::GetFont(u"FixedAdvanceFace", 13.0f, 0)));
    EXPECT_FALSE(mLabel->HasLineTexts());

    ASSERT_TRUE(laidOut());
    // Clearing the font reports a change once; clearing it again returns false.
    EXPECT_TRUE(mLabel->SetFont(nullptr));
    EXPECT_FALSE(mLabel->SetFont(nullptr));
    EXPECT_FALSE(mLabel->HasLineTexts());
}

// Without a font the line height is 0, so the second line also sits at y 0 and the text height is
// 0.
TEST_F(FontTextFixture, WithoutAFontTheLinesHaveNoHeight)
{
    mLabel->SetFont(nullptr);
    mLabel->SetText(u"a\nb");
    mLabel->SetBoxSize(100, 100);
    ASSERT_EQ(mLabel->GetLineCount(), 2);
    EXPECT_EQ(mLabel->GetLineRect(1).y, 0.0f);
    EXPECT_EQ(mLabel->GetTextHeight(100), 0);
}
