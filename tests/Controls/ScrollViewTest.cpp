// The scroll view: which bars a content needs, pixel and line ranges, the client extent, the wheel, offsets set from outside and the automatic extent.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ContainerDescriptors.h"
#include "ControlsTestKit.h"
#include "NoChildren.h"
#include "ZQFramework/ControlBase/Window/KeyCode.h"
#include "ZQFramework/ControlBase/Window/MouseWheelParam.h"
#include "ZQFramework/Controls/ScrollView.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// Modifier masks passed to ProcessMouseWheel in the wheel cases below.
constexpr uint32_t kShift = 0x8;
constexpr uint32_t kAlt = 0x40;

class ScrollViewTest : public ControlsTest {
protected:
    // A view at (40, 20) with 15 px bars; the descriptor may be changed before the view is made.
    RCPtr<LScrollView> MakeView(double width, double height,
                                const std::function<void(const RCPtr<LControlDescriptor>&)>& edit = nullptr)
    {
        // The edit callback runs on the descriptor before creation, so the params and children it
        // adds are seen when the view is built.
        const RCPtr<LControlDescriptor> descriptor = ScrollViewDescriptor(u"Framework.ScrollView", u"view",
                                                                          40, 20, width, height);
        if (edit)
            edit(descriptor);
        ControlRCPtr control;
        (void)LControl::CreateFromDescriptor(control, Root(), descriptor);
        if (control)
            (void)control->UpdateLayout();
        return RCPtr<LScrollView>(dynamic_cast<LScrollView*>(control.Get()));
    }
};

// The content size set on a 200 x 200 view, which bars it should show, and the client size left
// over.
struct NeedCase {
    double contentWidth;
    double contentHeight;
    bool horizontal;
    bool vertical;
    double clientWidth;
    double clientHeight;
};

class ScrollViewNeedTest : public ScrollViewTest, public ::testing::WithParamInterface<NeedCase> {};

}  // namespace

TEST_P(ScrollViewNeedTest, TheContentDecidesWhichBarsAreShownAndTheClientAreaLeft)
{
    const NeedCase& c = GetParam();
    // Worked case {190, 500}: 500 > 200 needs the vertical bar. That cuts the width to 185 < 190,
    // so the horizontal bar is needed too, and both client sides end at 185.
    const RCPtr<LScrollView> view = MakeView(200, 200);
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->GetHorizontalBar() && view->GetVerticalBar() && view->GetCorner());
    EXPECT_DOUBLE_EQ(15.0, view->GetVerticalBarWidth());
    EXPECT_DOUBLE_EQ(15.0, view->GetHorizontalBarHeight());
    EXPECT_EQ(S_OK, view->SetClientExtent({c.contentWidth, c.contentHeight}));
    EXPECT_EQ(c.horizontal, view->IsScrollBarShown(0));
    EXPECT_EQ(c.vertical, view->IsScrollBarShown(1));
    const RectD client = view->GetClientRect();
    EXPECT_DOUBLE_EQ(c.clientWidth, client.width);
    EXPECT_DOUBLE_EQ(c.clientHeight, client.height);
    // A shown bar runs up to the corner, which carries both thicknesses.
    if (c.vertical) {
        EXPECT_DOUBLE_EQ(15.0, view->GetVerticalBar()->GetRect().width);
        EXPECT_DOUBLE_EQ(c.clientHeight, view->GetVerticalBar()->GetRect().height);
        // 185 = 200 − 15: the vertical bar sits at the view's right edge.
        EXPECT_DOUBLE_EQ(185.0, view->GetVerticalBar()->GetRect().x);
    }
    if (c.horizontal) {
        EXPECT_DOUBLE_EQ(c.clientWidth, view->GetHorizontalBar()->GetRect().width);
    }
    PointD sizes;
    view->GetScrollBarSizes(sizes);
    // The sizes are crossed: x holds the vertical bar's width and y the horizontal bar's height.
    EXPECT_DOUBLE_EQ(c.vertical ? 15.0 : 0.0, sizes.x);
    EXPECT_DOUBLE_EQ(c.horizontal ? 15.0 : 0.0, sizes.y);
}

// {300, 100} shows only the horizontal bar: the height drops to 185, which still holds 100. {300,
// 190} shows both, because 190 no longer fits in 185.
INSTANTIATE_TEST_SUITE_P(
    BarNeeds, ScrollViewNeedTest,
    ::testing::Values(NeedCase{300, 500, true, true, 185, 185}, NeedCase{190, 500, true, true, 185, 185},
                      NeedCase{190, 195, false, false, 200, 200}, NeedCase{300, 100, true, false, 200, 185},
                      NeedCase{300, 190, true, true, 185, 185}, NeedCase{100, 300, false, true, 185, 200}));

TEST_F(ScrollViewTest, PixelScrollingDerivesTheThumbTheStepsAndTheRangeFromTheContent)
{
    const RCPtr<LScrollView> view = MakeView(200, 200);
    ASSERT_TRUE(view);
    (void)view->SetClientExtent({100, 500});
    ASSERT_DOUBLE_EQ(200.0, view->GetClientRect().height);
    const RCPtr<LScrollbar>& bar = view->GetVerticalBar();
    // Content 100 x 500 in 200 x 200 gives one vertical bar. The thumb is 200/500 = 0.4, the page
    // step is 200 over the range 300, and the line step is a tenth of that. The float casts show
    // these are computed in float precision.
    EXPECT_DOUBLE_EQ(static_cast<double>(0.4f), bar->GetThumbProportion());
    EXPECT_DOUBLE_EQ(static_cast<double>(200.0f / 300.0f), bar->GetPageStep());
    EXPECT_DOUBLE_EQ(static_cast<double>(200.0f / 300.0f / 10.0f), bar->GetLineStep());
    EXPECT_NEAR(0.06667, bar->GetLineStep(), 1e-5);
    EXPECT_DOUBLE_EQ(0.0, bar->NormalizedToValue(0.0));
    EXPECT_DOUBLE_EQ(300.0, bar->NormalizedToValue(1.0));
    // The bar's value scrolls the view in pixels.
    (void)bar->SetValue(0.5);
    EXPECT_DOUBLE_EQ(150.0, view->GetScrollOffset().y);
    // Per axis the scrollable range: 0 across (100 fits in 200) and 500 − 200 = 300 down.
    const RectD extent = view->GetClientExtent(0);
    EXPECT_DOUBLE_EQ(0.0, extent.width);
    EXPECT_DOUBLE_EQ(300.0, extent.height);
}

TEST_F(ScrollViewTest, LineScrollingCountsWholeLinesAndScrollsByTheLineHeight)
{
    const RCPtr<LScrollView> view = MakeView(200, 160);
    ASSERT_TRUE(view);
    view->SetVerticalLineScrolling(true, 20);
    (void)view->SetClientExtent({100, 500});
    ASSERT_DOUBLE_EQ(160.0, view->GetClientRect().height);
    const RCPtr<LScrollbar>& bar = view->GetVerticalBar();
    // With 20 px lines, 500 px is 25 lines and the 160 px client shows 8. The range is 17 lines,
    // the line step 1/17, the page step 8/17 and the thumb 8/25 = 0.32.
    EXPECT_DOUBLE_EQ(1.0 / 17.0, bar->GetLineStep());
    EXPECT_DOUBLE_EQ(8.0 / 17.0, bar->GetPageStep());
    EXPECT_DOUBLE_EQ(0.32, bar->GetThumbProportion());
    EXPECT_DOUBLE_EQ(17.0, bar->NormalizedToValue(1.0));
    (void)bar->SetValue(bar->ValueToNormalized(5.0));
    EXPECT_DOUBLE_EQ(100.0, view->GetScrollOffset().y);

    // Fewer lines than fit: nothing to scroll.
    (void)view->SetClientExtent({100, 100});
    // 100 px is 5 lines, fewer than the 8 that fit. The range becomes 0, the steps and the thumb
    // go to 1, and the offset is reset to 0.
    EXPECT_DOUBLE_EQ(0.0, bar->NormalizedToValue(1.0));
    EXPECT_DOUBLE_EQ(1.0, bar->GetLineStep());
    EXPECT_DOUBLE_EQ(1.0, bar->GetThumbProportion());
    EXPECT_DOUBLE_EQ(0.0, view->GetScrollOffset().y);
}

TEST_F(ScrollViewTest, SettingTheStoredExtentAgainChangesNothingAndSendsNothing)
{
    const RCPtr<LScrollView> view = MakeView(200, 200);
    ASSERT_TRUE(view);
    Listen(view, {u"NID_CLIENT_EXTENT_CHANGE"});
    EXPECT_EQ(S_OK, view->SetClientExtent({300, 500}));
    EXPECT_EQ(S_FALSE, view->SetClientExtent({300, 500}));
    // 500 + 1e-16 rounds to exactly 500 in double, so this is the same extent again.
    EXPECT_EQ(S_FALSE, view->SetClientExtent({300, 500 + 1e-16}));
    EXPECT_EQ(Events(), (std::vector<std::string>{"view:NID_CLIENT_EXTENT_CHANGE"}));
}

TEST_F(ScrollViewTest, AnOffsetSetFromOutsideMovesTheBarsWithOneOffsetNotification)
{
    const RCPtr<LScrollView> view = MakeView(200, 200);
    ASSERT_TRUE(view);
    (void)view->SetClientExtent({485, 500});
    Listen(view, {u"NID_SCROLL_OFFSET_CHANGE"});
    Listen(view->GetVerticalBar(), {u"NID_VALUE_CHANGE"});
    EXPECT_EQ(S_OK, view->SetScrollOffset({150, 157.5}));
    EXPECT_DOUBLE_EQ(150.0, view->GetScrollOffset().x);
    // The offset is kept in whole pixels: 157.5 becomes 158, and the bar value is 158/315.
    EXPECT_DOUBLE_EQ(158.0, view->GetScrollOffset().y);
    EXPECT_DOUBLE_EQ(0.5, view->GetHorizontalBar()->GetValue());
    EXPECT_NEAR(158.0 / 315.0, view->GetVerticalBar()->GetValue(), 1e-12);
    // The bar's value change comes before the view's single offset notification.
    EXPECT_EQ(Events(), (std::vector<std::string>{"vBar:NID_VALUE_CHANGE", "view:NID_SCROLL_OFFSET_CHANGE"}));
    // The thumb moved with it.
    EXPECT_GT(view->GetVerticalBar()->GetThumb()->GetRect().y, 0.0);
}

namespace {

enum class Shown { kBoth, kVerticalOnly, kHorizontalOnly };

struct WheelCase {
    const char* name;
    Shown shown;
    int32_t direction;
    uint32_t modifiers;
    // The bar expected to move (0 horizontal, 1 vertical) and by how many steps (+1 line, +2 page).
    int32_t bar;
    int32_t steps;
};

class ScrollViewWheelTest : public ScrollViewTest, public ::testing::WithParamInterface<WheelCase> {};

}  // namespace

TEST_P(ScrollViewWheelTest, AWheelStepMovesTheBarOfItsTable)
{
    const WheelCase& c = GetParam();
    const RCPtr<LScrollView> view = MakeView(200, 200);
    ASSERT_TRUE(view);
    // Content of 600 on an axis needs its bar, and 100 fits, which picks which bars are shown.
    const PointD content = c.shown == Shown::kBoth           ? PointD{600, 600}
                           : c.shown == Shown::kVerticalOnly ? PointD{100, 600}
                                                             : PointD{600, 100};
    (void)view->SetClientExtent(content);
    for (const int32_t axis : {0, 1}) {
        // Shown bars start mid-range, so one step either way stays inside the range.
        if (view->IsScrollBarShown(axis))
            (void)(axis == 0 ? view->GetHorizontalBar() : view->GetVerticalBar())->SetValue(0.5);
    }
    const double before[2] = {view->GetHorizontalBar()->GetValue(), view->GetVerticalBar()->GetValue()};
    // Over the view, away from the bars.
    EXPECT_EQ(S_OK, mRootWindow->ProcessMouseWheel({100, 80}, c.modifiers, c.direction));
    const RCPtr<LScrollbar>& moved = c.bar == 0 ? view->GetHorizontalBar() : view->GetVerticalBar();
    const RCPtr<LScrollbar>& still = c.bar == 0 ? view->GetVerticalBar() : view->GetHorizontalBar();
    const double step = (c.steps == 2 || c.steps == -2) ? moved->GetPageStep() : moved->GetLineStep();
    const double sign = c.steps > 0 ? 1.0 : -1.0;
    // The bar then follows the view's offset, which is in whole pixels: within half a pixel of the range.
    EXPECT_NEAR(before[c.bar] + sign * step, moved->GetValue(), 0.5 / 415.0) << c.name;
    // The other bar must not move.
    EXPECT_DOUBLE_EQ(before[1 - c.bar], still->GetValue()) << c.name;
}

// Alt turns a vertical wheel sideways and Shift makes it a page. With only one bar shown, the
// wheel moves that bar, as in SidewaysWheelOnVerticalOnly.
INSTANTIATE_TEST_SUITE_P(
    Wheel, ScrollViewWheelTest,
    ::testing::Values(WheelCase{"DownOnBoth", Shown::kBoth, 0, 0, 1, 1},
                      WheelCase{"UpOnBoth", Shown::kBoth, 1, 0, 1, -1},
                      WheelCase{"AltOnBothScrollsSideways", Shown::kBoth, 0, kAlt, 0, 1},
                      WheelCase{"ShiftIsAPage", Shown::kBoth, 0, kShift, 1, 2},
                      WheelCase{"HorizontalOnly", Shown::kHorizontalOnly, 0, 0, 0, 1},
                      WheelCase{"HorizontalOnlyShiftIsAPage", Shown::kHorizontalOnly, 1, kShift, 0, -2},
                      WheelCase{"VerticalOnly", Shown::kVerticalOnly, 1, 0, 1, -1},
                      WheelCase{"SidewaysWheelRight", Shown::kBoth, 2, 0, 0, 1},
                      WheelCase{"SidewaysWheelLeft", Shown::kBoth, 3, 0, 0, -1},
                      WheelCase{"SidewaysWheelOnVerticalOnly", Shown::kVerticalOnly, 2, 0, 1, 1}),
    [](const ::testing::TestParamInfo<WheelCase>& info) { return std::string(info.param.name); });

TEST_F(ScrollViewTest, AWheelOverAViewWithoutBarsIsLeftToTheParent)
{
    const RCPtr<LScrollView> view = MakeView(200, 200);
    ASSERT_TRUE(view);
    (void)view->SetClientExtent({100, 100});
    RCPtr<LMouseWheelParam> wheel;
    LMouseWheelParam::Create(wheel, {10, 10}, 0, 0, 0);
    // With no bar shown, both handlers return S_FALSE, which leaves the wheel to the parent.
    EXPECT_EQ(S_FALSE, view->ProcessMouseWheel(wheel));
    EXPECT_EQ(S_FALSE, view->ProcessMouseHWheel(wheel));
}

TEST_F(ScrollViewTest, TheAutomaticExtentFollowsTheChildrenNotTheDockedBars)
{
    const RCPtr<LScrollView> view = MakeView(200, 200, [](const RCPtr<LControlDescriptor>& descriptor) {
        // " TRUE\n" and "true" both turn the flag on.
        SetParam(descriptor, u"AUTO_CLIENT_EXTENT_X", u" TRUE\n");
        SetParam(descriptor, u"AUTO_CLIENT_EXTENT_Y", u"true");
        AddChild(descriptor, Block(u"a", 10, 10, 120, 120, Palette::kContentA));
        AddChild(descriptor, Block(u"b", 150, 300, 150, 150, Palette::kContentB));
    });
    ASSERT_TRUE(view);
    EXPECT_EQ(LScrollView::kAutoBoth, view->GetAutoClientExtent());
    // The extent is the farthest child edge: b gives 150 + 150 = 300 across and 300 + 150 = 450
    // down. The docked bars are not counted.
    EXPECT_DOUBLE_EQ(300.0, view->GetClientExtentSize().x);
    EXPECT_DOUBLE_EQ(450.0, view->GetClientExtentSize().y);
    EXPECT_TRUE(view->IsScrollBarShown(0));
    EXPECT_TRUE(view->IsScrollBarShown(1));
    // A child that grows grows the extent.
    const ControlRCPtr b = view->FindChild(WString(u"b"));
    ASSERT_TRUE(b);
    LayoutPositionSpec position;
    LayoutSizeSpec size;
    ASSERT_EQ(S_OK, b->GetLayout(1, position, size));
    size.absolute = 250;
    (void)b->SetLayout(1, position, size);
    // Axis 1 is the height: b's bottom moves to 300 + 250 = 550.
    EXPECT_DOUBLE_EQ(550.0, view->GetClientExtentSize().y);
    // Off again with extras: the extent stays where it is until set.
    EXPECT_EQ(S_OK, view->SetAutoClientExtent(LScrollView::kAutoHeight, 0, 5));
    // The extra 5 on the height gives 550 + 5 = 555.
    EXPECT_DOUBLE_EQ(555.0, view->GetClientExtentSize().y);
    // With auto extent off there is nothing to apply, so ApplyAutoClientExtent returns S_FALSE.
    EXPECT_EQ(S_FALSE, [&] {
        (void)view->SetAutoClientExtent(LScrollView::kAutoNone, 0, 0);
        return view->ApplyAutoClientExtent();
    }());
}

TEST_F(ScrollViewTest, ScrollingMovesTheContentButNotTheDockedBars)
{
    const RCPtr<LScrollView> view = MakeView(200, 200, [](const RCPtr<LControlDescriptor>& descriptor) {
        SetParam(descriptor, u"AUTO_CLIENT_EXTENT_Y", u"true");
        AddChild(descriptor, Block(u"a", 10, 10, 150, 480, Palette::kContentA));
    });
    ASSERT_TRUE(view);
    const PointD barBefore = view->GetVerticalBar()->GetRootPosition();
    const PointD contentBefore = view->FindChild(WString(u"a"))->GetRootPosition();
    (void)view->GetVerticalBar()->SetValue(1.0);
    // Child a ends at 10 + 480 = 490, so the range is 490 − 200 = 290, and a value of 1.0 scrolls
    // that far.
    EXPECT_DOUBLE_EQ(290.0, view->GetScrollOffset().y);
    EXPECT_DOUBLE_EQ(barBefore.y, view->GetVerticalBar()->GetRootPosition().y);
    // Only the content shifts up by the offset; the bar keeps its root position.
    EXPECT_DOUBLE_EQ(contentBefore.y - 290.0, view->FindChild(WString(u"a"))->GetRootPosition().y);
}

TEST_F(NoChildrenTest, ABareScrollViewScrollsNothingAndIgnoresTheWheel)
{
    RunNoChildrenCase({u"Framework.ScrollView", [](NoChildrenTest&, const ControlRCPtr& control) {
                           auto* view = dynamic_cast<LScrollView*>(control.Get());
                           ASSERT_TRUE(view);
                           EXPECT_FALSE(view->GetHorizontalBar());
                           EXPECT_EQ(S_OK, view->SetClientExtent({1000, 1000}));
                           EXPECT_FALSE(view->IsScrollBarShown(1));
                           RCPtr<LMouseWheelParam> wheel;
                           LMouseWheelParam::Create(wheel, {10, 10}, 0, 0, 0);
                           EXPECT_EQ(S_FALSE, view->ProcessMouseWheel(wheel));
                           // The -1 start shows that GetScrollBarSizes wrote both values.
                           PointD sizes{-1, -1};
                           view->GetScrollBarSizes(sizes);
                           EXPECT_DOUBLE_EQ(0.0, sizes.x);
                           EXPECT_DOUBLE_EQ(0.0, sizes.y);
                           // Unbounded on an axis without content size.
                           (void)view->SetClientExtent({0, 0});
                           // An axis with no content size reports 2^52 as its extent.
                           EXPECT_DOUBLE_EQ(4503599627370496.0, view->GetClientExtent(0).width);
                       }});
}

TEST_F(ScrollViewTest, ReskinningKeepsTheBarsConnectedOnceAndTheirSizesApplied)
{
    RCPtr<LControlDescriptor> descriptor;
    // The lambda keeps the descriptor so the same one can be applied again below.
    const RCPtr<LScrollView> view = MakeView(200, 200, [&](const RCPtr<LControlDescriptor>& made) {
        SetParam(made, u"AUTO_CLIENT_EXTENT_Y", u"true");
        AddChild(made, Block(u"a", 0, 0, 100, 600, Palette::kContentA));
        descriptor = made;
    });
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->IsScrollBarShown(1));
    const RCPtr<LScrollbar> bar = view->GetVerticalBar();
    EXPECT_EQ(S_OK, view->ApplyDescriptor(descriptor));
    // Applying the descriptor again keeps the same bar object, its shown state, the 600 extent and
    // the 15 px corner.
    EXPECT_EQ(bar.Get(), view->GetVerticalBar().Get());
    EXPECT_TRUE(view->IsScrollBarShown(1));
    EXPECT_DOUBLE_EQ(600.0, view->GetClientExtentSize().y);
    EXPECT_DOUBLE_EQ(15.0, view->GetCorner()->GetRect().width);
    // One registration of the view's handler: a bar step scrolls once, with one offset notification.
    Listen(view, {u"NID_SCROLL_OFFSET_CHANGE"});
    (void)bar->SetValue(0.5);
    EXPECT_DOUBLE_EQ(200.0, view->GetScrollOffset().y);
    // Content 600 in a 200 client gives a range of 400, so 0.5 is 200. A single notification shows
    // the view's handler is registered once on the bar.
    EXPECT_EQ(Events(), (std::vector<std::string>{"view:NID_SCROLL_OFFSET_CHANGE"}));
}

TEST_F(ScrollViewTest, AMaximumThatRefersToTheChildrenIsTheirExtentAndTheContentRectStaysInTheView)
{
    const RCPtr<LScrollView> view = MakeView(200, 200, [](const RCPtr<LControlDescriptor>& descriptor) {
        AddChild(descriptor, Block(u"a", 10, 10, 120, 150, Palette::kContentA));
    });
    ASSERT_TRUE(view);
    LayoutSizeSpec minimum;
    LayoutSizeSpec maximum;
    ASSERT_EQ(S_OK, view->GetSizeLimits(0, minimum, maximum));
    maximum.reference = 1;
    maximum.controlName = WString(u"Children");
    ASSERT_EQ(S_OK, view->SetSizeLimits(0, minimum, maximum));
    ASSERT_EQ(S_OK, view->GetSizeLimits(1, minimum, maximum));
    maximum.reference = 0;
    maximum.absolute = 480;
    ASSERT_EQ(S_OK, view->SetSizeLimits(1, minimum, maximum));
    const PointD most = view->GetMaximumSize();
    // On axis 0 the maximum refers to the children, so it is child a's right edge, 10 + 120 = 130.
    // Axis 1 keeps the absolute 480.
    EXPECT_DOUBLE_EQ(130.0, most.x);
    EXPECT_DOUBLE_EQ(480.0, most.y);
    // The draw cache's area: from the offset, no wider than the view or the children's right edge.
    const RectD content = view->GetContentRect();
    EXPECT_DOUBLE_EQ(0.0, content.x);
    // The width is the smaller of the view's 200 and the children's 130. The height 160 = 10 + 150
    // is the children's bottom, which is below the view's 200.
    EXPECT_DOUBLE_EQ(130.0, content.width);
    EXPECT_DOUBLE_EQ(160.0, content.height);
}
