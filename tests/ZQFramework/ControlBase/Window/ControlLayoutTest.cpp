// Tests of layout: the evaluation of position, size and limit records, and the layout pass along the tree.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "LayoutTestSupport.h"
#include "ZQFramework/ControlBase/Skin/Look.h"
#include "ZQFramework/ControlBase/Window/LayoutSpec.h"
#include "ZQFramework/Renderer/FontText.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// Reference kinds of position and size records: the parent's frame, its client area, or a named
// sibling.
constexpr int32_t kParent = LLayoutDescriptor::kPositionParent;
constexpr int32_t kClient = LLayoutDescriptor::kPositionClient;
constexpr int32_t kNamed = LLayoutDescriptor::kPositionControl;
constexpr int32_t kSizeParent = LLayoutDescriptor::kSizeParent;
constexpr int32_t kSizeClient = LLayoutDescriptor::kSizeClient;
constexpr int32_t kSizeNamed = LLayoutDescriptor::kSizeControl;

// Builds a layout with the x position and width first, then the y position and height. Nothing
// else is set: no tab stop and no size limits.
RCPtr<LLayoutDescriptor> Layout(const LayoutPositionSpec& x, const LayoutSizeSpec& width,
                                const LayoutPositionSpec& y, const LayoutSizeSpec& height)
{
    RCPtr<LLayoutDescriptor> layout(new LLayoutDescriptor());
    layout->SetPosition(LLayoutDescriptor::kX, x);
    layout->SetSize(LLayoutDescriptor::kX, width);
    layout->SetPosition(LLayoutDescriptor::kY, y);
    layout->SetSize(LLayoutDescriptor::kY, height);
    return layout;
}

class ControlLayoutTest : public ::testing::Test {
protected:
    // ControlEvents is a log shared across tests, so it is cleared first. The parent is laid out
    // at the origin once, and its children are then placed against its client area.
    void SetUp() override
    {
        ControlEvents().clear();
        mRootWindow = LRootWindow::Create(nullptr, &mServices);
        // A 200 x 100 parent whose look leaves a client area of 184 x 92 at (8, 4).
        mParent = BuildProbe(
            ProbeDescriptor(u"Parent", FixedLayout(0, 0, 200, 100), {MarginLook(0xFF202020, 8, 4, 8, 4)}));
        (void)mParent->ApplyLayoutRect({0, 0}, {200, 100});
    }
    // Releases the parent and the top-level control before the root window, then nulls each one.
    // mTop is set only by some tests, so it may be null.
    void TearDown() override
    {
        for (ControlRCPtr* control : {&mParent, &mTop}) {
            if (*control)
                (void)(*control)->ReleaseInternalReferences();
            *control = nullptr;
        }
        (void)mRootWindow->ReleaseInternalReferences();
        mRootWindow = nullptr;
    }

    // Builds a probe with the layout under the given parent, or under mParent when none is given.
    ControlRCPtr Child(const char16_t* name, const RCPtr<LLayoutDescriptor>& layout,
                       const ControlRCPtr& parent = nullptr)
    {
        return BuildProbe(ProbeDescriptor(name, layout), parent ? parent : mParent);
    }

    TestFrameworkApp mApp;
    FakeWindowOSServices mServices;
    RCPtr<LRootWindow> mRootWindow;
    ControlRCPtr mParent;
    ControlRCPtr mTop;
};

}  // namespace

// Halves round away from zero: 2.5 → 3 and -2.5 → -3. Values beyond int64 saturate at its ends,
// infinity included, and NaN gives 0.
TEST(LayoutSpecTest, RoundingIsHalfAwayFromZeroAndSaturates)
{
    const struct {
        double value;
        double expected;
    } cases[] = {
        {2.5, 3.0},
        {-2.5, -3.0},
        {2.49, 2.0},
        {-0.0, 0.0},
        {1e30, static_cast<double>(std::numeric_limits<int64_t>::max())},
        {-1e30, static_cast<double>(std::numeric_limits<int64_t>::min())},
        {std::numeric_limits<double>::quiet_NaN(), 0.0},
        {std::numeric_limits<double>::infinity(), static_cast<double>(std::numeric_limits<int64_t>::max())},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, RoundLayoutValue(c.value)) << c.value;
}

// Position frames are {origin, extent}. Parent kind: -8 + 1.0 × 200 - 10 = 182. Client kind
// ignores the origin: 0 × 184 + 60 = 60. Named kind adds it: 10 + 1.0 × 50 + 5 = 65.
TEST(LayoutSpecTest, RecordsEvaluateAgainstTheirFrames)
{
    // Parent kind: the frame origin is added; client kind: it is not.
    EXPECT_EQ(182.0, EvaluatePositionSpec(Pos(kParent, 1.0f, -10.0, 1.0f), {-8.0, 200.0}));
    EXPECT_EQ(60.0, EvaluatePositionSpec(Pos(kClient, 0.0f, 60.0), {-8.0, 184.0}));
    EXPECT_EQ(65.0, EvaluatePositionSpec(Pos(kNamed, 1.0f, 5.0, 0.0f, u"Left"), {10.0, 50.0}));
    // Size: self ignores the frame and never goes negative; others span to the far edge.
    EXPECT_EQ(16.0, EvaluateSizeSpec(Self(16), {100, 100}, 5.0, 0.5f));
    EXPECT_EQ(0.0, EvaluateSizeSpec(Self(-5), {100, 100}, 5.0, 0.0f));
    // Size reaching the far edge of {0, 184} from 100 with anchor 0.5: half the width lies right
    // of the point, so 100 + 0.5 × 168 = 184.
    EXPECT_EQ(168.0, EvaluateSizeSpec(Size(kSizeClient, 1.0f, 0.0), {0.0, 184.0}, 100.0, 0.5f));
    // Limit: the far edge of a control of the extent anchored at the point, moved by the record.
    EXPECT_EQ(60.0 + 7.0 - 0.5 * 60.0 + 3.0,
              EvaluateLimitSpec(Size(1, 1.0f, 3.0, u"Children"), 60.0, 7.0, 0.5f));
}

// Every row places one control under the 200 x 100 parent with its client area at (8, 4).
TEST_F(ControlLayoutTest, LayoutRecordsPlaceTheControlAsTheirTableSays)
{
    // A named sibling at (10, 0) sized 50 x 20.
    (void)Child(u"Left", FixedLayout(10, 0, 50, 20));
    const struct {
        const char* what;
        LayoutPositionSpec position;
        LayoutSizeSpec size;
        double x;
        double width;
    } rows[] = {
        {"client position", At(60), Self(16), 60, 16},
        {"parent relative 1 absolute -10 anchor 1", Pos(kParent, 1.0f, -10.0, 1.0f), Self(16), 166, 16},
        {"size parent -60", At(20), Size(kSizeParent, 1.0f, -60.0), 20, 112},
        {"anchor 0.5 with the edge right of P", Pos(kClient, 0.0f, 100.0, 0.5f), Size(kSizeClient, 1.0f, 0.0),
         16, 168},
        {"anchor 0.5 with the edge left of P", Pos(kClient, 0.0f, 200.0, 0.5f), Size(kSizeClient, 1.0f, 0.0),
         184, 32},
        {"anchor 1 with D > 0", Pos(kClient, 0.0f, 100.0, 1.0f), Size(kSizeClient, 1.0f, 0.0), 100, 0},
        {"anchor 0 with D < 0", Pos(kClient, 0.0f, 200.0, 0.0f), Size(kSizeClient, 1.0f, 0.0), 200, 0},
        {"negative self size", At(5), Self(-5), 5, 0},
        {"named sibling", Pos(kNamed, 1.0f, 5.0, 0.0f, u"Left"), Self(10), 65, 10},
        {"missing sibling", Pos(kNamed, 1.0f, 7.0, 0.0f, u"Nobody"), Size(kSizeNamed, 1.0f, 30.0, u"Nobody"),
         7, 23},
    };
    int index = 0;
    for (const auto& row : rows) {
        // Gives each row its own name (RowA, RowB, …) so that no row clashes with another row or
        // with "Left".
        const std::u16string name = u"Row" + std::u16string(1, static_cast<char16_t>(u'A' + index++));
        const ControlRCPtr control = Child(name.c_str(), Layout(row.position, row.size, At(0), Self(10)));
        EXPECT_EQ(row.x, control->GetRect().x) << row.what;
        EXPECT_EQ(row.width, control->GetRect().width) << row.what;
    }
}

// A top-level control whose named references find nothing starts at the cursor in window-client
// coordinates: x = 300 - 100 + 4 = 204 and y = 200 - 50 + 0 = 150.
TEST_F(ControlLayoutTest, ATopLevelControlNamedAfterAnythingSitsAtTheCursor)
{
    mServices.clientRect = {100, 50, 800, 600};
    mApp.cursorPosition = {300, 200};
    mTop = BuildProbe(ProbeDescriptor(u"Popup", Layout(Pos(kNamed, 0.0f, 4.0, 0.0f, u"Anything"), Self(40),
                                                       Pos(kNamed, 0.0f, 0.0, 0.0f, u"X"), Self(30))));
    ASSERT_EQ(S_OK, mTop->SetRootWindow(mRootWindow));
    (void)mTop->UpdateLayout();
    EXPECT_EQ((RectD{204, 150, 40, 30}), mTop->GetRect());
}

// The last argument of Pos docks the control on x. After the parent scrolls by 40, the docked
// control's x becomes 30 + 40 = 70, which keeps its root position. The plain control keeps x 30
// and moves with the content.
TEST_F(ControlLayoutTest, ADockedControlKeepsItsPlaceWhileTheParentScrolls)
{
    const ControlRCPtr docked = Child(
        u"Docked", Layout(Pos(kClient, 0.0f, 30.0, 0.0f, u"", true), Self(20), At(0), Self(10)));
    const ControlRCPtr plain = Child(u"Plain", Layout(At(30), Self(20), At(20), Self(10)));
    const PointD dockedBefore = docked->GetRootPosition();
    Probe(mParent)->SetScrollForTest({40, 0});
    (void)docked->UpdateLayout();
    (void)plain->UpdateLayout();
    EXPECT_EQ(70.0, docked->GetRect().x);
    EXPECT_EQ(dockedBefore, docked->GetRootPosition());
    EXPECT_EQ(30.0, plain->GetRect().x);
}

// Self width 140 anchored at 100 with 0.5 gives x 30. A maximum of 100 shrinks it around the same
// point to x 50. A control with no maximum reports 0.
TEST_F(ControlLayoutTest, ASelfMaximumShrinksAroundTheAnchorAndZeroMeansNone)
{
    RCPtr<LLayoutDescriptor> limited = Layout(Pos(kClient, 0.0f, 100.0, 0.5f), Self(140), At(0), Self(10));
    limited->SetMaxSize(LLayoutDescriptor::kX, Limit(100));
    const ControlRCPtr shrunk = Child(u"Shrunk", limited);
    EXPECT_EQ((RectD{50, 0, 100, 10}), shrunk->GetRect());
    EXPECT_EQ(100.0, shrunk->GetMaximumExtent(0));

    RCPtr<LLayoutDescriptor> unlimited = Layout(Pos(kClient, 0.0f, 100.0, 0.5f), Self(140), At(0), Self(10));
    const ControlRCPtr free = Child(u"Free", unlimited);
    EXPECT_EQ((RectD{30, 0, 140, 10}), free->GetRect());
    EXPECT_EQ(0.0, free->GetMaximumExtent(0));
}

// The range of indices is inclusive, and a reversed or negative range gives 0. Inside a range of
// several children, unclipped Outside (ending at 150) is skipped, so the far edges are 40 and 70
// across, and 10 and 40 down.
TEST_F(ControlLayoutTest, ChildrenExtentCountsClippedChildrenAndTheLooksFarMargin)
{
    const ControlRCPtr bare = Child(u"Bare", FixedLayout(0, 0, 150, 80));
    (void)Child(u"A", FixedLayout(10, 0, 30, 10), bare);
    (void)Child(u"B", FixedLayout(50, 0, 20, 40), bare);
    RCPtr<LLayoutDescriptor> outside = FixedLayout(100, 0, 50, 10);
    outside->SetClip(false);
    (void)Child(u"Outside", outside, bare);
    EXPECT_EQ(70.0, bare->GetChildrenExtent(0, 2, 0));
    EXPECT_EQ(40.0, bare->GetChildrenExtent(0, 2, 1));
    // Asked for one by one, an unclipped child counts.
    EXPECT_EQ(150.0, bare->GetChildrenExtent(2, 2, 0));
    EXPECT_EQ(0.0, bare->GetChildrenExtent(2, 1, 0));
    EXPECT_EQ(0.0, bare->GetChildrenExtent(-1, 1, 0));

    // With a look: the client origin and the far margin are added (8 + 8 across, 4 + 4 down).
    (void)Child(u"C", FixedLayout(10, 0, 60, 10));
    (void)Child(u"D", FixedLayout(0, 5, 10, 30));
    // C and D are the last two children of mParent. Across: 70 + 8 + 8 = 86. Down: D ends at 35,
    // and 35 + 4 + 4 = 43.
    const int32_t last = static_cast<int32_t>(mParent->GetChildCount()) - 1;
    EXPECT_EQ(86.0, mParent->GetChildrenExtent(last - 1, last, 0));
    EXPECT_EQ(43.0, mParent->GetChildrenExtent(last - 1, last, 1));
}

// A relative factor of 1e30 on the 184-wide client area would overflow int64. The edges saturate
// instead, and both stay finite.
TEST_F(ControlLayoutTest, HugeRelativeOffsetsSaturateInsteadOfOverflowing)
{
    const ControlRCPtr far = Child(
        u"Far", Layout(Pos(kClient, 1e30f, 0.0), Self(10), Pos(kClient, -1e30f, 0.0), Self(10)));
    // Saturated at the 64-bit ends (the snap to whole pixels may move an end by one step of a double there).
    EXPECT_GT(far->GetRect().x, 9.2e18);
    EXPECT_LT(far->GetRect().y, -9.2e18);
    EXPECT_TRUE(std::isfinite(far->GetRect().x) && std::isfinite(far->GetRect().y));
    EXPECT_EQ(0.0, far->GetRect().width);
}

// --- Layout pass --------------------------------------------------------------------------------------

TEST_F(ControlLayoutTest, TheSameRectangleTwiceIsUnchangedAndInvalidatesNothing)
{
    // The applied 320 x 200 overrides the layout's 300 x 200. The first application returns S_OK
    // and dirties the window. An identical second one returns S_FALSE, leaves no dirty region and
    // counts no rect change.
    mTop = BuildProbe(ProbeDescriptor(u"Window", FixedLayout(0, 0, 300, 200)));
    ASSERT_EQ(S_OK, mTop->SetRootWindow(mRootWindow));
    EXPECT_EQ(S_OK, mTop->ApplyLayoutRect({0, 0}, {320, 200}));
    RectList dirty;
    mRootWindow->TakeDirtyRegion(dirty);
    EXPECT_FALSE(dirty.IsEmpty());
    const int changes = Probe(mTop)->rectChanges;
    EXPECT_EQ(S_FALSE, mTop->ApplyLayoutRect({0, 0}, {320, 200}));
    mRootWindow->TakeDirtyRegion(dirty);
    EXPECT_TRUE(dirty.IsEmpty());
    EXPECT_EQ(changes, Probe(mTop)->rectChanges);
}

// Moving without a change of size leaves the children untouched. A new width lays out inner once,
// which then follows the 120-wide client area.
TEST_F(ControlLayoutTest, AMoveDoesNotLayOutTheChildren)
{
    const ControlRCPtr box = Child(u"Box", FixedLayout(0, 0, 100, 50));
    const ControlRCPtr inner = Child(u"Inner", Layout(At(0), Size(kSizeClient, 1.0f, 0.0), At(0), Self(10)),
                                     box);
    const int resizes = Probe(inner)->resizes;
    ASSERT_EQ(S_OK, box->ApplyLayoutRect({30, 20}, {100, 50}));
    EXPECT_EQ(resizes, Probe(inner)->resizes);
    ASSERT_EQ(S_OK, box->ApplyLayoutRect({30, 20}, {120, 50}));
    EXPECT_EQ(resizes + 1, Probe(inner)->resizes);
    EXPECT_EQ(120.0, inner->GetRect().width);
}

// Wide sizes itself from the box's client area, so it depends on the parent. Follower is placed
// only from Wide's origin with relative 0, so it stays at (5, 20) and sees no rect change when the
// box widens.
TEST_F(ControlLayoutTest, AGrowingParentLaysOutOnlyTheChildrenThatDependOnIt)
{
    const ControlRCPtr box = Child(u"Box", FixedLayout(0, 0, 100, 50));
    const ControlRCPtr wide = Child(u"Wide", Layout(At(0), Size(kSizeClient, 1.0f, 0.0), At(0), Self(10)),
                                    box);
    const ControlRCPtr follower = Child(u"Follower",
                                        Layout(Pos(kNamed, 0.0f, 5.0, 0.0f, u"Wide"), Self(10),
                                               Pos(kNamed, 0.0f, 20.0, 0.0f, u"Wide"), Self(10)),
                                        box);
    EXPECT_TRUE(Probe(wide)->DependsOnParent());
    EXPECT_FALSE(Probe(follower)->DependsOnParent());
    const int wideChanges = Probe(wide)->rectChanges;
    const int followerChanges = Probe(follower)->rectChanges;
    ASSERT_EQ(S_OK, box->ApplyLayoutRect({0, 0}, {160, 50}));
    EXPECT_EQ(wideChanges + 1, Probe(wide)->rectChanges);
    EXPECT_EQ(160.0, wide->GetRect().width);
    EXPECT_EQ(followerChanges, Probe(follower)->rectChanges);
    EXPECT_EQ((RectD{5, 20, 10, 10}), follower->GetRect());
}

// Next starts at First's far edge: 0 + 40 = 40, and 70 once First is 70 wide. Still refers to no
// sibling and is passed over with no rect change.
TEST_F(ControlLayoutTest, TheSiblingCascadePassesUnchangedSiblingsAndReachesLaterFollowers)
{
    const ControlRCPtr box = Child(u"Box", FixedLayout(0, 0, 200, 50));
    const ControlRCPtr first = Child(u"First", FixedLayout(0, 0, 40, 10), box);
    const ControlRCPtr still = Child(u"Still", FixedLayout(0, 20, 40, 10), box);
    const ControlRCPtr next = Child(
        u"Next", Layout(Pos(kNamed, 1.0f, 0.0, 0.0f, u"First"), Self(10), At(30), Self(10)), box);
    EXPECT_EQ(40.0, next->GetRect().x);
    const int stillChanges = Probe(still)->rectChanges;
    ASSERT_EQ(S_OK, first->SetLayout(0, At(0), Self(70)));
    EXPECT_EQ(70.0, next->GetRect().x);
    EXPECT_EQ(stillChanges, Probe(still)->rectChanges);
}

// The maximum, taken from the children, caps the fixed 500 at the children's far edge: 10 + 50 =
// 60, and after the item changes, 10 + 80 = 90.
TEST_F(ControlLayoutTest, AChildrenMaximumFollowsItsChildren)
{
    RCPtr<LLayoutDescriptor> fitting = FixedLayout(0, 0, 500, 40);
    fitting->SetMaxSize(LLayoutDescriptor::kX, Size(1, 1.0f, 0.0, u"Children"));
    const ControlRCPtr box = Child(u"Box", fitting);
    const ControlRCPtr item = Child(u"Item", FixedLayout(10, 0, 50, 10), box);
    EXPECT_EQ(60.0, box->GetRect().width);
    ASSERT_EQ(S_OK, item->SetLayout(0, At(10), Self(80)));
    EXPECT_EQ(90.0, box->GetRect().width);
}

// A focused child collapsing to width 0 sends one focus request to its parent. An unfocused child
// collapsing adds none.
TEST_F(ControlLayoutTest, CollapsingWhileFocusedHandsTheFocusToTheParent)
{
    const ControlRCPtr box = Child(u"Box", FixedLayout(0, 0, 100, 50));
    const ControlRCPtr item = Child(u"Item", FixedLayout(0, 0, 50, 10), box);
    Probe(item)->SetFocusFlagForTest(true);
    ASSERT_EQ(S_OK, item->SetLayout(0, At(0), Self(0)));
    EXPECT_EQ(1, Probe(box)->focusRequests);
    // Not focusable: a focusable child added while its parent holds the focus would take it.
    RCPtr<LLayoutDescriptor> otherLayout = FixedLayout(0, 20, 50, 10);
    otherLayout->SetTabStop(-1);
    const ControlRCPtr unfocused = Child(u"Other", otherLayout, box);
    ASSERT_FALSE(unfocused->HasFocus());
    ASSERT_EQ(S_OK, unfocused->SetLayout(1, At(20), Self(0)));
    EXPECT_EQ(1, Probe(box)->focusRequests);
}

// The children minimum of 60 is below the 184 the client area gives, so 184 stands.
// GetNaturalExtent measures 60 but leaves the client-sized record and the width as they were.
TEST_F(ControlLayoutTest, NaturalExtentMeasuresAndRestoresARelativeSize)
{
    RCPtr<LLayoutDescriptor> stretch = Layout(At(0), Size(kSizeClient, 1.0f, 0.0), At(0), Self(40));
    stretch->SetMinSize(LLayoutDescriptor::kX, Size(1, 1.0f, 0.0, u"Children"));
    const ControlRCPtr box = Child(u"Box", stretch);
    (void)Child(u"Item", FixedLayout(10, 0, 50, 10), box);
    EXPECT_EQ(184.0, box->GetRect().width);
    EXPECT_EQ(60.0, box->GetNaturalExtent(0));
    LayoutPositionSpec position;
    LayoutSizeSpec size;
    ASSERT_EQ(S_OK, box->GetLayout(0, position, size));
    EXPECT_EQ(kSizeClient, size.reference);
    EXPECT_EQ(184.0, box->GetRect().width);
    // A plain self size answers its absolute part.
    EXPECT_EQ(40.0, box->GetNaturalExtent(1));
}

// The recorded calls are cleared first, so only the response to the resize is checked: one
// SetClientRect that keeps the control's fixed 400 x 300.
TEST_F(ControlLayoutTest, AFixedSizeTopLevelControlPutsItsWindowBack)
{
    mTop = BuildProbe(ProbeDescriptor(u"Window", FixedLayout(0, 0, 400, 300)));
    ASSERT_EQ(S_OK, mTop->SetRootWindow(mRootWindow));
    (void)mTop->UpdateLayout();
    ASSERT_EQ((RectD{0, 0, 400, 300}), mTop->GetRect());
    mServices.calls.clear();
    mServices.clientRect = {0, 0, 500, 450};
    EXPECT_EQ(S_OK, mTop->WindowResized({500, 450}));
    EXPECT_EQ((std::vector<std::string>{"SetClientRect:100,50,400,300"}),
              mServices.CallsStartingWith("SetClientRect"));
}

// Axes outside 0 and 1 make the getters return E_INVALIDARG, but SetLayout returns S_FALSE. A
// minimum of 60 widens the 50-wide item, and a maximum of 0 means none.
TEST_F(ControlLayoutTest, LayoutRecordSettersReportWhetherTheyHold)
{
    const ControlRCPtr item = Child(u"Item", FixedLayout(0, 0, 50, 10));
    LayoutPositionSpec position;
    LayoutSizeSpec size;
    EXPECT_EQ(E_INVALIDARG, item->GetLayout(2, position, size));
    EXPECT_EQ(E_INVALIDARG, item->GetSizeLimits(-1, size, size));
    EXPECT_EQ(S_OK, item->SetLayout(1, At(3), Self(7)));
    EXPECT_EQ((RectD{0, 3, 50, 7}), item->GetRect());
    EXPECT_EQ(S_FALSE, item->SetLayout(2, At(3), Self(7)));
    EXPECT_EQ(S_OK, item->SetSizeLimits(0, Limit(60), Limit(0)));
    EXPECT_EQ(60.0, item->GetRect().width);
}

// With nothing to count, the call returns false and resets bounds to an empty rect, and a docked
// child alone still counts as nothing. A and B give x 10..70 and y 5..30, so the bounds are {10,
// 5, 60, 25}.
TEST_F(ControlLayoutTest, ChildrenBoundsLeaveDockedChildrenOutAndSayWhenNoneCounts)
{
    const ControlRCPtr box = Child(u"Box", FixedLayout(0, 0, 150, 80));
    RectD bounds{1, 1, 1, 1};
    EXPECT_FALSE(box->GetChildrenBounds(bounds));
    EXPECT_EQ(RectD{}, bounds);
    (void)Child(u"Docked", Layout(Pos(kClient, 0.0f, 0.0, 0.0f, u"", true), Self(20), At(0), Self(10)), box);
    EXPECT_FALSE(box->GetChildrenBounds(bounds));
    (void)Child(u"A", FixedLayout(10, 20, 30, 10), box);
    (void)Child(u"B", FixedLayout(50, 5, 20, 10), box);
    EXPECT_TRUE(box->GetChildrenBounds(bounds));
    EXPECT_EQ((RectD{10, 5, 60, 25}), bounds);
}

// --- Labels that grow with their text -------------------------------------------------------------

namespace {

// A look whose text area spans from the relative left to the relative right edge (plus the absolute
// right part), the whole height.
RCPtr<LLookDescriptor> TextLook(float leftRelative, float rightRelative, int32_t rightAbsolute)
{
    // The text area spans from leftRelative to rightRelative of the control's width, plus
    // rightAbsolute on the right, over the full height. A span of 0 keeps the area fixed as the
    // control widens.
    ColorF ink;
    ColorFromArgb(ink, 0xFF000000u);
    const auto inkPart = LVisualPartDescriptor::CreateAnonymousColorPart(
        LColorizer::CreateAnonymous(ink), SizeL{1, 1}, ResizeType::Stretch, 1.0f, {});
    LLookTextDescriptor::TextPlacement placement;
    placement.xRelOffset0 = leftRelative;
    placement.xRelOffset1 = rightRelative;
    placement.xAbsOffset1 = rightAbsolute;
    placement.yRelOffset1 = 1.0f;
    const ConstRCPtr<LLookTextDescriptor> text(new LLookTextDescriptor(placement, inkPart, {}));
    ColorF clear;
    ColorFromArgb(clear, 0x00000000u);
    const auto client = LVisualPartDescriptor::CreateAnonymousColorPart(
        LColorizer::CreateAnonymous(clear), SizeL{1, 1}, ResizeType::Stretch, 1.0f, {});
    DockingInfo all;
    all.flags = 15;
    ConstRCPtr<LLookDescriptorBase> base;
    LLookDescriptorBase::CreateAnonymous(base, LDockedPart::Create(client, all), {}, text);
    ConstRCPtr<LLookDescriptor> look;
    LLookDescriptor::Create(look, base);
    // Casts the const look to a mutable pointer because ProbeDescriptor takes looks that way.
    return RCPtr<LLookDescriptor>(const_cast<LLookDescriptor*>(look.Get()));
}

// An X overflow of kOverflowExpand lets the label widen to fit its text, which is stored under
// "LABEL".
RCPtr<LControlDescriptor> LabelDescriptor(const char16_t* name, const RCPtr<LLayoutDescriptor>& layout,
                                          const RCPtr<LLookDescriptor>& look, const char16_t* text)
{
    RCPtr<LControlDescriptor> descriptor = ProbeDescriptor(name, layout, {look});
    RCPtr<LFontDescriptor> font;
    LFontDescriptor::Create(font);
    font->SetFamily(WString(u"Arial"));
    font->SetSize(12.0f);
    font->SetXOverflow(LFontDescriptor::kOverflowExpand);
    descriptor->SetFont(font);
    SetLabel(descriptor, u"LABEL", text);
    return descriptor;
}

constexpr const char16_t* kLongText = u"A label that needs a good deal more room than it has";

// The width of the text's widest line as the label measures it.
double TextWidth(const ControlRCPtr& control)
{
    const RCPtr<LLook>& look = control->GetLook(0);
    return look && look->GetLabel() ? look->GetLabel()->MeasureTextWidth() : 0.0;
}

}  // namespace

// Measured at width 10 only to learn the text width. A width over 240 makes width - 30 exceed 210,
// which stays above the cap of 200 used below.
TEST_F(ControlLayoutTest, AnExpandLabelGrowsByWhatItsTextNeedsAndWrapsAtItsMaximum)
{
    const ControlRCPtr measured = BuildProbe(
        LabelDescriptor(u"Measured", FixedLayout(0, 30, 10, 20), TextLook(0, 1, 0), kLongText), mParent);
    const double width = TextWidth(measured);
    ASSERT_GT(width, 240.0);

    // 30 pixels too narrow for its widest line: it grows by 30.
    const ControlRCPtr grows = BuildProbe(
        LabelDescriptor(u"Grows", FixedLayout(0, 0, width - 30, 20), TextLook(0, 1, 0), kLongText), mParent);
    EXPECT_EQ(width, grows->GetRect().width);
    EXPECT_FALSE(grows->GetLook(0)->GetLabel()->GetWordWrap());

    // With a maximum of 200 it stops there and wraps its text.
    RCPtr<LLayoutDescriptor> capped = FixedLayout(0, 0, width - 30, 20);
    capped->SetMaxSize(LLayoutDescriptor::kX, Limit(200));
    const ControlRCPtr wraps = BuildProbe(LabelDescriptor(u"Wraps", capped, TextLook(0, 1, 0), kLongText),
                                          mParent);
    EXPECT_EQ(200.0, wraps->GetRect().width);
    EXPECT_TRUE(wraps->GetLook(0)->GetLabel()->GetWordWrap());

    // A text area that does not grow with the control (relative span 0): no growth.
    const ControlRCPtr fixedArea = BuildProbe(
        LabelDescriptor(u"FixedArea", FixedLayout(0, 0, 50, 20), TextLook(0, 0, 50), kLongText), mParent);
    EXPECT_EQ(50.0, fixedArea->GetRect().width);
}

// Parent-sized at 200 + (-8) - 16 - 0 = 176, wide enough for "Short". The natural extent is the
// text width, and the parent -16 record and the 176 width remain afterwards.
TEST_F(ControlLayoutTest, TheNaturalExtentOfAnExpandLabelRestoresItsParentSize)
{
    const ControlRCPtr label = BuildProbe(
        LabelDescriptor(u"Label", Layout(At(0), Size(kSizeParent, 1.0f, -16.0), At(0), Self(20)),
                        TextLook(0, 1, 0), u"Short"),
        mParent);
    const double width = TextWidth(label);
    ASSERT_GT(width, 10.0);
    EXPECT_EQ(176.0, label->GetRect().width);
    EXPECT_EQ(width, label->GetNaturalExtent(0));
    LayoutPositionSpec position;
    LayoutSizeSpec size;
    ASSERT_EQ(S_OK, label->GetLayout(0, position, size));
    EXPECT_EQ(kSizeParent, size.reference);
    EXPECT_EQ(-16.0, size.absolute);
    EXPECT_EQ(176.0, label->GetRect().width);
}

// Docking First on x moves it behind Second in drawing order, although it was created first.
TEST_F(ControlLayoutTest, DockingAChildSortsItsParentsDrawingOrderAgain)
{
    const ControlRCPtr box = Child(u"Box", FixedLayout(0, 0, 100, 50));
    const ControlRCPtr first = Child(u"First", FixedLayout(0, 0, 10, 10), box);
    const ControlRCPtr second = Child(u"Second", FixedLayout(20, 0, 10, 10), box);
    ASSERT_EQ(first.Get(), box->GetChildAt(0, LControl::kDrawOrder).Get());
    EXPECT_EQ(S_OK, first->SetLayout(0, Pos(kClient, 0.0f, 0.0, 0.0f, u"", true), Self(10)));
    // Children docked on an axis draw after the undocked ones.
    EXPECT_EQ(second.Get(), box->GetChildAt(0, LControl::kDrawOrder).Get());
    EXPECT_EQ(first.Get(), box->GetChildAt(1, LControl::kDrawOrder).Get());
}
