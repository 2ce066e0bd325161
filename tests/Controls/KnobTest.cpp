// The knob: radial angles, the linear gesture with its fine mode, deferred values, frames, overlays and its parameter decisions.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

#include "ValueControlsSupport.h"
#include "ZQFramework/ControlBase/Skin/Look.h"
#include "ZQFramework/ControlBase/Skin/VisualPart.h"
#include "ZQFramework/Controls/Knob.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// Held through mApp.SetKeyState before a press to switch the linear drag into its fine mode.
constexpr int32_t kCtrl = 0x11;

class KnobTest : public ValueControlsTest {
protected:
    // Parameters are set in the order given. The result is null if the built control is not an
    // LKnob, so callers assert on it.
    RCPtr<LKnob> MakeKnob(uint32_t frames,
                          std::initializer_list<std::pair<const char16_t*, const char16_t*>> params = {},
                          bool overlays = false, const char16_t* name = u"knob", double x = 40)
    {
        const RCPtr<LControlDescriptor> descriptor = KnobDescriptor(name, frames, overlays, x);
        for (const auto& [id, value] : params)
            SetParam(descriptor, id, value);
        const ControlRCPtr control = BuildFrom(descriptor);
        return RCPtr<LKnob>(dynamic_cast<LKnob*>(control.Get()));
    }
};

// A pointer offset from the knob's centre and the value that angle should give.
struct AngleCase {
    const char* where;
    int32_t dx;
    int32_t dy;
    double expected;
};

}  // namespace

TEST_F(KnobTest, RadialGestureMapsPointerAnglesAcrossAnArcThroughTwelveOClock)
{
    // Start 225 and end 135 span 270 degrees clockwise through twelve o'clock, leaving the 90
    // degrees around six o'clock as a dead zone.
    const RCPtr<LKnob> knob = MakeKnob(
        8, {{u"RADIAL_GESTURE_START_ANGLE", u"225"}, {u"RADIAL_GESTURE_END_ANGLE", u"135"}});
    ASSERT_TRUE(knob);
    ASSERT_TRUE(knob->IsRadial());
    EXPECT_DOUBLE_EQ(225.0, knob->GetStartAngle());
    EXPECT_DOUBLE_EQ(135.0, knob->GetEndAngle());
    const PointL centre = knob->GetCentre();
    // The centre is relative to the knob's own origin; the radial press test adds 32 to the root
    // position to reach the same point.
    EXPECT_EQ((PointL{32, 32}), centre);
    // Angles run clockwise from twelve. Up is 0°, 135 of the 270 degrees past the start, so 0.5.
    // Three o'clock is 90°, 225 past the start. Nine o'clock is 270°, 45 past. Straight down,
    // 180°, is the dead zone's exact middle and goes to the end, 1.0. Just beyond it, nearer 225,
    // it snaps to the start, 0.0.
    const AngleCase cases[] = {
        {"straight up", 0, -20, 0.5},
        {"straight down (the middle of the dead zone)", 0, 20, 1.0},
        {"a little clockwise of straight down", -1, 20, 0.0},
        {"three o'clock", 20, 0, 225.0 / 270.0},
        {"nine o'clock", -20, 0, 45.0 / 270.0},
    };
    for (const AngleCase& c : cases) {
        (void)knob->SetValue(0.3);
        EXPECT_EQ(S_OK, knob->ApplyRadialGesture(centre.x + c.dx, centre.y + c.dy)) << c.where;
        EXPECT_NEAR(c.expected, knob->GetValue(), 1e-12) << c.where;
    }
    (void)knob->SetValue(0.3);
    // A pointer on the exact centre has no angle: the gesture reports S_FALSE and the value stays
    // put.
    EXPECT_EQ(S_FALSE, knob->ApplyRadialGesture(centre.x, centre.y));
    EXPECT_DOUBLE_EQ(0.3, knob->GetValue());
}

TEST_F(KnobTest, AnglesAreStoredWithinOneTurn)
{
    const struct {
        const char16_t* start;
        const char16_t* end;
        double storedStart;
        double storedEnd;
    } cases[] = {{u"-90", u"450", 270.0, 90.0}, {u"720", u"-360", 0.0, 0.0}, {u"-1", u"359.5", 359.0, 359.5}};
    for (const auto& c : cases) {
        const RCPtr<LKnob> knob = MakeKnob(
            4, {{u"RADIAL_GESTURE_START_ANGLE", c.start}, {u"RADIAL_GESTURE_END_ANGLE", c.end}});
        ASSERT_TRUE(knob);
        EXPECT_DOUBLE_EQ(c.storedStart, knob->GetStartAngle()) << Narrow(WString(c.start));
        EXPECT_DOUBLE_EQ(c.storedEnd, knob->GetEndAngle()) << Narrow(WString(c.end));
        EXPECT_TRUE(knob->IsRadial());
        (void)knob->Detach();
    }
}

TEST_F(KnobTest, CreateParametersAreReadIndependently)
{
    const RCPtr<LKnob> knob = MakeKnob(
        16, {{u"FINE_ADJUST_MULTIPLIER", u"0.5"}, {u"RADIAL_GESTURE_END_ANGLE", u"300"}});
    ASSERT_TRUE(knob);
    EXPECT_DOUBLE_EQ(0.5, knob->GetFineMultiplier());
    EXPECT_DOUBLE_EQ(300.0, knob->GetEndAngle());
    EXPECT_DOUBLE_EQ(0.0, knob->GetStartAngle());
    EXPECT_TRUE(knob->IsRadial());
    EXPECT_EQ(0, knob->GetFullRange());
}

TEST_F(KnobTest, DecimalParametersReadTheSameUnderAGermanNumberLocale)
{
    // Copied into a std::string because the pointer setlocale returns may be overwritten by the
    // next setlocale call.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    ASSERT_NE(nullptr, std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        << "the de_DE.UTF-8 locale is not installed";
    const RCPtr<LKnob> knob = MakeKnob(
        16, {{u"FINE_ADJUST_MULTIPLIER", u"0.5"}, {u"RADIAL_GESTURE_END_ANGLE", u"300.25"}});
    (void)std::setlocale(LC_NUMERIC, previous.c_str());
    ASSERT_TRUE(knob);
    EXPECT_DOUBLE_EQ(0.5, knob->GetFineMultiplier());
    EXPECT_DOUBLE_EQ(300.25, knob->GetEndAngle());
}

TEST_F(KnobTest, SixtyFourFramesTurnFullyOverOneHundredTwentySevenPixelsToTheRight)
{
    const RCPtr<LKnob> knob = MakeKnob(64);
    ASSERT_TRUE(knob);
    // Sixty-four frames give a travel of 128 pixels, divided into 127 steps, so each pixel is
    // 1/127.
    EXPECT_EQ(128, knob->GetFullRange());
    const PointL centre = CentreOf(ControlRCPtr(knob.Get()));
    (void)PressAt(centre.x, centre.y);
    for (int32_t moved = 1; moved <= 127; ++moved) {
        (void)MoveTo(centre.x + moved, centre.y);
        ASSERT_DOUBLE_EQ(moved / 127.0, knob->GetValue()) << moved;
    }
    // The 127th pixel reaches exactly 1.0.
    EXPECT_EQ(1.0, knob->GetValue());
    (void)MoveTo(centre.x + 40, centre.y);
    // The value follows the pointer's offset from the press point rather than adding up moves:
    // back at +40 it reads 40/127 again.
    EXPECT_DOUBLE_EQ(40.0 / 127.0, knob->GetValue());
    // Down turns it down as left does.
    (void)MoveTo(centre.x + 40, centre.y + 13);
    // Downward movement subtracts: 40 right and 13 down give (40 − 13) / 127.
    EXPECT_DOUBLE_EQ(27.0 / 127.0, knob->GetValue());
    (void)ReleaseAt(centre.x + 40, centre.y + 13);
}

TEST_F(KnobTest, CtrlHeldTakesFiveHundredEightPixelsInStepsOfOneFiveHundredEleventh)
{
    const RCPtr<LKnob> knob = MakeKnob(64);
    ASSERT_TRUE(knob);
    mApp.SetKeyState(kCtrl, true);
    const PointL centre = CentreOf(ControlRCPtr(knob.Get()));
    (void)PressAt(centre.x, centre.y);
    for (int32_t moved = 1; moved <= 10; ++moved) {
        (void)MoveTo(centre.x + moved, centre.y);
        // With the default fine multiplier of 0.25 there are 128 / 0.25 − 1 = 511 steps. The first
        // pixels give exactly one step each.
        EXPECT_DOUBLE_EQ(moved / 511.0, knob->GetValue()) << moved;
    }
    (void)ReleaseAt(centre.x + 10, centre.y);

    const struct {
        int32_t pixels;
        double expected;
    } cases[] = {{508, 1.0}, {507, 510.0 / 511.0}, {254, 256.0 / 511.0}};
    for (const auto& c : cases) {
        (void)knob->SetValue(0.0);
        (void)PressAt(centre.x, centre.y);
        (void)MoveTo(centre.x + c.pixels, centre.y);
        EXPECT_DOUBLE_EQ(c.expected, knob->GetValue()) << c.pixels;
        (void)ReleaseAt(centre.x + c.pixels, centre.y);
    }
}

TEST_F(KnobTest, ARadialPressJumpsToItsAngleAtOnceAndTheDragFollows)
{
    const RCPtr<LKnob> knob = MakeKnob(
        8, {{u"RADIAL_GESTURE_START_ANGLE", u"225"}, {u"RADIAL_GESTURE_END_ANGLE", u"135"}});
    ASSERT_TRUE(knob);
    Record(ControlRCPtr(knob.Get()), {u"NID_VALUE_CHANGE", u"NID_VALUE_CHANGE_CAPTURE"});
    const PointD origin = knob->GetRootPosition();
    const PointL centre{static_cast<int32_t>(origin.x) + 32, static_cast<int32_t>(origin.y) + 32};
    (void)MoveTo(centre.x, centre.y - 20);
    (void)PressAt(centre.x, centre.y - 20);
    EXPECT_DOUBLE_EQ(0.5, knob->GetValue());
    (void)MoveTo(centre.x + 20, centre.y);
    EXPECT_NEAR(225.0 / 270.0, knob->GetValue(), 1e-12);
    (void)ReleaseAt(centre.x + 20, centre.y);
    // The press reports its jump to 0.5 before announcing the capture (flag 1). The drag's change
    // follows, then the release ends the capture with flag 0.
    ASSERT_EQ(4u, mValueEvents.size());
    EXPECT_EQ("NID_VALUE_CHANGE", mValueEvents[0].name);
    EXPECT_EQ("NID_VALUE_CHANGE_CAPTURE", mValueEvents[1].name);
    EXPECT_EQ(1, mValueEvents[1].flag);
    EXPECT_EQ("NID_VALUE_CHANGE", mValueEvents[2].name);
    EXPECT_EQ("NID_VALUE_CHANGE_CAPTURE", mValueEvents[3].name);
    EXPECT_EQ(0, mValueEvents[3].flag);
}

TEST_F(KnobTest, AValueSetDuringADragWaitsForTheRelease)
{
    const RCPtr<LKnob> knob = MakeKnob(64);
    ASSERT_TRUE(knob);
    Record(ControlRCPtr(knob.Get()), {u"NID_VALUE_CHANGE", u"NID_VALUE_CHANGE_CAPTURE"});
    const PointL centre = CentreOf(ControlRCPtr(knob.Get()));
    (void)PressAt(centre.x, centre.y);
    // During the drag SetValue returns the value still in force, 0.0, and keeps 0.8 for later.
    EXPECT_EQ(0.0, knob->SetValue(0.8));
    EXPECT_EQ(0.0, knob->GetValue());
    (void)ReleaseAt(centre.x, centre.y);
    EXPECT_DOUBLE_EQ(0.8, knob->GetValue());
    // A press with no movement changes nothing. The deferred 0.8 arrives on release, between the
    // capture's start and end.
    ASSERT_EQ(3u, mValueEvents.size());
    EXPECT_EQ("NID_VALUE_CHANGE_CAPTURE", mValueEvents[0].name);
    EXPECT_EQ("NID_VALUE_CHANGE", mValueEvents[1].name);
    EXPECT_DOUBLE_EQ(0.8, mValueEvents[1].value);
    EXPECT_EQ("NID_VALUE_CHANGE_CAPTURE", mValueEvents[2].name);
    EXPECT_EQ(0, mValueEvents[2].flag);
}

TEST_F(KnobTest, EachValueShowsTheFrameRoundedFromItsPlaceOnTheStrip)
{
    const RCPtr<LKnob> knob = MakeKnob(64);
    ASSERT_TRUE(knob);
    ASSERT_EQ(64u, knob->GetFrameCount());
    const struct {
        double value;
        int32_t frame;
    } cases[] = {{0.25, 16}, {0.5, 32}, {0.75, 47}, {1.0, 63}, {1.0 / 127.0, 0}, {0.0, 0}, {0.0159, 1}};
    for (const auto& c : cases) {
        (void)knob->SetValue(c.value);
        EXPECT_EQ(c.frame, knob->GetCurrentLookIndex()) << c.value;
    }
}

TEST_F(KnobTest, FocusAndDisabledOverlaysLieOnEveryFrame)
{
    const uint32_t focusColour = 0xFFF59E0Bu;
    const uint32_t disabledColour = 0xFF64748Bu;
    std::vector<RCPtr<LBitmap>> frames;
    for (uint32_t i = 0; i < 8; ++i)
        frames.push_back(FileBitmap(mImages, "frame" + std::to_string(i),
                                    FilledImage(64, 64, 0xFF102030u + i * 0x101010u)));
    const RCPtr<LControlDescriptor> descriptor = ImageKnobDescriptor(
        u"knob", frames, FileBitmap(mImages, "focus", FilledImage(64, 64, focusColour)),
        FileBitmap(mImages, "disabled", FilledImage(64, 64, disabledColour)), 40, 40, 64);
    const RCPtr<LKnob> knob(dynamic_cast<LKnob*>(BuildFrom(descriptor).Get()));
    ASSERT_TRUE(knob);
    // Focus and disabled overlays have look indices past the last frame, 7.
    EXPECT_EQ(8u, knob->GetFrameCount());
    EXPECT_EQ(9, knob->GetFocusLookIndex());
    EXPECT_EQ(10, knob->GetDisabledLookIndex());
    // A second knob, placed at x 200, so focus can be taken away from the first.
    const RCPtr<LKnob> other = MakeKnob(4, {}, false, u"other", 200);

    // Every frame carries the overlay; the frames shown (first, middle, last) are painted with it.
    const auto overlaidFrames = [&]() {
        uint32_t count = 0;
        for (int32_t frame = 0; frame < 8; ++frame)
            count += knob->GetLook(frame)->HasImagePart() ? 1 : 0;
        return count;
    };
    const auto shownColours = [&]() {
        std::vector<uint32_t> colours;
        // Value 3/7 × 7 = 3 selects frame 3, the middle frame.
        for (const double value : {0.0, 3.0 / 7.0, 1.0}) {
            (void)knob->SetValue(value);
            const PixelImage image = Render();
            // The knob sits at (40, 40) and is 64 pixels wide, so (72, 72) is its centre.
            colours.push_back(image.At(40 + 32, 40 + 32));
        }
        (void)knob->SetValue(0.0);
        return colours;
    };
    // Focus starts on the other knob, so the first test knob is measured without focus.
    ASSERT_EQ(S_OK, other->SetFocus(true));
    const std::vector<uint32_t> plain = shownColours();
    EXPECT_EQ((std::vector<uint32_t>{0xFF102030u, 0xFF405060u, 0xFF8090A0u}), plain);
    // Frames carry an image part only while an overlay applies; unfocused and enabled, none does.
    EXPECT_EQ(0u, overlaidFrames());

    ASSERT_EQ(S_OK, knob->SetFocus(true));
    ASSERT_TRUE(knob->HasFocus());
    EXPECT_EQ(8u, overlaidFrames());
    EXPECT_EQ(std::vector<uint32_t>(3, focusColour), shownColours());
    ASSERT_EQ(S_OK, other->SetFocus(true));
    EXPECT_EQ(0u, overlaidFrames());
    EXPECT_EQ(plain, shownColours());
    // Being disabled lays its own overlay on every frame even without focus, and enabling removes
    // it again.
    knob->SetEnabled(false);
    EXPECT_EQ(8u, overlaidFrames());
    EXPECT_EQ(std::vector<uint32_t>(3, disabledColour), shownColours());
    knob->SetEnabled(true);
    EXPECT_EQ(0u, overlaidFrames());
    EXPECT_EQ(plain, shownColours());
}

TEST_F(KnobTest, ArrowKeysStepOneUserUnitAndReportHoldAndRelease)
{
    const RCPtr<LKnob> knob = MakeKnob(64);
    const RCPtr<LKnob> other = MakeKnob(4, {}, false, u"other", 200);
    ASSERT_TRUE(knob);
    Record(ControlRCPtr(knob.Get()),
           {u"NID_VALUE_CHANGE", u"NID_VALUE_CHANGE_KEY_DOWN", u"NID_VALUE_CHANGE_KEY_UP"});
    ASSERT_EQ(S_OK, knob->SetFocus(true));
    (void)Key(0x27);
    // One step of the keys is one step of the 127-step linear travel.
    EXPECT_DOUBLE_EQ(1.0 / 127.0, knob->GetValue());
    EXPECT_EQ((std::vector<std::string>{"NID_VALUE_CHANGE_KEY_DOWN", "NID_VALUE_CHANGE",
                                        "NID_VALUE_CHANGE_KEY_UP"}),
              EventNames());
    (void)Key(0x28);
    (void)Key(0x25);
    EXPECT_EQ(0.0, knob->GetValue());
    // The next two keys end the value at 0 with only one further change, yet each of the three
    // keys reported its own key-down.
    EXPECT_EQ(2u, CountEvents("NID_VALUE_CHANGE"));
    EXPECT_EQ(3u, CountEvents("NID_VALUE_CHANGE_KEY_DOWN"));
    // A key the knob does not use is left unhandled with S_FALSE.
    EXPECT_EQ(S_FALSE, knob->ProcessKey([] {
        RCPtr<LKeyParam> param;
        LKeyParam::Create(param, KeyCode::FromVirtualKey(0x41, 0), true);
        return param;
    }()));

    // Held without a release: the focus leaving ends the hold with an empty key-up.
    mValueEvents.clear();
    RCPtr<LKeyParam> press;
    LKeyParam::Create(press, KeyCode::FromVirtualKey(0x26, 0), true);
    EXPECT_EQ(S_OK, knob->ProcessKey(press));
    // The same press handled twice, with no key-up between, changes the value twice but reports
    // only one key-down.
    EXPECT_EQ(S_OK, knob->ProcessKey(press));
    ASSERT_EQ(S_OK, other->SetFocus(true));
    EXPECT_EQ((std::vector<std::string>{"NID_VALUE_CHANGE_KEY_DOWN", "NID_VALUE_CHANGE", "NID_VALUE_CHANGE",
                                        "NID_VALUE_CHANGE_KEY_UP"}),
              EventNames());
    // The key-up sent when focus leaves carries no key object.
    EXPECT_FALSE(mValueEvents.back().hasObject);
}

TEST_F(KnobTest, AKnobWithoutFramesSelectsNoFrameAndTravelsOneHundredTwentyEightPixels)
{
    const RCPtr<LKnob> knob = MakeKnob(0);
    ASSERT_TRUE(knob);
    EXPECT_EQ(0u, knob->GetFrameCount());
    EXPECT_EQ(128, knob->GetFullRange());
    // With no frames, no look is selected, both at build time and after a value change, yet the
    // value is still kept.
    EXPECT_EQ(-1, knob->GetCurrentLookIndex());
    (void)knob->SetValue(0.5);
    EXPECT_EQ(-1, knob->GetCurrentLookIndex());
    EXPECT_DOUBLE_EQ(0.5, knob->GetValue());
}

TEST_F(KnobTest, UnusableTravelsAndMultipliersFallBackToTheirDefaults)
{
    const struct {
        const char16_t* fullRange;
        const char16_t* multiplier;
        int32_t expectedRange;
        double expectedMultiplier;
    } cases[] = {{u"1", u"0", 128, 0.25},   {u"-5", u"-2", 128, 0.25}, {u"x", u"nan", 128, 0.25},
                 {u"0", u"inf", 128, 0.25}, {u"2", u"0.5", 2, 0.5},    {u"300", u"1e-3", 300, 0.001}};
    for (const auto& c : cases) {
        const RCPtr<LKnob> knob = MakeKnob(
            64, {{u"LINEAR_GESTURE_FULL_RANGE", c.fullRange}, {u"FINE_ADJUST_MULTIPLIER", c.multiplier}});
        ASSERT_TRUE(knob);
        EXPECT_EQ(c.expectedRange, knob->GetFullRange()) << Narrow(WString(c.fullRange));
        EXPECT_DOUBLE_EQ(c.expectedMultiplier, knob->GetFineMultiplier()) << Narrow(WString(c.multiplier));
        (void)knob->Detach();
    }
}

TEST_F(KnobTest, AFineStepCountBelowOneCountsAsOne)
{
    // Travel 2 with multiplier 2 leaves no fine step (2 / 2 - 1 = 0): one step is used, so a drag
    // that does not move rounds the value to a whole step instead of dividing by zero.
    const RCPtr<LKnob> knob = MakeKnob(
        64, {{u"LINEAR_GESTURE_FULL_RANGE", u"2"}, {u"FINE_ADJUST_MULTIPLIER", u"2"}});
    ASSERT_TRUE(knob);
    (void)knob->SetValue(0.8);
    mApp.SetKeyState(kCtrl, true);
    const PointL centre = CentreOf(ControlRCPtr(knob.Get()));
    (void)PressAt(centre.x, centre.y);
    (void)MoveTo(centre.x, centre.y);
    // With one step, 0.8 rounds to the whole step 1.0.
    EXPECT_EQ(1.0, knob->GetValue());
    (void)ReleaseAt(centre.x, centre.y);
}

TEST_F(NoChildrenTest, ABareKnobHasOneFrameForEveryLookAndNoOverlay)
{
    RunNoChildrenCase({u"Framework.Knob", [](NoChildrenTest&, const ControlRCPtr& control) {
                           auto* knob = dynamic_cast<LKnob*>(control.Get());
                           ASSERT_TRUE(knob);
                           // A bare knob has one frame for every look and no focus overlay, so the
                           // value 1.0 selects the last look.
                           EXPECT_EQ(kBareLookCount, knob->GetFrameCount());
                           EXPECT_EQ(-1, knob->GetFocusLookIndex());
                           (void)knob->SetValue(1.0);
                           EXPECT_EQ(static_cast<int32_t>(kBareLookCount) - 1, knob->GetCurrentLookIndex());
                       }});
}
