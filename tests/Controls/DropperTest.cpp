// The droppers: dragged with the pointer, handed to a control that accepts them, and gone from their parent after every drop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NoChildren.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// A control that accepts every dragged control and records what it was handed.
class LDropTarget : public LControl {
public:
    LDropTarget(const ControlRCPtr& parent, const WString& name) : LControl(parent, name) {}

    // Accepting every request makes the target take any dropper dragged over it.
    bool AcceptsRequest(const ControlRCPtr&) override { return true; }
    // Records the name of the control it is given, or (null) for an empty pointer, so the test can
    // check exactly which dropper arrived.
    ZQRESULT Hook36(const ControlRCPtr& dropped) override
    {
        handed.push_back(dropped ? Narrow(dropped->GetName()) : std::string("(null)"));
        return S_OK;
    }

    std::vector<std::string> handed;
};

class DropperTest : public NoChildrenTest {
protected:
    void SetUp() override
    {
        NoChildrenTest::SetUp();
        (void)mApp.mFactory->RegisterControlClass(WString(u"Tests.DropTarget"),
                                                  &LControl::Create<LDropTarget>);
    }
    // Presses at the token's centre, moves in four equal steps with an idle pass after each,
    // releases at the target, then idles twice; from x 420 to 100 the steps reach 340, 260, 180
    // and 100.
    void Drag(const ControlRCPtr& token, PointL to)
    {
        const PointL from = CentreOf(token);
        (void)MoveTo(from.x, from.y);
        (void)PressAt(from.x, from.y);
        for (int step = 1; step <= 4; ++step) {
            (void)MoveTo(from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4);
            Idle(1);
        }
        (void)ReleaseAt(to.x, to.y);
        Idle(2);
    }
};

}  // namespace

// Both dropper skins are checked against one target; after each drop the token belongs neither to
// the root nor to the target, and only its own name was handed over.
TEST_F(DropperTest, ADropperDroppedOnAnAcceptingControlIsHandedOverAndLeavesItsParent)
{
    const ControlRCPtr target = BuildBare(u"Tests.DropTarget", 1);
    ASSERT_TRUE(target);
    auto* acceptor = dynamic_cast<LDropTarget*>(target.Get());
    for (const char16_t* skinName : {u"dropper", u"fileDropper"}) {
        acceptor->handed.clear();
        const ControlRCPtr token = Add(skinName, 400, 250, 40, 24);
        ASSERT_TRUE(token);
        EXPECT_TRUE(token->IsVisible(true));
        EXPECT_TRUE(token->IsNotFocusable());
        Drag(token, CentreOf(target));
        EXPECT_EQ((std::vector<std::string>{Narrow(WString(skinName))}), acceptor->handed);
        EXPECT_EQ(-1, Root()->IndexOfChild(token.Get(), LControl::kInsertionOrder));
        EXPECT_EQ(-1, target->IndexOfChild(token.Get(), LControl::kInsertionOrder));
    }
}

// Dropped where nothing accepts it, the token still leaves the root, and after the idle passes no
// removal is left pending.
TEST_F(DropperTest, ADropperDroppedOnEmptySpaceLeavesItsParentToo)
{
    const ControlRCPtr token = Add(u"dropper", 400, 250, 40, 24);
    ASSERT_TRUE(token);
    Drag(token, {100, 300});
    EXPECT_EQ(-1, Root()->IndexOfChild(token.Get(), LControl::kInsertionOrder));
    EXPECT_EQ(0, Root()->GetPendingRemovalCount());
}

// The press alone sets drag mode 1 with threshold 0, so the first move carries the token: moving
// by (-100, -50) takes its rect from (400, 250) to (300, 200) before the release.
TEST_F(DropperTest, ThePressAloneStartsTheDragWithoutAThreshold)
{
    const ControlRCPtr token = Add(u"dropper", 400, 250, 40, 24);
    const PointL centre = CentreOf(token);
    (void)MoveTo(centre.x, centre.y);
    (void)PressAt(centre.x, centre.y);
    EXPECT_EQ(1, token->GetDragMode());
    EXPECT_EQ(0, token->GetDragThreshold());
    (void)MoveTo(centre.x - 100, centre.y - 50);
    EXPECT_NEAR(300.0, token->GetRect().x, 1.0);
    EXPECT_NEAR(200.0, token->GetRect().y, 1.0);
    (void)ReleaseAt(centre.x - 100, centre.y - 50);
    Idle(1);
    EXPECT_EQ(-1, Root()->IndexOfChild(token.Get(), LControl::kInsertionOrder));
}
