// The slider: thumb drags along any track, deferred values, track steps and their repeat, keys, wheel, hot spot and looks.
#include <gtest/gtest.h>

#include <cmath>

#include "ValueControlsSupport.h"
#include "ZQFramework/ControlBase/Window/MouseWheelParam.h"
#include "ZQFramework/Controls/Button.h"
#include "ZQFramework/Controls/Knob.h"
#include "ZQFramework/Controls/Slider.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

constexpr uint32_t kLeft = 0x25;
constexpr uint32_t kRight = 0x27;

// Gives a 380 px straight horizontal track, so a value v puts the thumb's x at 380v.
SliderGeometry Horizontal()
{
    SliderGeometry g;
    g.x = 40;
    g.y = 40;
    g.width = 420;
    g.height = 40;
    g.start = {0, 10};
    g.end = {380, 10};
    return g;
}

// Gives a 260 px track running straight down.
SliderGeometry Vertical()
{
    SliderGeometry g;
    g.x = 520;
    g.y = 20;
    g.width = 40;
    g.height = 300;
    g.start = {10, 0};
    g.end = {10, 260};
    return g;
}

// Gives a slanted track 200 px across and 150 px down, 250 px long, used to check how the pointer
// is projected onto the track.
SliderGeometry Slanted()
{
    SliderGeometry g;
    g.x = 40;
    g.y = 100;
    g.width = 240;
    g.height = 200;
    g.start = {0, 0};
    g.end = {200, 150};
    return g;
}

class SliderTest : public ValueControlsTest {
protected:
    // With withMarkers false the descriptor has no start or end marker, so the slider builds
    // without a thumb.
    RCPtr<LSlider> MakeSlider(const SliderGeometry& geometry, const char16_t* name = u"slider",
                              bool withMarkers = true)
    {
        const ControlRCPtr control = BuildFrom(
            SliderDescriptor(u"Framework.Slider", name, geometry, withMarkers));
        return RCPtr<LSlider>(dynamic_cast<LSlider*>(control.Get()));
    }
    PointL ThumbPosition(const RCPtr<LSlider>& slider) const
    {
        // Rounds the thumb rect's top-left corner to whole pixels for comparison with expected
        // points.
        return PointD{slider->GetThumb()->GetRect().x, slider->GetThumb()->GetRect().y}.Round();
    }
    // A point of the slider in root-window coordinates.
    PointL InRoot(const RCPtr<LSlider>& slider, int32_t x, int32_t y) const
    {
        const PointD origin = slider->GetRootPosition();
        return {static_cast<int32_t>(origin.x) + x, static_cast<int32_t>(origin.y) + y};
    }
    // Builds a second focusable control, placed away from every slider, for moving the focus off
    // the slider.
    ControlRCPtr MakeButton()
    {
        const RCPtr<LControlDescriptor> button = Describe(
            u"Framework.Button", u"other", ThumbLooks(ValuePalette::kMarker, ValuePalette::kMarker));
        Place(button, 600, 330, 30, 20);
        return BuildFrom(button);
    }
    // Builds a single key param created with true. Tests pass it straight to ProcessUnhandledKey,
    // with no matching release.
    static RCPtr<LKeyParam> KeyPress(uint32_t virtualKey)
    {
        RCPtr<LKeyParam> param;
        LKeyParam::Create(param, KeyCode::FromVirtualKey(virtualKey, 0), true);
        return param;
    }
};

struct DragCase {
    const char* track;
    SliderGeometry (*geometry)();
    int32_t dx;
    int32_t dy;
    PointL expected;
};

}  // namespace

TEST_F(SliderTest, TheThumbIsMadeFromTheStartMarkerWhichIsHiddenWithTheEndMarker)
{
    const RCPtr<LSlider> slider = MakeSlider(Horizontal());
    ASSERT_TRUE(slider);
    ASSERT_TRUE(slider->GetThumb());
    EXPECT_EQ(WString(u"thumb"), slider->GetThumb()->GetName());
    EXPECT_TRUE(slider->GetThumb()->IsVisible(false));
    EXPECT_TRUE(slider->GetThumb()->GetStayPressedOutside());
    EXPECT_FALSE(slider->GetStartMarker()->IsVisible(false));
    EXPECT_FALSE(slider->GetEndMarker()->IsVisible(false));
    EXPECT_EQ((PointL{0, 10}), ThumbPosition(slider));
    EXPECT_EQ(20.0, slider->GetThumb()->GetRect().width);
    // The value range runs from 0 to 127, so one user unit is 1/127 of the position.
    EXPECT_DOUBLE_EQ(127.0, slider->NormalizedToValue(1.0));
    (void)slider->SetValue(0.5);
    EXPECT_EQ((PointL{190, 10}), ThumbPosition(slider));
    // SetRangeValue takes range units, so 63.5 of 127 is position 0.5.
    EXPECT_DOUBLE_EQ(63.5, slider->SetRangeValue(63.5));
    EXPECT_DOUBLE_EQ(0.5, slider->GetPosition());
}

TEST_F(SliderTest, DraggingProjectsThePointerOntoTheTrackAndClampsToItsEnds)
{
    // On the slanted track the thumb goes to t times (200, 150), where t is the dot product of the
    // move with (200, 150) divided by 250². For a move of (100, 0), t = 20000/62500 = 0.32, giving
    // (64, 48). For (0, 100), t = 0.24, giving (48, 36). A value of t past 1 or below 0 is clamped
    // to the nearest end.
    const DragCase cases[] = {
        {"horizontal keeps y", &Horizontal, 100, 30, {100, 10}},
        {"horizontal before the start", &Horizontal, -50, 0, {0, 10}},
        {"horizontal past the end", &Horizontal, 500, -20, {380, 10}},
        {"vertical keeps x", &Vertical, 40, 100, {10, 100}},
        {"vertical past the end", &Vertical, 0, 400, {10, 260}},
        {"slanted projects a move along x", &Slanted, 100, 0, {64, 48}},
        {"slanted projects a move along y", &Slanted, 0, 100, {48, 36}},
        {"slanted clamps to the segment's box", &Slanted, 400, 400, {200, 150}},
        {"slanted clamps before the start", &Slanted, -50, -50, {0, 0}},
    };
    for (const DragCase& c : cases) {
        const RCPtr<LSlider> slider = MakeSlider(c.geometry());
        ASSERT_TRUE(slider) << c.track;
        // The press lands 10 px right of and below the start marker, which is inside the thumb, so
        // the press grabs the thumb rather than the track.
        const PointL press = InRoot(slider, 10, 10 + static_cast<int32_t>(c.geometry().start.y));
        const PointL pressAt{press.x + static_cast<int32_t>(c.geometry().start.x), press.y};
        (void)MoveTo(pressAt.x, pressAt.y);
        (void)PressAt(pressAt.x, pressAt.y);
        (void)MoveTo(pressAt.x + c.dx / 2, pressAt.y + c.dy / 2);
        (void)MoveTo(pressAt.x + c.dx, pressAt.y + c.dy);
        EXPECT_EQ(c.expected, ThumbPosition(slider)) << c.track;
        EXPECT_TRUE(slider->IsDragging()) << c.track;
        (void)ReleaseAt(pressAt.x + c.dx, pressAt.y + c.dy);
        EXPECT_FALSE(slider->IsDragging()) << c.track;
        (void)slider->Detach();
    }
}

TEST_F(SliderTest, DraggingPastEitherEndGivesExactlyTheEndValue)
{
    const RCPtr<LSlider> slider = MakeSlider(Horizontal());
    ASSERT_TRUE(slider);
    const PointL press = InRoot(slider, 10, 20);
    (void)PressAt(press.x, press.y);
    (void)MoveTo(press.x + 100, press.y);
    // A 100 px drag along the 380 px track gives 100/380. The ends below are compared with
    // EXPECT_EQ, so the value must be exactly 1 and 0, not merely near them.
    EXPECT_DOUBLE_EQ(100.0 / 380.0, slider->GetValue());
    (void)MoveTo(press.x + 900, press.y);
    EXPECT_EQ(1.0, slider->GetValue());
    (void)MoveTo(press.x - 300, press.y);
    EXPECT_EQ(0.0, slider->GetValue());
    (void)ReleaseAt(press.x - 300, press.y);
}

TEST_F(SliderTest, AValueSetDuringADragIsAppliedAtTheReleaseBeforeTheCaptureEnds)
{
    const RCPtr<LSlider> slider = MakeSlider(Horizontal());
    ASSERT_TRUE(slider);
    Record(ControlRCPtr(slider.Get()), {u"NID_VALUE_CHANGE", u"NID_VALUE_CHANGE_CAPTURE"});
    const PointL press = InRoot(slider, 10, 20);
    (void)PressAt(press.x, press.y);
    (void)MoveTo(press.x + 38, press.y);
    ASSERT_DOUBLE_EQ(0.1, slider->GetValue());
    // During the drag SetValue returns the current 0.1 and only stores 0.8 as pending.
    EXPECT_DOUBLE_EQ(0.1, slider->SetValue(0.8));
    EXPECT_DOUBLE_EQ(0.8, slider->GetPendingPosition());
    EXPECT_DOUBLE_EQ(0.1, slider->GetValue());
    mValueEvents.clear();
    (void)ReleaseAt(press.x + 38, press.y);
    // At the release the pending 0.8 is applied, which puts the thumb at 0.8*380 = 304. Its value
    // change is sent before the capture end, whose flag is 0.
    EXPECT_DOUBLE_EQ(0.8, slider->GetValue());
    EXPECT_EQ((PointL{304, 10}), ThumbPosition(slider));
    ASSERT_EQ(2u, mValueEvents.size());
    EXPECT_EQ("NID_VALUE_CHANGE", mValueEvents[0].name);
    EXPECT_DOUBLE_EQ(0.8, mValueEvents[0].value);
    EXPECT_EQ("NID_VALUE_CHANGE_CAPTURE", mValueEvents[1].name);
    EXPECT_EQ(0, mValueEvents[1].flag);
}

// The pointer's position is (clickX − 10)/380, measured from the 10 px hot spot. A click at 200 is
// at 0.5, so the value steps 0.1 toward it. A click at 29 is at 0.05, which is within a tenth, so
// the value lands on it. From 0.5, the same click steps back to 0.4. A click at 181 is at 171/380,
// about 0.45, so the value lands there.
TEST_F(SliderTest, ATrackClickStepsTowardThePointerByAtMostATenthAndNeverPastIt)
{
    const struct {
        const char* what;
        double from;
        int32_t clickX;
        double expected;
    } cases[] = {
        {"half the track ahead", 0.0, 200, 0.1},
        {"a twentieth ahead", 0.0, 29, 0.05},
        {"far behind", 0.5, 29, 0.4},
        {"a little behind", 0.5, 181, 171.0 / 380.0},
    };
    for (const auto& c : cases) {
        const RCPtr<LSlider> slider = MakeSlider(Horizontal());
        ASSERT_TRUE(slider);
        (void)slider->SetValue(c.from);
        const PointL click = InRoot(slider, c.clickX, 20);
        (void)MoveTo(click.x, click.y);
        (void)PressAt(click.x, click.y);
        (void)ReleaseAt(click.x, click.y);
        EXPECT_NEAR(c.expected, slider->GetValue(), 1e-12) << c.what;
        (void)slider->Detach();
    }
}

TEST_F(SliderTest, HoldingOnTheTrackStepsAfterThreeTenthsThenEveryTenthWhileOverTheSlider)
{
    const RCPtr<LSlider> slider = MakeSlider(Horizontal());
    ASSERT_TRUE(slider);
    // The hold point is past the track's end, so every step moves forward.
    const PointL hold = InRoot(slider, 400, 20);
    (void)MoveTo(hold.x, hold.y);
    (void)PressAt(hold.x, hold.y);
    EXPECT_TRUE(slider->IsTrackRepeatActive());
    const uint32_t pressedAt = mApp.NowMs();
    std::vector<uint32_t> stepTimes;
    double last = slider->GetValue();
    // 55 passes of 10 ms cover 550 ms, which leaves room for steps near 300, 400 and 500 ms.
    for (int32_t pass = 0; pass < 55; ++pass) {
        Idle(1, 10);
        if (slider->GetValue() != last) {
            stepTimes.push_back(mApp.NowMs() - pressedAt);
            last = slider->GetValue();
        }
    }
    ASSERT_EQ(3u, stepTimes.size());
    EXPECT_NEAR(300, stepTimes[0], 10);
    EXPECT_NEAR(100, stepTimes[1] - stepTimes[0], 10);
    EXPECT_NEAR(100, stepTimes[2] - stepTimes[1], 10);
    // The press itself left the value at 0, so the three 0.1 steps give 0.3.
    EXPECT_NEAR(0.3, slider->GetValue(), 1e-12);

    // Off the slider the repeat waits.
    (void)MoveTo(hold.x + 200, hold.y + 200);
    Idle(30, 10);
    EXPECT_NEAR(0.3, slider->GetValue(), 1e-12);
    (void)ReleaseAt(hold.x + 200, hold.y + 200);
    EXPECT_FALSE(slider->IsTrackRepeatActive());
    Idle(30, 10);
    EXPECT_NEAR(0.3, slider->GetValue(), 1e-12);
    // After the release the slider reports an idle count of 0, so later idle passes change
    // nothing.
    EXPECT_EQ(0, slider->GetIdleCount());
}

TEST_F(SliderTest, ArrowKeysStepOneUserUnitAndReportHoldAndRelease)
{
    const RCPtr<LSlider> slider = MakeSlider(Horizontal());
    ASSERT_TRUE(slider);
    const ControlRCPtr other = MakeButton();
    Record(ControlRCPtr(slider.Get()),
           {u"NID_VALUE_CHANGE", u"NID_VALUE_CHANGE_KEY_DOWN", u"NID_VALUE_CHANGE_KEY_UP"});
    ASSERT_EQ(S_OK, slider->SetFocus(true));
    // Focusing the slider puts the focus on its thumb.
    ASSERT_TRUE(slider->GetThumb()->HasFocus());
    (void)Key(kRight);
    // One key press steps one user unit, 1/127. The key-down and key-up events bracket the value
    // change.
    EXPECT_DOUBLE_EQ(1.0 / 127.0, slider->GetValue());
    EXPECT_EQ((std::vector<std::string>{"NID_VALUE_CHANGE_KEY_DOWN", "NID_VALUE_CHANGE",
                                        "NID_VALUE_CHANGE_KEY_UP"}),
              EventNames());
    (void)Key(kLeft);
    mValueEvents.clear();
    // Left at 0.0: nothing changes, the hold is still reported once.
    EXPECT_EQ(S_OK, slider->ProcessUnhandledKey(KeyPress(kLeft)));
    EXPECT_EQ(S_OK, slider->ProcessUnhandledKey(KeyPress(kLeft)));
    EXPECT_EQ(0.0, slider->GetValue());
    EXPECT_EQ((std::vector<std::string>{"NID_VALUE_CHANGE_KEY_DOWN"}), EventNames());
    // The hold remains captured until a key-up arrives or the focus leaves.
    EXPECT_TRUE(slider->HasKeyCapture());
    // The focus leaving ends the hold with an empty key-up.
    ASSERT_EQ(S_OK, other->SetFocus(true));
    EXPECT_EQ((std::vector<std::string>{"NID_VALUE_CHANGE_KEY_DOWN", "NID_VALUE_CHANGE_KEY_UP"}),
              EventNames());
    EXPECT_FALSE(mValueEvents.back().hasObject);
    EXPECT_FALSE(slider->HasKeyCapture());
}

// Look 0 is the plain look, 1 is used while the slider contains the focus, and 2 while it is
// disabled.
TEST_F(SliderTest, ContainingTheFocusAndBeingDisabledSelectTheirLooks)
{
    const RCPtr<LSlider> slider = MakeSlider(Horizontal());
    ASSERT_TRUE(slider);
    const ControlRCPtr other = MakeButton();
    ASSERT_EQ(S_OK, other->SetFocus(true));
    EXPECT_EQ(0, slider->GetCurrentLookIndex());
    ASSERT_EQ(S_OK, slider->SetFocus(true));
    EXPECT_EQ(1, slider->GetCurrentLookIndex());
    ASSERT_EQ(S_OK, other->SetFocus(true));
    EXPECT_EQ(0, slider->GetCurrentLookIndex());
    slider->SetEnabled(false);
    EXPECT_EQ(2, slider->GetCurrentLookIndex());
    slider->SetEnabled(true);
    EXPECT_EQ(0, slider->GetCurrentLookIndex());
}

TEST_F(SliderTest, TheHotSpotIsTheStartMarkersAnchorPointOrItsMiddle)
{
    const struct {
        float anchorX;
        float anchorY;
        PointL expected;
    } cases[] = {
        {0.5f, 0.0f, {10, 10}}, {0.0f, 0.0f, {10, 10}}, {0.25f, 1.0f, {5, 20}}, {1.0f, 0.5f, {20, 10}}};
    for (const auto& c : cases) {
        SliderGeometry geometry = Horizontal();
        geometry.anchorX = c.anchorX;
        geometry.anchorY = c.anchorY;
        const RCPtr<LSlider> slider = MakeSlider(geometry);
        ASSERT_TRUE(slider);
        EXPECT_EQ(c.expected, slider->GetHotSpot()) << c.anchorX << ", " << c.anchorY;
        // The thumb's own layout carries no anchor: it still starts on the marker.
        EXPECT_EQ((PointL{0, 10}), ThumbPosition(slider));
        (void)slider->Detach();
    }
}

TEST_F(SliderTest, NotifyOnReleaseSendsTheValueAgainEvenWhenUnchanged)
{
    const RCPtr<LSlider> slider = MakeSlider(Horizontal());
    ASSERT_TRUE(slider);
    slider->SetNotifyOnRelease(true);
    Record(ControlRCPtr(slider.Get()), {u"NID_VALUE_CHANGE", u"NID_VALUE_CHANGE_CAPTURE"});
    const PointL press = InRoot(slider, 10, 20);
    (void)PressAt(press.x, press.y);
    (void)MoveTo(press.x + 19, press.y);
    (void)MoveTo(press.x, press.y);
    ASSERT_EQ(0.0, slider->GetValue());
    mValueEvents.clear();
    (void)ReleaseAt(press.x, press.y);
    // With notify-on-release set, the capture end comes first and the value is then sent again.
    // This is the reverse of the order used for a deferred value.
    ASSERT_EQ(2u, mValueEvents.size());
    EXPECT_EQ("NID_VALUE_CHANGE_CAPTURE", mValueEvents[0].name);
    EXPECT_EQ("NID_VALUE_CHANGE", mValueEvents[1].name);
    EXPECT_EQ(0.0, mValueEvents[1].value);

    slider->SetNotifyOnRelease(false);
    (void)PressAt(press.x, press.y);
    (void)MoveTo(press.x + 19, press.y);
    (void)MoveTo(press.x, press.y);
    mValueEvents.clear();
    (void)ReleaseAt(press.x, press.y);
    // With the flag cleared, an unchanged value sends only the capture end.
    EXPECT_EQ((std::vector<std::string>{"NID_VALUE_CHANGE_CAPTURE"}), EventNames());
}

TEST_F(SliderTest, TheWheelStepsOneUserUnitOnSlidersAndKnobs)
{
    const RCPtr<LSlider> slider = MakeSlider(Horizontal());
    const ControlRCPtr knob = BuildFrom(KnobDescriptor(u"knob", 16, false, 560, 280));
    ASSERT_TRUE(slider);
    ASSERT_TRUE(knob);
    const struct {
        bool horizontal;
        int32_t direction;
        double delta;
    } cases[] = {{false, 1, 1.0}, {false, 0, -1.0}, {true, 3, 1.0}, {true, 2, -1.0}};
    for (const ControlRCPtr& control : {ControlRCPtr(slider.Get()), knob}) {
        for (const auto& c : cases) {
            (void)control->SetValue(0.5);
            RCPtr<LMouseWheelParam> wheel;
            LMouseWheelParam::Create(wheel, {5, 5}, 0, 0, c.direction);
            const ZQRESULT result = c.horizontal ? control->ProcessMouseHWheel(wheel)
                                                 : control->ProcessMouseWheel(wheel);
            EXPECT_EQ(S_OK, result);
            // Both controls step by 1/127 from 0.5.
            EXPECT_NEAR(0.5 + c.delta / 127.0, control->GetValue(), 1e-12)
                << Narrow(control->GetName()) << " direction " << c.direction;
        }
    }
}

TEST_F(SliderTest, CoincidingMarkersGivePositionZeroInsteadOfDividingByZero)
{
    SliderGeometry geometry = Horizontal();
    geometry.end = geometry.start;
    const RCPtr<LSlider> slider = MakeSlider(geometry);
    ASSERT_TRUE(slider);
    // With the start and end markers at the same point the track has zero length, so any point
    // maps to position 0.
    EXPECT_EQ(0.0, slider->PositionFromPoint(120, 10));
    (void)slider->SetValue(0.7);
    EXPECT_DOUBLE_EQ(0.7, slider->GetValue());
    // The value keeps 0.7, but the thumb stays on the start marker.
    EXPECT_EQ((PointL{0, 10}), ThumbPosition(slider));
    const PointL click = InRoot(slider, 200, 20);
    (void)PressAt(click.x, click.y);
    (void)ReleaseAt(click.x, click.y);
    // A click on the track cannot divide by the zero length. It sets the value to 0 rather than
    // NaN, and a drag of the thumb also gives 0.
    EXPECT_FALSE(std::isnan(slider->GetValue()));
    EXPECT_EQ(0.0, slider->GetValue());
    const PointL thumb = InRoot(slider, 10, 20);
    (void)PressAt(thumb.x, thumb.y);
    (void)MoveTo(thumb.x + 60, thumb.y + 5);
    (void)ReleaseAt(thumb.x + 60, thumb.y + 5);
    EXPECT_EQ(0.0, slider->GetValue());
    EXPECT_EQ((PointL{0, 10}), ThumbPosition(slider));
}

TEST_F(SliderTest, WithoutMarkersTheValueStillChangesAndIsSent)
{
    const RCPtr<LSlider> slider = MakeSlider(Horizontal(), u"slider", false);
    ASSERT_TRUE(slider);
    EXPECT_FALSE(slider->GetThumb());
    Record(ControlRCPtr(slider.Get()), {u"NID_VALUE_CHANGE"});
    (void)slider->SetValue(0.25);
    EXPECT_DOUBLE_EQ(0.25, slider->GetValue());
    const PointL click = InRoot(slider, 300, 20);
    (void)PressAt(click.x, click.y);
    (void)ReleaseAt(click.x, click.y);
    // Without a thumb, a click on the track leaves the value at 0.25.
    EXPECT_DOUBLE_EQ(0.25, slider->GetValue());
    // The only value event is the one sent by SetValue.
    ASSERT_EQ(1u, mValueEvents.size());
    EXPECT_DOUBLE_EQ(0.25, mValueEvents[0].value);
    // A child without descriptor other than "thumb" is refused.
    const ControlRCPtr stray(new LControl(nullptr, WString(u"stray")));
    EXPECT_EQ(E_FAIL, slider->CreateChild(stray, nullptr));
}

TEST_F(SliderTest, ASkinAppliedAgainReDerivesTheThumbFromTheStartMarker)
{
    const RCPtr<LSlider> slider = MakeSlider(Horizontal());
    ASSERT_TRUE(slider);
    (void)slider->SetValue(0.5);
    const LButton* thumb = slider->GetThumb().Get();
    SliderGeometry wider = Horizontal();
    wider.thumbWidth = 30;
    wider.end = {370, 10};
    ASSERT_EQ(S_OK, slider->ApplyDescriptor(SliderDescriptor(u"Framework.Slider", u"slider", wider)));
    // Applying the descriptor again keeps the same thumb object and parent. It re-reads the
    // thumb's width and hides the start marker again.
    ASSERT_EQ(thumb, slider->GetThumb().Get());
    EXPECT_EQ(static_cast<const LControl*>(slider.Get()), thumb->GetParent());
    EXPECT_TRUE(thumb->IsVisible(false));
    EXPECT_EQ(30.0, thumb->GetRect().width);
    EXPECT_FALSE(slider->GetStartMarker()->IsVisible(false));
    // On the new 370 px track the value 0.5 puts the thumb at 185.
    EXPECT_EQ((PointL{185, 10}), ThumbPosition(slider));
}

TEST_F(NoChildrenTest, ABareSliderKeepsAndSendsItsValueWithoutAThumb)
{
    // Without its children the slider still stores and returns the value 0.4. It has no thumb, and
    // every point maps to position 0.
    RunNoChildrenCase({u"Framework.Slider", [](NoChildrenTest&, const ControlRCPtr& control) {
                           auto* slider = dynamic_cast<LSlider*>(control.Get());
                           ASSERT_TRUE(slider);
                           EXPECT_FALSE(slider->GetThumb());
                           EXPECT_DOUBLE_EQ(0.4, slider->SetValue(0.4));
                           EXPECT_EQ(0.0, slider->PositionFromPoint(3, 4));
                       }});
}
