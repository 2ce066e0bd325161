// The button: its 14 looks from value and conditions, toggle, radio and plain clicks, auto-repeat on the fake clock, the Enter flash and simulated clicks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NoChildren.h"
#include "ZQFramework/Controls/Button.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// A button whose conditions a test sets directly, for the look table.
class LButtonProbe : public LButton {
public:
    LButtonProbe(const ControlRCPtr& parent, const WString& name) : LButton(parent, name) {}

    // Writes the button's protected pointer, capture and focus fields directly, so the look table
    // can be checked without real pointer events. It does not call UpdateLook; the caller does.
    void SetConditionsForTest(bool capture, bool leftDown, bool leftDrag, bool over, bool focused)
    {
        mHasCapture = capture;
        mLeftPressed = leftDown;
        mLeftDragging = leftDrag;
        mPointerInside = over;
        mHasFocus = focused;
    }
};

class ButtonTest : public NoChildrenTest {
protected:
    // Yields null for a control that is not an LButton.
    LButton* AsButton(const ControlRCPtr& control) { return dynamic_cast<LButton*>(control.Get()); }

    // The times (ms after the press) at which "NID_BUTTON_AUTOREPEAT" arrived during idle passes.
    std::vector<uint32_t> RepeatTimesDuring(int32_t passes, int32_t stepMs, uint32_t pressMs)
    {
        // Runs `passes` idle passes of stepMs each. After a pass that raised the repeat count, it
        // records the time since pressMs. Several repeats in one pass give a single entry. For
        // example, 55 passes of 10 ms cover 550 ms.
        std::vector<uint32_t> times;
        for (int32_t i = 0; i < passes; ++i) {
            const size_t before = CountEvents("NID_BUTTON_AUTOREPEAT");
            Idle(1, stepMs);
            if (CountEvents("NID_BUTTON_AUTOREPEAT") > before)
                times.push_back(mApp.NowMs() - pressMs);
        }
        return times;
    }
    size_t CountEvents(const std::string& name)
    {
        // Matches on the end of each event, so "button:NID_BUTTON_AUTOREPEAT" counts for the name
        // "NID_BUTTON_AUTOREPEAT" whatever control prefixes it.
        size_t count = 0;
        for (const std::string& event : Events())
            count += event.size() >= name.size() &&
                     event.compare(event.size() - name.size(), name.size(), name) == 0;
        return count;
    }
};

}  // namespace

TEST_F(ButtonTest, TheLookFollowsValueAndConditions)
{
    (void)mApp.mFactory->RegisterControlClass(WString(u"Tests.ButtonProbe"), &LControl::Create<LButtonProbe>);
    // Builds the probe with all kLookCount looks, so every index from 0 to 13 can be shown.
    const ControlRCPtr control = BuildBare(u"Tests.ButtonProbe", LButton::kLookCount);
    auto* button = dynamic_cast<LButtonProbe*>(control.Get());
    ASSERT_TRUE(button);
    struct Case {
        const char* name;
        bool on, disabled, capture, leftDown, leftDrag, over, focused, stayPressed, displayOnly;
        int32_t look;
    };
    // The last five rows test the rules. A button held but with the pointer outside shows hover
    // (1), unless it stays pressed outside (12). Capture without the left button down is plain
    // (0). A display-only button shows only its value: 7 when on, 0 when off, whatever else is
    // set.
    const Case cases[] = {
        {"off", false, false, false, false, false, false, false, false, false, 0},
        {"off hover", false, false, false, false, false, true, false, false, false, 1},
        {"off pressed", false, false, true, true, false, true, false, false, false, 2},
        {"off focused", false, false, false, false, false, false, true, false, false, 3},
        {"off focused hover", false, false, false, false, false, true, true, false, false, 4},
        {"off focused pressed", false, false, true, true, false, true, true, false, false, 5},
        {"off disabled", false, true, true, true, false, true, true, false, false, 6},
        {"on", true, false, false, false, false, false, false, false, false, 7},
        {"on hover", true, false, false, false, false, true, false, false, false, 8},
        {"on pressed by a drag", true, false, true, false, true, true, false, false, false, 9},
        {"on focused", true, false, false, false, false, false, true, false, false, 10},
        {"on focused hover", true, false, false, false, false, true, true, false, false, 11},
        {"on focused pressed", true, false, true, true, true, true, true, false, false, 12},
        {"on disabled", true, true, false, false, false, false, false, false, false, 13},
        {"pressed and dragged away shows hover", false, false, true, true, true, false, false, false, false,
         1},
        {"pressed away staying pressed", true, false, true, true, true, false, true, true, false, 12},
        {"captured without the button is normal", false, false, true, false, false, true, false, false, false,
         0},
        {"display-only on, whatever else", true, true, true, true, true, true, true, false, true, 7},
        {"display-only off, whatever else", false, false, true, true, false, true, true, true, true, 0},
    };
    // Every property is set on each case, so no case depends on the one before it.
    for (const Case& entry : cases) {
        button->SetEnabled(!entry.disabled);
        (void)button->SetChecked(entry.on);
        button->SetDisplayOnly(entry.displayOnly);
        button->SetStayPressedOutside(entry.stayPressed);
        button->SetConditionsForTest(entry.capture, entry.leftDown, entry.leftDrag, entry.over,
                                     entry.focused);
        ASSERT_EQ(S_OK, button->UpdateLook());
        EXPECT_EQ(entry.look, button->GetCurrentLookIndex()) << entry.name;
        // Clears the conditions so the next case's SetEnabled and SetChecked start from an idle
        // button.
        button->SetConditionsForTest(false, false, false, false, false);
    }
}

TEST_F(ButtonTest, PressingDraggingOffAndReleasingShowPressedThenHoverThenHover)
{
    // The button spans 100 to 196 by 100 to 128, so (110,110) and (112,112) are inside and
    // (300,300) is outside.
    const ControlRCPtr control = Add(u"button", 100, 100, 96, 28);
    ASSERT_TRUE(control);
    (void)MoveTo(110, 110);
    // Hovering alone may or may not give focus, so either hover look is accepted.
    EXPECT_EQ(control->HasFocus() ? LButton::kLookOffFocusedHover : LButton::kLookOffHover,
              control->GetCurrentLookIndex());
    (void)PressAt(110, 110);
    ASSERT_TRUE(control->HasFocus());
    EXPECT_EQ(LButton::kLookOffFocusedPressed, control->GetCurrentLookIndex());
    (void)MoveTo(300, 300);
    // Held and dragged off, the button shows hover rather than pressed. The release would then not
    // click.
    EXPECT_EQ(LButton::kLookOffFocusedHover, control->GetCurrentLookIndex());
    (void)MoveTo(112, 112);
    EXPECT_EQ(LButton::kLookOffFocusedPressed, control->GetCurrentLookIndex());
    (void)ReleaseAt(112, 112);
    // Released inside, the button ends in focused hover; leaving it drops the hover as well.
    EXPECT_EQ(LButton::kLookOffFocusedHover, control->GetCurrentLookIndex());
    (void)MoveTo(300, 300);
    EXPECT_EQ(LButton::kLookOffFocused, control->GetCurrentLookIndex());
}

TEST_F(ButtonTest, ToggleRadioAndPlainClicksChangeTheValueAsTheirKindSaysInNotificationOrder)
{
    // The three radio buttons share the holder as parent, which is what switches them off
    // together. The toggle and the plain button among them take no part.
    const ControlRCPtr holder = Add(u"scene", 0, 0, 640, 360, u"holder");
    const ControlRCPtr radio1 = Add(u"radioButton", 10, 10, 90, 28, u"radio1", holder);
    const ControlRCPtr toggle = Add(u"toggleButton", 110, 10, 90, 28, u"toggle", holder);
    const ControlRCPtr radio2 = Add(u"radioButton", 210, 10, 90, 28, u"radio2", holder);
    const ControlRCPtr radio3 = Add(u"radioButton", 310, 10, 90, 28, u"radio3", holder);
    const ControlRCPtr plain = Add(u"button", 410, 10, 90, 28, u"plain", holder);
    for (const ControlRCPtr& control : {radio1, toggle, radio2, radio3, plain}) {
        ASSERT_TRUE(control);
        Listen(control, {u"NID_VALUE_CHANGE", u"NID_LEFT_CLICK"});
    }
    ASSERT_TRUE(AsButton(radio1)->GetIsRadio());
    ASSERT_FALSE(AsButton(toggle)->GetIsRadio());

    struct Step {
        ControlRCPtr clicked;
        std::vector<std::string> events;
        // The values are read as 1 for on and 0 for off, with a plain button staying at 0.
        std::vector<double> values;  // radio1, toggle, radio2, radio3, plain afterwards
    };
    const Step steps[] = {
        {toggle, {"toggle:NID_VALUE_CHANGE", "toggle:NID_LEFT_CLICK"}, {0, 1, 0, 0, 0}},
        {radio1, {"radio1:NID_VALUE_CHANGE", "radio1:NID_LEFT_CLICK"}, {1, 1, 0, 0, 0}},
        // The radio buttons switched off report before the one switching on; the toggle is no radio.
        {radio3,
         {"radio1:NID_VALUE_CHANGE", "radio3:NID_VALUE_CHANGE", "radio3:NID_LEFT_CLICK"},
         {0, 1, 0, 1, 0}},
        // An on radio button stays on and reports the click only.
        {radio3, {"radio3:NID_LEFT_CLICK"}, {0, 1, 0, 1, 0}},
        {toggle, {"toggle:NID_VALUE_CHANGE", "toggle:NID_LEFT_CLICK"}, {0, 0, 0, 1, 0}},
        {plain, {"plain:NID_LEFT_CLICK"}, {0, 0, 0, 1, 0}},
        {plain, {"plain:NID_LEFT_CLICK"}, {0, 0, 0, 1, 0}},
    };
    int index = 0;
    for (const Step& step : steps) {
        Events().clear();
        // Events are cleared before each click so a step compares only its own notifications, in
        // order.
        Click(step.clicked);
        EXPECT_EQ(step.events, Events()) << "step " << index;
        const ControlRCPtr all[] = {radio1, toggle, radio2, radio3, plain};
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(step.values[i], all[i]->GetValue()) << "step " << index << " button " << i;
        ++index;
    }
    // A radio button switched on by code switches its siblings off too, last first.
    Events().clear();
    // SetChecked returns true here because the value changes. The radio button already on (radio3)
    // reports before radio1.
    EXPECT_TRUE(AsButton(radio1)->SetChecked(true));
    EXPECT_EQ((std::vector<std::string>{"radio3:NID_VALUE_CHANGE", "radio1:NID_VALUE_CHANGE"}), Events());
}

TEST_F(ButtonTest, AHeldAutoRepeatButtonRepeatsAfterTheDelayAndEveryIntervalWhileThePointerIsOverIt)
{
    const ControlRCPtr control = Add(u"button", 100, 100, 96, 28);
    AsButton(control)->SetAutoRepeat(true);
    Listen(control, {u"NID_BUTTON_AUTOREPEAT", u"NID_LEFT_CLICK"});
    (void)MoveTo(120, 110);
    // Taken before the press, so every repeat time counts from the press itself.
    const uint32_t pressMs = mApp.NowMs();
    (void)PressAt(120, 110);
    // One at once, then 0.3 s and every 0.1 s, at the resolution of 10 ms idle passes.
    EXPECT_EQ(1u, CountEvents("NID_BUTTON_AUTOREPEAT"));
    const std::vector<uint32_t> held = RepeatTimesDuring(55, 10, pressMs);
    // 550 ms of passes fit repeats at 300, 400 and 500 ms, and no fourth at 600. Each time may be
    // late by up to 10, 20 and 30 ms, so the bounds are 300–310, 400–420 and 500–530.
    ASSERT_EQ(3u, held.size());
    const uint32_t ideal[] = {300, 400, 500};
    for (size_t i = 0; i < held.size(); ++i) {
        EXPECT_GE(held[i], ideal[i]) << i;
        EXPECT_LE(held[i], ideal[i] + 10 * (i + 1)) << i;
    }
    // Off the button the repeats pause, and the time outside is not counted.
    (void)MoveTo(400, 300);
    // No repeat must come during the 50 passes (500 ms) with the pointer off the button.
    const uint32_t leftMs = mApp.NowMs();
    EXPECT_TRUE(RepeatTimesDuring(50, 10, pressMs).empty());
    (void)MoveTo(120, 110);
    // These times count from leftMs, so the first resumed repeat lies past the 500 ms already
    // spent outside. At least one must come within the 20 passes after the pointer returns.
    const std::vector<uint32_t> back = RepeatTimesDuring(20, 10, leftMs);
    ASSERT_FALSE(back.empty());
    EXPECT_GT(back[0], 500u);
    // The release ends the repeats and clicks; the idle calls are over.
    Events().clear();
    (void)ReleaseAt(120, 110);
    // A release inside gives only the click, with no further repeat.
    EXPECT_EQ((std::vector<std::string>{"button:NID_LEFT_CLICK"}), Events());
    EXPECT_TRUE(RepeatTimesDuring(40, 10, pressMs).empty());
    // An idle count of 0 shows that the button no longer takes idle calls once the repeats end.
    EXPECT_FALSE(AsButton(control)->IsRepeating());
    EXPECT_EQ(0, control->GetIdleCount());
}

TEST_F(ButtonTest, ReleasingAnAutoRepeatButtonOutsideEndsTheRepeatsWithoutAClick)
{
    const ControlRCPtr control = Add(u"button", 100, 100, 96, 28);
    AsButton(control)->SetAutoRepeat(true);
    Listen(control, {u"NID_BUTTON_AUTOREPEAT", u"NID_LEFT_CLICK"});
    (void)MoveTo(120, 110);
    (void)PressAt(120, 110);
    (void)MoveTo(400, 300);
    (void)ReleaseAt(400, 300);
    // Only the repeat raised at the press itself is seen. Releasing outside gives neither a click
    // nor more repeats.
    Idle(30);
    EXPECT_EQ((std::vector<std::string>{"button:NID_BUTTON_AUTOREPEAT"}), Events());
    EXPECT_EQ(0, control->GetIdleCount());
}

TEST_F(ButtonTest, EnterFlashesThePressedLookForAFifteenthOfASecondThenClicks)
{
    const ControlRCPtr control = Add(u"button", 100, 100, 96, 28);
    Listen(control, {u"NID_LEFT_CLICK"});
    ASSERT_EQ(S_OK, control->SetFocus(true));
    ASSERT_TRUE(control->HasFocus());
    // 0x0D is the carriage-return code used for Enter.
    EXPECT_EQ(S_OK, Key(0x0D));
    EXPECT_EQ(LButton::kLookOffPressed, control->GetCurrentLookIndex());
    // Four default idle passes are not enough for the click, and the pressed look holds.
    Idle(4);  // 132 ms
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(LButton::kLookOffPressed, control->GetCurrentLookIndex());
    // The fifth pass ends the flash: the click arrives, the look drops to focused, and the idle
    // calls stop.
    Idle(1);  // 165 ms
    EXPECT_EQ((std::vector<std::string>{"button:NID_LEFT_CLICK"}), Events());
    EXPECT_EQ(LButton::kLookOffFocused, control->GetCurrentLookIndex());
    EXPECT_EQ(0, control->GetIdleCount());
}

TEST_F(ButtonTest, TwoEntersWithinTheFlashGiveTwoClicksTheFirstAtTheSecondEnter)
{
    const ControlRCPtr control = Add(u"toggleButton", 100, 100, 96, 28);
    Listen(control, {u"NID_LEFT_CLICK", u"NID_VALUE_CHANGE"});
    ASSERT_EQ(S_OK, control->SetFocus(true));
    (void)Key(0x0D);
    // Two passes into the flash nothing has been reported yet.
    Idle(2);
    EXPECT_TRUE(Events().empty());
    (void)Key(0x0D);
    // The second Enter fires the pending click at once, turning the toggle on. It then starts a
    // new flash, so the look is on-pressed and one idle call stays registered.
    EXPECT_EQ((std::vector<std::string>{"toggleButton:NID_VALUE_CHANGE", "toggleButton:NID_LEFT_CLICK"}),
              Events());
    EXPECT_EQ(LButton::kLookOnPressed, control->GetCurrentLookIndex());
    EXPECT_EQ(1, control->GetIdleCount());
    Idle(5);
    // The second flash ends with another value change and click, four events in all, turning the
    // toggle back off.
    EXPECT_EQ(4u, Events().size());
    EXPECT_EQ(0.0, control->GetValue());
    EXPECT_EQ(0, control->GetIdleCount());
    EXPECT_FALSE(AsButton(control)->IsClickFlashActive());
}

TEST_F(ButtonTest, ASimulatedClickRunsOnlyWhileTheButtonAndItsAncestorsAreEnabled)
{
    const ControlRCPtr holder = Add(u"scene", 0, 0, 300, 200, u"holder");
    const ControlRCPtr control = Add(u"button", 10, 10, 96, 28, u"button", holder);
    Listen(control, {u"NID_LEFT_CLICK"});
    const auto simulate = [&] {
        // NID_SIMULATE_CLICK is sent straight to the button, with no sender.
        return control->ReceiveNotification(nullptr, LNotification::Create(u"NID_SIMULATE_CLICK", nullptr));
    };
    struct Case {
        bool buttonEnabled;
        bool holderEnabled;
        bool clicks;
    };
    for (const Case& entry : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
        Events().clear();
        control->SetEnabled(entry.buttonEnabled);
        holder->SetEnabled(entry.holderEnabled);
        // The notification is handled (1) even when disabled. The click itself comes only after
        // idle passes, and only when the button and the holder are both enabled.
        EXPECT_EQ(1, simulate());
        Idle(6);
        EXPECT_EQ(entry.clicks ? 1u : 0u, Events().size()) << entry.buttonEnabled << entry.holderEnabled;
        EXPECT_EQ(0, control->GetIdleCount());
    }
}

TEST_F(ButtonTest, ADisplayOnlyButtonLetsThePointerThroughToWhatLiesBeneath)
{
    const ControlRCPtr control = Add(u"button", 100, 100, 96, 28);
    AsButton(control)->SetDisplayOnly(true);
    Listen(control, {u"NID_LEFT_CLICK"});
    ControlRCPtr hit;
    PointL local;
    // (120,110) lies inside the display-only button, yet the hit test finds the root beneath it.
    mRootWindow->FindControlAtPoint(hit, {120, 110}, local, false);
    EXPECT_EQ(Root().Get(), hit.Get());
    Click(control);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(LButton::kLookOff, control->GetCurrentLookIndex());
}

TEST_F(ButtonTest, ALongCaptionShowsItselfAsTheToolTipAndAShortOneTheToolTipText)
{
    const ControlRCPtr control = Add(u"button", 100, 100, 96, 28);
    EXPECT_EQ("Does the thing", Narrow(control->GetToolTipText()));
    (void)control->SetText(WString(u"A caption far too long for this button"));
    // A caption too long for the 96-pixel width becomes the tool tip in place of the tool tip
    // text.
    EXPECT_EQ("A caption far too long for this button", Narrow(control->GetToolTipText()));
}
