// The scroll bar: thumb geometry, value clamping and deferral during a drag, range changes, channel page repeats on the fake clock, step buttons and the arrow keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ContainerDescriptors.h"
#include "ControlsTestKit.h"
#include "NoChildren.h"
#include "ZQFramework/ControlBase/Window/KeyCode.h"
#include "ZQFramework/ControlBase/Window/SiblingKeyParam.h"
#include "ZQFramework/Controls/Scrollbar.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

constexpr uint32_t kPageUp = 0x21;
constexpr uint32_t kPageDown = 0x22;
constexpr uint32_t kEnd = 0x23;
constexpr uint32_t kHome = 0x24;
constexpr uint32_t kLeft = 0x25;
constexpr uint32_t kUp = 0x26;
constexpr uint32_t kRight = 0x27;
constexpr uint32_t kDown = 0x28;
constexpr uint32_t kShift = 0x8;

// Fixture over ControlsTest that builds standalone bars and reads the thumb's position and size
// along whichever axis the bar runs, so vertical and horizontal cases can share one set of
// expected numbers.
class ScrollbarTest : public ControlsTest {
protected:
    // A bar at (100, 20): vertical ones 15 wide, horizontal ones 15 high; the channel is the length
    // less the two 22 px step buttons.
    RCPtr<LScrollbar> MakeBar(bool vertical, double channelLength)
    {
        // The two 22 px step buttons take 44 px, so a 200 px channel gives a 244 px bar and
        // GetChannelEnd reads back 200.
        const double length = channelLength + 44.0;
        const RCPtr<LControlDescriptor> descriptor =
            vertical ? StandaloneScrollBar(u"bar", true, 100, 20, 15, length)
                     : StandaloneScrollBar(u"bar", false, 100, 20, length, 15);
        ControlRCPtr control;
        (void)LControl::CreateFromDescriptor(control, Root(), descriptor);
        // If creation leaves the pointer empty, no layout runs and the returned pointer is null; a
        // control that is not an LScrollbar also gives null through the dynamic_cast. Each test
        // checks the result with ASSERT_TRUE.
        if (control)
            (void)control->UpdateLayout();
        return RCPtr<LScrollbar>(dynamic_cast<LScrollbar*>(control.Get()));
    }
    static double ThumbOffset(const RCPtr<LScrollbar>& bar)
    {
        // Only the coordinate along the bar is taken, y for vertical bars and x for horizontal
        // ones, so one expected offset serves both orientations.
        return bar->IsVertical() ? bar->GetThumb()->GetRect().y : bar->GetThumb()->GetRect().x;
    }
    static double ThumbLength(const RCPtr<LScrollbar>& bar)
    {
        return bar->IsVertical() ? bar->GetThumb()->GetRect().height : bar->GetThumb()->GetRect().width;
    }
    // A point of the channel (along the bar from the channel's start) in root-window coordinates.
    PointL ChannelPoint(const RCPtr<LScrollbar>& bar, int32_t along) const
    {
        // The point sits halfway across the channel so it lands inside it whatever the channel's
        // thickness. The root origin is truncated to whole pixels before the offset along the bar
        // is added.
        const PointD origin = bar->GetChannel()->GetRootPosition();
        const RectD& rect = bar->GetChannel()->GetRect();
        if (bar->IsVertical())
            return {static_cast<int32_t>(origin.x + rect.width / 2), static_cast<int32_t>(origin.y) + along};
        return {static_cast<int32_t>(origin.x) + along, static_cast<int32_t>(origin.y + rect.height / 2)};
    }
};

// Inputs are the orientation, the channel length, the thumb proportion and the normalized value.
// Outputs are the expected thumb length and offset in pixels.
struct ThumbCase {
    bool vertical;
    double channel;
    double proportion;
    double value;
    double length;
    double offset;
};

class ScrollbarThumbTest : public ScrollbarTest, public ::testing::WithParamInterface<ThumbCase> {};

}  // namespace

TEST_P(ScrollbarThumbTest, TheThumbLengthAndOffsetFollowTheProportionTheMinimumAndTheValue)
{
    const ThumbCase& c = GetParam();
    const RCPtr<LScrollbar> bar = MakeBar(c.vertical, c.channel);
    ASSERT_TRUE(bar);
    ASSERT_TRUE(bar->GetThumb());
    EXPECT_EQ(c.vertical, bar->IsVertical());
    // The minimum is the thumb's size across the bar.
    EXPECT_DOUBLE_EQ(15.0, bar->GetMinimumThumbLength());
    EXPECT_DOUBLE_EQ(c.channel, bar->GetChannelEnd());
    // The thumb size is recomputed before the value is set, so the offset is placed in the channel
    // space that the new length leaves free.
    bar->SetThumbProportion(c.proportion);
    bar->UpdateThumbSize();
    (void)bar->SetValue(c.value);
    EXPECT_DOUBLE_EQ(c.length, bar->GetThumbLength());
    EXPECT_DOUBLE_EQ(c.length, ThumbLength(bar));
    EXPECT_DOUBLE_EQ(c.offset, ThumbOffset(bar));
}

// Length is the proportion times the channel, but never under the 15 px minimum. Offset is the
// value times (channel − length), rounded to whole pixels. Traces: 0.1*200=20 and 0.25*180=45;
// 0.1*100=10 rises to 15 and 0.25*85=21.25 gives 21; 0.5*200=100 and 1.0*100=100; 0.25*300=75 and
// 0.5*225=112.5 gives 113.
INSTANTIATE_TEST_SUITE_P(Geometry, ScrollbarThumbTest,
                         ::testing::Values(ThumbCase{true, 200, 0.1, 0.25, 20, 45},
                                           ThumbCase{true, 100, 0.1, 0.25, 15, 21},
                                           ThumbCase{true, 200, 0.5, 1.0, 100, 100},
                                           ThumbCase{false, 200, 0.1, 0.25, 20, 45},
                                           ThumbCase{false, 300, 0.25, 0.5, 75, 113}));

TEST_F(ScrollbarTest, ValuesOutsideZeroToOneAreClampedAndMoveTheThumbToTheEnds)
{
    const RCPtr<LScrollbar> bar = MakeBar(true, 200);
    ASSERT_TRUE(bar);
    Listen(bar, {u"NID_VALUE_CHANGE"});
    // SetValue returns the stored value after clamping, so 1.7 gives 1.0. The thumb then sits
    // flush with the channel's end, at 200 less its own length.
    EXPECT_DOUBLE_EQ(1.0, bar->SetValue(1.7));
    EXPECT_DOUBLE_EQ(1.0, bar->GetValue());
    EXPECT_DOUBLE_EQ(200.0 - ThumbLength(bar), ThumbOffset(bar));
    EXPECT_DOUBLE_EQ(0.0, bar->SetValue(-3.0));
    EXPECT_DOUBLE_EQ(0.0, ThumbOffset(bar));
    // Each change is told at once, through the bar's own distributor.
    EXPECT_EQ(Events(), (std::vector<std::string>{"bar:NID_VALUE_CHANGE", "bar:NID_VALUE_CHANGE"}));
}

// The default range maps 0.5 to 50. Widening the range to 0..200 rescales the normalized value to
// 0.25, so the value in range units is still 50.
TEST_F(ScrollbarTest, ARangeChangeKeepsTheValueInRangeUnits)
{
    const RCPtr<LScrollbar> bar = MakeBar(true, 200);
    ASSERT_TRUE(bar);
    (void)bar->SetValue(0.5);
    ASSERT_DOUBLE_EQ(50.0, bar->NormalizedToValue(bar->GetValue()));
    EXPECT_EQ(S_OK, bar->SetValueRange(0.0, 200.0, LControl::kLinearScale));
    EXPECT_DOUBLE_EQ(0.25, bar->GetValue());
    EXPECT_DOUBLE_EQ(50.0, bar->NormalizedToValue(bar->GetValue()));
    // An unknown scale code (7) and a log scale over 0..400 are both refused with E_INVALIDARG,
    // and neither refusal touches the stored value.
    EXPECT_EQ(E_INVALIDARG, bar->SetValueRange(0.0, 400.0, 7));
    EXPECT_EQ(E_INVALIDARG, bar->SetValueRange(0.0, 400.0, LControl::kLogScale));
    EXPECT_DOUBLE_EQ(0.25, bar->GetValue());
}

TEST_F(ScrollbarTest, AValueSetDuringAThumbDragWaitsForTheDragsEndUnlessItIsOutOfRange)
{
    // The in-range value 0.8 is held until the release. The out-of-range 1.5 is dropped instead of
    // being clamped.
    for (const double deferred : {0.8, 1.5}) {
        const RCPtr<LScrollbar> bar = MakeBar(true, 200);
        ASSERT_TRUE(bar);
        const PointL grab = CentreOf(ControlRCPtr(bar->GetThumb()));
        (void)MoveTo(grab.x, grab.y);
        (void)PressAt(grab.x, grab.y);
        (void)MoveTo(grab.x, grab.y + 18);
        // The default thumb is 20 px, which leaves 180 px of free channel, so an 18 px drag gives
        // 18 / 180 = 0.1.
        ASSERT_TRUE(bar->IsDragging());
        const double dragged = bar->GetValue();
        EXPECT_DOUBLE_EQ(18.0, ThumbOffset(bar));
        EXPECT_DOUBLE_EQ(0.1, dragged);
        // While the drag lasts, SetValue only stores the value. It returns the dragged value and
        // leaves the thumb where it is.
        EXPECT_DOUBLE_EQ(dragged, bar->SetValue(deferred));
        EXPECT_DOUBLE_EQ(dragged, bar->GetValue());
        EXPECT_DOUBLE_EQ(18.0, ThumbOffset(bar));
        (void)ReleaseAt(grab.x, grab.y + 18);
        EXPECT_FALSE(bar->IsDragging());
        // At the release 0.8 is applied, so 0.8 * 180 = 144. For 1.5 the dragged 0.1 stays.
        if (deferred <= 1.0) {
            EXPECT_DOUBLE_EQ(deferred, bar->GetValue());
            EXPECT_DOUBLE_EQ(144.0, ThumbOffset(bar));
        } else {
            EXPECT_DOUBLE_EQ(dragged, bar->GetValue());
        }
        // After the release the deferred value reads −1 in both cases.
        EXPECT_DOUBLE_EQ(-1.0, bar->GetDeferredValue());
        (void)bar->Detach();
    }
}

TEST_F(ScrollbarTest, AChannelPressPagesAtOnceThenAfterTheDelayAndEveryPeriodWhileThePointerStaysInItsArea)
{
    const RCPtr<LScrollbar> bar = MakeBar(true, 200);
    ASSERT_TRUE(bar);
    bar->SetPageStep(0.1);
    // A point 195 px into the channel lies after the thumb. With a page step of 0.1 the thumb
    // reaches at most 0.5*180+20 = 110 px in this test, so it never covers the press point.
    const PointL press = ChannelPoint(bar, 195);
    (void)MoveTo(press.x, press.y);
    (void)PressAt(press.x, press.y);
    EXPECT_EQ(LScrollbar::kAreaAfterThumb, bar->GetPressedArea());
    EXPECT_NEAR(0.1, bar->GetValue(), 1e-9);
    // The pressed page area shows the channel's second look.
    EXPECT_FLOAT_EQ(1.0f, bar->GetChannel()->GetLookWeight(1));

    // Idle passes every 125 ms (exact binary times): the first repeat at the first pass after 0.4 s,
    // then at the first pass 0.2 s after the last one (the time past the deadline is not carried over).
    std::vector<double> values;
    // Trace of the loop: the passes at 125, 250 and 375 ms all come before the 400 ms delay. The
    // pass at 500 ms pages to 0.2 and sets the next deadline at 700 ms. The pass at 625 ms waits
    // and the one at 750 ms pages. The pass at 875 ms waits and the one at 1000 ms pages to 0.4.
    for (int i = 0; i < 8; ++i) {
        Idle(1, 125);
        values.push_back(bar->GetValue());
    }
    const std::vector<double> expected{0.1, 0.1, 0.1, 0.2, 0.2, 0.3, 0.3, 0.4};
    ASSERT_EQ(expected.size(), values.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(expected[i], values[i], 1e-9) << "after " << (i + 1) * 125 << " ms";

    // Away from the pressed area the repeats pause; back in it they go on.
    const PointL away = ChannelPoint(bar, 2);
    (void)MoveTo(away.x, away.y);
    // At 0.4 the thumb starts at 72 px, so a point 2 px in lies before the thumb. That is outside
    // the pressed after-thumb area, and 750 ms of idle pages nothing.
    Idle(6, 125);
    EXPECT_NEAR(0.4, bar->GetValue(), 1e-9);
    (void)MoveTo(press.x, press.y);
    // The deadline is long past by now, so the first pass back inside the area pages at once.
    Idle(1, 125);
    EXPECT_NEAR(0.5, bar->GetValue(), 1e-9);

    // The release ends them and clears the highlight.
    (void)ReleaseAt(press.x, press.y);
    EXPECT_EQ(LScrollbar::kAreaNone, bar->GetPressedArea());
    // After the release a further second of idle leaves the value alone, and the bar reports an
    // idle count of 0.
    Idle(10, 100);
    EXPECT_NEAR(0.5, bar->GetValue(), 1e-9);
    EXPECT_FLOAT_EQ(0.0f, bar->GetChannel()->GetLookWeight(1));
    EXPECT_EQ(0, bar->GetIdleCount());
}

// At 0.5 on a horizontal bar the thumb spans 90..110 px, so a point 5 px in lies before it. The
// default page step of 0.2 takes the value down to 0.3.
TEST_F(ScrollbarTest, APressBeforeTheThumbPagesDown)
{
    const RCPtr<LScrollbar> bar = MakeBar(false, 200);
    ASSERT_TRUE(bar);
    (void)bar->SetValue(0.5);
    const PointL press = ChannelPoint(bar, 5);
    (void)MoveTo(press.x, press.y);
    (void)PressAt(press.x, press.y);
    EXPECT_EQ(LScrollbar::kAreaBeforeThumb, bar->GetPressedArea());
    EXPECT_NEAR(0.3, bar->GetValue(), 1e-9);
    (void)ReleaseAt(press.x, press.y);
}

TEST_F(ScrollbarTest, APressOnTheThumbPagesNothingAndAMoveThenDragsIt)
{
    const RCPtr<LScrollbar> bar = MakeBar(true, 200);
    ASSERT_TRUE(bar);
    const PointL grab = CentreOf(ControlRCPtr(bar->GetThumb()));
    (void)MoveTo(grab.x, grab.y);
    (void)PressAt(grab.x, grab.y);
    // A press on the thumb is not a channel area, so a second of idle pages nothing.
    EXPECT_EQ(LScrollbar::kAreaNone, bar->GetPressedArea());
    Idle(10, 100);
    EXPECT_DOUBLE_EQ(0.0, bar->GetValue());
    (void)MoveTo(grab.x, grab.y + 90);
    // Moving 90 px of the 180 px free channel gives 0.5. The 500 px move below is held at the
    // channel's end, at 180 px, which is value 1.0.
    EXPECT_DOUBLE_EQ(90.0, ThumbOffset(bar));
    EXPECT_DOUBLE_EQ(0.5, bar->GetValue());
    // The thumb stops at the channel's end.
    (void)MoveTo(grab.x, grab.y + 500);
    EXPECT_DOUBLE_EQ(180.0, ThumbOffset(bar));
    EXPECT_DOUBLE_EQ(1.0, bar->GetValue());
    (void)ReleaseAt(grab.x, grab.y + 500);
}

TEST_F(ScrollbarTest, StepButtonsStepByTheLineStepAtThePressAndWhileHeld)
{
    const RCPtr<LScrollbar> bar = MakeBar(true, 200);
    ASSERT_TRUE(bar);
    const ControlRCPtr inc = bar->FindChild(WString(u"inc"));
    const ControlRCPtr dec = bar->FindChild(WString(u"dec"));
    ASSERT_TRUE(inc && dec);
    const PointL incPoint = CentreOf(inc);
    (void)MoveTo(incPoint.x, incPoint.y);
    (void)PressAt(incPoint.x, incPoint.y);
    // The default line step is 0.02, and it is applied as soon as the button is pressed.
    EXPECT_NEAR(0.02, bar->GetValue(), 1e-9);
    // Three 100 ms passes while the button is held give exactly one repeat step, reaching 0.04.
    Idle(3, 100);
    EXPECT_NEAR(0.04, bar->GetValue(), 1e-9);
    (void)ReleaseAt(incPoint.x, incPoint.y);
    const PointL decPoint = CentreOf(dec);
    (void)MoveTo(decPoint.x, decPoint.y);
    (void)PressAt(decPoint.x, decPoint.y);
    (void)ReleaseAt(decPoint.x, decPoint.y);
    // A press and release on the decrement button takes one line step back down.
    EXPECT_NEAR(0.02, bar->GetValue(), 1e-9);
}

namespace {

struct KeyCase {
    const char* name;
    bool vertical;
    uint32_t key;
    uint32_t modifiers;
    double expected;
};

class ScrollbarKeyTest : public ScrollbarTest, public ::testing::WithParamInterface<KeyCase> {};

}  // namespace

TEST_P(ScrollbarKeyTest, AKeyASiblingLeftUnusedActsOnTheBarByItsTable)
{
    const KeyCase& c = GetParam();
    const RCPtr<LScrollbar> bar = MakeBar(c.vertical, 200);
    ASSERT_TRUE(bar);
    (void)bar->SetValue(0.5);
    // The keys come from a focused sibling that does not use them.
    const ControlRCPtr button = Add(u"button", 300, 20, 96, 28);
    ASSERT_TRUE(button);
    ASSERT_GE(button->SetFocus(true), 0);
    ASSERT_TRUE(button->HasFocus());
    (void)Key(c.key, c.modifiers);
    EXPECT_NEAR(c.expected, bar->GetValue(), 1e-9) << c.name;
}

// Every case starts from 0.5, with a line step of 0.02 and a page step of 0.2. Up and Down act
// only on a vertical bar, Left and Right only on a horizontal one, and PageDown does nothing on a
// horizontal bar. Home and End go to 0 and 1 on both orientations. Up with the Shift modifier is
// not matched.
INSTANTIATE_TEST_SUITE_P(
    Keys, ScrollbarKeyTest,
    ::testing::Values(
        KeyCase{"Up", true, kUp, 0, 0.48}, KeyCase{"Down", true, kDown, 0, 0.52},
        KeyCase{"UpOnAHorizontalBar", false, kUp, 0, 0.5},
        KeyCase{"DownOnAHorizontalBar", false, kDown, 0, 0.5}, KeyCase{"Left", false, kLeft, 0, 0.48},
        KeyCase{"Right", false, kRight, 0, 0.52}, KeyCase{"LeftOnAVerticalBar", true, kLeft, 0, 0.5},
        KeyCase{"PageUp", true, kPageUp, 0, 0.3}, KeyCase{"PageDown", true, kPageDown, 0, 0.7},
        KeyCase{"PageDownOnAHorizontalBar", false, kPageDown, 0, 0.5},
        KeyCase{"HomeVertical", true, kHome, 0, 0.0}, KeyCase{"EndVertical", true, kEnd, 0, 1.0},
        KeyCase{"HomeHorizontal", false, kHome, 0, 0.0}, KeyCase{"EndHorizontal", false, kEnd, 0, 1.0},
        KeyCase{"ShiftUpIsNotUp", true, kUp, kShift, 0.5}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(ScrollbarTest, ATakenKeyAnswersZeroAndAnUnusedOneLeavesTheResult)
{
    const RCPtr<LScrollbar> bar = MakeBar(true, 200);
    ASSERT_TRUE(bar);
    // The param's result starts at −1, as the unused and hidden cases show. The bar writes 0 when
    // it takes the key. Down is taken and moves the value to 0.02, while Left on a vertical bar is
    // left alone.
    for (const auto& [key, result] : std::vector<std::pair<uint32_t, int32_t>>{{kDown, 0}, {kLeft, -1}}) {
        RCPtr<LSiblingKeyParam> param;
        LSiblingKeyParam::Create(param, KeyCode::FromVirtualKey(key, 0), nullptr);
        (void)bar->ReceiveNotification(nullptr, LNotification::Create(u"NID_SIBLING_KEY", param));
        EXPECT_EQ(result, param->result) << key;
    }
    // A hidden bar takes no key.
    (void)bar->SetVisible(false);
    RCPtr<LSiblingKeyParam> param;
    LSiblingKeyParam::Create(param, KeyCode::FromVirtualKey(kDown, 0), nullptr);
    (void)bar->ReceiveNotification(nullptr, LNotification::Create(u"NID_SIBLING_KEY", param));
    EXPECT_EQ(-1, param->result);
    // Only the first Down moved the value. The hidden bar left it at 0.02.
    EXPECT_NEAR(0.02, bar->GetValue(), 1e-9);
}

TEST_F(NoChildrenTest, ABareScrollBarHasNoGeometryAndStillClampsAndRefusesBadRanges)
{
    // Built without its children, the bar has no thumb and no channel to hit. It still defaults to
    // vertical with every key enabled, clamps 4.0 to 1.0, and refuses a log range that starts at
    // −1.
    RunNoChildrenCase({u"Framework.ScrollBar", [](NoChildrenTest&, const ControlRCPtr& control) {
                           auto* bar = dynamic_cast<LScrollbar*>(control.Get());
                           ASSERT_TRUE(bar);
                           EXPECT_FALSE(bar->GetThumb());
                           EXPECT_TRUE(bar->IsVertical());
                           EXPECT_EQ(static_cast<uint32_t>(LScrollbar::kAllKeys), bar->GetEnabledKeys());
                           EXPECT_DOUBLE_EQ(1.0, bar->SetValue(4.0));
                           EXPECT_EQ(E_INVALIDARG, bar->SetValueRange(-1.0, 10.0, LControl::kLogScale));
                           EXPECT_EQ(LScrollbar::kAreaNone, bar->HitTestChannel({5.0, 5.0}));
                       }});
}
