// Tests of drawing and invalidation: the order and clips of a control's drawing, child groups, deferred unclipped controls, the dirty region, the draw cache and look clip regions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DebugLogCapture.h"
#include "LayoutTestSupport.h"
#include "RecordingRenderer.h"
#include "ZQFramework/ControlBase/Skin/Look.h"
#include "ZQFramework/Utilities/Graphics/AddRectToRegion.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// Starts from a fixed layout and sets the docked flag on each axis. Each LayoutPositionSpec is a
// local copy, so a change only takes effect once it is written back through SetPosition.
RCPtr<LLayoutDescriptor> Docked(double x, double y, double width, double height, bool dockX, bool dockY)
{
    RCPtr<LLayoutDescriptor> layout = FixedLayout(x, y, width, height);
    LayoutPositionSpec position = layout->GetPosition(LLayoutDescriptor::kX);
    position.docked = dockX;
    layout->SetPosition(LLayoutDescriptor::kX, position);
    position = layout->GetPosition(LLayoutDescriptor::kY);
    position.docked = dockY;
    layout->SetPosition(LLayoutDescriptor::kY, position);
    return layout;
}

// A fixed layout whose clip flag is off. In the draw pass such a control is deferred rather than
// drawn in place, and its invalidation is not cut by its parent.
RCPtr<LLayoutDescriptor> Unclipped(double x, double y, double width, double height)
{
    RCPtr<LLayoutDescriptor> layout = FixedLayout(x, y, width, height);
    layout->SetClip(false);
    return layout;
}

// A fixed layout marked not visible.
RCPtr<LLayoutDescriptor> Hidden(double x, double y, double width, double height)
{
    RCPtr<LLayoutDescriptor> layout = FixedLayout(x, y, width, height);
    layout->SetVisible(false);
    return layout;
}

// Turns a RectList into a vector of edges so EXPECT_EQ can compare it with a brace list in (left,
// top, right, bottom) form.
std::vector<RectEdges> Edges(const RectList& list)
{
    return std::vector<RectEdges>(list.begin(), list.end());
}

class ControlDrawTest : public ::testing::Test {
protected:
    // The recording renderer is handed to the root window as well as kept in mRenderer, so calls
    // made while drawing can be inspected afterwards. The context covers an 800 x 600 target.
    void SetUp() override
    {
        mRenderer = new LRecordingRenderer();
        mRootWindow = LRootWindow::Create(RCPtr<LRenderer>(mRenderer.Get()), &mServices);
        (void)mRenderer->InitRenderContextInfo({0, 0, 800, 600}, {}, false, mContext);
        // A 200 x 100 window control whose look leaves a client area of 184 x 92 at (8, 4).
        mTop = BuildProbe(
            ProbeDescriptor(u"Top", FixedLayout(0, 0, 200, 100), {MarginLook(0xFF202020, 8, 4, 8, 4)}));
        (void)mTop->SetRootWindow(mRootWindow);
        (void)mTop->UpdateLayout();
    }
    // Internal references are released before each pointer is dropped, the top control before its
    // root window.
    void TearDown() override
    {
        (void)mTop->ReleaseInternalReferences();
        mTop = nullptr;
        (void)mRootWindow->ReleaseInternalReferences();
        mRootWindow = nullptr;
    }

    // With no parent given, the new probe is made a child of the top window control.
    ControlRCPtr Child(const char16_t* name, const RCPtr<LLayoutDescriptor>& layout,
                       const ControlRCPtr& parent = nullptr,
                       const std::vector<RCPtr<LLookDescriptor>>& looks = {})
    {
        return BuildProbe(ProbeDescriptor(name, layout, looks), parent ? parent : mTop);
    }

    // Draws the top control's clipped pass over the region; returns the deferred controls.
    std::vector<ControlRCPtr> Paint(const RectList& region)
    {
        // Pass 0 is the clipped pass. Controls it defers are returned instead of drawn. The empty
        // saved-state check shows that every state the draw saved was restored.
        std::vector<ControlRCPtr> deferred;
        (void)mRenderer->RenderStart(mContext);
        EXPECT_EQ(S_OK, mTop->Draw(RCPtr<LRenderer>(mRenderer.Get()), region, deferred, 0));
        EXPECT_TRUE(mContext->GetSavedStates().empty());
        (void)mRenderer->RenderFinish(mContext);
        return deferred;
    }

    // Each entry is given as edges (left, top, right, bottom), unlike the RectD {x, y, width,
    // height} the probes record.
    static RectList Region(std::initializer_list<RectEdges> rects)
    {
        RectList region;
        for (const RectEdges& rect : rects)
            region.AddRect(rect);
        return region;
    }

    TestFrameworkApp mApp;
    FakeWindowOSServices mServices;
    RCPtr<LRecordingRenderer> mRenderer;
    RCPtr<LRenderContextInfo> mContext;
    RCPtr<LRootWindow> mRootWindow;
    ControlRCPtr mTop;
};

}  // namespace

// Pass 1 is refused for the top control, and an unclipped control is refused in pass 0.
TEST_F(ControlDrawTest, AControlIsRefusedInTheOtherPass)
{
    const ControlRCPtr loose = Child(u"Loose", Unclipped(10, 10, 20, 20));
    std::vector<ControlRCPtr> deferred;
    const RectList region = Region({{0, 0, 800, 600}});
    EXPECT_EQ(E_INVALIDARG, mTop->Draw(RCPtr<LRenderer>(mRenderer.Get()), region, deferred, 1));
    EXPECT_EQ(E_INVALIDARG, loose->Draw(RCPtr<LRenderer>(mRenderer.Get()), region, deferred, 0));
}

// The item covers window edges (18, 14, 68, 54). It meets {0, 0, 30, 30} in (18, 14, 30, 30),
// recorded as RectD {18, 14, 12, 16}. It meets {50, 40, 100, 100} in (50, 40, 68, 54), recorded as
// {50, 40, 18, 14}. The third rectangle misses it. The expected order puts the second overlap
// first.
TEST_F(ControlDrawTest, ContentAndOverlayRunOncePerDirtyRectangleThatMeetsTheControlClippedToIt)
{
    const ControlRCPtr item = Child(u"Item", FixedLayout(10, 10, 50, 40), nullptr, {ColourLook(0xFF00FF00)});
    (void)item->SetLookWeight(0, 1.0f, true);
    // Two rectangles meet the item (at 18, 14 in the window), one does not.
    (void)Paint(Region({{0, 0, 30, 30}, {50, 40, 100, 100}, {150, 0, 200, 10}}));
    const LProbeControl& probe = *Probe(item);
    ASSERT_EQ(2u, probe.contentClips.size());
    EXPECT_EQ((RectD{50, 40, 18, 14}), probe.contentClips[0]);
    EXPECT_EQ((RectD{18, 14, 12, 16}), probe.contentClips[1]);
    EXPECT_EQ(probe.contentClips, probe.overlayClips);
}

// With opacity 0.5 and look weights 0.25 and 0.75, the inner child is drawn inside each look at
// 0.5 * 0.25 = 0.125 and 0.5 * 0.75 = 0.375. The box's own content is drawn once, at 0.5.
TEST_F(ControlDrawTest, LooksDrawClientThenNonClientThenLabelAndChildrenInsideEachWeightedLook)
{
    const ControlRCPtr box = Child(u"Box", FixedLayout(0, 0, 100, 60), nullptr,
                                   {ColourLook(0xFF0000FF), ColourLook(0xFFFF0000)});
    const ControlRCPtr inner = Child(u"Inner", FixedLayout(5, 5, 20, 20), box);
    ASSERT_EQ(S_OK, box->SetLookWeight(0, 0.25f, false));
    ASSERT_EQ(S_OK, box->SetLookWeight(1, 0.75f, false));
    Probe(box)->SetOpacity(0.5f);
    mRenderer->ClearCalls();
    (void)Paint(Region({{0, 0, 800, 600}}));
    // The child is drawn once inside each weighted look, faded by the parent's opacity times the weight.
    EXPECT_EQ((std::vector<float>{0.125f, 0.375f}), Probe(inner)->contentAlphas);
    EXPECT_EQ((std::vector<float>{0.5f}), Probe(box)->contentAlphas);
    // Each look's client part is filled at its weight times the opacity before the content.
    std::vector<float> fills;
    // Only fills with a multiplier other than 1 are kept, which picks out the weighted look fills.
    for (const RecordedCall& call : mRenderer->Calls()) {
        if (call.name == "FillRect" && call.state.multiplier != 1.0f)
            fills.push_back(call.state.multiplier);
    }
    ASSERT_GE(fills.size(), 2u);
    EXPECT_EQ(0.125f, fills[0]);
    EXPECT_EQ(0.375f, fills[1]);
}

// The box has no looks, so its content is drawn once and its child not at all.
TEST_F(ControlDrawTest, AControlWithoutWeightedLooksDrawsNoChildren)
{
    const ControlRCPtr box = Child(u"Box", FixedLayout(0, 0, 100, 60));
    const ControlRCPtr inner = Child(u"Inner", FixedLayout(5, 5, 20, 20), box);
    (void)Paint(Region({{0, 0, 800, 600}}));
    EXPECT_EQ(1u, Probe(box)->contentClips.size());
    EXPECT_TRUE(Probe(inner)->contentClips.empty());
}

// Children at (-20, -20) sized 400 x 400 overflow the client area even with the top scrolled by
// 10. The first two are cut to the 184 x 92 client area at (8, 4). Only the child docked on both
// axes gets the whole 200 x 100 window control.
TEST_F(ControlDrawTest, ChildGroupsAreClippedToTheClientAreaExceptThoseDockedOnBothAxes)
{
    (void)mTop->SetLookWeight(0, 1.0f, true);
    Probe(mTop)->SetScrollForTest({0, 10});
    const ControlRCPtr free = Child(u"Free", FixedLayout(-20, -20, 400, 400));
    const ControlRCPtr half = Child(u"Half", Docked(-20, -20, 400, 400, true, false));
    const ControlRCPtr both = Child(u"Both", Docked(-20, -20, 400, 400, true, true));
    (void)Paint(Region({{0, 0, 800, 600}}));
    ASSERT_EQ(1u, Probe(free)->contentClips.size());
    ASSERT_EQ(1u, Probe(half)->contentClips.size());
    ASSERT_EQ(1u, Probe(both)->contentClips.size());
    EXPECT_EQ((RectD{8, 4, 184, 92}), Probe(free)->contentClips[0]);
    EXPECT_EQ((RectD{8, 4, 184, 92}), Probe(half)->contentClips[0]);
    // Docked on both axes: not cut to the client area, only to the window control.
    EXPECT_EQ((RectD{0, 0, 200, 100}), Probe(both)->contentClips[0]);
}

// Away sits at x 500, past the 200 pixel wide top, so its content is not drawn. Its unclipped
// child is still collected. The deferred list holds Loose before Near, and neither is drawn in
// this pass.
TEST_F(ControlDrawTest, UnclippedChildrenAreDeferredEvenWhenTheirParentIsScrolledOut)
{
    (void)mTop->SetLookWeight(0, 1.0f, true);
    const ControlRCPtr away = Child(u"Away", FixedLayout(500, 0, 50, 50));
    const ControlRCPtr loose = Child(u"Loose", Unclipped(0, 0, 30, 30), away);
    const ControlRCPtr near = Child(u"Near", Unclipped(10, 10, 30, 30));
    const std::vector<ControlRCPtr> deferred = Paint(Region({{0, 0, 800, 600}}));
    EXPECT_TRUE(Probe(away)->contentClips.empty());
    ASSERT_EQ(2u, deferred.size());
    EXPECT_EQ(loose.Get(), deferred[0].Get());
    EXPECT_EQ(near.Get(), deferred[1].Get());
    EXPECT_TRUE(Probe(loose)->contentClips.empty());
}

// A hidden control and one of zero width draw nothing. The first TakeDirtyRegion drains what
// building the controls left, so the later empty check counts only these Invalidate calls, which
// return S_FALSE.
TEST_F(ControlDrawTest, HiddenAndEmptyControlsNeitherDrawNorInvalidate)
{
    (void)mTop->SetLookWeight(0, 1.0f, true);
    const ControlRCPtr hidden = Child(u"Hidden", Hidden(10, 10, 30, 30));
    const ControlRCPtr empty = Child(u"Empty", FixedLayout(10, 10, 0, 30));
    (void)Paint(Region({{0, 0, 800, 600}}));
    EXPECT_TRUE(Probe(hidden)->contentClips.empty());
    EXPECT_TRUE(Probe(empty)->contentClips.empty());
    RectList dirty;
    mRootWindow->TakeDirtyRegion(dirty);
    EXPECT_EQ(S_FALSE, hidden->Invalidate(nullptr, true));
    EXPECT_EQ(S_FALSE, empty->Invalidate(nullptr, true));
    mRootWindow->TakeDirtyRegion(dirty);
    EXPECT_TRUE(dirty.IsEmpty());
}

// The broken probe throws from its content on each of two paints. Its content still records a clip
// each time, its sibling is drawn both times, and Paint's balanced-state check holds. The failure
// is logged once over both paints.
TEST_F(ControlDrawTest, AThrowingControlLeavesItsSiblingsDrawnAndTheStatesBalanced)
{
    (void)mTop->SetLookWeight(0, 1.0f, true);
    const ControlRCPtr broken = Child(u"Broken", FixedLayout(0, 0, 30, 30));
    const ControlRCPtr sibling = Child(u"Sibling", FixedLayout(40, 0, 30, 30));
    Probe(broken)->throwInContent = true;
    DebugLogCapture log;
    (void)Paint(Region({{0, 0, 800, 600}}));
    (void)Paint(Region({{0, 0, 800, 600}}));
    EXPECT_EQ(2u, Probe(sibling)->contentClips.size());
    EXPECT_EQ(2u, Probe(broken)->contentClips.size());
    EXPECT_EQ(1u, log.LinesWith({"\"Broken\" failed to draw: content failed"}).size());
}

// The box spans window (8, 4) to (108, 54). The child at (80, 30) sized 50 x 50 would reach (138,
// 84). When clipped it is cut to (88, 34, 108, 54). The unclipped one keeps its full (88, 34, 138,
// 84).
TEST_F(ControlDrawTest, AClipFlaggedChildIsCutToItsParentAndAnUnclippedOneIsNot)
{
    const ControlRCPtr box = Child(u"Box", FixedLayout(0, 0, 100, 50));
    const ControlRCPtr sticking = Child(u"Sticking", FixedLayout(80, 30, 50, 50), box);
    const ControlRCPtr loose = Child(u"Loose", Unclipped(80, 30, 50, 50), box);
    RectList dirty;
    mRootWindow->TakeDirtyRegion(dirty);
    EXPECT_EQ(S_OK, sticking->Invalidate(nullptr, true));
    mRootWindow->TakeDirtyRegion(dirty);
    // The box sits at (8, 4) in the window.
    EXPECT_EQ((std::vector<RectEdges>{{88, 34, 108, 54}}), Edges(dirty));
    EXPECT_EQ(S_OK, loose->Invalidate(nullptr, false));
    mRootWindow->TakeDirtyRegion(dirty);
    EXPECT_EQ((std::vector<RectEdges>{{88, 34, 138, 84}}), Edges(dirty));
}

TEST_F(ControlDrawTest, AClippedChildOfAnUnclippedControlIsNotCutByTheAncestorsAboveIt)
{
    // A menu bar's title with its drop-down below the bar: the drop-down is not clipped to the title,
    // its rows are clipped to the drop-down.
    const ControlRCPtr bar = Child(u"Bar", FixedLayout(0, 0, 150, 30));
    // The title sits at window (18, 4) to (58, 34), and the drop-down at (18, 34) sized 120 x 50
    // reaches (138, 84).
    const ControlRCPtr title = Child(u"Title", FixedLayout(10, 0, 40, 30), bar);
    const ControlRCPtr dropDown = Child(u"DropDown", Unclipped(0, 30, 120, 50), title);
    // The row lies at (18, 44) to (138, 64). It is outside both the title and the bar, yet its
    // dirty rectangle is kept whole.
    const ControlRCPtr row = Child(u"Row", FixedLayout(0, 10, 120, 20), dropDown);
    // This row would run from y 74 to 94. The drop-down's bottom at 84 cuts it to (18, 74, 138,
    // 84).
    const ControlRCPtr pastTheEnd = Child(u"PastTheEnd", FixedLayout(0, 40, 120, 20), dropDown);
    RectList dirty;
    mRootWindow->TakeDirtyRegion(dirty);
    EXPECT_EQ(S_OK, row->Invalidate(nullptr, true));
    mRootWindow->TakeDirtyRegion(dirty);
    // The bar sits at (8, 4) in the window; the bar does not cut the row below it.
    EXPECT_EQ((std::vector<RectEdges>{{18, 44, 138, 64}}), Edges(dirty));
    // The drop-down still cuts its own rows.
    EXPECT_EQ(S_OK, pastTheEnd->Invalidate(nullptr, true));
    mRootWindow->TakeDirtyRegion(dirty);
    EXPECT_EQ((std::vector<RectEdges>{{18, 74, 138, 84}}), Edges(dirty));
}

// InvalidateContentRect takes {x, y, width, height}, so {10, 10, 20, 5} is recorded as edges (10,
// 10, 30, 15). The next paint clears only that rectangle in the cache, once, and empties the dirty
// list.
TEST_F(ControlDrawTest, TheDrawCacheClearsOnlyItsDirtyListAndIsDroppedWhenTheContentOutgrowsIt)
{
    const ControlRCPtr box = Child(u"Box", FixedLayout(0, 0, 100, 80));
    Probe(box)->SetDrawCacheEnabled(true);
    ASSERT_TRUE(box->IsDrawCacheEnabled());
    ASSERT_TRUE(box->GetDrawCache());
    (void)Paint(Region({{0, 0, 800, 600}}));
    (void)box->InvalidateContentRect({10, 10, 20, 5}, false);
    EXPECT_EQ((std::vector<RectEdges>{{10, 10, 30, 15}}), Edges(box->GetDrawCacheDirtyList()));
    mRenderer->ClearCalls();
    (void)Paint(Region({{0, 0, 800, 600}}));
    std::vector<std::string> cacheFills;
    for (const RecordedCall& call : mRenderer->Calls()) {
        if (call.name == "FillRect" && call.context == box->GetDrawCache().Get())
            cacheFills.push_back(call.args);
    }
    ASSERT_EQ(1u, cacheFills.size());
    EXPECT_NE(std::string::npos, cacheFills[0].find("10,10,20,5"));
    EXPECT_TRUE(box->GetDrawCacheDirtyList().IsEmpty());

    RectList dirty;
    mRootWindow->TakeDirtyRegion(dirty);
    // Widening the box to 150 outgrows the cache, which is turned off. The whole new area, (8, 4)
    // to (158, 84), is invalidated.
    ASSERT_EQ(S_OK, box->ApplyLayoutRect({0, 0}, {150, 80}));
    EXPECT_FALSE(box->IsDrawCacheEnabled());
    mRootWindow->TakeDirtyRegion(dirty);
    EXPECT_EQ((std::vector<RectEdges>{{8, 4, 158, 84}}), Edges(dirty));
}

TEST_F(ControlDrawTest, CachedChildrenAreRedrawnOnlyWhereTheCacheIsDirtyAndDockedOnesLive)
{
    (void)mTop->SetLookWeight(0, 1.0f, true);
    // Box and children are drawn only because the box has a weighted look.
    const ControlRCPtr box = Child(u"Box", FixedLayout(0, 0, 100, 80), nullptr, {ColourLook(0xFF0000FF)});
    (void)box->SetLookWeight(0, 1.0f, true);
    const ControlRCPtr cached = Child(u"Cached", FixedLayout(10, 10, 20, 20), box);
    const ControlRCPtr pinned = Child(u"Pinned", Docked(70, 0, 20, 20, true, true), box);
    Probe(box)->SetDrawCacheEnabled(true);
    const LRenderContextInfo* cache = box->GetDrawCache().Get();
    ASSERT_TRUE(cache);
    // The first paint fills the cache (all of it was dirty).
    (void)Paint(Region({{0, 0, 800, 600}}));
    // The first paint draws the cached child into the cache context. The child docked on both axes
    // is drawn into the main context instead.
    ASSERT_EQ(1u, Probe(cached)->contentContexts.size());
    EXPECT_EQ(cache, Probe(cached)->contentContexts[0]);
    EXPECT_EQ(1u, Probe(pinned)->contentClips.size());
    EXPECT_EQ(mContext.Get(), Probe(pinned)->contentContexts[0]);

    // Nothing dirty in the cache: the cached child is not drawn, its pixels are copied.
    mRenderer->ClearCalls();
    (void)Paint(Region({{0, 0, 800, 600}}));
    // On a second paint with a clean cache, the cached child is not drawn again and one
    // DrawRenderContext copies the cache. The docked child is drawn live a second time.
    EXPECT_EQ(1u, Probe(cached)->contentClips.size());
    EXPECT_EQ(2u, Probe(pinned)->contentClips.size());
    EXPECT_EQ(1u, mRenderer->CallsNamed("DrawRenderContext").size());

    // A dirty strip over the child: drawn again in the cache, clipped to the strip.
    (void)box->InvalidateContentRect({10, 12, 20, 4}, false);
    (void)Paint(Region({{0, 0, 800, 600}}));
    ASSERT_EQ(2u, Probe(cached)->contentClips.size());
    EXPECT_EQ(cache, Probe(cached)->contentContexts[1]);
    // Only the dirty strip over the child is redrawn, in the cache, with the clip {10, 12, 20, 4}.
    EXPECT_EQ((RectD{10, 12, 20, 4}), Probe(cached)->contentClips[1]);
}

TEST_F(ControlDrawTest, ClipLookOutsideLookKeepsOneLookOutOfTheOther)
{
    const ControlRCPtr box = Child(u"Box", FixedLayout(0, 0, 100, 80), nullptr,
                                   {ColourLook(0xFF0000FF), ColourLook(0xFFFF0000)});
    // The box has two looks, so index 5 is refused.
    EXPECT_EQ(E_INVALIDARG, box->ClipLookOutsideLook(0, 5));
    RectList left;
    left.AddRect({0, 0, 40, 80});
    ASSERT_EQ(S_OK, box->SetLookClipRegion(1, left));
    ASSERT_EQ(S_OK, box->ClipLookOutsideLook(0, 1));
    // Look 0 is clipped to the part of the 100 x 80 box outside look 1's left strip, which is (40,
    // 0, 100, 80).
    EXPECT_EQ((std::vector<RectEdges>{{40, 0, 100, 80}}), Edges(box->GetLook(0)->GetClipRegion()));
    box->ClearLookClipRegions();
    EXPECT_TRUE(box->GetLook(0)->GetClipRegion().IsEmpty());
    EXPECT_TRUE(box->GetLook(1)->GetClipRegion().IsEmpty());
}

// A look with weight 0 is not asked, so the point reads as transparent. At weight 1 the look
// answers that it is opaque there.
TEST_F(ControlDrawTest, TransparencyAsksOnlyWeightedLooks)
{
    const ControlRCPtr box = Child(u"Box", FixedLayout(0, 0, 100, 80), nullptr, {ColourLook(0xFF0000FF)});
    (void)box->SetLookWeight(0, 0.0f, true);
    EXPECT_TRUE(box->IsTransparentAtPoint({10, 10}));
    (void)box->SetLookWeight(0, 1.0f, true);
    EXPECT_FALSE(box->IsTransparentAtPoint({10, 10}));
}
