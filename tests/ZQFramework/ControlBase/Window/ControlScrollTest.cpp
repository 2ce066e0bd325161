// Tests of scrolling and the timed effects on the fake clocks: scroll offset, auto-scroll, flings, expand and collapse.
#include <gtest/gtest.h>

#include "PointerTestSupport.h"
#include "RecordingRenderer.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

using Events = std::vector<std::string>;

// Replaces the size and limits on one axis while keeping the position: GetLayout fills position
// with the current one, and the size it reads is discarded. The limits go in before the new size.
// An ASSERT failure here returns only from this helper, not from the calling test.
void SetSizeAndLimits(const ControlRCPtr& control, int32_t axis, const LayoutSizeSpec& size,
                      const LayoutSizeSpec& minimum, const LayoutSizeSpec& maximum)
{
    LayoutPositionSpec position;
    LayoutSizeSpec current;
    ASSERT_EQ(S_OK, control->GetLayout(axis, position, current));
    (void)control->SetSizeLimits(axis, minimum, maximum);
    (void)control->SetLayout(axis, position, size);
}

}  // namespace

// Offsets are stored as whole pixels: {10.4, -3.5} becomes {10, -4}. {10.2, -3.6} lands on the
// same stored point, so the second call returns S_FALSE and sends no second notification.
TEST_F(PointerTest, TheScrollOffsetIsRoundedAndAnnouncedOnlyWhenItChanges)
{
    const ControlRCPtr view = Node(u"View", mTop, 0, 0, 200, 100);
    // Only this notification is listened for, so PointerEvents holds one
    // "View:NID_SCROLL_OFFSET_CHANGE" entry per announced change.
    Listen(view, {u"NID_SCROLL_OFFSET_CHANGE"});
    EXPECT_EQ(S_OK, view->SetScrollOffset({10.4, -3.5}));
    EXPECT_EQ((PointD{10, -4}), view->GetScrollOffset());
    EXPECT_EQ((Events{"View:NID_SCROLL_OFFSET_CHANGE"}), PointerEvents());
    EXPECT_EQ(S_FALSE, view->SetScrollOffset({10.2, -3.6}));
    EXPECT_EQ(1u, PointerEvents().size());
    // A huge offset saturates instead of overflowing.
    EXPECT_EQ(S_OK, view->SetScrollOffset({1e300, 0}));
    // 1e300 is beyond the int64 range, so the stored x is clamped to INT64_MAX and reads back as
    // that value converted to double.
    EXPECT_EQ(static_cast<double>(INT64_MAX), view->GetScrollOffset().x);
}

// The y position is marked docked, so scrolling the parent by 30 moves the docked child's rect
// down by 30 inside the content (10 to 40). That cancels the scroll and keeps its root position,
// while the plain sibling's root y drops by 30.
TEST_F(PointerTest, AChildDockedOnYKeepsItsPlaceOnScreenWhileItsParentScrolls)
{
    const ControlRCPtr view = Node(u"View", mTop, 0, 0, 200, 100);
    const ControlRCPtr docked = Node(u"Docked", view, 0, 10, 50, 20);
    const ControlRCPtr plain = Node(u"Plain", view, 60, 10, 50, 20);
    LayoutPositionSpec y;
    LayoutSizeSpec height;
    // Axis 1 is read and written back with only docked changed, so the rest of the y layout stays
    // as built.
    ASSERT_EQ(S_OK, docked->GetLayout(1, y, height));
    y.docked = true;
    (void)docked->SetLayout(1, y, height);
    const PointD before = docked->GetRootPosition();
    const PointD plainBefore = plain->GetRootPosition();

    (void)view->SetScrollOffset({0, 30});
    EXPECT_EQ(40.0, docked->GetRect().y);
    EXPECT_EQ(before, docked->GetRootPosition());
    EXPECT_EQ(plainBefore.y - 30.0, plain->GetRootPosition().y);
}

// Auto-scroll runs on axis 0 at 300 pixels a second with 1000 as the stop offset. Starting it
// registers the view for idle steps, and each Idle moves the offset by speed times the time since
// the last step, rounded to whole pixels.
TEST_F(PointerTest, AutoScrollMovesByWholePixelsOfSpeedTimesTime)
{
    const ControlRCPtr view = Node(u"View", mTop, 0, 0, 200, 100);
    ASSERT_EQ(S_OK, view->StartAutoScroll(0, 300.0, 1000.0, 0.0, nullptr));
    EXPECT_EQ(1, view->GetIdleCount());
    SetMs(1050);
    // 15 is 300 pixels a second times 0.05 s, the time from 1000 ms to 1050 ms.
    Idle();
    EXPECT_EQ(15.0, view->GetScrollOffset().x);
    // 0.3 pixels a step rounds to nothing; had the time not advanced, the third step would move.
    for (uint32_t ms : {1051u, 1052u, 1053u}) {
        SetMs(ms);
        Idle();
    }
    EXPECT_EQ(15.0, view->GetScrollOffset().x);
    // At the maximum it stays, still running.
    (void)view->StartAutoScroll(0, 300.0, 20.0, 0.0, nullptr);
    SetMs(2053);
    Idle();
    EXPECT_EQ(20.0, view->GetScrollOffset().x);
    EXPECT_TRUE(view->IsAutoScrolling(0));
    // The first stop ends the auto-scroll and returns S_OK. A second finds nothing running and
    // returns S_FALSE, and the view leaves the idle list.
    EXPECT_EQ(S_OK, view->StopAutoScroll(0));
    EXPECT_EQ(S_FALSE, view->StopAutoScroll(0));
    EXPECT_EQ(0, view->GetIdleCount());
}

// The release velocity comes from the last move, 15 pixels back in 10 ms, not from the net
// movement, which is zero. A release 50 ms after that move starts a fling at that speed on axis 0
// only; one 150 ms after starts none.
TEST_F(PointerTest, AQuickReleaseInKineticModeFlingsAndASlowOneDoesNot)
{
    const struct {
        uint32_t releaseAfter;
        bool flings;
    } cases[] = {{50, true}, {150, false}};
    for (const auto& c : cases) {
        const ControlRCPtr view = Node(u"View", mTop, 0, 0, 400, 300);
        (void)view->SetScrollOffset({500, 0});
        // The fake clock is set before each pointer step so every event gets a known time for the
        // velocity.
        SetMs(10000);
        ASSERT_EQ(S_OK, Press(view, 100, 50));
        (void)view->SetDragMode(6, 3);
        SetMs(10010);
        (void)Move(view, 115, 50);
        SetMs(10020);
        (void)Move(view, 100, 50);  // 15 pixels in 10 ms, the content following the pointer
        EXPECT_EQ(1500.0, view->GetReleaseVelocity().x);
        SetMs(10020 + c.releaseAfter);
        (void)Release(view, 100, 50);
        // The streamed releaseAfter names the failing case in the output.
        EXPECT_EQ(c.flings, view->IsAutoScrolling(0)) << c.releaseAfter;
        EXPECT_EQ(c.flings, view->IsDecelerating(0)) << c.releaseAfter;
        EXPECT_FALSE(view->IsAutoScrolling(1));
        if (c.flings) {
            EXPECT_EQ(1500.0, view->GetAutoScrollSpeed(0));
        }
        // A new press stops the fling.
        (void)Press(view, 10, 10);
        EXPECT_FALSE(view->IsAutoScrolling(0));
        (void)Release(view, 10, 10);
        (void)view->Detach();
    }
}

// A release in the same millisecond as the last move flings at 2000 pixels a second. Ten 100 ms
// idle steps reach 11020 with the speed unchanged, and the step to 11120 drops it to 1900.
// Nineteen more steps of 100 take it to zero at 13020, when the fling stops and leaves the idle
// list.
TEST_F(PointerTest, AFlingKeepsItsSpeedForASecondThenSlowsDownAndStops)
{
    const ControlRCPtr view = Node(u"View", mTop, 0, 0, 400, 300);
    SetMs(10000);
    ASSERT_EQ(S_OK, Press(view, 100, 50));
    (void)view->SetDragMode(6, 1);
    SetMs(10010);
    (void)Move(view, 120, 50);
    SetMs(10020);
    (void)Move(view, 100, 50);  // 20 pixels in 10 ms: 2000 pixels per second
    (void)Release(view, 100, 50);
    ASSERT_TRUE(view->IsAutoScrolling(0));
    ASSERT_EQ(2000.0, view->GetAutoScrollSpeed(0));
    uint32_t now = 10020;
    for (int step = 0; step < 10; ++step) {
        now += 100;
        SetMs(now);
        Idle();
    }
    EXPECT_EQ(2000.0, view->GetAutoScrollSpeed(0));
    now += 100;
    SetMs(now);
    Idle();
    EXPECT_EQ(1900.0, view->GetAutoScrollSpeed(0));
    // The 20000 bound ends the loop even if the fling never stops, so a failure shows in the check
    // below instead of a hang.
    while (view->IsAutoScrolling(0) && now < 20000) {
        now += 100;
        SetMs(now);
        Idle();
    }
    // 1900 more pixels per second lost at 1000 per second, in steps of 100.
    EXPECT_EQ(10020u + 1000u + 100u + 1900u, now);
    EXPECT_FALSE(view->IsDecelerating(0));
    EXPECT_EQ(0, view->GetIdleCount());
}

// Expand and collapse change the size on one axis by one pixel per millisecond of fake time,
// clamped to the limits. An animation that has reached its limit is still reported running until
// the next Idle, which ends it.
TEST_F(PointerTest, ExpandAndCollapseRunAtOnePixelPerMillisecondUntilALimitStopsThem)
{
    const ControlRCPtr box = Node(u"Box", mTop, 0, 0, 50, 30);
    // Width 50 on axis 0 with limits 20 and 80.
    SetSizeAndLimits(box, 0, Self(50), Limit(20), Limit(80));
    ASSERT_EQ(50.0, box->GetRect().width);

    EXPECT_EQ(S_OK, box->StartExpandAnimation(0));
    // A second start of the same running expansion returns S_FALSE.
    EXPECT_EQ(S_FALSE, box->StartExpandAnimation(0));
    SetMs(1010);
    Idle();
    // 10 ms after 1000 ms: 50 + 10 = 60.
    EXPECT_EQ(60.0, box->GetRect().width);
    SetMs(1040);
    Idle();
    // 40 ms would give 90, clamped to the maximum 80.
    EXPECT_EQ(80.0, box->GetRect().width);
    EXPECT_TRUE(box->IsExpanding(0));
    SetMs(1050);
    Idle();
    EXPECT_FALSE(box->IsExpanding(0));
    EXPECT_EQ(80.0, box->GetRect().width);
    EXPECT_EQ(0, box->GetIdleCount());

    // Collapsing toward the minimum of 20; an expansion on the way turns back at the current size.
    EXPECT_EQ(S_OK, box->StartCollapseAnimation(0));
    SetMs(1060);
    Idle();
    EXPECT_EQ(70.0, box->GetRect().width);
    // Switching direction replaces the collapse without a second idle registration. The width goes
    // from 70 to 75 by 1065, and after another switch the idle count is still 1.
    EXPECT_EQ(S_OK, box->StartExpandAnimation(0));
    EXPECT_FALSE(box->IsCollapsing(0));
    SetMs(1065);
    Idle();
    EXPECT_EQ(75.0, box->GetRect().width);
    EXPECT_EQ(S_OK, box->StartCollapseAnimation(0));
    EXPECT_EQ(1, box->GetIdleCount());
    SetMs(1200);
    Idle();
    // 135 ms would take 75 down to -60, clamped to the minimum 20.
    EXPECT_EQ(20.0, box->GetRect().width);
    SetMs(1210);
    Idle();
    EXPECT_FALSE(box->IsCollapsing(0));
    EXPECT_EQ(0, box->GetIdleCount());

    // With a minimum of 0 the collapse ends at size 0.
    SetSizeAndLimits(box, 1, Self(30), Limit(0), Limit(0));
    // Height 30 with minimum 0: the 90 ms from 1210 to 1300 would give -60, clamped to 0.
    EXPECT_EQ(S_OK, box->StartCollapseAnimation(1));
    SetMs(1300);
    Idle();
    EXPECT_EQ(0.0, box->GetRect().height);
    SetMs(1310);
    Idle();
    EXPECT_FALSE(box->IsCollapsing(1));
}

// These starts are refused: a self size whose maximum is 0, a size taken from the parent even with
// a maximum of 100 (for collapse too), and axis 2. None of them registers for idle.
TEST_F(PointerTest, ExpansionIsRefusedWithoutASelfSizeAndANonZeroSelfMaximum)
{
    const ControlRCPtr box = Node(u"Box", mTop, 0, 0, 50, 30);
    SetSizeAndLimits(box, 0, Self(50), Limit(0), Limit(0));
    EXPECT_EQ(E_FAIL, box->StartExpandAnimation(0));
    SetSizeAndLimits(box, 0, Size(LLayoutDescriptor::kSizeParent, 1.0f, 0.0), Limit(0), Limit(100));
    EXPECT_EQ(E_FAIL, box->StartExpandAnimation(0));
    EXPECT_EQ(E_FAIL, box->StartCollapseAnimation(0));
    EXPECT_EQ(E_FAIL, box->StartExpandAnimation(2));
    EXPECT_EQ(0, box->GetIdleCount());
}

// Scrolling a control whose draw cache is filled moves the cached pixels with one
// CopyRenderContext into that cache and dirties only the newly exposed strip.
TEST(ScrollDrawCacheTest, ScrollingMovesTheCachedPixelsAndDirtiesOnlyTheUncoveredStrip)
{
    TestFrameworkApp app;
    FakeWindowOSServices services;
    const RCPtr<LRecordingRenderer> renderer(new LRecordingRenderer());
    RCPtr<LRootWindow> rootWindow = LRootWindow::Create(RCPtr<LRenderer>(renderer.Get()), &services);
    RCPtr<LRenderContextInfo> context;
    (void)renderer->InitRenderContextInfo({0, 0, 800, 600}, {}, false, context);
    ControlRCPtr top = BuildProbe(
        ProbeDescriptor(u"Top", FixedLayout(0, 0, 200, 100), {MarginLook(0xFF202020, 0, 0, 0, 0)}));
    (void)top->SetRootWindow(rootWindow);
    (void)top->UpdateLayout();
    const ControlRCPtr box = BuildProbe(ProbeDescriptor(u"Box", FixedLayout(0, 0, 100, 80)), top);
    box->SetDrawCacheEnabled(true);
    ASSERT_TRUE(box->GetDrawCache());
    // A paint fills the cache and empties its dirty list.
    std::vector<ControlRCPtr> deferred;
    RectList region;
    // The region covers the whole 800 by 600 context, so the paint reaches the box and fills its
    // cache.
    region.AddRect({0, 0, 800, 600});
    (void)renderer->RenderStart(context);
    (void)top->Draw(RCPtr<LRenderer>(renderer.Get()), region, deferred, 0);
    (void)renderer->RenderFinish(context);
    ASSERT_TRUE(box->GetDrawCacheDirtyList().IsEmpty());

    renderer->ClearCalls();
    ASSERT_EQ(S_OK, box->SetScrollOffset({0, 10}));
    const std::vector<RecordedCall> copies = renderer->CallsNamed("CopyRenderContext");
    ASSERT_EQ(1u, copies.size());
    EXPECT_EQ(box->GetDrawCache().Get(), copies[0].context);
    // A scroll of 10 down copies the cached content up by 10, which shows in the recorded
    // arguments as 0,-10.
    EXPECT_NE(std::string::npos, copies[0].args.find("0,-10")) << copies[0].args;
    const RectList& dirty = box->GetDrawCacheDirtyList();
    // The box is 100 by 80, so after scrolling by 10 its content rows 10 to 90 are visible. Rows
    // 10 to 80 were copied from the cache, and only rows 80 to 90, as edges {0, 80, 100, 90}, need
    // repainting.
    EXPECT_EQ((std::vector<RectEdges>{{0, 80, 100, 90}}), std::vector<RectEdges>(dirty.begin(), dirty.end()));

    (void)top->ReleaseInternalReferences();
    // The tree's internal references are released and the top dropped before the root window
    // releases its own.
    top = nullptr;
    (void)rootWindow->ReleaseInternalReferences();
}
