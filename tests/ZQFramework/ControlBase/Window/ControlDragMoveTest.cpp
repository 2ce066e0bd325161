// Tests of the drag move step: moves within limits, edge auto-scroll, resizing by an edge, panning and drag and drop.
#include <gtest/gtest.h>

#include "PointerTestSupport.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

using Events = std::vector<std::string>;

}  // namespace

// The press point lies 5 pixels inside the child, so a pointer at 315 would put the child at 310.
// The move is held where the press point meets the parent's right edge at 200, giving x = 200 - 5
// = 195. Moving back to 100 gives 100 - 5 = 95, and the parent never starts auto-scrolling.
TEST_F(PointerTest, AMoveStopsWhereThePressPointMeetsTheVisibleEdge)
{
    const ControlRCPtr parent = Node(u"Parent", mTop, 0, 0, 200, 100);
    const ControlRCPtr child = Node(u"Child", parent, 10, 10, 20, 20);
    ASSERT_EQ(S_OK, Press(child, 5, 5));
    (void)child->SetDragMode(2, 1);
    (void)MoveInParent(child, 315, 15);
    EXPECT_EQ(195.0, child->GetRect().x);
    EXPECT_EQ(10.0, child->GetRect().y);  // only x moves
    EXPECT_FALSE(parent->IsAutoScrolling(0));
    (void)MoveInParent(child, 100, 15);
    EXPECT_EQ(95.0, child->GetRect().x);
    (void)Release(child, 0, 0);
}

TEST_F(PointerTest, NearTheRightEdgeMode3ScrollsTheParentFasterWithDepthAndStopsWhenThePointerGoesBack)
{
    const ControlRCPtr parent = Node(u"Parent", mTop, 0, 0, 200, 100);
    const ControlRCPtr child = Node(u"Child", parent, 10, 10, 20, 20);
    // The press point is 5 pixels into the child, so every child position below equals the pointer
    // minus 5.
    ASSERT_EQ(S_OK, Press(child, 5, 5));
    (void)child->SetDragMode(3, 1);
    // The zone starts 30 pixels before the press point reaches the right edge (at 170); 5 pixels deep.
    (void)MoveInParent(child, 175, 15);
    // A pointer at 175 puts the child at 175 - 5 = 170, which is 5 pixels past the zone start at
    // 170. The speed is therefore (5 + 1) * 15 = 90, and only on axis 0.
    EXPECT_EQ(170.0, child->GetRect().x);
    ASSERT_TRUE(parent->IsAutoScrolling(0));
    EXPECT_EQ((5.0 + 1.0) * 15.0, parent->GetAutoScrollSpeed(0));
    EXPECT_FALSE(parent->IsAutoScrolling(1));

    // The step scrolls the parent and carries the control along under the pointer.
    mServices.mousePosition = {175, 15};
    // The clock moves forward and one idle pass runs the auto-scroll step, with the pointer held
    // at 175.
    SetMs(1100);
    Idle();
    EXPECT_EQ(9.0, parent->GetScrollOffset().x);
    // The root position plus the 5 pixel press offset is back at 175, so the press point is still
    // under the pointer after the parent scrolled 9 pixels.
    EXPECT_EQ(175.0, child->GetRootPosition().x + 5.0);

    (void)MoveInParent(child, 74, 15);
    // 74 is well before the zone that starts at 170, so the parent stops scrolling.
    EXPECT_FALSE(parent->IsAutoScrolling(0));
    (void)Release(child, 0, 0);
    // Once released, the parent has no idle work left registered.
    EXPECT_EQ(0, parent->GetIdleCount());
}

TEST_F(PointerTest, ResizingByAnEdgeKeepsOnePixelAndMovesTheNearEdge)
{
    const ControlRCPtr parent = Node(u"Parent", mTop, 0, 0, 200, 300);
    const ControlRCPtr right = Node(u"Right", parent, 10, 10, 20, 20);
    // The press at x 15 is on the right part of the 20 pixel wide child, and 0x4 is the edge flag
    // used for it here.
    ASSERT_EQ(S_OK, Press(right, 15, 5));
    (void)right->SetDragMode(4, 0x4);
    (void)MoveInParent(right, -200, 15);
    // Dragging the pointer to -200 would make the width negative, so it is held at 1 pixel and the
    // left edge stays at 10.
    EXPECT_EQ(1.0, right->GetRect().width);
    EXPECT_EQ(10.0, right->GetRect().x);
    (void)Release(right, 0, 0);

    // A press at y 5 sits at parent y 15. Moving to 35 drags the top edge down 20, giving y = 10 +
    // 20 = 30 and height = 100 - 20 = 80, while the bottom stays at 110.
    const ControlRCPtr top = Node(u"TopEdge", parent, 10, 10, 50, 100);
    ASSERT_EQ(S_OK, Press(top, 5, 5));
    (void)top->SetDragMode(4, 0x10);
    (void)MoveInParent(top, 15, 35);
    EXPECT_EQ(30.0, top->GetRect().y);
    EXPECT_EQ(80.0, top->GetRect().height);
    (void)Release(top, 0, 0);
}

TEST_F(PointerTest, PanVelocitiesAverageWithinAFifthOfASecondAndRestartAfterALongerPause)
{
    const ControlRCPtr view = Node(u"View", mTop, 0, 0, 400, 300);
    (void)view->SetScrollOffset({1000, 0});
    SetMs(1000);
    ASSERT_EQ(S_OK, Press(view, 50, 50));
    (void)view->SetDragMode(7, 3);
    SetMs(1010);
    (void)Move(view, 60, 50);
    SetMs(1020);
    (void)Move(view, 70, 50);
    EXPECT_EQ(-1000.0, view->GetReleaseVelocity().x);
    EXPECT_EQ(990.0, view->GetScrollOffset().x);
    SetMs(1030);
    (void)Move(view, 75, 50);
    // Here 5 pixels in 10 ms is -500. It is averaged equally with the earlier -1000 because both
    // samples fall within 0.2 s.
    EXPECT_EQ(0.5 * -500.0 + 0.5 * -1000.0, view->GetReleaseVelocity().x);
    // A 300 ms pause is longer than the averaging span, so the velocity restarts from this move
    // alone: 10 pixels over 0.3 s.
    SetMs(1330);
    (void)Move(view, 85, 50);
    EXPECT_DOUBLE_EQ(-10.0 / 0.3, view->GetReleaseVelocity().x);
    EXPECT_EQ(0.0, view->GetReleaseVelocity().y);
    // Only mode 6 keeps scrolling after the release.
    (void)Release(view, 85, 50);
    EXPECT_FALSE(view->IsAutoScrolling(0));
}

TEST_F(PointerTest, DragAndDropLeavesEntersAndHoversTargetsWithTheDropCursors)
{
    const ControlRCPtr source = Node(u"Src", mTop, 10, 10, 20, 20);
    const ControlRCPtr first = Node(u"A", mTop, 100, 0, 100, 100);
    const ControlRCPtr second = Node(u"B", mTop, 250, 0, 100, 100);
    PointerProbe(first)->accepts = true;
    PointerProbe(second)->accepts = true;

    // Events are cleared after setting the mode so that only the notifications caused by each move
    // are compared.
    ASSERT_EQ(S_OK, Press(source, 5, 5));
    (void)source->SetDragMode(1, 3);
    PointerEvents().clear();
    (void)MoveInParent(source, 150, 50);
    // The source's layout is unclipped for as long as the drag lasts.
    EXPECT_FALSE(source->GetLayout()->GetClip());
    EXPECT_EQ((Events{"A:Enter Src", "A:Over Src"}), PointerEvents());
    EXPECT_EQ(PointerTestApp::kDropMove, mServices.cursor);
    // The source follows the pointer: 150 - 5 = 145.
    EXPECT_EQ(145.0, source->GetRect().x);

    PointerEvents().clear();
    (void)MoveInParent(source, 300, 50);
    // Crossing from A into B sends Leave to A before Enter and Over to B, and the move cursor
    // stays.
    EXPECT_EQ((Events{"A:Leave Src", "B:Enter Src", "B:Over Src"}), PointerEvents());
    EXPECT_EQ(PointerTestApp::kDropMove, mServices.cursor);

    PointerEvents().clear();
    (void)MoveInParent(source, 310, 60);
    // Moving within the same target sends only Over.
    EXPECT_EQ((Events{"B:Over Src"}), PointerEvents());

    PointerEvents().clear();
    (void)MoveInParent(source, 500, 400);
    // The point (500, 400) lies in neither target. B gets Leave, the cursor switches to no-drop,
    // and the source keeps no target.
    EXPECT_EQ((Events{"B:Leave Src"}), PointerEvents());
    EXPECT_EQ(PointerTestApp::kNoDrop, mServices.cursor);
    EXPECT_FALSE(source->GetDropTarget());

    (void)MoveInParent(source, 300, 50);
    // The source is moved back over B first, so the release happens with B as the target.
    PointerEvents().clear();
    (void)Release(source, 0, 0);
    // The drop: the target takes it and the drag leaves it.
    EXPECT_EQ((Events{"B:Leave Src"}), PointerEvents());
    EXPECT_FALSE(source->GetDropTarget());
    // After the drop, clipping is restored and the cursor returns to the application's arrow.
    EXPECT_TRUE(source->GetLayout()->GetClip());
    EXPECT_EQ(mApp.arrowCursor, mServices.cursor);
    // The source stays where the last move put it, at 300 - 5 = 295, and its x position is not
    // docked.
    EXPECT_EQ(295.0, source->GetRect().x);
    LayoutPositionSpec x;
    LayoutSizeSpec width;
    ASSERT_EQ(S_OK, source->GetLayout(0, x, width));
    EXPECT_FALSE(x.docked);
}
