// Keyboard focus and key routing: tab order, groups, focusability, hiding, window focus, shortcuts and hot keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WindowTestSupport.h"
#include "ZQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "ZQFramework/ControlBase/Window/GlobalHotKeyManager.h"
#include "ZQFramework/ControlBase/Window/KeyParam.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/Notification/NotificationCenterManager.h"

namespace {

using ZQ::ControlRCPtr;
using ZQ::KeyCode;
using ZQ::LControl;
using ZQ::LKeyParam;
using ZQ::LRootWindow;
using ZQ::RCPtr;
using ZQ::WString;

// Function-local static log shared by every probe and every test, so SetUp clears it. Entries read
// "<name> key <key text>" for keys and "<name> command" for commands, in the order they arrive.
std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}

// Records the keys it is given and the commands handed to it.
class LKeyProbe : public LControl {
public:
    LKeyProbe(const ControlRCPtr& parent, const WString& name) : LControl(parent, name) {}
    // Logs the key and returns keyResult, which is S_FALSE unless a test changes it. In
    // SiblingShortcutsThenWindowThenApplicationHotKeys, F2 is logged here by A and then still
    // reaches B's shortcut.
    ZQRESULT ProcessKey(const RCPtr<LKeyParam>& param) override
    {
        Events().push_back(ZQTest::Narrow(GetName()) + " key " + ZQTest::Narrow(param->ToString()));
        return keyResult;
    }
    // AnOwnerThatCannotReleaseTheFocusKeepsIt sets this to false, and another control's SetFocus
    // then fails with E_FAIL.
    bool CanReleaseFocus() override { return releasesFocus; }
    // The base Initialize runs first, then OnCommand is registered for "NID_PROBE_CMD". The
    // registration result is dropped and the base result returned. Shortcut entries
    // "LHK.NID_PROBE_CMD" in a probe's string table bind keys to this command.
    ZQRESULT Initialize() override
    {
        const ZQRESULT result = LControl::Initialize();
        (void)RegisterDirectHandler(static_cast<HandlerMethod>(&LKeyProbe::OnCommand), u"NID_PROBE_CMD");
        return result;
    }
    ZQ::NHRESULT OnCommand(const ZQ::NotificationDistributorRCPtr&, const ZQ::ConstNotificationRCPtr&)
    {
        Events().push_back(ZQTest::Narrow(GetName()) + " command");
        return ZQ::NH_HANDLED;
    }
    ZQRESULT keyResult = S_FALSE;
    bool releasesFocus = true;
};

// Yields null for a control that is not an LKeyProbe; every control made by Make is one.
LKeyProbe* AsProbe(const ControlRCPtr& control)
{
    return dynamic_cast<LKeyProbe*>(control.Get());
}

// Builds a key from a virtual-key code and modifier flags; the result of Create is not checked.
RCPtr<LKeyParam> Key(uint32_t virtualKey, uint32_t modifiers = 0)
{
    RCPtr<LKeyParam> param;
    LKeyParam::Create(param, KeyCode::FromVirtualKey(virtualKey, modifiers), true);
    return param;
}

// Virtual-key code of Tab, which ProcessKey logs as VKEY_TAB. The tests likewise use 0x71, 0x72
// and 0x73 for F2, F3 and F4.
constexpr uint32_t kTab = 9;

class ControlFocus : public ::testing::Test {
protected:
    // Runs before every test. The fake services report a focused window, and the root control must
    // exist before tests hang controls under mTop.
    void SetUp() override
    {
        Events().clear();
        mServices.focused = true;
        // Every window of the program runs its modal loop.
        mServices.modal = true;
        mRootWindow = LRootWindow::Create(nullptr, &mServices);
        mTop = Make(u"top", nullptr, 0);
        ASSERT_EQ(mRootWindow->SetRootControl(mTop), S_OK);
    }
    // Releases the root window's internal references at the end of each test; the result is
    // ignored.
    void TearDown() override { (void)mRootWindow->ReleaseInternalReferences(); }

    // A focusable probe with the tab stop; strings are (id, text) pairs of its table.
    ControlRCPtr Make(const char16_t* name, const ControlRCPtr& parent, int32_t tabStop,
                      std::vector<std::pair<const char16_t*, const char16_t*>> strings = {})
    {
        // A tab stop of -1 makes the control not focusable (see
        // SetNotFocusableKeepsTheTabStopSignInStep); 0 and up give its place in the tab order.
        const auto descriptor = ZQTest::MakeDescriptor(name);
        descriptor->GetLayout()->SetTabStop(tabStop);
        for (const auto& [id, text] : strings)
            ZQTest::SetLabel(descriptor, id, text);
        ControlRCPtr control;
        (void)LControl::Create<LKeyProbe>(control, ZQ::ConstRCPtr<LControl>(parent.Get()), descriptor);
        return control;
    }
    // Returns the root window's current focus owner; FocusName reports "none" when no control
    // holds it.
    const ControlRCPtr& Focus() { return mRootWindow->GetFocusControl(); }
    std::string FocusName() { return Focus() ? ZQTest::Narrow(Focus()->GetName()) : "none"; }
    void Press(const RCPtr<LKeyParam>& key) { (void)mRootWindow->ProcessKey(key); }

    ZQTest::TestFrameworkApp mApp;
    ZQTest::FakeWindowOSServices mServices;
    RCPtr<LRootWindow> mRootWindow;
    ControlRCPtr mTop;
};

// Tab order follows the stops, not creation order: B(0) → C(1) → A(2), then wraps to B. Shift+Tab
// from B wraps backwards to A.
TEST_F(ControlFocus, TabFollowsTheTabStopsAndWraps)
{
    const ControlRCPtr a = Make(u"A", mTop, 2);
    const ControlRCPtr b = Make(u"B", mTop, 0);
    const ControlRCPtr c = Make(u"C", mTop, 1);
    ASSERT_GE(b->SetFocus(true), 0);
    EXPECT_EQ(FocusName(), "B");
    EXPECT_TRUE(mTop->ContainsFocus());
    Press(Key(kTab));
    EXPECT_EQ(FocusName(), "C");
    Press(Key(kTab));
    EXPECT_EQ(FocusName(), "A");
    Press(Key(kTab));
    EXPECT_EQ(FocusName(), "B");
    Press(Key(kTab, ZQ::kKeyModifierShift));
    EXPECT_EQ(FocusName(), "A");
    EXPECT_TRUE(a->HasFocus());
    EXPECT_FALSE(b->HasFocus());
    EXPECT_FALSE(c->HasFocus());
}

// SetFocus(true) enters a group at its first child (X, stop 0) and SetFocus(false) at its last (Y,
// stop 1). The group itself never owns the focus.
TEST_F(ControlFocus, AGroupHandsTheFocusToItsFirstOrLastChild)
{
    const ControlRCPtr group = Make(u"G", mTop, 0);
    (void)Make(u"X", group, 0);
    (void)Make(u"Y", group, 1);
    ASSERT_GE(group->SetFocus(true), 0);
    EXPECT_EQ(FocusName(), "X");
    EXPECT_TRUE(group->ContainsFocus());
    EXPECT_FALSE(group->HasFocus());
    ASSERT_GE(mTop->SetFocus(true), 0);  // the focus stays where it is inside the group
    EXPECT_EQ(FocusName(), "X");
    // KillFocus on the top control clears the focus held anywhere below it; it returns 1 here.
    EXPECT_EQ(mTop->KillFocus(), 1);
    EXPECT_FALSE(group->ContainsFocus());
    ASSERT_GE(group->SetFocus(false), 0);
    EXPECT_EQ(FocusName(), "Y");
    EXPECT_FALSE(group->FindChild(u"X")->HasFocus());
}

TEST_F(ControlFocus, NotFocusableAncestorsKeepTheirSubtreeOutUnlessIgnored)
{
    const ControlRCPtr panel = Make(u"P", mTop, -1);
    const ControlRCPtr inner = Make(u"I", panel, 0);
    EXPECT_TRUE(panel->IsNotFocusable(false));
    EXPECT_TRUE(inner->IsNotFocusable(true));
    EXPECT_FALSE(inner->CanTakeFocus());
    inner->SetIgnoreAncestorsNotFocusable(true);
    EXPECT_FALSE(inner->IsNotFocusable(true));
    EXPECT_TRUE(inner->CanTakeFocus());
}

// Switching off and back on does not return the stop to 0. It goes 0 → -1 → 1.
TEST_F(ControlFocus, SetNotFocusableKeepsTheTabStopSignInStep)
{
    const ControlRCPtr a = Make(u"A", mTop, 0);
    a->SetNotFocusable(true);
    EXPECT_EQ(a->GetLayout()->GetTabStop(), -1);
    EXPECT_FALSE(a->CanTakeFocus());
    a->SetNotFocusable(false);
    EXPECT_EQ(a->GetLayout()->GetTabStop(), 1);
    EXPECT_TRUE(a->CanTakeFocus());
}

// Hiding B moves the focus to the parent's first child, A. With B hidden and A and C disabled, no
// child is eligible, so the top control takes it.
TEST_F(ControlFocus, HidingOrDisablingTheOwnerMovesTheFocusToTheParentsFirstChild)
{
    const ControlRCPtr a = Make(u"A", mTop, 0);
    const ControlRCPtr b = Make(u"B", mTop, 1);
    const ControlRCPtr c = Make(u"C", mTop, 2);
    ASSERT_GE(b->SetFocus(true), 0);
    (void)b->SetVisible(false);
    EXPECT_EQ(FocusName(), "A");
    EXPECT_FALSE(b->HasFocus());
    ASSERT_GE(c->SetFocus(true), 0);
    a->SetEnabled(false);
    c->SetEnabled(false);
    // No child can hold it any more: the top control itself takes it.
    EXPECT_EQ(FocusName(), "top");
    EXPECT_FALSE(c->HasFocus());
}

// Focus starts on B, the last control of G1. Tab wraps inside G1 to A. Ctrl+Tab enters G2 at its
// first control, C. Ctrl+Shift+Tab returns to G1 at its last, B.
TEST_F(ControlFocus, CtrlTabMovesBetweenGroupsAndKeyboardTabCyclesInside)
{
    const ControlRCPtr first = Make(u"G1", mTop, 0);
    (void)Make(u"A", first, 0);
    (void)Make(u"B", first, 1);
    const ControlRCPtr second = Make(u"G2", mTop, 1);
    (void)Make(u"C", second, 0);
    (void)Make(u"D", second, 1);
    ASSERT_GE(first->FindChild(u"B")->SetFocus(true), 0);
    Press(Key(kTab));
    EXPECT_EQ(FocusName(), "A");  // a keyboard Tab stays in its group
    Press(Key(kTab, ZQ::kKeyModifierCtrl));
    EXPECT_EQ(FocusName(), "C");
    EXPECT_TRUE(second->ContainsFocus());
    EXPECT_FALSE(first->ContainsFocus());
    Press(Key(kTab, ZQ::kKeyModifierCtrl | ZQ::kKeyModifierShift));
    EXPECT_EQ(FocusName(), "B");  // backwards a group is entered at its last control
}

// Past the last group the key reaches the window's FocusNextWindow, which moves nothing in a
// window that runs its modal loop; only a window without one starts again at the first control.
TEST_F(ControlFocus, CtrlTabPastTheLastGroupStaysInAModalWindow)
{
    // One key press per case: the window's modal flag, the modifiers sent with Tab, and the
    // control expected to hold the focus afterwards.
    struct Case {
        bool modal;
        uint32_t modifiers;
        const char* expected;
    };
    // Modal: forwards from D stays on D, backwards from A stays on A. Not modal: forwards wraps to
    // A, backwards to D.
    const Case cases[] = {
        {true, ZQ::kKeyModifierCtrl, "D"},
        {true, ZQ::kKeyModifierCtrl | ZQ::kKeyModifierShift, "A"},
        {false, ZQ::kKeyModifierCtrl, "A"},
        {false, ZQ::kKeyModifierCtrl | ZQ::kKeyModifierShift, "D"},
    };
    const ControlRCPtr first = Make(u"G1", mTop, 0);
    (void)Make(u"A", first, 0);
    (void)Make(u"B", first, 1);
    const ControlRCPtr second = Make(u"G2", mTop, 1);
    (void)Make(u"C", second, 0);
    (void)Make(u"D", second, 1);
    for (const Case& c : cases) {
        // The fake services change in place between presses on the same root window, and the
        // expectations differ by case, so the flag counts at the time of each key.
        mServices.modal = c.modal;
        const bool backward = (c.modifiers & ZQ::kKeyModifierShift) != 0;
        // Start at the edge the key leaves from: the last control forwards, the first backwards.
        const ControlRCPtr start = backward ? first->FindChild(u"A") : second->FindChild(u"D");
        ASSERT_GE(start->SetFocus(true), 0);
        Press(Key(kTab, c.modifiers));
        EXPECT_EQ(FocusName(), c.expected) << "modal " << c.modal << " backward " << backward;
    }
}

// A refuses to release the focus, so B's request fails and neither control's state changes.
TEST_F(ControlFocus, AnOwnerThatCannotReleaseTheFocusKeepsIt)
{
    const ControlRCPtr a = Make(u"A", mTop, 0);
    const ControlRCPtr b = Make(u"B", mTop, 1);
    ASSERT_GE(a->SetFocus(true), 0);
    AsProbe(a)->releasesFocus = false;
    EXPECT_EQ(b->SetFocus(true), E_FAIL);
    EXPECT_EQ(FocusName(), "A");
    EXPECT_FALSE(b->HasFocus());
}

// Losing the window focus leaves no focus owner. Getting it back hands the focus to B again, the
// control that held it before.
TEST_F(ControlFocus, TheWindowRestoresTheSavedOwnerWhenItGetsTheFocusBack)
{
    (void)Make(u"A", mTop, 0);
    const ControlRCPtr b = Make(u"B", mTop, 1);
    ASSERT_GE(b->SetFocus(true), 0);
    (void)mRootWindow->ProcessWindowFocusLost();
    EXPECT_EQ(FocusName(), "none");
    EXPECT_FALSE(b->HasFocus());
    (void)mRootWindow->ProcessWindowFocus();
    EXPECT_EQ(FocusName(), "B");
    EXPECT_TRUE(b->HasFocus());
}

// Y is focusable and takes the focus directly. L has stop -1, so its request goes to group G,
// which enters at X, its first focusable child, and skips L even though L comes first.
TEST_F(ControlFocus, APressFocusesAFocusableControlElseAsksTheParent)
{
    const ControlRCPtr group = Make(u"G", mTop, 0);
    const ControlRCPtr label = Make(u"L", group, -1);
    (void)Make(u"X", group, 0);
    const ControlRCPtr y = Make(u"Y", group, 1);
    EXPECT_EQ(y->TakeFocus(), S_OK);
    EXPECT_EQ(FocusName(), "Y");
    EXPECT_EQ(mTop->KillFocus(), 1);
    EXPECT_EQ(label->TakeFocus(), S_OK);
    EXPECT_EQ(FocusName(), "X");  // the group enters at its first focusable child
}

// Ctrl+F2 matches A's own shortcut and runs the command without reaching ProcessKey, so the log
// has no "A key" entry for it. F3 has no binding and reaches ProcessKey.
TEST_F(ControlFocus, OwnShortcutIsConsumedBeforeProcessKey)
{
    const ControlRCPtr a = Make(u"A", mTop, 0, {{u"LHK.NID_PROBE_CMD", u"Ctrl+VKEY_F2"}});
    ASSERT_GE(a->SetFocus(true), 0);
    Press(Key(0x71, ZQ::kKeyModifierCtrl));
    Press(Key(0x72));
    EXPECT_EQ(Events(), (std::vector<std::string>{"A command", "A key VKEY_F3"}));
}

// Order of routing: the focused control's ProcessKey, then sibling shortcuts, then the window's
// hot keys, then the application's.
TEST_F(ControlFocus, SiblingShortcutsThenWindowThenApplicationHotKeys)
{
    const ControlRCPtr a = Make(u"A", mTop, 0);
    (void)Make(u"B", mTop, 1, {{u"LHK.NID_PROBE_CMD", u"VKEY_F2"}});
    ASSERT_GE(a->SetFocus(true), 0);
    ASSERT_EQ(mRootWindow->GetHotKeyManager()->GetShortcuts().AddKeyCode(KeyCode::FromText(u"VKEY_F3"),
                                                                         u"NID_WINDOW_KEY_CMD"),
              S_OK);
    // Loads the application's hot keys; by the checks below, they cover Alt+F4.
    mApp.LoadHotKeys(nullptr);

    Press(Key(0x71));  // F2: B's own shortcut
    EXPECT_EQ(Events(), (std::vector<std::string>{"A key VKEY_F2", "B command"}));
    // GetCount counts notifications queued on the root window: none after F2, one after F3, and
    // still one after Alt+F4.
    EXPECT_EQ(mRootWindow->GetCount(), 0u);
    Press(Key(0x72));  // F3: the window's hot key, posted to its queue
    EXPECT_EQ(mRootWindow->GetCount(), 1u);
    Press(Key(0x73, ZQ::kKeyModifierAlt));  // Alt+F4: the application's
    EXPECT_EQ(mRootWindow->GetCount(), 1u);
    // Alt+F4 goes to the default notification center rather than the window's queue. That center
    // is cleared so its entries do not outlive the test.
    const auto center = ZQ::LNotificationCenterManager::GetDefaultNotificationCenter();
    EXPECT_GT(center->GetCount(), 0u);
    (void)center->Clear();
}

// With SetWantsTab(true), Tab is handed to A's ProcessKey. Even though A returns S_FALSE, the
// focus does not move on to B.
TEST_F(ControlFocus, AControlThatWantsTabGetsItAndMayDropIt)
{
    const ControlRCPtr a = Make(u"A", mTop, 0);
    (void)Make(u"B", mTop, 1);
    a->SetWantsTab(true);
    ASSERT_GE(a->SetFocus(true), 0);
    Press(Key(kTab));
    EXPECT_EQ(Events(), std::vector<std::string>{"A key VKEY_TAB"});
    EXPECT_EQ(FocusName(), "A");
}

}  // namespace
