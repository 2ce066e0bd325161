// Tests of pointer input: hit testing, presses, the drag threshold, clicks, capture and the wheel dispatch.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "FakePopupControls.h"
#include "PointerTestSupport.h"
#include "ZQFramework/ControlBase/Window/ControlCondition.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

using Events = std::vector<std::string>;

// SetClip sets the layout's z-order first and then the clip flag. The hit-level checks below show
// that an unclipped control takes that z-order as its hit level.
void SetClip(const ControlRCPtr& control, bool clip, int32_t zOrder)
{
    control->GetLayout()->SetZOrder(zOrder);
    (void)control->SetClipToParent(clip);
}

}  // namespace

// Lower spans 10..60 and Upper spans 30..80, so only (40, 40) lies in the overlap. Upper was added
// later, so it wins there until Lower floats with level 5. (70, 70) lies inside Upper alone.
TEST_F(PointerTest, ALowerUnclippedChildWithAHigherLevelIsHitBeforeTheUpperOne)
{
    const ControlRCPtr lower = Node(u"Lower", mTop, 10, 10, 50, 50);
    const ControlRCPtr upper = Node(u"Upper", mTop, 30, 30, 50, 50);
    EXPECT_EQ(upper.Get(), HitAt(40, 40).Get());
    SetClip(lower, false, 5);
    EXPECT_EQ(5, lower->GetHitLevel());
    // A clipped control reports INT32_MIN, so any floating level outranks it.
    EXPECT_EQ(INT32_MIN, upper->GetHitLevel());
    EXPECT_EQ(lower.Get(), HitAt(40, 40).Get());
    // Outside the floating child the upper one is found as before.
    EXPECT_EQ(upper.Get(), HitAt(70, 70).Get());
}

// The hit falls through to the top control in every case here: when the parent is hidden, when it
// is shrunk to zero width, and when its child floats at level 1.
TEST_F(PointerTest, InvisibleOrEmptySubtreesAreNeverHit)
{
    const ControlRCPtr parent = Node(u"Parent", mTop, 10, 10, 100, 100);
    const ControlRCPtr child = Node(u"Child", parent, 0, 0, 50, 50);
    EXPECT_EQ(child.Get(), HitAt(20, 20).Get());
    (void)parent->SetVisible(false);
    EXPECT_EQ(mTop.Get(), HitAt(20, 20).Get());
    (void)parent->SetVisible(true);
    (void)parent->ApplyLayoutRect({10, 10}, {0, 100});
    EXPECT_EQ(mTop.Get(), HitAt(20, 20).Get());
    // A floating child of an empty parent is not reached either.
    SetClip(child, false, 1);
    EXPECT_EQ(mTop.Get(), HitAt(20, 20).Get());
}

// The client area starts at (110, 110), so the child covers x 100..130 and y 130..160. At x 105
// the point lies in the parent's margin, where a clipped child is cut off; at x 115 it is inside
// the client area.
TEST_F(PointerTest, AClippedChildOutsideItsParentsClientAreaIsNotHitButADockedOneIs)
{
    // A 100 x 100 parent whose look leaves a client area from (10, 10) to (90, 90).
    const ControlRCPtr parent = Node(u"Parent", mTop, 100, 100, 100, 100, 10);
    // Placed at client x -10, the child covers the parent's left margin.
    const ControlRCPtr child = Node(u"Child", parent, -10, 20, 30, 30);
    // The parent's margin is transparent (its colour part lies inside the margins): the hit passes on.
    EXPECT_EQ(mTop.Get(), HitAt(105, 135).Get());
    EXPECT_EQ(child.Get(), HitAt(115, 135).Get());

    LayoutPositionSpec x;
    LayoutSizeSpec width;
    LayoutPositionSpec y;
    LayoutSizeSpec height;
    // Axis 0 is x and axis 1 is y. Reading the current specs and writing them back changes only
    // the docked flags, so the child keeps its place.
    ASSERT_EQ(S_OK, child->GetLayout(0, x, width));
    ASSERT_EQ(S_OK, child->GetLayout(1, y, height));
    x.docked = true;
    y.docked = true;
    (void)child->SetLayout(0, x, width);
    (void)child->SetLayout(1, y, height);
    // Once it is docked on both axes, the child is hit in the parent's margin too.
    EXPECT_EQ(child.Get(), HitAt(105, 135).Get());
}

TEST_F(PointerTest, ATransparentLookLetsTheHitPassThrough)
{
    const ControlRCPtr below = Node(u"Below", mTop, 0, 0, 100, 100);
    const ControlRCPtr above = Node(u"Above", mTop, 0, 0, 100, 100);
    EXPECT_EQ(above.Get(), HitAt(50, 50).Get());
    // The probe's transparent flag makes its look refuse the hit, so the hit passes to the sibling
    // below.
    PointerProbe(above)->transparent = true;
    EXPECT_EQ(below.Get(), HitAt(50, 50).Get());
}

TEST_F(PointerTest, ContainsPointIsHalfOpenOnBothAxes)
{
    // The cases are local to the control: a 30 x 40 box covers x in [0, 30) and y in [0, 40),
    // whatever its position in the parent.
    const ControlRCPtr control = Node(u"Box", mTop, 10, 20, 30, 40);
    const struct {
        PointL point;
        bool inside;
    } cases[] = {
        {{0, 0}, true},   {{29, 39}, true}, {{30, 0}, false},
        {{0, 40}, false}, {{-1, 0}, false}, {{0, -1}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.inside, control->ContainsPoint(c.point)) << c.point.x << "," << c.point.y;
}

// Every press is at (10, 10). The figures fit the larger of the two axis offsets reaching the
// threshold. (11, 11) gives 1 >= 1, (13, 14) gives max(3, 4) = 4 < 5, and (15, 10) gives 5 >= 5.
TEST_F(PointerTest, TheDragThresholdDecidesWhenTheDragStarts)
{
    const struct {
        int32_t threshold;
        bool move;
        PointL to;
        bool dragging;
    } cases[] = {
        {1, true, {11, 11}, true},   // a diagonal pixel is a distance of 1
        {5, true, {13, 14}, false},  // distance 4
        {5, true, {15, 10}, true},
        {0, false, {}, true},  // the press itself starts it
    };
    for (const auto& c : cases) {
        // Each case uses a fresh control, which is detached at the end, so no state carries over.
        const ControlRCPtr control = Node(u"Button", mTop, 0, 0, 100, 100);
        ASSERT_EQ(S_OK, control->SetDragThreshold(c.threshold));
        ASSERT_EQ(S_OK, Press(control, 10, 10));
        if (c.move) {
            ASSERT_EQ(S_OK, Move(control, c.to.x, c.to.y));
        }
        const uint32_t conditions = control->GetConditions();
        // Pressed and dragging are exclusive: once the drag starts, the pressed condition is
        // replaced.
        EXPECT_EQ(c.dragging, (conditions & kConditionLeftDragging) != 0) << c.threshold;
        EXPECT_EQ(!c.dragging, (conditions & kConditionLeftPressed) != 0) << c.threshold;
        EXPECT_EQ(S_OK, Release(control, c.to.x, c.to.y));
        // A release always ends capture and dragging, and the root window holds no capture control
        // afterward.
        EXPECT_EQ(0u, control->GetConditions() & (kConditionCapture | kConditionLeftDragging));
        EXPECT_FALSE(mRootWindow->GetCaptureControl());
        (void)control->Detach();
    }
    const ControlRCPtr control = Node(u"Other", mTop, 0, 0, 10, 10);
    EXPECT_EQ(E_INVALIDARG, control->SetDragThreshold(-1));
    // The rejected value leaves a new control's default threshold of 1 in place.
    EXPECT_EQ(1, control->GetDragThreshold());
}

// The release always sends NID_MOUSE_UP. A click follows only if the pointer is still over the
// control, the control is still enabled, and it is not in a drag mode; moving in mode 0 still
// clicks.
TEST_F(PointerTest, ClicksFollowWhereAndHowTheButtonWasReleased)
{
    const struct {
        const char* name;
        int32_t dragMode;
        PointL moveTo;
        bool leave;
        bool disable;
        bool click;
    } cases[] = {
        {"plain click", 0, {10, 10}, false, false, true},
        {"released outside", 0, {10, 10}, true, false, false},
        {"drag in mode 0", 0, {40, 40}, false, false, true},
        {"drag in a drag mode", 2, {40, 40}, false, false, false},
        {"disabled while held", 0, {10, 10}, false, true, false},
    };
    for (const auto& c : cases) {
        PointerEvents().clear();
        const ControlRCPtr control = Node(u"Button", mTop, 0, 0, 100, 100);
        Listen(control, {u"NID_MOUSE_UP", u"NID_LEFT_CLICK"});
        (void)control->MouseEnter();
        ASSERT_EQ(S_OK, Press(control, 10, 10));
        (void)control->SetDragMode(c.dragMode, 1);
        // Clearing after the press drops its own events, so only the move and the release are
        // checked.
        PointerEvents().clear();
        (void)Move(control, c.moveTo.x, c.moveTo.y);
        if (c.leave)
            (void)control->MouseLeave();
        if (c.disable)
            control->SetEnabled(false);
        EXPECT_EQ(S_OK, Release(control, c.moveTo.x, c.moveTo.y)) << c.name;
        const Events expected = c.click ? Events{"Button:NID_MOUSE_UP", "Button:NID_LEFT_CLICK"}
                                        : Events{"Button:NID_MOUSE_UP"};
        EXPECT_EQ(expected, PointerEvents()) << c.name;
        EXPECT_EQ(0u, control->GetConditions() &
                          (kConditionCapture | kConditionLeftDragging | kConditionLeftPressed))
            << c.name;
        (void)control->Detach();
    }
}

TEST_F(PointerTest, APressAndTheFirstMoveGiveTheirConditionNotifications)
{
    const ControlRCPtr control = Node(u"Button", mTop, 0, 0, 100, 100);
    (void)control->MouseEnter();
    Listen(control, {u"NID_MOUSE_DOWN", u"NID_MOUSE_MOVE", u"NID_CONDITION_CHANGE",
                     u"NID_CAPTURE_CONDITION_CHANGE", u"NID_LEFT_DRAG_CONDITION_CHANGE"});
    ASSERT_EQ(S_OK, Press(control, 10, 10));
    // The probe's own LeftDown record comes before the notifications. The capture and left-drag
    // condition notices follow the general condition change.
    EXPECT_EQ((Events{"Button:LeftDown", "Button:NID_MOUSE_DOWN", "Button:NID_CONDITION_CHANGE",
                      "Button:NID_CAPTURE_CONDITION_CHANGE", "Button:NID_LEFT_DRAG_CONDITION_CHANGE"}),
              PointerEvents());
    EXPECT_EQ(control.Get(), mRootWindow->GetCaptureControl().Get());

    PointerEvents().clear();
    ASSERT_EQ(S_OK, Move(control, 20, 10));
    // The move to the press point comes first, then the dragging condition, then the move itself.
    EXPECT_EQ((Events{"Button:NID_MOUSE_MOVE", "Button:NID_CONDITION_CHANGE",
                      "Button:NID_LEFT_DRAG_CONDITION_CHANGE", "Button:NID_MOUSE_MOVE"}),
              PointerEvents());
    (void)Release(control, 20, 10);
}

TEST_F(PointerTest, ARightClickIsAnnouncedBeforeTheContextMenuIsAskedFor)
{
    // With no context menu set, the control is still asked for one, and only after NID_RIGHT_CLICK
    // has been sent.
    const ControlRCPtr control = Node(u"Button", mTop, 0, 0, 100, 100);
    (void)control->MouseEnter();
    Listen(control, {u"NID_RIGHT_CLICK"});
    ASSERT_EQ(S_OK, Press(control, 10, 10, 4));
    ASSERT_EQ(S_OK, Release(control, 10, 10, 4));
    EXPECT_EQ((Events{"Button:NID_RIGHT_CLICK", "Button:GetContextMenu"}), PointerEvents());
}

TEST_F(PointerTest, ARightClickOpensTheContextMenuAfterItIsAnnounced)
{
    // The popup skin scope supplies what is needed to build the context menu popup. The test stops
    // if it failed to load.
    ZQTest::PopupSkinScope skin(mApp);
    ASSERT_TRUE(skin.ok);
    const ControlRCPtr control = Node(u"Button", mTop, 0, 0, 100, 100);
    ZQ::RCPtr<ZQ::LMenuDescriptor> menu(new ZQ::LMenuDescriptor());
    (void)menu->InsertNewItem(0, ZQ::WString(u"Open"), ZQ::WString(u"NID_MENU_OPEN_CMD"), true, false);
    ASSERT_EQ(S_OK, control->SetContextMenu(menu));
    (void)control->MouseEnter();
    Listen(control, {u"NID_RIGHT_CLICK"});
    ASSERT_EQ(S_OK, Press(control, 10, 10, 4));
    EXPECT_TRUE(ZQTest::PopupEvents().empty());  // the press opens nothing
    ASSERT_EQ(S_OK, Release(control, 10, 10, 4));
    // The menu is asked for after the announcement, and what it gives is opened.
    EXPECT_EQ((Events{"Button:NID_RIGHT_CLICK", "Button:GetContextMenu"}), PointerEvents());
    // The opened menu is a child named "contextMenu", made visible and shown at the cursor.
    const ControlRCPtr& popup = control->FindChild(ZQ::WString(u"contextMenu"));
    ASSERT_NE(ZQTest::AsPopup(popup), nullptr);
    EXPECT_TRUE(popup->IsVisible(false));
    EXPECT_NE(
        std::find(ZQTest::PopupEvents().begin(), ZQTest::PopupEvents().end(), "contextMenu:ShowAtCursor"),
        ZQTest::PopupEvents().end());
}

TEST_F(PointerTest, BadArgumentsAndIgnoredPresses)
{
    const ControlRCPtr control = Node(u"Button", mTop, 0, 0, 100, 100);
    // Null parameters and the two button codes used here are rejected with E_INVALIDARG.
    // MouseWheel reports a null parameter with -1 instead of an HRESULT.
    EXPECT_EQ(E_INVALIDARG, control->MouseButtonDown(nullptr));
    EXPECT_EQ(E_INVALIDARG, control->MouseButtonDown(Button(3, {1, 1}, 1)));
    EXPECT_EQ(E_INVALIDARG, control->MouseButtonUp(nullptr));
    EXPECT_EQ(E_INVALIDARG, control->PerformClick(Button(8, {1, 1}, 0)));
    EXPECT_EQ(-1, control->MouseWheel(nullptr));
    // A button the window does not report as held is not recorded.
    EXPECT_EQ(S_FALSE, control->BeginMouseDrag(1, 1, 1));
    EXPECT_FALSE(mRootWindow->GetCaptureControl());
    // A disabled control ignores a press with S_FALSE and takes no capture.
    control->SetEnabled(false);
    EXPECT_EQ(S_FALSE, Press(control, 1, 1));
    EXPECT_EQ(0u, control->GetConditions() & kConditionCapture);
}

TEST_F(PointerTest, AnUnhandledWheelStepIsOfferedOnceToAncestorsAndToControlsUnderFloatingLayers)
{
    // Base is a sibling of Float under the top control, and it lies under the point (10, 10)
    // beneath the floating layer. It is therefore reached by position, not as an ancestor of
    // Inner.
    const ControlRCPtr base = Node(u"Base", mTop, 0, 0, 200, 200);
    const ControlRCPtr floating = Node(u"Float", mTop, 0, 0, 100, 100);
    SetClip(floating, false, 1);
    const ControlRCPtr inner = Node(u"Inner", floating, 0, 0, 50, 50);
    RCPtr<LMouseWheelParam> wheel;
    LMouseWheelParam::Create(wheel, {10, 10}, 0, 0, 0);

    // Nobody handles the step: each control is offered it once, from the innermost outward, then
    // Base, then the top control, and the result stays S_FALSE.
    EXPECT_EQ(S_FALSE, inner->MouseWheel(wheel));
    EXPECT_EQ((Events{"Inner:Wheel", "Float:Wheel", "Base:Wheel", "Top:Wheel"}), PointerEvents());

    PointerEvents().clear();
    PointerProbe(base)->wheelResult = S_OK;
    // When Base handles the step, the dispatch stops there and the top control is never asked.
    EXPECT_EQ(S_OK, inner->MouseWheel(wheel));
    EXPECT_EQ((Events{"Inner:Wheel", "Float:Wheel", "Base:Wheel"}), PointerEvents());
    // After both dispatches, no control is left excluded from hit testing.
    for (const ControlRCPtr& control : {base, floating, inner})
        EXPECT_FALSE(control->IsExcludedFromHitTest());
}
