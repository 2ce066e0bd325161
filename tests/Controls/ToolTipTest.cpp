// The tool tip on the fake millisecond clock: the show delay, the hide delay, the reshow window, and its placement below the pointer inside the window.
#include <gtest/gtest.h>

#include <string>

#include "ControlsTestKit.h"
#include "ZQFramework/Controls/ToolTip.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

class ToolTipTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        // No tool-tip text of its own, so hovering it makes no tip beside the ones a test makes.
        mOwner = Add(u"toggleButton", 200, 150, 96, 28, u"owner");
    }
    // A tip of the owner with that text, not yet shown.
    LToolTip* MakeTip(const char16_t* text = u"Scans for the device", const ControlRCPtr& owner = nullptr)
    {
        // A tip starts at 24 by 24 at (0, 0) as a child of its owner, and Show later places it. If
        // creation fails, the EXPECT reports it and the caller gets null.
        const ControlRCPtr tip = Add(u"toolTip", 0, 0, 24, 24, u"toolTip", owner ? owner : mOwner);
        EXPECT_TRUE(tip);
        if (!tip)
            return nullptr;
        (void)tip->SetText(WString(text));
        // The raw pointer stays alive only while the owner holds the tip, and a hidden tip is
        // later dropped from its owner, so tests keep their own ControlRCPtr.
        return dynamic_cast<LToolTip*>(tip.Get());
    }
    // Idle passes of 10 ms until the tip's state changes; the milliseconds it took.
    uint32_t MsUntilStateLeaves(LToolTip* tip, int32_t state, uint32_t limitMs)
    {
        // Time comes from the fake clock, and each Idle(1, 10) advances it by 10 ms. The count
        // therefore includes the pass on which the state changed, so a change just past 500 ms
        // reads as 510. The limit ends the loop if the state never changes.
        const uint32_t start = mApp.NowMs();
        const ControlRCPtr hold(tip);
        while (tip->GetShowState() == state && mApp.NowMs() - start < limitMs)
            Idle(1, 10);
        return mApp.NowMs() - start;
    }
    // A negative index means the tip is no longer among the owner's children.
    bool IsChildOfOwner(LToolTip* tip) { return mOwner->IndexOfChild(tip, LControl::kInsertionOrder) >= 0; }

    ControlRCPtr mOwner;
};

}  // namespace

TEST_F(ToolTipTest, ATipShowsAfterMoreThanHalfASecondAndHidesFiveSecondsLater)
{
    (void)MoveTo(220, 160);
    LToolTip* tip = MakeTip();
    const ControlRCPtr hold(tip);
    EXPECT_EQ(S_OK, tip->Show());
    EXPECT_EQ(LToolTip::kWaiting, tip->GetShowState());
    EXPECT_FALSE(tip->IsVisible(false));
    EXPECT_EQ(510u, MsUntilStateLeaves(tip, LToolTip::kWaiting, 2000));
    EXPECT_EQ(LToolTip::kShown, tip->GetShowState());
    EXPECT_TRUE(tip->IsVisible(true));
    EXPECT_EQ(5010u, MsUntilStateLeaves(tip, LToolTip::kShown, 8000));
    EXPECT_EQ(LToolTip::kHidden, tip->GetShowState());
    EXPECT_FALSE(tip->IsVisible(false));
    // The tip leaves its owner only on the idle pass after it hides, and its idle count drops to 0
    // then.
    Idle(1);
    EXPECT_FALSE(IsChildOfOwner(tip));
    EXPECT_EQ(0, tip->GetIdleCount());
}

TEST_F(ToolTipTest, ATipShownWithinFiftyMillisecondsOfAShownTipsHidingAppearsAtOnce)
{
    struct Case {
        const char* name;
        bool firstShown;  // the first tip reached the screen before it was hidden
        uint32_t gapMs;
        bool atOnce;
    };
    const Case cases[] = {
        {"shown, 40 ms later", true, 40, true},
        {"shown, 50 ms later", true, 50, false},
        {"only waited, 0 ms later", false, 0, false},
    };
    for (const Case& entry : cases) {
        // The last hide time is shared by all tips, so it is reset before each case.
        LToolTip::ResetLastHideTime();
        (void)MoveTo(220, 160);
        LToolTip* first = MakeTip();
        const ControlRCPtr holdFirst(first);
        ASSERT_EQ(S_OK, first->Show());
        // 20 passes of 30 ms is 600 ms, past the show delay. 5 passes is 150 ms, so that tip only
        // waited.
        Idle(entry.firstShown ? 20 : 5, 30);
        ASSERT_EQ(entry.firstShown, first->GetShowState() == LToolTip::kShown) << entry.name;
        ASSERT_EQ(S_OK, first->Hide());
        // A pass with a step of 0 processes the hide without moving the clock, so the gap between
        // tips is exactly gapMs.
        Idle(1, 0);
        mApp.StepMs(entry.gapMs);
        const ControlRCPtr other = Add(u"button", 320, 150, 96, 28, u"other");
        LToolTip* second = MakeTip(u"Leaves the updater", other);
        const ControlRCPtr holdSecond(second);
        ASSERT_EQ(S_OK, second->Show());
        EXPECT_EQ(entry.atOnce ? LToolTip::kShown : LToolTip::kWaiting, second->GetShowState()) << entry.name;
        EXPECT_EQ(entry.atOnce, second->IsVisible(false)) << entry.name;
        (void)second->Hide();
        Idle(1, 0);
        (void)Root()->RemoveChild(other);
        Idle(1, 0);
    }
}

TEST_F(ToolTipTest, TheTipStartsTwentyPixelsBelowThePointerAndStaysInsideTheWindow)
{
    struct Case {
        const char* name;
        PointL pointer;
        const char16_t* text;
        // Where the box must start, in window coordinates (-1: at the right or bottom edge).
        int32_t x;
        int32_t y;
    };
    const Case cases[] = {
        {"open space", {220, 160}, u"Scans", 220, 180},
        {"near the right edge", {630, 160}, u"Scans for the device", -1, 180},
        {"near the bottom edge", {220, 350}, u"Scans", 220, -1},
        {"in the corner", {639, 359}, u"Scans for the device", -1, -1},
        {"above and left of the window", {-30, -40}, u"Scans", 0, 0},
    };
    for (const Case& entry : cases) {
        LToolTip::ResetLastHideTime();
        (void)MoveTo(entry.pointer.x, entry.pointer.y);
        LToolTip* tip = MakeTip(entry.text);
        const ControlRCPtr hold(tip);
        ASSERT_EQ(S_OK, tip->Show());
        // 17 passes of 33 ms is 561 ms, past the show delay.
        Idle(17, 33);
        ASSERT_EQ(LToolTip::kShown, tip->GetShowState()) << entry.name;
        const PointD at = tip->GetRootPosition();
        const RectD& rect = tip->GetRect();
        ASSERT_GT(rect.width, 0.0) << entry.name;
        // An edge case's expected position is taken from the tip's own size, since the text's
        // width is known only after layout. A pointer at (-30, -40) still gives (0, 0).
        const double x = entry.x >= 0 ? entry.x : kWindowWidth - rect.width;
        const double y = entry.y >= 0 ? entry.y : kWindowHeight - rect.height;
        EXPECT_EQ(x, at.x) << entry.name;
        EXPECT_EQ(y, at.y) << entry.name;
        EXPECT_GE(at.x, 0.0) << entry.name;
        EXPECT_GE(at.y, 0.0) << entry.name;
        (void)tip->Hide();
        Idle(1, 0);
    }
}

TEST_F(ToolTipTest, ALongTextNeverMakesTheTipWiderThanTheWindowLessEight)
{
    (void)MoveTo(100, 100);
    std::u16string text;
    // 30 copies of a 16-character phrase make 480 characters. The width is capped at the window
    // width less 8 yet stays above half of it, so the text wraps onto several lines.
    for (int i = 0; i < 30; ++i)
        text += u"very long words ";
    LToolTip* tip = MakeTip(text.c_str());
    const ControlRCPtr hold(tip);
    ASSERT_EQ(S_OK, tip->Show());
    Idle(17, 33);
    ASSERT_EQ(LToolTip::kShown, tip->GetShowState());
    EXPECT_LE(tip->GetRect().width, kWindowWidth - 8.0);
    EXPECT_GT(tip->GetRect().width, kWindowWidth / 2.0);
    EXPECT_GE(tip->GetRootPosition().x, 0.0);
}

TEST_F(ToolTipTest, WithoutARootWindowATipWaitsAndKeepsItsLayoutPosition)
{
    const RCPtr<LControlDescriptor> descriptor = SkinDescriptor(u"scene");
    ControlRCPtr loose;
    // A tree made with no parent is in no window. Show still returns S_OK but the tip keeps
    // waiting and keeps its rect, and Hide works as usual.
    mApp.mFactory->CreateControl(loose, descriptor, nullptr);
    ASSERT_TRUE(loose);
    ASSERT_FALSE(loose->GetRootWindowPtr());
    LToolTip* tip = MakeTip(u"Nobody sees this", loose);
    ASSERT_TRUE(tip);
    const RectD before = tip->GetRect();
    ASSERT_EQ(S_OK, tip->Show());
    EXPECT_EQ(LToolTip::kWaiting, tip->GetShowState());
    EXPECT_EQ(before, tip->GetRect());
    EXPECT_EQ(S_OK, tip->Hide());
    EXPECT_EQ(LToolTip::kHidden, tip->GetShowState());
    (void)loose->ReleaseInternalReferences();
}

TEST_F(ToolTipTest, TheTipIsNeverHitByThePointerNorFocusable)
{
    (void)MoveTo(210, 160);
    LToolTip* tip = MakeTip();
    const ControlRCPtr hold(tip);
    ASSERT_EQ(S_OK, tip->Show());
    Idle(17, 33);
    ASSERT_TRUE(tip->IsVisible(true));
    const PointD at = tip->GetRootPosition();
    ControlRCPtr hit;
    PointL local;
    // The point is 4 pixels inside the tip's top-left corner, and the hit finds something other
    // than the tip.
    mRootWindow->FindControlAtPoint(hit, {static_cast<int32_t>(at.x) + 4, static_cast<int32_t>(at.y) + 4},
                                    local, false);
    EXPECT_NE(static_cast<LControl*>(tip), hit.Get());
    EXPECT_TRUE(tip->IsNotFocusable());
}

TEST_F(ToolTipTest, HoveringAControlWithAToolTipTextShowsItsTipBelowThePointerAndHidesItAgain)
{
    // The button's skin gives it the tool-tip text, so hovering it creates a child named "toolTip"
    // that starts out waiting.
    const ControlRCPtr owner = Add(u"button", 200, 220, 96, 28, u"hovered");
    (void)MoveTo(230, 235);
    const ControlRCPtr tipControl = owner->GetChild(WString(u"toolTip"));
    auto* tip = dynamic_cast<LToolTip*>(tipControl.Get());
    ASSERT_TRUE(tip);
    EXPECT_EQ("Does the thing", Narrow(tip->GetText()));
    EXPECT_EQ(LToolTip::kWaiting, tip->GetShowState());
    // 15 passes of 33 ms is 495 ms and the tip is still hidden. The 16th pass, at 528 ms, shows it
    // 20 pixels below the pointer at (230, 255).
    Idle(15, 33);
    EXPECT_FALSE(tip->IsVisible(false));
    Idle(1, 33);
    ASSERT_TRUE(tip->IsVisible(true));
    EXPECT_EQ((PointD{230, 255}), tip->GetRootPosition());
    // 151 more passes add 4983 ms and the tip is still up. Two more add 66 ms, taking it past 5000
    // ms, so it hides and leaves the button.
    Idle(151, 33);
    EXPECT_TRUE(tip->IsVisible(false));
    Idle(2, 33);
    EXPECT_FALSE(tip->IsVisible(false));
    EXPECT_EQ(-1, owner->IndexOfChild(tip, LControl::kInsertionOrder));
}

TEST_F(ToolTipTest, MovingToAnotherControlRightAfterATipVanishedShowsTheNextTipAtOnce)
{
    const RCPtr<LControlDescriptor> descriptor = SkinDescriptor(u"toggleButton");
    // The toggle button's skin descriptor gets the tool-tip text here, so the toggle button added
    // next has a tip of its own.
    SetLabel(descriptor, u"TOOLTIP", u"Switches the option");
    const ControlRCPtr owner = Add(u"button", 200, 220, 96, 28, u"hovered");
    const ControlRCPtr other = Add(u"toggleButton", 320, 220, 96, 28, u"other");
    (void)MoveTo(230, 235);
    Idle(17, 33);
    auto* first = dynamic_cast<LToolTip*>(owner->GetChild(WString(u"toolTip")).Get());
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->IsVisible(true));
    // Leaving the owner hides its shown tip; the next control's tip comes without the delay.
    (void)MoveTo(330, 235);
    auto* second = dynamic_cast<LToolTip*>(other->GetChild(WString(u"toolTip")).Get());
    ASSERT_TRUE(second);
    EXPECT_EQ("Switches the option", Narrow(second->GetText()));
    EXPECT_EQ(LToolTip::kShown, second->GetShowState());
    EXPECT_TRUE(second->IsVisible(true));
    EXPECT_EQ((PointD{330, 255}), second->GetRootPosition());
}

TEST_F(ToolTipTest, LeavingAndReenteringAControlBeforeAnIdlePassGivesItOneWorkingTip)
{
    const ControlRCPtr owner = Add(u"button", 200, 220, 96, 28, u"hovered");
    (void)MoveTo(230, 235);
    (void)MoveTo(400, 330);
    (void)MoveTo(232, 236);
    // Leaving and re-entering before any idle pass still ends with one working tip, placed under
    // the last pointer position at (232, 256).
    Idle(17, 33);
    auto* tip = dynamic_cast<LToolTip*>(owner->GetChild(WString(u"toolTip")).Get());
    ASSERT_TRUE(tip);
    EXPECT_TRUE(tip->IsVisible(true));
    EXPECT_EQ((PointD{232, 256}), tip->GetRootPosition());
}
