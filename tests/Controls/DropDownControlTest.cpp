// The drop-down control's shared behaviour: presses that open and close the part, the suppression after a close on focus, closing on focus loss.
#include <gtest/gtest.h>

#include "ContainerDescriptors.h"
#include "ControlsTestKit.h"
#include "ZQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "ZQFramework/ControlBase/Window/ControlFactory.h"
#include "ZQFramework/Controls/DropDownControl.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// A drop-down control whose part is its child "part", shown below it; counts its openings.
class TestDropDown : public LDropDownControl {
public:
    TestDropDown(const ControlRCPtr& parent, const WString& name) : LDropDownControl(parent, name) {}

    // Counts as open only when the part exists, its layout is visible and it has a nonzero area;
    // visible, it is the 120 x 80 box directly under the 24-high control.
    bool IsDroppedDown() override
    {
        const ControlRCPtr& part = FindChild(WString(u"part"));
        return part && part->GetLayout() && part->GetLayout()->GetVisible() && part->GetRect().width > 0.0 &&
               part->GetRect().height > 0.0;
    }
    // Fails when there is no child named part; openings counts every call with show true, whether
    // or not the part was already shown.
    ZQRESULT ShowDropDown(bool show) override
    {
        const ControlRCPtr part = FindChild(WString(u"part"));
        if (!part)
            return E_FAIL;
        if (show)
            ++openings;
        (void)part->SetVisible(show);
        (void)part->UpdateLayout();
        return S_OK;
    }
    int32_t openings = 0;
};

class DropDownControlTest : public ControlsTest {
protected:
    // The drop-down sits at (40, 40), 120 x 24, with its part hidden from the start; the other
    // button at (300, 40) lies outside both, so it can take the focus without being covered.
    void SetUp() override
    {
        ControlsTest::SetUp();
        (void)mApp.mFactory->RegisterControlClass(WString(u"Tests.DropDown"),
                                                  &LControl::Create<TestDropDown>);
        const RCPtr<LControlDescriptor> descriptor = Describe(u"Tests.DropDown", u"dropDown", {0xFFCBD5E1u});
        descriptor->SetCreateFunction(&LControl::Create<TestDropDown>);
        Place(descriptor, 40, 40, 120, 24);
        const RCPtr<LControlDescriptor> part = Describe(u"Framework.Panel", u"part", {0xFF93C5FDu});
        Place(part, 0, 24, 120, 80);
        part->GetLayout()->SetVisible(false);
        AddChild(descriptor, part);
        // A second focusable control to take the focus away.
        const RCPtr<LControlDescriptor> other = Describe(u"Framework.Button", u"other", {0xFFE5E7EBu});
        Place(other, 300, 40, 80, 24);
        ControlRCPtr created;
        mApp.mFactory->CreateControl(created, descriptor, ConstRCPtr<LControl>(Root().Get()));
        ASSERT_TRUE(created);
        mDropDown = RCPtr<TestDropDown>(dynamic_cast<TestDropDown*>(created.Get()));
        ASSERT_TRUE(mDropDown);
        // Both controls are made focusable so focus can move between them in the focus-loss test.
        mDropDown->SetNotFocusable(false);
        mApp.mFactory->CreateControl(mOther, other, ConstRCPtr<LControl>(Root().Get()));
        ASSERT_TRUE(mOther);
        mOther->SetNotFocusable(false);
        (void)Root()->UpdateLayout();
        // Every test starts from a closed part.
        ASSERT_FALSE(mDropDown->IsDroppedDown());
    }

    // The fixture's references are dropped before the base teardown takes the scene down.
    void TearDown() override
    {
        mDropDown = nullptr;
        mOther = nullptr;
        ControlsTest::TearDown();
    }

    // (60, 50) lies inside the drop-down (x 40 to 160, y 40 to 64) and above the part, which
    // begins at y 64, so each press lands on the control and never on its open part.
    void Press(uint32_t button)
    {
        (void)MoveTo(60, 50);
        (void)PressAt(60, 50, button);
        (void)ReleaseAt(60, 50, button);
    }

    RCPtr<TestDropDown> mDropDown;
    ControlRCPtr mOther;
};

}  // namespace

// The second press closes the part, so three presses make only two openings.
TEST_F(DropDownControlTest, ThreePressesOpenCloseAndOpenThePart)
{
    Press(1);
    EXPECT_TRUE(mDropDown->IsDroppedDown());
    EXPECT_TRUE(mDropDown->HasFocus() || mDropDown->ContainsFocus());
    Press(1);
    EXPECT_FALSE(mDropDown->IsDroppedDown());
    // The close is marked as made on focus, while a left-button close sets no suppression.
    EXPECT_TRUE(mDropDown->IsClosedOnFocus());
    EXPECT_FALSE(mDropDown->IsNextOpenSuppressed());
    Press(1);
    EXPECT_TRUE(mDropDown->IsDroppedDown());
    EXPECT_EQ(2, mDropDown->openings);
}

// Buttons 2 and 4 are the middle and right buttons; each pass ends with the part closed, so the
// second button starts from the same state as the first.
TEST_F(DropDownControlTest, MiddleAndRightPressesNeverOpenAndSuppressTheNextLeftPressAfterClosing)
{
    for (const uint32_t button : {2u, 4u}) {
        SCOPED_TRACE(button);
        Press(button);
        EXPECT_FALSE(mDropDown->IsDroppedDown());
        Press(1);
        ASSERT_TRUE(mDropDown->IsDroppedDown());
        const int32_t openings = mDropDown->openings;
        Press(button);  // closes through the focus, and marks the next left press
        EXPECT_FALSE(mDropDown->IsDroppedDown());
        EXPECT_TRUE(mDropDown->IsNextOpenSuppressed());
        Press(1);  // only clears the suppression
        EXPECT_FALSE(mDropDown->IsDroppedDown());
        EXPECT_FALSE(mDropDown->IsNextOpenSuppressed());
        Press(1);
        EXPECT_TRUE(mDropDown->IsDroppedDown());
        EXPECT_EQ(openings + 1, mDropDown->openings);
        Press(1);
        ASSERT_FALSE(mDropDown->IsDroppedDown());
    }
}

// Once a left press has used up the suppression, the closed-on-focus mark is clear too, so the
// next left press opens again.
TEST_F(DropDownControlTest, AnEarlierSuppressionNeverSwallowsALaterOpening)
{
    Press(1);
    Press(4);  // closes and suppresses
    ASSERT_TRUE(mDropDown->IsNextOpenSuppressed());
    Press(1);  // consumes the suppression; SetFocus found the part closed
    EXPECT_FALSE(mDropDown->IsClosedOnFocus());
    Press(1);
    EXPECT_TRUE(mDropDown->IsDroppedDown());
}

// Both ways of losing the focus are checked: the window losing it, and another control taking it.
TEST_F(DropDownControlTest, TheWindowOrAnotherControlTakingTheFocusClosesThePart)
{
    Press(1);
    ASSERT_TRUE(mDropDown->IsDroppedDown());
    // The left side is true, so this expects ProcessWindowFocusLost to return a non-negative
    // result.
    EXPECT_EQ(S_OK >= 0, mRootWindow->ProcessWindowFocusLost() >= 0);
    EXPECT_FALSE(mDropDown->IsDroppedDown());
    EXPECT_FALSE(mDropDown->HasFocus());

    Press(1);
    ASSERT_TRUE(mDropDown->IsDroppedDown());
    ASSERT_GE(mOther->SetFocus(true), 0);
    EXPECT_TRUE(mOther->HasFocus());
    EXPECT_FALSE(mDropDown->IsDroppedDown());
}
