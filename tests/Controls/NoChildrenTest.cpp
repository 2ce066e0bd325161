// Every registered control class built without children, parameters or strings survives the standard script; the foundation classes' own operations and documented failures on top.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "NoChildren.h"
#include "ZQFramework/Controls/Button.h"
#include "ZQFramework/Controls/ControlClassTable.h"
#include "ZQFramework/Controls/Label.h"
#include "ZQFramework/Controls/MultiStateButton.h"
#include "ZQFramework/Controls/ToolTip.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// Runs the shared no-children script on every row of the framework control class table, and on a
// few classes with an extra check that receives the fixture and the built control. This
// parameterised fixture combines NoChildrenTest with gtest's parameter interface, and RowName
// turns each class name into a valid test name. The extra checks cover a button's look names and
// its disabled clicks, a label's look bounds and focus refusal, the multi-state button's single
// state and radio refusal, a tooltip's show delay and its removal when hidden, and droppers
// leaving the root.
class EveryRegisteredClass : public NoChildrenTest, public ::testing::WithParamInterface<ControlClassRow> {};

std::string RowName(const ::testing::TestParamInfo<ControlClassRow>& info)
{
    // gtest accepts only letters, digits and underscores, so for example "Framework.Button"
    // becomes "Framework_Button".
    std::string name;
    for (char c : Narrow(WString(info.param.name)))
        name += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    return name;
}

}  // namespace

TEST_P(EveryRegisteredClass, SurvivesTheStandardScriptWithoutChildren)
{
    // A null check means the standard script runs alone.
    RunNoChildrenCase({GetParam().name, nullptr});
}

// Creates one test instance per table row.
INSTANTIATE_TEST_SUITE_P(ControlClassTable, EveryRegisteredClass,
                         ::testing::ValuesIn(GetFrameworkControlClassTable()), RowName);

TEST_F(NoChildrenTest, ABareButtonKeepsItsLookNamesAndIgnoresSimulatedClicksWhileDisabled)
{
    RunNoChildrenCase({u"Framework.Button", [](NoChildrenTest& test, const ControlRCPtr& control) {
                           auto* button = dynamic_cast<LButton*>(control.Get());
                           ASSERT_TRUE(button);
                           WString name;
                           // Look index 13 of a button is named BUTTON_ON_DISABLED.
                           button->GetLookIndexName(name, 13);
                           EXPECT_EQ("BUTTON_ON_DISABLED", Narrow(name));
                           test.Listen(control, {u"NID_LEFT_CLICK"});
                           button->SetEnabled(false);
                           const ConstNotificationRCPtr click(
                               LNotification::Create(u"NID_SIMULATE_CLICK", nullptr));
                           // The simulated click is still answered with 1 while disabled, but no
                           // left click may follow.
                           EXPECT_EQ(1, control->ReceiveNotification(nullptr, click));
                           // Ten idle passes give a delayed click time to appear before the event
                           // list is checked.
                           test.Idle(10);
                           EXPECT_TRUE(test.Events().empty());
                       }});
}

TEST_F(NoChildrenTest, ABareLabelRefusesALookBeyondItsListAndTheFocus)
{
    RunNoChildrenCase({u"Framework.Label", [](NoChildrenTest&, const ControlRCPtr& control) {
                           ASSERT_EQ(S_OK, control->SelectLook(3));
                           // kBareLookCount is one past the last look, so it is refused with a
                           // negative result and the current look stays 3.
                           EXPECT_LT(control->SelectLook(static_cast<int32_t>(kBareLookCount)), 0);
                           EXPECT_EQ(3, control->GetCurrentLookIndex());
                           (void)control->SetFocus(true);
                           // A label does not take focus, whatever SetFocus returns.
                           EXPECT_FALSE(control->HasFocus());
                       }});
}

TEST_F(NoChildrenTest, ABareMultiStateButtonHasOneStateAndIsNeverARadioButton)
{
    RunNoChildrenCase({u"Framework.MultiStateButton", [](NoChildrenTest&, const ControlRCPtr& control) {
                           auto* button = dynamic_cast<LMultiStateButton*>(control.Get());
                           ASSERT_TRUE(button);
                           // Turning a multi-state button into a radio button fails with E_FAIL
                           // and changes nothing.
                           EXPECT_EQ(E_FAIL, button->SetIsRadio(true));
                           EXPECT_FALSE(button->GetIsRadio());
                           EXPECT_EQ(0, button->GetState());
                       }});
}

TEST_F(NoChildrenTest, ABareToolTipShowsAfterItsDelayAndLeavesItsParentWhenHidden)
{
    RunNoChildrenCase({u"Framework.ToolTip", [](NoChildrenTest& test, const ControlRCPtr& control) {
                           auto* tip = dynamic_cast<LToolTip*>(control.Get());
                           ASSERT_TRUE(tip);
                           EXPECT_TRUE(control->IsNotFocusable());
                           EXPECT_EQ(S_OK, tip->Show());
                           // Sixteen idle passes cover the tooltip's show delay.
                           test.Idle(16);
                           EXPECT_EQ(LToolTip::kShown, tip->GetShowState());
                           EXPECT_EQ(S_OK, tip->Hide());
                           test.Idle(1);
                           // One idle pass after Hide removes the tip from the root, and -1 means
                           // no such child.
                           EXPECT_EQ(-1, test.Root()->IndexOfChild(control.Get(), LControl::kInsertionOrder));
                       }});
}

TEST_F(NoChildrenTest, BareDroppersLeaveTheirParentAfterTheScriptsDrag)
{
    // Both dropper classes get the same check.
    for (const char16_t* className : {u"Framework.Dropper", u"Framework.FileDropper"}) {
        RunNoChildrenCase({className, [](NoChildrenTest& test, const ControlRCPtr& control) {
                               EXPECT_TRUE(control->IsNotFocusable());
                               // Neither dropper is still a child of the root after the script's
                               // drag.
                               EXPECT_EQ(-1,
                                         test.Root()->IndexOfChild(control.Get(), LControl::kInsertionOrder));
                           }});
    }
}
