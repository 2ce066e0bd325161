// The level meter: the overlay sized by the level, the peak indicator's offset, and the clip light with and without latching.
#include <gtest/gtest.h>

#include "ValueControlsSupport.h"
#include "ZQFramework/Controls/LevelMeter.h"
#include "ZQFramework/Controls/Panel.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// Fixture that builds level meters from descriptors and reads back the layout specs that the meter
// writes into its children.
class LevelMeterTest : public ValueControlsTest {
protected:
    // The vertical meter is 20 wide and 100 tall; the horizontal one is 200 wide and 16 tall.
    // Overlay extents in the tests below are fractions of those lengths. The trailing 10 and 110
    // match the peak homes that the peak test reads back.
    RCPtr<LLevelMeter> MakeMeter(bool vertical, const char16_t* name = u"meter")
    {
        const RCPtr<LControlDescriptor> descriptor =
            vertical ? LevelMeterDescriptor(name, 500, 40, 20, 100, 10, 110)
                     : LevelMeterDescriptor(name, 40, 40, 200, 16, 10, 110);
        // The dynamic_cast yields null when the built control is not an LLevelMeter, so every
        // caller asserts on the result before using it.
        return RCPtr<LLevelMeter>(dynamic_cast<LLevelMeter*>(BuildFrom(descriptor).Get()));
    }
    // GetLayout's failure is only recorded with EXPECT, so a default-constructed spec is still
    // returned and the caller's own check fails as well.
    static LayoutSizeSpec SizeRecord(const ControlRCPtr& control, int32_t axis)
    {
        LayoutPositionSpec position;
        LayoutSizeSpec size;
        EXPECT_EQ(S_OK, control->GetLayout(axis, position, size));
        return size;
    }
    // Returns the absolute part of the axis position, which is where the meter places the peak
    // indicator.
    static double PositionOffset(const ControlRCPtr& control, int32_t axis)
    {
        LayoutPositionSpec position;
        LayoutSizeSpec size;
        EXPECT_EQ(S_OK, control->GetLayout(axis, position, size));
        return position.absolute;
    }
};

}  // namespace

TEST_F(LevelMeterTest, TheOverlaySpansTheLevelOrItsComplementAndHidesBelowOnePixel)
{
    // A horizontal overlay spans level × 200: 0.5 gives 100, and 0.003 gives 0.6, shown as 1.
    // 0.002 gives 0.4, which is below a pixel and hidden. A vertical overlay spans the complement
    // × 100: 0.25 gives 75, 0.0 gives 100, and 1.0 gives 0, which is hidden.
    const struct {
        bool vertical;
        double level;
        bool shown;
        double extent;
    } cases[] = {{false, 0.5, true, 100}, {false, 0.002, false, 0}, {false, 0.003, true, 1},
                 {false, 1.0, true, 200}, {true, 0.25, true, 75},   {true, 1.0, false, 0},
                 {true, 0.0, true, 100}};
    for (const auto& c : cases) {
        const RCPtr<LLevelMeter> meter = MakeMeter(c.vertical);
        ASSERT_TRUE(meter);
        ASSERT_TRUE(meter->GetActiveOverlay());
        // The orientation doubles as the layout axis: 0 for horizontal and 1 for vertical.
        EXPECT_EQ(c.vertical ? 1 : 0, meter->GetOrientation());
        const int32_t axis = meter->GetOrientation();
        EXPECT_EQ(S_OK, meter->SetLevel(c.level, 0.0));
        const ControlRCPtr overlay(meter->GetActiveOverlay().Get());
        EXPECT_EQ(c.shown, overlay->IsVisible(false)) << c.vertical << " " << c.level;
        if (c.shown) {
            // The size is written as an absolute self-referenced length, not as a share of the
            // meter.
            EXPECT_EQ(LLayoutDescriptor::kSizeSelf, SizeRecord(overlay, axis).reference);
            EXPECT_EQ(c.extent, SizeRecord(overlay, axis).absolute) << c.vertical << " " << c.level;
            const RectD& rect = overlay->GetRect();
            EXPECT_EQ(c.extent, axis == 0 ? rect.width : rect.height);
            // The overlay stays anchored at the meter's origin along the axis and only its length
            // changes.
            EXPECT_EQ(0.0, axis == 0 ? rect.x : rect.y);
        }
        // The stored value equals the level whether or not the overlay is shown.
        EXPECT_DOUBLE_EQ(c.level, meter->GetValue());
        (void)meter->Detach();
    }
}

// A horizontal meter's peak offset is peak × (high home − low home) = peak × 100. So 0.5 gives 50,
// 0.333 gives 33.3 (read back as 33), and a peak of 0 hides the indicator.
TEST_F(LevelMeterTest, ThePeakIsPlacedAtItsShareOfTheDistanceBetweenItsHomes)
{
    const RCPtr<LLevelMeter> meter = MakeMeter(false);
    ASSERT_TRUE(meter);
    ASSERT_TRUE(meter->GetPeakIndicator());
    EXPECT_EQ(10.0, meter->GetPeakLowHome().x);
    EXPECT_EQ(110.0, meter->GetPeakHighHome().x);
    const ControlRCPtr peak(meter->GetPeakIndicator().Get());
    EXPECT_FALSE(peak->IsVisible(false));
    // The high home panel itself stays hidden; only the peak indicator moves.
    EXPECT_FALSE(meter->FindChild(WString(u"peakHi"))->IsVisible(false));
    (void)meter->SetLevel(0.3, 0.5);
    EXPECT_TRUE(peak->IsVisible(false));
    EXPECT_EQ(50.0, PositionOffset(peak, 0));
    (void)meter->SetLevel(0.3, 0.333);
    EXPECT_EQ(33.0, PositionOffset(peak, 0));
    (void)meter->SetLevel(0.3, 0.0);
    EXPECT_FALSE(peak->IsVisible(false));
}

// With latching on, a clip stays lit through lower levels and repeated counts until the light is
// clicked. That click alone sends NID_CLIPLIGHT_UNLATCHED.
TEST_F(LevelMeterTest, ALatchedClipLightStaysLitUntilClickedWhichIsReported)
{
    const RCPtr<LLevelMeter> meter = MakeMeter(false);
    ASSERT_TRUE(meter);
    const ControlRCPtr clip = meter->GetClipLight();
    ASSERT_TRUE(clip);
    Record(ControlRCPtr(meter.Get()), {u"NID_CLIPLIGHT_UNLATCHED"});
    ASSERT_EQ(S_OK, meter->SetClipLatching(true));
    EXPECT_TRUE(meter->IsLatching());
    (void)meter->SetLevelAndClipCount(0.9, 0.9, 1);
    // A new clip count of 1 lights the clip light.
    EXPECT_TRUE(meter->IsClipped());
    (void)meter->SetLevel(0.4, 0.4);
    (void)meter->SetLevelAndClipCount(0.5, 0.5, 1);
    // Repeating count 1 with latching keeps the light lit; without latching the same repeat puts
    // it out (see the next test).
    EXPECT_TRUE(meter->IsClipped());
    EXPECT_EQ(1, meter->GetClipCount());
    Click(clip);
    EXPECT_FALSE(meter->IsClipped());
    EXPECT_EQ((std::vector<std::string>{"NID_CLIPLIGHT_UNLATCHED"}), EventNames());
    // A click on the unlit light tells nobody.
    Click(clip);
    // mValueEvents has gathered the one unlatch event so far; a second click on the unlit light
    // adds none.
    EXPECT_EQ(1u, mValueEvents.size());
    // Latching off: the light goes out with the next level, and clicks are not heard.
    ASSERT_EQ(S_OK, meter->SetClipLatching(false));
    (void)meter->SetLevelAndClipCount(0.9, 0.9, 2);
    EXPECT_TRUE(meter->IsClipped());
    Click(clip);
    EXPECT_EQ(1u, mValueEvents.size());
    (void)meter->SetLevel(0.4, 0.4);
    // Without latching, the next plain level clears the clip.
    EXPECT_FALSE(meter->IsClipped());
}

// A clip count lights the light only when it differs from the stored one. Repeating 7 clears the
// light, SetClipCount(9) returns 9 without lighting, and a later 9 matches the stored count, so it
// stays dark.
TEST_F(LevelMeterTest, TheSameClipCountTwiceWithoutLatchingPutsTheLightOut)
{
    const RCPtr<LLevelMeter> meter = MakeMeter(true);
    ASSERT_TRUE(meter);
    (void)meter->SetLevelAndClipCount(0.5, 0.5, 7);
    EXPECT_TRUE(meter->IsClipped());
    (void)meter->SetLevelAndClipCount(0.5, 0.5, 7);
    EXPECT_FALSE(meter->IsClipped());
    EXPECT_EQ(9, meter->SetClipCount(9));
    EXPECT_FALSE(meter->IsClipped());
    (void)meter->SetLevelAndClipCount(0.5, 0.5, 9);
    EXPECT_FALSE(meter->IsClipped());
}

// SetValue sizes the overlay like a level with no peak: 0.7 × 200 = 140. The two value events come
// from the SetLevel and the SetValue.
TEST_F(LevelMeterTest, SettingTheValueShowsThatLevelAndHidesThePeak)
{
    const RCPtr<LLevelMeter> meter = MakeMeter(false);
    ASSERT_TRUE(meter);
    Record(ControlRCPtr(meter.Get()), {u"NID_VALUE_CHANGE"});
    (void)meter->SetLevel(0.3, 0.5);
    ASSERT_TRUE(meter->GetPeakIndicator()->IsVisible(false));
    (void)meter->SetValue(0.7);
    EXPECT_EQ(140.0, meter->GetActiveOverlay()->GetRect().width);
    EXPECT_FALSE(meter->GetPeakIndicator()->IsVisible(false));
    EXPECT_EQ(2u, mValueEvents.size());
    EXPECT_DOUBLE_EQ(0.7, mValueEvents.back().value);
    // Levels outside 0..1 are stored clamped but sized as given.
    (void)meter->SetLevel(1.5, 0.0);
    EXPECT_EQ(1.0, meter->GetValue());
    // The stored value is clamped to 1.0, but the overlay is sized from 1.5 × 200 = 300.
    EXPECT_EQ(300.0, meter->GetActiveOverlay()->GetRect().width);
}

// The meter is given only a peakLo child, so it finds neither a peak indicator nor an active
// overlay. SetLevel still succeeds and stores the value, and peakLo stays hidden.
TEST_F(LevelMeterTest, WithoutAHighPeakHomeThereIsNoPeakIndicator)
{
    const RCPtr<LControlDescriptor> descriptor = Describe(u"Framework.LevelMeter", u"meter",
                                                          {ValuePalette::kMeter});
    Place(descriptor, 40, 40, 200, 16);
    const RCPtr<LControlDescriptor> peakLo = Describe(u"Framework.Panel", u"peakLo", {ValuePalette::kPeak});
    Place(peakLo, 10, 0, 3, 16);
    AddChild(descriptor, peakLo);
    const RCPtr<LLevelMeter> meter(dynamic_cast<LLevelMeter*>(BuildFrom(descriptor).Get()));
    ASSERT_TRUE(meter);
    EXPECT_FALSE(meter->GetPeakIndicator());
    EXPECT_FALSE(meter->GetActiveOverlay());
    EXPECT_EQ(S_OK, meter->SetLevel(0.5, 0.5));
    EXPECT_FALSE(meter->FindChild(WString(u"peakLo"))->IsVisible(false));
    EXPECT_DOUBLE_EQ(0.5, meter->GetValue());
}

// A meter built with no children refuses latching with E_FAIL, yet still stores the level and clip
// count and is not focusable.
TEST_F(NoChildrenTest, ABareLevelMeterHasNoClipLightToLatch)
{
    RunNoChildrenCase({u"Framework.LevelMeter", [](NoChildrenTest&, const ControlRCPtr& control) {
                           auto* meter = dynamic_cast<LLevelMeter*>(control.Get());
                           ASSERT_TRUE(meter);
                           EXPECT_EQ(E_FAIL, meter->SetClipLatching(true));
                           EXPECT_FALSE(meter->IsClipped());
                           EXPECT_EQ(S_OK, meter->SetLevelAndClipCount(0.5, 0.5, 3));
                           EXPECT_EQ(3, meter->GetClipCount());
                           EXPECT_DOUBLE_EQ(0.5, meter->GetValue());
                           EXPECT_TRUE(control->IsNotFocusable());
                       }});
}
