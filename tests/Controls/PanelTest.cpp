// The panel: Tab leaves the group at its ends, Ctrl+Tab goes to the parent, unused keys travel up with the panel on their path and end at the global hot keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ContainerDescriptors.h"
#include "ControlsTestKit.h"
#include "NoChildren.h"
#include "ZQFramework/ControlBase/Window/GlobalHotKeyManager.h"
#include "ZQFramework/ControlBase/Window/KeyCode.h"
#include "ZQFramework/ControlBase/Window/KeyParam.h"
#include "ZQFramework/Controls/Panel.h"
#include "ZQFramework/Notification/NotificationCenterManager.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// Key codes and modifier flags for the fixture's Key helper and for KeyCode::FromVirtualKey. kCtrl
// and kShift go in the modifiers argument, and kF8 is bound as a global shortcut in the hot-key
// test.
constexpr uint32_t kTab = 0x09;
constexpr uint32_t kCtrl = 0x1;
constexpr uint32_t kShift = 0x8;
constexpr uint32_t kF8 = 0x77;

// This is a function-local static, so every recorder in every test writes into the same list.
// SetUp empties it, so each test starts from an empty log.
std::vector<std::string>& KeyLog()
{
    static std::vector<std::string> log;
    return log;
}

// Joins the names in param->path with commas, in path order, with no comma before the first name.
// An empty path gives an empty string, and a path of b1 then group gives "b1,group".
std::string PathOf(const RCPtr<LKeyParam>& param)
{
    std::string path;
    for (const ControlRCPtr& control : param->path)
        path += (path.empty() ? "" : ",") + Narrow(control->GetName());
    return path;
}

// A plain container that writes down the keys its children hand up, then does what the base does.
class LKeyRecorder : public LControl {
public:
    LKeyRecorder(const ControlRCPtr& parent, const WString& name) : LControl(parent, name) {}
    ZQRESULT ProcessTabKey(const RCPtr<LKeyParam>& param) override
    {
        // Each entry is "Tab" or "Tab+Ctrl", chosen by the key code's kCtrlBit, followed by the
        // path in brackets. This lets a test see both the modifier and the controls the key passed
        // through.
        KeyLog().push_back(std::string("Tab") + ((param->key.code & KeyCode::kCtrlBit) ? "+Ctrl" : "") +
                           " [" + PathOf(param) + "]");
        // Delegating to the base keeps the holder's own Tab handling, so focus still moves in the
        // Tab test while each call is logged.
        return LControl::ProcessTabKey(param);
    }
    ZQRESULT ProcessUnhandledKey(const RCPtr<LKeyParam>& param) override
    {
        // One entry is written per call, so a press and its release give two entries when both
        // arrive unused.
        KeyLog().push_back("Unhandled [" + PathOf(param) + "]");
        return LControl::ProcessUnhandledKey(param);
    }
};

class PanelTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        // The static log survives earlier tests, so it is emptied before anything can write to it.
        // The registration that follows lets descriptors of class Tests.KeyRecorder build an
        // LKeyRecorder, which Build uses for the holder.
        KeyLog().clear();
        (void)mApp.mFactory->RegisterControlClass(WString(u"Tests.KeyRecorder"),
                                                  &LControl::Create<LKeyRecorder>);
    }

    // Inside a key recorder at (20, 20): "before" (tab stop 0), the panel "group" (1) with the buttons
    // b1, b2 and b3, then "after" (2).
    void Build()
    {
        const RCPtr<LControlDescriptor> holder = Describe(u"Tests.KeyRecorder", u"holder", {Palette::kPanel});
        Place(holder, 20, 20, 600, 100);
        const RCPtr<LControlDescriptor> group = Describe(u"Framework.Panel", u"group", {Palette::kView});
        // The group covers x 120 to 450 in the holder, between "before" at 10 to 106 and "after"
        // at 470 to 566.
        Place(group, 120, 10, 330, 60);
        SetTabStop(group, 1);
        SetLayoutOrder(group, 1);
        const char16_t* buttons[] = {u"b1", u"b2", u"b3"};
        for (int i = 0; i < 3; ++i) {
            const RCPtr<LControlDescriptor> button = DeriveFrom(SkinDescriptor(u"button"), buttons[i]);
            // The buttons start at x 10, 115 and 220 inside the group. With a width of 96 the last
            // one ends at 316, within the group's width of 330.
            Place(button, 10 + i * 105, 10, 96, 28);
            // These tab stops 0 to 2 count inside the group. They are separate from the holder's
            // own stops 0 to 2 for before, group and after.
            SetTabStop(button, i);
            AddChild(group, button);
        }
        const RCPtr<LControlDescriptor> before = DeriveFrom(SkinDescriptor(u"button"), u"before");
        Place(before, 10, 10, 96, 28);
        SetTabStop(before, 0);
        const RCPtr<LControlDescriptor> after = DeriveFrom(SkinDescriptor(u"button"), u"after");
        Place(after, 470, 10, 96, 28);
        SetTabStop(after, 2);
        SetLayoutOrder(after, 2);
        AddChild(holder, before);
        AddChild(holder, group);
        AddChild(holder, after);
        (void)LControl::CreateFromDescriptor(mHolder, Root(), holder);
        ASSERT_TRUE(mHolder);
        (void)mHolder->UpdateLayout();
        // The dynamic_cast gives null if the child named group is not an LPanel, and the assertion
        // then reports it.
        mGroup = RCPtr<LPanel>(dynamic_cast<LPanel*>(mHolder->FindChild(WString(u"group")).Get()));
        ASSERT_TRUE(mGroup);
    }
    // Searches the holder first, which finds before, group and after. Only if that fails does it
    // search the group, which finds b1 to b3.
    ControlRCPtr Named(const char16_t* name) const
    {
        const ControlRCPtr& direct = mHolder->FindChild(WString(name));
        return direct ? direct : mGroup->FindChild(WString(name));
    }
    // Returns "(none)" instead of a null pointer, so failed comparisons print a readable name.
    std::string FocusOwner() const
    {
        const ControlRCPtr& owner = mRootWindow->GetFocusControl();
        return owner ? Narrow(owner->GetName()) : std::string("(none)");
    }

    ControlRCPtr mHolder;
    RCPtr<LPanel> mGroup;
};

}  // namespace

TEST_F(PanelTest, TabMovesInsideTheGroupAndLeavesItAtEitherEnd)
{
    Build();
    struct Step {
        const char16_t* from;
        uint32_t modifiers;
        const char* to;
    };
    // Each row focuses "from", presses Tab with the given modifiers and expects focus on "to".
    // Forward from b3 and backward from b1 leave the group for after and before. Entering forward
    // from before lands on b1, and entering backward from after lands on b3.
    const Step steps[] = {
        {u"b1", 0, "b2"},          {u"b2", 0, "b3"},     {u"b3", 0, "after"},      {u"b3", kShift, "b2"},
        {u"b1", kShift, "before"}, {u"before", 0, "b1"}, {u"after", kShift, "b3"},
    };
    for (const Step& step : steps) {
        const std::string from = Narrow(WString(step.from));
        const ControlRCPtr control = Named(step.from);
        ASSERT_TRUE(control) << from;
        // A negative SetFocus result counts as failure. The FocusOwner check then confirms focus
        // really moved before the key is sent.
        ASSERT_GE(control->SetFocus(true), 0);
        ASSERT_EQ(from, FocusOwner());
        (void)Key(kTab, step.modifiers);
        // The message prints "+Shift" for any nonzero modifiers, and here the only nonzero value
        // used is kShift.
        EXPECT_EQ(step.to, FocusOwner()) << "Tab" << (step.modifiers ? "+Shift" : "") << " from " << from;
    }
}

TEST_F(PanelTest, CtrlTabInsideTheGroupGoesStraightToTheParent)
{
    Build();
    ASSERT_GE(Named(u"b1")->SetFocus(true), 0);
    (void)Key(kTab, kCtrl);
    ASSERT_FALSE(KeyLog().empty());
    // The holder's first log entry is the Ctrl+Tab with b1 and group on its path, so the panel
    // passed the key up instead of moving among its buttons. The next check confirms this: b2 did
    // not gain focus.
    EXPECT_EQ("Tab+Ctrl [b1,group]", KeyLog().front());
    EXPECT_NE("b2", FocusOwner());
}

TEST_F(PanelTest, AnUnusedKeyReachesTheParentWithThePanelOnItsPath)
{
    Build();
    // The key sent next is used by neither b2 nor the group, so the holder's ProcessUnhandledKey
    // should receive it with both on the path.
    ASSERT_GE(Named(u"b2")->SetFocus(true), 0);
    (void)Key(0x58);
    // The press and the release both travel.
    EXPECT_EQ(KeyLog(), (std::vector<std::string>{"Unhandled [b2,group]", "Unhandled [b2,group]"}));
}

TEST_F(PanelTest, AtTheTopAnUnusedKeyGoesToTheGlobalHotKeys)
{
    std::vector<std::string> posted;
    // The listener appends each notification it receives to posted, prefixed with "center".
    const RCPtr<LControlEventListener> listener(new LControlEventListener("center", &posted));
    const NotificationCenterRCPtr center = LNotificationCenterManager::GetDefaultNotificationCenter();
    ASSERT_TRUE(center);
    // A zero return from RegisterForNotification means the registration failed.
    ASSERT_NE(0u, listener->RegisterForNotification(NotificationDistributorRCPtr(center.Get()),
                                                    u"NID_TEST_HOT_KEY", 0));
    // Binds F8 with no modifiers, in the application's shortcut table, to the notification the
    // listener waits for.
    ASSERT_EQ(S_OK, mApp.GetHotKeyManager()->GetShortcuts().AddKeyCode(KeyCode::FromVirtualKey(kF8, 0),
                                                                       WString(u"NID_TEST_HOT_KEY")));
    // Created with a null parent, so this panel is the top of its chain and has no parent to hand
    // keys to.
    ControlRCPtr top;
    (void)LControl::CreateFromDescriptor(top, nullptr,
                                         Describe(u"Framework.Panel", u"top", {Palette::kPanel}));
    ASSERT_TRUE(top);
    for (const auto& [key, expected] :
         std::vector<std::pair<uint32_t, ZQRESULT>>{{kF8, S_OK}, {0x58, S_FALSE}}) {
        RCPtr<LKeyParam> param;
        LKeyParam::Create(param, KeyCode::FromVirtualKey(key, 0), true);
        // F8 matches the shortcut and gives S_OK. The other key matches nothing and gives S_FALSE.
        EXPECT_EQ(expected, top->ProcessUnhandledKey(param)) << key;
        // At the top, no control is added to the path, so it stays empty for both keys.
        EXPECT_TRUE(param->path.empty());
    }
    (void)LNotificationCenterManager::GetInstance()->ProcessNotifications(false);
    // Only the F8 press produced a notification. It is checked after ProcessNotifications, which
    // delivers what was posted.
    EXPECT_EQ(posted, (std::vector<std::string>{"center:NID_TEST_HOT_KEY"}));
    (void)listener->UnregisterForAllNotifications();
    (void)top->ReleaseInternalReferences();
}

TEST_F(PanelTest, AKeyASiblingLeftUnusedIsOfferedToTheChildrenOfANeighbouringPanel)
{
    Build();
    // A vertical bar inside the group hears the arrows pressed on "before", outside the group.
    const RCPtr<LControlDescriptor> bar = StandaloneScrollBar(u"bar", true, 0, 0, 15, 60);
    ControlRCPtr control;
    (void)LControl::CreateFromDescriptor(control, ControlRCPtr(mGroup.Get()), bar);
    ASSERT_TRUE(control);
    ASSERT_GE(Named(u"before")->SetFocus(true), 0);
    (void)Key(0x28);
    // A single press of that key on before moves the bar's value to 0.02. This shows that the key
    // before left unused reached a control inside the neighbouring group.
    EXPECT_NEAR(0.02, control->GetValue(), 1e-9);
}

TEST_F(NoChildrenTest, APanelWithoutParentRegistersNothingAndTakesNoKey)
{
    ControlRCPtr top;
    (void)LControl::CreateFromDescriptor(top, nullptr, Describe(u"Framework.Panel", u"alone", {0xFF808080u}));
    ASSERT_TRUE(top);
    auto* panel = dynamic_cast<LPanel*>(top.Get());
    ASSERT_TRUE(panel);
    // Without a parent, the panel has no class handler table at all.
    EXPECT_FALSE(panel->GetClassHandlerTable());
    RCPtr<LKeyParam> param;
    LKeyParam::Create(param, KeyCode::FromVirtualKey(0x41, 0), true);
    // Both calls return S_FALSE, so the parentless panel took neither the key nor the Tab.
    EXPECT_EQ(S_FALSE, panel->ProcessKey(param));
    EXPECT_EQ(S_FALSE, panel->ProcessTabKey(param));
    (void)top->ReleaseInternalReferences();

    // RunNoChildrenCase hands the created panel to the lambda. The registration checked there is
    // on test.Root(), which acts as the panel's parent in this case.
    RunNoChildrenCase({u"Framework.Panel", [](NoChildrenTest& test, const ControlRCPtr& control) {
                           auto* child = dynamic_cast<LPanel*>(control.Get());
                           ASSERT_TRUE(child);
                           // With a parent: the sibling-key handler is registered on it.
                           EXPECT_TRUE(child->GetClassHandlerTable()->IsRegisteredForNotification(
                               NotificationDistributorRCPtr(test.Root().Get()), u"NID_SIBLING_KEY"));
                       }});
}
