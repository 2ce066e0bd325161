// The window-less measurement renderer and the seam through which fonts and layout find a renderer.
#include <gtest/gtest.h>

#include <cmath>

#include "FaceAdvances.h"
#include "ZQFramework/Renderer/D3D9Renderer.h"
#include "ZQFramework/Renderer/Font.h"
#include "ZQFramework/Renderer/FontText.h"
#include "ZQFramework/Renderer/Gdi/GDIMeasurementRenderer.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// Clearing the source after each test stops one test's source from leaking into the next.
class MeasurementSeam : public ::testing::Test {
protected:
    void TearDown() override { SetMeasurementRendererSource(nullptr); }
};

}  // namespace

// Arial 12 pt is 16 px at 96/72. The expected width is the summed design advances of a reference
// face plus 16 × kGdiStringPadding, rounded up by adding 0.9999 and truncating, plus 3; the line
// height is 19.
TEST_F(MeasurementSeam, BeforeAnyWindowTheWindowlessRendererMeasures)
{
    const RCPtr<LMeasurementRenderer> renderer = GetMeasurementRenderer();
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer.Get(), GetWindowlessMeasurementRenderer().Get());
    EXPECT_NE(dynamic_cast<LGDIMeasurementRenderer*>(renderer.Get()), nullptr);

    const double logical = DesignAdvanceWidth(kLiberationSansFile, u"Hello", 16.0);
    const RectF measured = renderer->MeasureText(u"Hello", LFont::GetFont(u"Arial", 12.0f, 0));
    EXPECT_EQ(measured.width,
              std::trunc(static_cast<float>(16.0 * kGdiStringPadding + logical) + 0.9999f) + 3.0f);
    EXPECT_EQ(measured.height, 19.0f);
}

// A source that yields an empty pointer is asked once and leaves the window-less renderer in
// place.
TEST_F(MeasurementSeam, ASourceWithoutARendererYetLeavesTheWindowlessOne)
{
    int32_t asked = 0;
    SetMeasurementRendererSource([&asked] {
        ++asked;
        return RCPtr<LMeasurementRenderer>();
    });
    EXPECT_EQ(GetMeasurementRenderer().Get(), GetWindowlessMeasurementRenderer().Get());
    EXPECT_EQ(asked, 1);
}

// Clearing the source after a real renderer was served returns the seam to the window-less
// renderer.
TEST_F(MeasurementSeam, TheApplicationsRendererServesOnceTheSourceGivesOne)
{
    const RCPtr<LMeasurementRenderer> application(new LD3D9Renderer);
    SetMeasurementRendererSource([application] { return application; });
    EXPECT_EQ(GetMeasurementRenderer().Get(), application.Get());
    SetMeasurementRendererSource(nullptr);
    EXPECT_EQ(GetMeasurementRenderer().Get(), GetWindowlessMeasurementRenderer().Get());
}

// Before any window exists, wrapping already uses real widths: each line is non-empty, no wider
// than the 120 px box, and placed 19 px below the one before.
TEST_F(MeasurementSeam, ALabelLaysOutWithRealTextBeforeAnyWindow)
{
    const RCPtr<LFontText> label = LFontText::Create();
    label->SetFont(LFont::GetFont(u"Arial", 12.0f, 0));
    label->SetText(u"Putting Device in Update Mode...");
    label->SetWordWrap(true);
    label->SetBoxSize(120, 60);
    ASSERT_GE(label->GetLineCount(), 2);
    for (int32_t i = 0; i < label->GetLineCount(); ++i) {
        const RectF& line = label->GetLineRect(static_cast<uint32_t>(i));
        EXPECT_LE(line.width, 120.0f) << i;
        EXPECT_GT(line.width, 0.0f) << i;
        EXPECT_EQ(line.y, 19.0f * static_cast<float>(i)) << i;
    }
}

// GetFontMetrics and MeasureText are both answered through GetText(): MeasureText gives the same
// rectangle as the text unit, an empty string gives an empty rectangle, and the unit then holds
// two font entries.
TEST(GDIMeasurementRenderer, AnswersBothSlotsThroughItsTextUnit)
{
    const RCPtr<LGDIMeasurementRenderer> renderer(new LGDIMeasurementRenderer);
    const RCPtr<LFont> font = LFont::GetFont(u"Arial", 20.0f, 0);
    int32_t lineHeight = 0, ascent = 0, descent = 0;
    EXPECT_EQ(renderer->GetFontMetrics(font, lineHeight, ascent, descent), S_OK);
    EXPECT_EQ(lineHeight, 31);
    EXPECT_EQ(renderer->MeasureText(u"", font), RectF{});
    EXPECT_EQ(renderer->MeasureText(u"Hi", font), renderer->GetText().MeasureText(u"Hi", font));
    EXPECT_EQ(renderer->GetText().GetFontEntryCount(), 2u);
}
