// The multi-state button: clicks stepping through the states, looks chosen by state, the state count's edge cases and display-only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NoChildren.h"
#include "ZQFramework/Controls/MultiStateButton.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// Tests the multi-state button by building it from a bare descriptor with given create parameters,
// then reading its value, state and current look index. Each state owns a block of looks, so the
// tests check that the look index divided by kLooksPerState equals the state, and they compute
// exact looks as state * 7 + offset. With three states the value steps 0, 0.5, 1.0, and a click on
// the last state wraps back to 0. State counts that are missing, below one or not a number give
// one state, whose clicks never change the value. The tests also cover the disabled look, the
// display-only flag freezing the look, an ignored IS_RADIO parameter, and an Enter flash that
// shows the pressed look before the state advances.
class MultiStateButtonTest : public NoChildrenTest {
protected:
    // Three looks per state for up to three states, with these create parameters.
    ControlRCPtr ButtonWith(std::initializer_list<std::pair<const char16_t*, const char16_t*>> params)
    {
        // 21 looks give three blocks of seven, which matches the state * 7 + offset arithmetic in
        // the tests.
        const RCPtr<LControlDescriptor> descriptor = BareDescriptor(u"Framework.MultiStateButton", 21);
        // Parameters are applied in the order listed.
        for (const auto& [id, value] : params)
            SetCreateParam(descriptor, id, value);
        return BuildFrom(descriptor);
    }
    static LMultiStateButton* AsMulti(const ControlRCPtr& control)
    {
        // Yields null for a control of another class, and callers dereference it unchecked.
        return dynamic_cast<LMultiStateButton*>(control.Get());
    }
};

}  // namespace

TEST_F(MultiStateButtonTest, ClicksStepThroughThreeStatesAndWrapWithTheLooksOfEachState)
{
    // AUTO_VALUE_SET is what lets a click advance the value; with three states the values are 0,
    // 0.5 and 1.0.
    const ControlRCPtr control = ButtonWith({{u"AUTO_VALUE_SET", u"true"}, {u"NUMBER_OF_STATES", u"3"}});
    ASSERT_TRUE(control);
    // Events are recorded under the listener's name, "bare" here, as the expected strings show.
    Listen(control, {u"NID_VALUE_CHANGE", u"NID_LEFT_CLICK"});
    struct Step {
        double value;
        int32_t state;
    };
    // Starting from state 0: the first click gives 0.5 (state 1), then 1.0 (state 2), then a wrap
    // to 0.0 (state 0), then 0.5 (state 1) again.
    for (const Step& step : {Step{0.5, 1}, Step{1.0, 2}, Step{0.0, 0}, Step{0.5, 1}}) {
        // Cleared each step so that only that click's events are compared.
        Events().clear();
        Click(control);
        EXPECT_EQ(step.value, control->GetValue());
        EXPECT_EQ(step.state, AsMulti(control)->GetState());
        EXPECT_EQ(step.state, control->GetCurrentLookIndex() / LMultiStateButton::kLooksPerState);
        // The value change is reported before the left click it came from.
        EXPECT_EQ((std::vector<std::string>{"bare:NID_VALUE_CHANGE", "bare:NID_LEFT_CLICK"}), Events());
    }
    // Under the pointer, focused and released: the focused hover look of state 1.
    EXPECT_EQ(1 * 7 + 4, control->GetCurrentLookIndex());
}

TEST_F(MultiStateButtonTest, StateCountsBelowOneOrMissingLeaveASingleState)
{
    struct Case {
        const char* name;
        const char16_t* states;  // null: no parameter
    };
    for (const Case& entry : {Case{"absent", nullptr}, Case{"0", u"0"}, Case{"-3", u"-3"},
                              Case{"text", u"many"}, Case{"1", u"1"}}) {
        // The absent case builds the button without NUMBER_OF_STATES at all.
        const ControlRCPtr control = entry.states ? ButtonWith({{u"AUTO_VALUE_SET", u"true"},
                                                                {u"NUMBER_OF_STATES", entry.states}})
                                                  : ButtonWith({{u"AUTO_VALUE_SET", u"true"}});
        ASSERT_TRUE(control) << entry.name;
        Events().clear();
        // Listening under the case name makes events read, for example, "absent:NID_LEFT_CLICK".
        Listen(control, {u"NID_VALUE_CHANGE", u"NID_LEFT_CLICK"}, entry.name);
        Click(control);
        Click(control);
        EXPECT_EQ(0.0, control->GetValue()) << entry.name;
        EXPECT_EQ(0, AsMulti(control)->GetState()) << entry.name;
        EXPECT_EQ(0, control->GetCurrentLookIndex() / LMultiStateButton::kLooksPerState) << entry.name;
        const std::string click = std::string(entry.name) + ":NID_LEFT_CLICK";
        // Two clicks give two left clicks and no value change, because a single state stays at
        // value 0.
        EXPECT_EQ((std::vector<std::string>{click, click}), Events()) << entry.name;
        (void)Root()->RemoveChild(control);
        Idle(1);
    }
}

TEST_F(MultiStateButtonTest, ADisabledButtonShowsTheDisabledLookOfItsState)
{
    const ControlRCPtr control = ButtonWith({{u"NUMBER_OF_STATES", u"3"}});
    (void)control->SetValue(1.0);
    // Value 1.0 with three states is the last state, 2.
    ASSERT_EQ(2, AsMulti(control)->GetState());
    control->SetEnabled(false);
    // 20 is 2 * 7 + 6, the last of the 21 looks.
    EXPECT_EQ(20, control->GetCurrentLookIndex());
}

TEST_F(MultiStateButtonTest, ADisplayOnlyButtonKeepsItsLookWhenItsValueChanges)
{
    const ControlRCPtr control = ButtonWith({{u"NUMBER_OF_STATES", u"3"}});
    (void)control->SetValue(0.5);
    const int32_t look = control->GetCurrentLookIndex();
    // Value 0.5 is state 1, so the look lies in the block 7 to 13.
    ASSERT_EQ(1, look / LMultiStateButton::kLooksPerState);
    AsMulti(control)->SetDisplayOnly(true);
    (void)control->SetValue(1.0);
    // After SetDisplayOnly(true), value 1.0 (state 2) no longer moves the look out of state 1's
    // block.
    EXPECT_EQ(look, control->GetCurrentLookIndex());
}

TEST_F(MultiStateButtonTest, IsRadioHasNoEffectAndAnEnterFlashShowsThePressedLookOfTheState)
{
    const ControlRCPtr control = ButtonWith(
        {{u"AUTO_VALUE_SET", u"true"}, {u"IS_RADIO", u"true"}, {u"NUMBER_OF_STATES", u"3"}});
    // The IS_RADIO create parameter is ignored.
    EXPECT_FALSE(AsMulti(control)->GetIsRadio());
    (void)control->SetValue(0.5);
    // Focus is needed for the Enter key to reach the button.
    ASSERT_EQ(S_OK, control->SetFocus(true));
    (void)Key(0x0D);
    // Right after Enter, the look is state 1's pressed look (offset 5) while the value has not yet
    // advanced.
    EXPECT_EQ(1 * 7 + 5, control->GetCurrentLookIndex());
    // After the flash's idle passes, the click takes effect: state 2 shows look 2 * 7 + 3 = 17.
    Idle(5);
    EXPECT_EQ(2, AsMulti(control)->GetState());
    EXPECT_EQ(2 * 7 + 3, control->GetCurrentLookIndex());
    // No further idle passes are requested once the flash is over.
    EXPECT_EQ(0, control->GetIdleCount());
}
