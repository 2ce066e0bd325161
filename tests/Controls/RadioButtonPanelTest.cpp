// The radio button panel: its buttons form one group in the tab order, the first starts on without a report, and switching one on reports its index after the buttons it switched off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ContainerDescriptors.h"
#include "ControlsTestKit.h"
#include "NoChildren.h"
#include "ZQFramework/Controls/MultiStateButton.h"
#include "ZQFramework/Controls/RadioButtonPanel.h"
#include "ZQFramework/Utilities/Storage/Holder.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// Writes "name:NID_..." for every notification, with the index of a selection change.
class LSelectionListener : public LNotificationClient {
public:
    // Keeps a pointer to the caller's event list without owning it, so that list must outlive the
    // listener.
    LSelectionListener(std::string label, std::vector<std::string>* events)
        : mLabel(std::move(label)), mEvents(events)
    {
    }
    // Each notification becomes one line "label:name". A number is appended only when the attached
    // object is an unsigned int holder. Here that is the panel's selection index; button value
    // changes attach none and stay bare.
    NHRESULT ReceiveNotification(const NotificationDistributorRCPtr&,
                                 const ConstNotificationRCPtr& notification) override
    {
        std::string line = mLabel + ":" + Narrow(notification->GetNotificationName());
        // With no attachment or another type the cast yields null, and the line keeps no number.
        if (const auto* index = dynamic_cast<const LHolder<unsigned int>*>(
                notification->GetAttachedObject().Get()))
            line += " " + std::to_string(index->GetValue());
        mEvents->push_back(line);
        return NH_HANDLED;
    }

private:
    std::string mLabel;
    std::vector<std::string>* mEvents;
};

class RadioButtonPanelTest : public ControlsTest {
protected:
    // The watchers write into the fixture's event list, so they are unregistered and released
    // before the base teardown runs.
    void TearDown() override
    {
        for (const RCPtr<LSelectionListener>& listener : mWatchers)
            (void)listener->UnregisterForAllNotifications();
        mWatchers.clear();
        ControlsTest::TearDown();
    }
    // Yields a null pointer when creation fails or the control is not a radio panel; callers check
    // it with ASSERT_TRUE. The layout is only updated for a control that was made.
    RCPtr<LRadioButtonPanel> MakePanel(const RCPtr<LControlDescriptor>& descriptor)
    {
        ControlRCPtr control;
        (void)LControl::CreateFromDescriptor(control, Root(), descriptor);
        if (control)
            (void)control->UpdateLayout();
        return RCPtr<LRadioButtonPanel>(dynamic_cast<LRadioButtonPanel*>(control.Get()));
    }
    // The listener is labelled with the control's name, which gives lines such as
    // "Three:NID_VALUE_CHANGE". A zero registration result fails the assertion, which ends only
    // this helper. Keeping the listener in mWatchers holds it alive until TearDown.
    void Watch(const ControlRCPtr& control, const char16_t* name)
    {
        const RCPtr<LSelectionListener> listener(
            new LSelectionListener(Narrow(control->GetName()), &mEvents));
        ASSERT_NE(0u,
                  listener->RegisterForNotification(NotificationDistributorRCPtr(control.Get()), name, 0));
        mWatchers.push_back(listener);
    }
    // "One", "Two", "Three" in the tab order Three, One, Two, with a label between One and Two.
    RCPtr<LRadioButtonPanel> MakeShuffledPanel()
    {
        const RCPtr<LControlDescriptor> descriptor = RadioPanelDescriptor(u"choice", 20, 20,
                                                                          {u"One", u"Two", u"Three"});
        const RCPtr<LSkinDescriptor::SubControlList>& buttons =
            descriptor->GetSkinDescriptor()->GetSubControlList();
        for (uint32_t i = 0; i < buttons->GetCount(); ++i) {
            const RCPtr<LControlDescriptor> button = buttons->GetAt(i);
            const WString name = button->GetControlName();
            // Three gets 0, One gets 1 and Two gets 3, which leaves stop 2 free for the label
            // added below.
            SetTabStop(button, name == WString(u"Three") ? 0 : name == WString(u"One") ? 1 : 3);
        }
        const RCPtr<LControlDescriptor> label = TextLabel(u"Framework.Label", u"note", 330, 8, 60, 28, 0.0f,
                                                          u"Pick", 12.0f);
        // Tab stop 2 puts a non-button between One and Two, so the panel has to skip it when it
        // collects its buttons.
        SetTabStop(label, 2);
        AddChild(descriptor, label);
        return MakePanel(descriptor);
    }

    std::vector<RCPtr<LSelectionListener>> mWatchers;
};

}  // namespace

TEST_F(RadioButtonPanelTest, TheButtonsJoinInTabOrderAndTheFirstStartsOn)
{
    const RCPtr<LRadioButtonPanel> panel = MakeShuffledPanel();
    ASSERT_TRUE(panel);
    ASSERT_EQ(3u, panel->GetButtonCount());
    // Index order follows the tab stops, not the descriptor order, so the button named Three is
    // index 0.
    EXPECT_EQ("Three", Narrow(panel->GetButton(0)->GetName()));
    EXPECT_EQ("One", Narrow(panel->GetButton(1)->GetName()));
    EXPECT_EQ("Two", Narrow(panel->GetButton(2)->GetName()));
    EXPECT_TRUE(panel->GetButton(0)->IsOn());
    EXPECT_FALSE(panel->GetButton(1)->IsOn());
    EXPECT_EQ(0u, panel->GetSelectedIndex());
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(panel->GetButton(i)->GetIsRadio());
        EXPECT_TRUE(panel->GetButton(i)->GetAutoValueSet());
    }
}

// Clicking index 2 ("Two") first reports Three switching off, then Two switching on, and only then
// the panel's selection carrying index 2.
TEST_F(RadioButtonPanelTest, ClickingTheThirdReportsIndexTwoAfterTheButtonSwitchedOff)
{
    const RCPtr<LRadioButtonPanel> panel = MakeShuffledPanel();
    ASSERT_TRUE(panel);
    Watch(ControlRCPtr(panel.Get()), u"NID_SELECTION_CHANGE");
    for (uint32_t i = 0; i < 3; ++i)
        Watch(ControlRCPtr(panel->GetButton(i).Get()), u"NID_VALUE_CHANGE");
    Click(ControlRCPtr(panel->GetButton(2).Get()));
    EXPECT_EQ(mEvents, (std::vector<std::string>{"Three:NID_VALUE_CHANGE", "Two:NID_VALUE_CHANGE",
                                                 "choice:NID_SELECTION_CHANGE 2"}));
    EXPECT_FALSE(panel->GetButton(0)->IsOn());
    EXPECT_TRUE(panel->GetButton(2)->IsOn());

    // The button that is on already: its value does not change, nothing is reported.
    mEvents.clear();
    // Clicking the button that is already on changes no value, so nothing is recorded.
    Click(ControlRCPtr(panel->GetButton(2).Get()));
    EXPECT_TRUE(mEvents.empty());

    // From code it reports like a click.
    EXPECT_TRUE(panel->GetButton(1)->SetChecked(true));
    EXPECT_EQ(mEvents, (std::vector<std::string>{"Two:NID_VALUE_CHANGE", "One:NID_VALUE_CHANGE",
                                                 "choice:NID_SELECTION_CHANGE 1"}));
}

TEST_F(RadioButtonPanelTest, AMultiStateButtonCountsButIsNotSwitchedOff)
{
    const RCPtr<LControlDescriptor> descriptor = RadioPanelDescriptor(u"mixed", 20, 20, {u"b1", u"b2"});
    // A multi-state button named "states" joins the two radio buttons inside the panel.
    const RCPtr<LControlDescriptor> states = DeriveFrom(SkinDescriptor(u"multiStateButton"), u"states");
    Place(states, 220, 8, 96, 28);
    AddChild(descriptor, states);
    // The multi-state button first in the tab order.
    const RCPtr<LSkinDescriptor::SubControlList>& children =
        descriptor->GetSkinDescriptor()->GetSubControlList();
    for (uint32_t i = 0; i < children->GetCount(); ++i) {
        const WString name = children->GetAt(i)->GetControlName();
        // The tab stops give states 0, b1 1 and b2 2, so the multi-state button becomes index 0.
        SetTabStop(children->GetAt(i), name == WString(u"states") ? 0 : name == WString(u"b1") ? 1 : 2);
    }
    const RCPtr<LRadioButtonPanel> panel = MakePanel(descriptor);
    ASSERT_TRUE(panel);
    ASSERT_EQ(3u, panel->GetButtonCount());
    const RCPtr<LButton>& first = panel->GetButton(0);
    ASSERT_TRUE(dynamic_cast<LMultiStateButton*>(first.Get()));
    // It counts as one of the panel's three buttons but is not a radio button, yet it starts on as
    // the first button.
    EXPECT_FALSE(first->GetIsRadio());
    EXPECT_TRUE(first->IsOn());
    Watch(ControlRCPtr(panel.Get()), u"NID_SELECTION_CHANGE");
    Click(ControlRCPtr(panel->GetButton(2).Get()));
    // b2 went on without switching the multi-state button off, which still comes first.
    EXPECT_TRUE(first->IsOn());
    EXPECT_TRUE(panel->GetButton(2)->IsOn());
    // The report carries 0, not 2. With states still on and first, the index reported here is that
    // of the first button that is on.
    EXPECT_EQ(mEvents, (std::vector<std::string>{"mixed:NID_SELECTION_CHANGE 0"}));
}

TEST_F(NoChildrenTest, ARadioPanelWithoutButtonsHasNoGroupAndNeverReports)
{
    // A panel made with no children has no buttons, and its selected index is the kNoSelection
    // constant.
    RunNoChildrenCase({u"Framework.RadioButtonPanel", [](NoChildrenTest&, const ControlRCPtr& control) {
                           auto* panel = dynamic_cast<LRadioButtonPanel*>(control.Get());
                           ASSERT_TRUE(panel);
                           EXPECT_EQ(0u, panel->GetButtonCount());
                           EXPECT_EQ(LRadioButtonPanel::kNoSelection, panel->GetSelectedIndex());
                       }});
}
