// The splitters: drag limits from the pane and its dependents, the pane resized by the drag, the position restored after it, looks and cursor.
#include <gtest/gtest.h>

#include <string>

#include "ContainerDescriptors.h"
#include "ControlsTestKit.h"
#include "ZQFramework/Controls/Panel.h"
#include "ZQFramework/Controls/SplitterBase.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// Panels whose natural and maximum widths the test chooses ("pane" and "rest"; 0: the panel's own).
double gNaturalWidth = 0.0;
double gMaximumWidth = 0.0;
double gRestNaturalWidth = 0.0;
double gRestMaximumWidth = 0.0;

// Reports the natural and maximum widths the test sets. A panel named "rest" reads the rest
// globals, and any other name reads the pane globals. Only axis 0 is overridden, and only while
// the chosen global is above zero; otherwise LPanel's own value is returned.
class LMeasuredPane : public LPanel {
public:
    LMeasuredPane(const ControlRCPtr& parent, const WString& name) : LPanel(parent, name) {}
    double GetNaturalExtent(int32_t axis) override
    {
        const double natural = GetName() == WString(u"rest") ? gRestNaturalWidth : gNaturalWidth;
        return axis == 0 && natural > 0.0 ? natural : LPanel::GetNaturalExtent(axis);
    }
    double GetMaximumExtent(int32_t axis) override
    {
        const double maximum = GetName() == WString(u"rest") ? gRestMaximumWidth : gMaximumWidth;
        return axis == 0 && maximum > 0.0 ? maximum : LPanel::GetMaximumExtent(axis);
    }
};

// Seven look colours handed to the bar. The looks test reads the bar's look index (0 normal, 1
// hover, 2 dragged, 3 to 5 focused), so the list must reach at least that far.
constexpr uint32_t kBarLooks[] = {0xFFCBD5E1u, 0xFF94A3B8u, 0xFF475569u, 0xFF93C5FDu,
                                  0xFF60A5FAu, 0xFF2563EBu, 0xFFE5E7EBu};

struct SplitLayout {
    bool pane = true;        // the bar laid out after "pane"; else at 200 in the client area
    bool dependent = false;  // "rest" sized up to the client edge from the bar (a dependent)
};

class SplitterTest : public ControlsTest {
protected:
    // The globals are shared by every test in the file, so each test starts from 0, meaning the
    // panels' own extents. The registration lets descriptors name "Tests.MeasuredPane".
    void SetUp() override
    {
        ControlsTest::SetUp();
        gNaturalWidth = 0.0;
        gMaximumWidth = 0.0;
        gRestNaturalWidth = 0.0;
        gRestMaximumWidth = 0.0;
        (void)mApp.mFactory->RegisterControlClass(WString(u"Tests.MeasuredPane"),
                                                  &LControl::Create<LMeasuredPane>);
    }
    // "split" at (20, 20), 420 x 200: "pane" 200 wide, the vertical bar "bar" (8 wide) after it and
    // "rest" (150 wide) after the bar.
    RCPtr<LSplitterBase> Make(const SplitLayout& layout = SplitLayout())
    {
        // The split panel sits at (20, 20) in the root, so root coordinates are panel coordinates
        // plus 20.
        const RCPtr<LControlDescriptor> split = Describe(u"Framework.Panel", u"split", {Palette::kPanel});
        Place(split, 20, 20, 420, 200);
        if (layout.pane) {
            const RCPtr<LControlDescriptor> pane = Describe(u"Tests.MeasuredPane", u"pane",
                                                            {Palette::kContentA});
            // The layout orders 0, 1 and 2 follow the chain of After references: pane, then bar,
            // then rest.
            SetAxis(pane, 0, At(0), Self(200));
            SetAxis(pane, 1, At(0), Client(1.0f));
            SetLayoutOrder(pane, 0);
            AddChild(split, pane);
        }
        const RCPtr<LControlDescriptor> bar = Describe(
            u"Framework.SplitterV", u"bar",
            std::vector<uint32_t>(std::begin(kBarLooks), std::end(kBarLooks)));
        // Without a pane the bar is fixed at x 200, so its left edge starts at 200 in both
        // layouts.
        SetAxis(bar, 0, layout.pane ? After(u"pane") : At(200), Self(8));
        SetAxis(bar, 1, At(0), Client(1.0f));
        SetLayoutOrder(bar, 1);
        AddChild(split, bar);
        const RCPtr<LControlDescriptor> rest = Describe(u"Tests.MeasuredPane", u"rest", {Palette::kContentB});
        // As a dependent, "rest" fills from the bar's far edge to the client edge: 420 - (200 + 8)
        // = 212.
        SetAxis(rest, 0, After(u"bar"), layout.dependent ? Client(1.0f) : Self(150));
        SetAxis(rest, 1, At(0), Client(1.0f));
        SetLayoutOrder(rest, 2);
        AddChild(split, rest);
        ControlRCPtr control;
        (void)LControl::CreateFromDescriptor(control, Root(), split);
        if (control)
            (void)control->UpdateLayout();
        mSplit = control;
        // The cast is null if "bar" is not an LSplitterBase.
        return RCPtr<LSplitterBase>(
            control ? dynamic_cast<LSplitterBase*>(control->FindChild(WString(u"bar")).Get()) : nullptr);
    }
    // Drags the bar by dx from its centre (root coordinates) and answers its new left edge in the panel.
    double DragBy(const RCPtr<LSplitterBase>& bar, int32_t dx)
    {
        // The centre of the 8-wide bar is 4 px from its left edge. That offset is what the limit
        // tests add to the expected limits. The pointer moves 2 px in the drag's direction before
        // the full offset.
        const PointL centre = CentreOf(ControlRCPtr(bar.Get()));
        (void)MoveTo(centre.x, centre.y);
        (void)PressAt(centre.x, centre.y);
        (void)MoveTo(centre.x + (dx > 0 ? 2 : -2), centre.y);
        (void)MoveTo(centre.x + dx, centre.y);
        // Idle passes run after the move and again after the release, then the panel is laid out
        // again. The answer is then the settled rect: for example, 200 + 60 gives 260 when no
        // limit applies.
        Idle(1);
        (void)ReleaseAt(centre.x + dx, centre.y);
        Idle(1);
        (void)mSplit->UpdateLayout();
        return bar->GetRect().x;
    }
    // Assumes a "pane" child, so it is only used with layouts that have one.
    double PaneWidth() const { return mSplit->FindChild(WString(u"pane"))->GetRect().width; }

    // Kept so tests can relayout or Detach the split panel between cases.
    ControlRCPtr mSplit;
};

}  // namespace

// Four cases cover clamping and free movement. With natural 50, dx -190 would reach 10 and stops
// at 50, while -60 reaches 140 freely. With maximum 300, dx 180 would reach 380 and stops at 300,
// while 40 reaches 240.
TEST_F(SplitterTest, ThePaneLimitsTheDrag)
{
    struct Case {
        double natural;
        double maximum;
        int32_t dx;
        double expectedLeft;
    };
    // Natural 50 of 200: 150 px towards the pane at most; maximum 300: 100 px away at most.
    for (const Case& c :
         {Case{50, 0, -190, 50}, Case{50, 0, -60, 140}, Case{0, 300, 180, 300}, Case{0, 300, 40, 240}}) {
        SCOPED_TRACE(std::to_string(c.dx));
        gNaturalWidth = c.natural;
        // Set before Make, because the panels read these globals whenever they are measured.
        gMaximumWidth = c.maximum;
        const RCPtr<LSplitterBase> bar = Make();
        ASSERT_TRUE(bar);
        ASSERT_EQ(200.0, bar->GetRect().x);
        EXPECT_EQ(c.expectedLeft, DragBy(bar, c.dx));
        // The pane starts at 0 and the bar follows it, so the pane's new width equals the bar's
        // new left edge.
        EXPECT_EQ(c.expectedLeft, PaneWidth());
        (void)mSplit->Detach();
    }
}

TEST_F(SplitterTest, WithoutDependentsOnlyThePaneLimitsAndWithoutAPaneNothingBut0And2To52)
{
    gNaturalWidth = 50;
    gMaximumWidth = 300;
    const RCPtr<LSplitterBase> bar = Make();
    ASSERT_TRUE(bar);
    const PointL centre = CentreOf(ControlRCPtr(bar.Get()));
    (void)PressAt(centre.x, centre.y);
    (void)MoveTo(centre.x + 3, centre.y);
    // Passes only if GetPane() is non-null while the drag is under way, since bar itself is known
    // to be non-null.
    ASSERT_EQ(bar.Get(), bar->GetPane().Get() == nullptr ? nullptr : bar.Get());
    // The limits bound the pointer: shifted by the press point's distance from the bar's edge (4).
    EXPECT_EQ(50.0 + 4.0, bar->GetMinimum());
    EXPECT_EQ(300.0 + 4.0, bar->GetMaximum());
    (void)ReleaseAt(centre.x + 3, centre.y);
    (void)mSplit->Detach();

    // Second layout: no pane, with the bar fixed at 200.
    SplitLayout bare;
    bare.pane = false;
    const RCPtr<LSplitterBase> lone = Make(bare);
    ASSERT_TRUE(lone);
    const PointL middle = CentreOf(ControlRCPtr(lone.Get()));
    (void)PressAt(middle.x, middle.y);
    (void)MoveTo(middle.x + 3, middle.y);
    EXPECT_FALSE(lone->GetPane());
    // With no pane there is nothing to measure: the lower limit is 0 and the upper is
    // kNoUpperLimit, both shifted by the same 4 px press offset.
    EXPECT_EQ(0.0 + 4.0, lone->GetMinimum());
    EXPECT_EQ(LSplitterBase::kNoUpperLimit + 4.0, lone->GetMaximum());
    (void)ReleaseAt(middle.x + 3, middle.y);
}

TEST_F(SplitterTest, AfterTheDragTheBarRefersToItsPaneAgainWithItsOldOffsets)
{
    const RCPtr<LSplitterBase> bar = Make();
    ASSERT_TRUE(bar);
    // The x position spec before the drag, compared with the spec after release.
    LayoutPositionSpec before;
    LayoutSizeSpec size;
    ASSERT_EQ(S_OK, bar->GetLayout(0, before, size));
    // 200 + 60, with no limits set.
    EXPECT_EQ(260.0, DragBy(bar, 60));
    LayoutPositionSpec after;
    ASSERT_EQ(S_OK, bar->GetLayout(0, after, size));
    // After release the bar is again positioned after "pane" with the same relative and absolute
    // offsets. Its new left edge therefore comes from the pane's new width, not from a stored
    // coordinate.
    EXPECT_EQ(LLayoutDescriptor::kPositionControl, after.reference);
    EXPECT_EQ("pane", Narrow(after.controlName));
    EXPECT_EQ(before.relative, after.relative);
    EXPECT_EQ(before.absolute, after.absolute);
    EXPECT_FALSE(bar->GetPane());
    EXPECT_EQ(260.0, PaneWidth());
    // "rest" follows the bar: 260 + 8.
    EXPECT_EQ(268.0, mSplit->FindChild(WString(u"rest"))->GetRect().x);
}

TEST_F(SplitterTest, ConflictingLimitsAreOrderedBeforeTheDragUsesThem)
{
    // The pane keeps at least 190 (the bar no lower than 190); the dependent "rest" (212 wide, natural
    // 260) asks the bar to stay above 200 + 48 yet no higher than 200 - 48: the two disagree.
    gNaturalWidth = 190;
    gRestNaturalWidth = 260;
    SplitLayout layout;
    layout.dependent = true;
    const RCPtr<LSplitterBase> bar = Make(layout);
    ASSERT_TRUE(bar);
    // 420 - 208: the dependent fills from the bar's far edge to the client edge.
    ASSERT_EQ(212.0, mSplit->FindChild(WString(u"rest"))->GetRect().width);
    const PointL centre = CentreOf(ControlRCPtr(bar.Get()));
    (void)PressAt(centre.x, centre.y);
    (void)MoveTo(centre.x + 3, centre.y);
    // The pane and the dependent give conflicting bounds (lower 190, upper 152). The drag uses
    // them only after they are ordered into 152 to 190, each plus the 4 px press offset.
    EXPECT_LE(bar->GetMinimum(), bar->GetMaximum());
    EXPECT_EQ(152.0 + 4.0, bar->GetMinimum());
    EXPECT_EQ(190.0 + 4.0, bar->GetMaximum());
    (void)ReleaseAt(centre.x + 3, centre.y);
}

TEST_F(SplitterTest, ShrinkingTheContainerBelowADependentsNaturalWidthResizesThePane)
{
    gNaturalWidth = 50;
    gRestNaturalWidth = 150;
    gRestMaximumWidth = 1000;
    SplitLayout layout;
    layout.dependent = true;
    const RCPtr<LSplitterBase> bar = Make(layout);
    ASSERT_TRUE(bar);
    ASSERT_EQ(212.0, mSplit->FindChild(WString(u"rest"))->GetRect().width);
    // 300 wide: "rest" would get 92 of its natural 150, so the pane gives up 58.
    LayoutPositionSpec position;
    LayoutSizeSpec size;
    // Reads the split panel's x axis spec and changes only its absolute width, from 420 to 300.
    ASSERT_EQ(S_OK, mSplit->GetLayout(0, position, size));
    size.absolute = 300;
    ASSERT_EQ(S_OK, mSplit->SetLayout(0, position, size));
    (void)mSplit->UpdateLayout();
    // The shortfall of "rest" is 150 - 92 = 58, so the pane shrinks from 200 to 142. The bar then
    // sits at 142 and "rest" starts at 150 with 300 - 150 = 150 left for it.
    EXPECT_EQ(142.0, PaneWidth());
    EXPECT_EQ(142.0, bar->GetRect().x);
    EXPECT_EQ(150.0, mSplit->FindChild(WString(u"rest"))->GetRect().width);
}

TEST_F(SplitterTest, LooksFollowHoverDragFocusAndEnabling)
{
    struct Case {
        bool focusable;
        int32_t hover, dragged, draggedOutside, afterwards;
    };
    // A press gives a focusable bar the focus: the focused looks 3 to 5 follow.
    for (const Case& c : {Case{false, 1, 2, 1, 0}, Case{true, 1, 5, 4, 3}}) {
        SCOPED_TRACE(c.focusable);
        const RCPtr<LSplitterBase> bar = Make();
        ASSERT_TRUE(bar);
        // The flag is inverted: SetNotFocusable(true) makes the bar non-focusable.
        bar->SetNotFocusable(!c.focusable);
        const PointL centre = CentreOf(ControlRCPtr(bar.Get()));
        EXPECT_EQ(LSplitterBase::kLookNormal, bar->GetCurrentLookIndex());
        (void)MoveTo(centre.x, centre.y);
        EXPECT_EQ(c.hover, bar->GetCurrentLookIndex());
        (void)PressAt(centre.x, centre.y);
        (void)MoveTo(centre.x + 2, centre.y);
        EXPECT_EQ(c.dragged, bar->GetCurrentLookIndex());
        (void)MoveTo(centre.x + 2, centre.y + 300);  // along the bar's length: outside it
        EXPECT_EQ(c.draggedOutside, bar->GetCurrentLookIndex());
        (void)ReleaseAt(centre.x + 2, centre.y + 300);
        (void)MoveTo(600, 340);
        EXPECT_EQ(c.afterwards, bar->GetCurrentLookIndex());
        // Disabling overrides every other state.
        bar->SetEnabled(false);
        EXPECT_EQ(LSplitterBase::kLookDisabled, bar->GetCurrentLookIndex());
        (void)mSplit->Detach();
    }
}

TEST_F(SplitterTest, HoverShowsTheSizeCursorAcrossTheBar)
{
    const RCPtr<LSplitterBase> bar = Make();
    ASSERT_TRUE(bar);
    // The bar already carries the size cursor as its own cursor before any hover.
    EXPECT_EQ(mApp.sizeWECursor, bar->GetCursor());
    const PointL centre = CentreOf(ControlRCPtr(bar.Get()));
    (void)MoveTo(600, 340);
    // CountCalls counts recorded service calls with this exact text, which includes the cursor
    // handle.
    const size_t before = CountCalls("SetCursor:" + std::to_string(mApp.sizeWECursor));
    (void)MoveTo(centre.x, centre.y);
    EXPECT_EQ(before + 1, CountCalls("SetCursor:" + std::to_string(mApp.sizeWECursor)));
    (void)MoveTo(centre.x, centre.y + 1);  // still over the bar: no second call
    EXPECT_EQ(before + 1, CountCalls("SetCursor:" + std::to_string(mApp.sizeWECursor)));
}

TEST_F(SplitterTest, SceneAfterADrag)
{
    const RCPtr<LSplitterBase> bar = Make();
    ASSERT_TRUE(bar);
    // 200 + 50, with no limits set.
    EXPECT_EQ(250.0, DragBy(bar, 50));
    (void)MoveTo(600, 340);
    Idle(2);
    const PixelImage image = Render();
    // Writes the rendered image, then compares it with the stored golden scene of the same name.
    WriteScene(image, "Splitter.png");
    EXPECT_TRUE(MatchesSceneGolden(image, "Splitter.png"));
}
