// Context menus from string tables, opened in popups, commands chosen from them (hot keys among them), tool tips, and shortcut queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FakePopupControls.h"
#include "WindowTestSupport.h"
#include "ZQFramework/ControlBase/Skin/MenuDescriptor.h"
#include "ZQFramework/ControlBase/Skin/MenuItemDescriptor.h"
#include "ZQFramework/ControlBase/Window/GlobalHotKeyManager.h"
#include "ZQFramework/ControlBase/Window/MouseButtonParam.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/Notification/NotificationCenterManager.h"

namespace {

using ZQ::ControlRCPtr;
using ZQ::KeyCode;
using ZQ::LMenuDescriptor;
using ZQ::LNotification;
using ZQ::LRootWindow;
using ZQ::RCPtr;
using ZQ::WString;

// Builds a control named "menuOwner" whose label strings are the given id and text pairs,
// optionally under a parent. The menu and shortcut tests read their context menus and shortcut
// keys from these strings.
ControlRCPtr WithStrings(std::vector<std::pair<const char16_t*, const char16_t*>> strings,
                         const ControlRCPtr& parent = nullptr)
{
    const auto descriptor = ZQTest::MakeDescriptor(u"menuOwner");
    for (const auto& [id, text] : strings)
        ZQTest::SetLabel(descriptor, id, text);
    return ZQTest::Build(descriptor, parent);
}

// The command ids of a menu's items, nested menus in brackets.
std::string Commands(const LMenuDescriptor& menu)
{
    // Renders a menu as its item ids separated by spaces, recursing into items that have
    // sub-items, for example "A B[C D]".
    std::string text;
    for (uint32_t i = 0; i < menu.GetItemCount(); ++i) {
        const auto& item = menu.GetItem(i);
        text += (text.empty() ? "" : " ") + ZQTest::Narrow(item->GetId());
        if (item->GetItemCount() > 0)
            text += "[" + Commands(*item) + "]";
    }
    return text;
}

std::vector<std::string> LoadMenus(const ControlRCPtr& control)
{
    std::vector<RCPtr<LMenuDescriptor>> menus;
    // LoadContextMenuStrings answers S_FALSE in every case these tests check, whether menus were
    // found or not, so only the vector's contents show the result.
    EXPECT_EQ(control->LoadContextMenuStrings(menus), S_FALSE);
    std::vector<std::string> out;
    for (const auto& menu : menus)
        out.push_back(menu ? Commands(*menu) : "null");
    return out;
}

TEST(ControlMenus, NumberedGroupsMakeOneMenuEachInCodeUnitOrder)
{
    // Each id is "CONTEXT_MENU", a group number, a dot, a two-digit item position, a dot and the
    // command id; each group makes one menu.
    const ControlRCPtr control = WithStrings({{u"CONTEXT_MENU0.00.NID_MENU_FILE_ITEM_1", u"Open"},
                                              {u"CONTEXT_MENU1.00.NID_MENU_ONE_ITEM", u"One"},
                                              {u"CONTEXT_MENU10.00.NID_MENU_TEN_ITEM", u"Ten"},
                                              {u"CONTEXT_MENU2.00.NID_MENU_TWO_ITEM", u"Two"}});
    // Groups are ordered by comparing their id strings code unit by code unit, so group 10 sorts
    // between 1 and 2.
    EXPECT_EQ(LoadMenus(control), (std::vector<std::string>{"NID_MENU_FILE_ITEM_1", "NID_MENU_ONE_ITEM",
                                                            "NID_MENU_TEN_ITEM", "NID_MENU_TWO_ITEM"}));
}

TEST(ControlMenus, UnnumberedEntriesWinAndNoEntriesGiveNoMenu)
{
    // When an unnumbered CONTEXT_MENU group exists, only its menu is loaded and the numbered group
    // is left out.
    const ControlRCPtr control = WithStrings({{u"CONTEXT_MENU.00.NID_MENU_PLAIN_ITEM", u"Plain"},
                                              {u"CONTEXT_MENU1.00.NID_MENU_ONE_ITEM", u"One"}});
    EXPECT_EQ(LoadMenus(control), std::vector<std::string>{"NID_MENU_PLAIN_ITEM"});
    // Strings without the CONTEXT_MENU prefix give no menus. A control with no strings at all
    // gives none too, still answering S_FALSE.
    EXPECT_TRUE(LoadMenus(WithStrings({{u"TOOLTIP", u"tip"}})).empty());
    std::vector<RCPtr<LMenuDescriptor>> none;
    EXPECT_EQ(ZQTest::Build(ZQTest::MakeDescriptor(u"bare"))->LoadContextMenuStrings(none), S_FALSE);
    EXPECT_TRUE(none.empty());
}

TEST(ControlMenus, ShortcutKeyOfACommand)
{
    ZQTest::TestFrameworkApp app;
    // An "LHK." string gives the command after the dot a shortcut, written in the same text form
    // KeyCode::FromText parses.
    const ControlRCPtr control = WithStrings({{u"LHK.NID_MENU_SAVE_ITEM", u"Ctrl+VKEY_F2"}});
    KeyCode key;
    // GetShortcutKey fills the key and returns it. For a command without a shortcut, the code is
    // the value shown and the side modifiers and wasDown are 0.
    EXPECT_EQ(control->GetShortcutKey(key, u"NID_MENU_OTHER_ITEM").code, 0x80000000u);
    EXPECT_EQ(key.sideModifiers, 0u);
    EXPECT_EQ(key.wasDown, 0u);
    EXPECT_EQ(control->GetShortcutKey(key, u"NID_MENU_SAVE_ITEM").code,
              KeyCode::FromText(u"Ctrl+VKEY_F2").code);
    EXPECT_TRUE(control->HasShortcut(u"NID_MENU_SAVE_ITEM"));
    // An empty command never has a shortcut.
    EXPECT_FALSE(control->HasShortcut(WString()));
}

class ContextMenuCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        mRootWindow = LRootWindow::Create(nullptr, &mServices);
        // The top control's "GHK." string makes NID_WINDOW_HOT_CMD a hot-key command bound to
        // VKEY_F9. The listener is registered for that command on the root window.
        mTop = WithStrings({{u"GHK.NID_WINDOW_HOT_CMD", u"VKEY_F9"}});
        ASSERT_EQ(mRootWindow->SetRootControl(mTop), S_OK);
        ASSERT_EQ(mRootWindow->RegisterClient(mListener, u"NID_WINDOW_HOT_CMD", 0), S_OK);
    }
    // The root window's internal references are released after each test.
    void TearDown() override { (void)mRootWindow->ReleaseInternalReferences(); }
    // True when the control's handler table has a method for the command's notification id, which
    // is how these tests see that a command is forwarded.
    bool Forwards(const ControlRCPtr& control, const char16_t* command)
    {
        return control->GetHandlerTable() && control->GetHandlerTable()->FindMethod(
                                                 nullptr, LNotification::GetNotificationID(command), nullptr);
    }
    // Builds string ids from the prefix, "0", the item index as one digit, a dot and the command,
    // for example "CONTEXT_MENU.00.NID_WINDOW_HOT_CMD". It loads them and returns the first menu,
    // or null if none was loaded.
    RCPtr<LMenuDescriptor> Menu(const char16_t* stringsPrefix, std::vector<const char16_t*> commands)
    {
        std::vector<std::pair<const char16_t*, const char16_t*>> strings;
        std::vector<std::u16string> ids;
        for (uint32_t i = 0; i < commands.size(); ++i)
            ids.push_back(std::u16string(stringsPrefix) + u"0" + char16_t(u'0' + i) + u"." + commands[i]);
        // The ids are all built before any c_str pointer is taken, because growing the ids vector
        // during the first loop could move the strings.
        for (const auto& id : ids)
            strings.push_back({id.c_str(), u"Item"});
        std::vector<RCPtr<LMenuDescriptor>> menus;
        (void)WithStrings(strings)->LoadContextMenuStrings(menus);
        return menus.empty() ? nullptr : menus.front();
    }

    ZQTest::TestFrameworkApp mApp;
    ZQTest::FakeWindowOSServices mServices;
    RCPtr<LRootWindow> mRootWindow;
    ControlRCPtr mTop;
    RCPtr<ZQ::LNotificationClient> mListener{new ZQ::LNotificationClient()};
};

TEST_F(ContextMenuCommands, SettingAMenuRegistersForwardingOnlyForHotKeyCommands)
{
    const ControlRCPtr control = ZQTest::Build(ZQTest::MakeDescriptor(u"child"), mTop);
    const auto first = Menu(u"CONTEXT_MENU.", {u"NID_WINDOW_HOT_CMD", u"NID_LOCAL_ONLY_CMD"});
    ASSERT_TRUE(first);
    // Setting the menu registers forwarding only for the command that has a hot key, not for the
    // local one.
    EXPECT_EQ(control->SetContextMenu(first), S_OK);
    EXPECT_TRUE(Forwards(control, u"NID_WINDOW_HOT_CMD"));
    EXPECT_FALSE(Forwards(control, u"NID_LOCAL_ONLY_CMD"));
    EXPECT_EQ(control->GetContextMenu().Get(), first.Get());

    EXPECT_EQ(control->SetContextMenu(first), S_OK);  // the same menu again: off, then on
    EXPECT_TRUE(Forwards(control, u"NID_WINDOW_HOT_CMD"));
    // Replacing the menu with one that lacks the hot-key command removes the old forwarding.
    EXPECT_EQ(control->SetContextMenu(Menu(u"CONTEXT_MENU.", {u"NID_LOCAL_ONLY_CMD"})), S_OK);
    EXPECT_FALSE(Forwards(control, u"NID_WINDOW_HOT_CMD"));
    EXPECT_EQ(control->SetContextMenu(nullptr), S_OK);
    EXPECT_FALSE(control->GetContextMenu());
    // RegisterCommandHandlers refuses a null menu with E_INVALIDARG.
    EXPECT_EQ(control->RegisterCommandHandlers(nullptr, true), E_INVALIDARG);
}

TEST_F(ContextMenuCommands, AHotKeyCommandFromTheMenuReachesTheWindowQueueAsTheKeyWould)
{
    const ControlRCPtr control = ZQTest::Build(ZQTest::MakeDescriptor(u"child"), mTop);
    ASSERT_EQ(control->SetContextMenu(Menu(u"CONTEXT_MENU.", {u"NID_WINDOW_HOT_CMD"})), S_OK);
    // The root window's queue count is read as a baseline before the command arrives.
    const uint32_t queued = mRootWindow->GetCount();
    (void)control->ReceiveNotification(nullptr, LNotification::Create(u"NID_WINDOW_HOT_CMD"));
    EXPECT_EQ(mRootWindow->GetCount(), queued + 1);
    EXPECT_EQ(mRootWindow->GetHotKeyManager()->ProcessKey(KeyCode::FromText(u"VKEY_F9")), S_OK);
    EXPECT_EQ(mRootWindow->GetCount(), queued + 2);
}

}  // namespace

namespace {

using ZQ::LControl;
using ZQ::LMenuActivationParam;
using ZQ::LMouseButtonParam;
using ZQ::MenuItemInfo;
using ZQTest::AsPopup;
using ZQTest::PopupEvents;
using ZQTest::PopupSkinScope;

// A control that opens context menus: it records its preparation hook and the commands it gets,
// and changes the state of the items whose command it disables.
class LMenuOwner : public ZQ::LControl {
public:
    using LControl::LControl;

    // Records each preparation as "owner name:Prepare popup name", for example "owner:Prepare
    // contextMenu".
    void PrepareContextMenu(const ControlRCPtr& popup) override
    {
        PopupEvents().push_back(ZQTest::Narrow(GetName()) + ":Prepare " + ZQTest::Narrow(popup->GetName()));
    }
    // Only NID_MENU_DISABLED_CMD is changed, to disabled, checked and "Not now"; every other
    // command is answered by the base class.
    ZQRESULT UpdateMenuItemState(const ZQ::ConstRCPtr<LMenuDescriptor>& menu, int32_t index,
                                 const WString& command, MenuItemInfo& info) override
    {
        if (command != WString(u"NID_MENU_DISABLED_CMD"))
            return LControl::UpdateMenuItemState(menu, index, command, info);
        info.enabled = false;
        info.checked = true;
        info.text = WString(u"Not now");
        return S_OK;
    }
    // The local command handler is registered after the base initialization, and the base result
    // is returned whatever the registration answers.
    ZQRESULT Initialize() override
    {
        const ZQRESULT result = LControl::Initialize();
        (void)RegisterDirectHandler(static_cast<HandlerMethod>(&LMenuOwner::OnCommand),
                                    u"NID_MENU_LOCAL_CMD");
        return result;
    }
    // Records the command name and, when the notification carries an LMenuActivationParam, the
    // chosen item's index; otherwise it records "without item".
    ZQ::NHRESULT OnCommand(const ZQ::NotificationDistributorRCPtr&,
                           const ZQ::ConstNotificationRCPtr& notification)
    {
        const auto* activation = dynamic_cast<const LMenuActivationParam*>(
            notification->GetAttachedObject().Get());
        PopupEvents().push_back(
            ZQTest::Narrow(GetName()) + ":" + ZQTest::Narrow(notification->GetNotificationName()) +
            (activation ? " item " + std::to_string(activation->index) : " without item"));
        return ZQ::NH_HANDLED;
    }
};

// Records the commands handed to it.
class LCommandRecorder : public ZQ::LNotificationClient {
public:
    explicit LCommandRecorder(std::string name) : mName(std::move(name)) {}
    ZQ::NHRESULT ReceiveNotification(const ZQ::NotificationDistributorRCPtr&,
                                     const ZQ::ConstNotificationRCPtr& notification) override
    {
        // Each command is recorded as "name:command", so the hot-key test can tell which receiver
        // got which command and in what order.
        PopupEvents().push_back(mName + ":" + ZQTest::Narrow(notification->GetNotificationName()));
        return ZQ::NH_HANDLED;
    }

private:
    std::string mName;
};

class ContextMenuShowing : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mSkin installs the popup skin for the test's application, and SetUp stops if that
        // failed.
        ASSERT_TRUE(mSkin.ok);
        mRootWindow = LRootWindow::Create(nullptr, &mServices);
        const auto top = ZQTest::MakeDescriptor(u"top");
        ZQTest::SetLabel(top, u"GHK.NID_WINDOW_HOT_CMD", u"VKEY_F9");
        mTop = ZQTest::Build(top);
        ASSERT_EQ(mRootWindow->SetRootControl(mTop), S_OK);
        // The root window joins the application and hot keys are loaded before the owner is
        // created under the top control.
        mApp.AddRootWindow(mRootWindow);
        mApp.LoadHotKeys(nullptr);
        (void)LControl::Create<LMenuOwner>(mOwner, ZQ::ConstRCPtr<LControl>(mTop.Get()),
                                           ZQTest::MakeDescriptor(u"owner"));
        // Events recorded during setup are cleared, so each test sees only its own.
        PopupEvents().clear();
    }
    void TearDown() override
    {
        mApp.RemoveRootWindow(mRootWindow.Get());
        (void)mRootWindow->ReleaseInternalReferences();
    }
    // The menu of the commands, one top-level item each.
    RCPtr<LMenuDescriptor> Menu(std::vector<const char16_t*> commands)
    {
        RCPtr<LMenuDescriptor> menu(new LMenuDescriptor());
        for (const char16_t* command : commands)
            (void)menu->InsertNewItem(static_cast<int32_t>(menu->GetItemCount()), WString(u"Item"),
                                      WString(command), true, false);
        return menu;
    }
    void RightClick(const ControlRCPtr& control)
    {
        // Right-clicks the control at (3, 4) with the same fixed parameters every time, and
        // requires PerformRightClick to succeed.
        RCPtr<LMouseButtonParam> param;
        LMouseButtonParam::Create(param, 4, {3, 4}, 0, false, 0, 0);
        ASSERT_EQ(control->PerformRightClick(param), S_OK);
    }
    // The owner's popup child is named "contextMenu"; this returns null when there is none.
    ZQTest::LFakePopupMenu* Popup() { return AsPopup(mOwner->FindChild(WString(u"contextMenu"))); }

    ZQTest::TestFrameworkApp mApp;
    // Declared after mApp, so it is built with the application already in place and destroyed
    // before it.
    PopupSkinScope mSkin{mApp};
    ZQTest::FakeWindowOSServices mServices;
    RCPtr<LRootWindow> mRootWindow;
    ControlRCPtr mTop;
    ControlRCPtr mOwner;
};

TEST_F(ContextMenuShowing, ARightClickOpensTheMenuInAHiddenPopupPreparedBeforeItShows)
{
    RightClick(mOwner);
    EXPECT_TRUE(PopupEvents().empty());  // no context menu: nothing opens
    ASSERT_EQ(mOwner->SetContextMenu(Menu({u"NID_MENU_LOCAL_CMD", u"NID_MENU_DISABLED_CMD"})), S_OK);
    RightClick(mOwner);
    // The popup is hidden, given the menu, and prepared by the owner; only after it is placed at
    // the cursor is it made visible.
    EXPECT_EQ(PopupEvents(),
              (std::vector<std::string>{"contextMenu:SetVisible:0", "contextMenu:SetMenuDescriptor",
                                        "owner:Prepare contextMenu", "contextMenu:ShowAtCursor",
                                        "contextMenu:SetVisible:1"}));
    ZQTest::LFakePopupMenu* popup = Popup();
    ASSERT_NE(popup, nullptr);
    // The popup is created as a child of the owner.
    EXPECT_EQ(popup->GetParent(), mOwner.Get());
    // The owner changed one item; the base answer (1) left the other as the menu has it.
    EXPECT_EQ(popup->items, (std::vector<std::string>{"NID_MENU_LOCAL_CMD enabled unchecked Item",
                                                      "NID_MENU_DISABLED_CMD disabled checked Not now"}));
    MenuItemInfo info;
    // A plain control's UpdateMenuItemState answers S_FALSE, which is the base answer the comment
    // above refers to.
    EXPECT_EQ(ZQTest::Build(ZQTest::MakeDescriptor(u"plain"))
                  ->UpdateMenuItemState(mOwner->GetContextMenu(), 0, WString(u"NID_MENU_LOCAL_CMD"), info),
              S_FALSE);
}

TEST_F(ContextMenuShowing, ChosenCommandsReachTheOwnerOrTheReceiverSetOnIt)
{
    ASSERT_EQ(mOwner->SetContextMenu(Menu({u"NID_MENU_LOCAL_CMD"})), S_OK);
    RightClick(mOwner);
    ASSERT_NE(Popup(), nullptr);
    PopupEvents().clear();
    // Choosing item 0 delivers the command to the owner's direct handler together with the item
    // index, and then the popup hides itself.
    Popup()->Choose(0);
    EXPECT_EQ(PopupEvents(),
              (std::vector<std::string>{"owner:NID_MENU_LOCAL_CMD item 0", "contextMenu:SetVisible:0"}));
    // The popup closed itself during this event; the next right click comes before the idle step.
    RightClick(mOwner);
    ASSERT_NE(Popup(), nullptr);
    EXPECT_TRUE(Popup()->IsVisible(false));
    // The owner still has only one child, so the popup that closed itself does not stay next to
    // the new one.
    EXPECT_EQ(mOwner->GetChildCount(), 1u);
    const ControlRCPtr open = mOwner->FindChild(WString(u"contextMenu"));
    RightClick(mOwner);  // and one while it is open: a new popup replaces it
    EXPECT_EQ(mOwner->GetChildCount(), 1u);
    EXPECT_NE(mOwner->FindChild(WString(u"contextMenu")).Get(), open.Get());
    EXPECT_TRUE(Popup()->IsVisible(false));
    Popup()->Choose(0);
    (void)mOwner->ProcessPendingRemovals();
    PopupEvents().clear();
    EXPECT_FALSE(mOwner->FindChild(WString(u"contextMenu")));  // the popup closed itself

    const RCPtr<LCommandRecorder> receiver(new LCommandRecorder("receiver"));
    // With a notification receiver set, the chosen command goes to that receiver instead of the
    // owner.
    ASSERT_EQ(mOwner->SetNotificationReceiver(receiver), S_OK);
    RightClick(mOwner);
    ASSERT_NE(Popup(), nullptr);
    ASSERT_GE(PopupEvents().size(), 3u);
    EXPECT_EQ(PopupEvents()[1], "contextMenu:SetCommandReceiver");  // hidden first, then given the receiver
    // The receiver is asked about nothing: the popup asks the control it leads to, and a plain
    // receiver is none.
    EXPECT_EQ(Popup()->items, std::vector<std::string>{"NID_MENU_LOCAL_CMD enabled unchecked Item"});
    PopupEvents().clear();
    Popup()->Choose(0);
    EXPECT_EQ(PopupEvents(),
              (std::vector<std::string>{"receiver:NID_MENU_LOCAL_CMD", "contextMenu:SetVisible:0"}));
}

TEST_F(ContextMenuShowing, HotKeyCommandsChosenFromTheMenuReachTheHotKeyReceivers)
{
    const RCPtr<LCommandRecorder> window(new LCommandRecorder("window"));
    const RCPtr<LCommandRecorder> application(new LCommandRecorder("application"));
    ASSERT_EQ(mRootWindow->RegisterClient(window, u"NID_WINDOW_HOT_CMD", 0), S_OK);
    const auto center = ZQ::LNotificationCenterManager::GetDefaultNotificationCenter();
    ASSERT_EQ(center->RegisterClient(application, u"NID_APP_EXIT_REQ", 0), S_OK);
    ASSERT_EQ(mOwner->SetContextMenu(Menu({u"NID_WINDOW_HOT_CMD", u"NID_APP_EXIT_REQ"})), S_OK);

    // Each command is chosen from a fresh popup, and pending removals are processed in between so
    // the previous popup is gone first.
    for (uint32_t index : {0u, 1u}) {
        RightClick(mOwner);
        ASSERT_NE(Popup(), nullptr);
        Popup()->Choose(index);
        (void)mOwner->ProcessPendingRemovals();
    }
    // Both arrive as their keys would: queued, and delivered at the next idle step.
    EXPECT_TRUE(std::find(PopupEvents().begin(), PopupEvents().end(), "window:NID_WINDOW_HOT_CMD") ==
                PopupEvents().end());
    PopupEvents().clear();
    (void)mApp.Idle(false);
    // After the idle step the application command is delivered before the window command.
    EXPECT_EQ(PopupEvents(),
              (std::vector<std::string>{"application:NID_APP_EXIT_REQ", "window:NID_WINDOW_HOT_CMD"}));
    (void)center->UnregisterClient(application, u"NID_APP_EXIT_REQ");
}

// One skin setup for the popup test: the instance name and the control classes the skin's
// context-menu and tool-tip descriptors get, where null means no descriptor.
struct PopupSkinCase {
    const char* name;
    const char16_t* contextMenuClass;
    const char16_t* toolTipClass;
};

class PopupSkins : public ::testing::TestWithParam<PopupSkinCase> {};

TEST_P(PopupSkins, WithoutAFittingDescriptorNothingOpensAndNoChildStays)
{
    ZQTest::TestFrameworkApp app;
    PopupSkinScope skin(app, GetParam().contextMenuClass, GetParam().toolTipClass);
    ASSERT_TRUE(skin.ok);
    const auto descriptor = ZQTest::MakeDescriptor(u"owner");
    ZQTest::SetLabel(descriptor, u"TOOLTIP", u"Saves the file");
    const ControlRCPtr owner = ZQTest::Build(descriptor);
    RCPtr<LMenuDescriptor> menu(new LMenuDescriptor());
    (void)menu->InsertNewItem(static_cast<int32_t>(menu->GetItemCount()), WString(u"Item"),
                              WString(u"NID_MENU_LOCAL_CMD"), true, false);
    // Without a fitting descriptor, ShowContextMenu answers S_FALSE. ShowToolTip still succeeds
    // both ways but opens nothing, and no child remains.
    EXPECT_EQ(owner->ShowContextMenu(menu), S_FALSE);
    EXPECT_EQ(owner->ShowToolTip(true), S_OK);
    EXPECT_EQ(owner->ShowToolTip(false), S_OK);
    EXPECT_TRUE(PopupEvents().empty());
    EXPECT_EQ(owner->GetChildCount(), 0u);
}

// One case has no popup descriptors at all; the other has descriptors of a class that is not a
// popup.
INSTANTIATE_TEST_SUITE_P(Skins, PopupSkins,
                         ::testing::Values(PopupSkinCase{"NoDescriptors", nullptr, nullptr},
                                           PopupSkinCase{"OtherClasses", u"Tests.Recording",
                                                         u"Tests.Recording"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ControlToolTips, ShowMakesANewTipWithTheTextAndHideHidesTheLastOne)
{
    ZQTest::TestFrameworkApp app;
    PopupSkinScope skin(app);
    ASSERT_TRUE(skin.ok);
    const auto descriptor = ZQTest::MakeDescriptor(u"owner");
    ZQTest::SetLabel(descriptor, u"TOOLTIP", u"Saves the file");
    const ControlRCPtr owner = ZQTest::Build(descriptor);
    const ControlRCPtr silent = ZQTest::Build(ZQTest::MakeDescriptor(u"silent"));

    EXPECT_EQ(owner->ShowToolTip(false), S_OK);  // never shown: nothing to hide
    EXPECT_EQ(silent->ShowToolTip(true), S_OK);  // no text: nothing shown
    EXPECT_TRUE(PopupEvents().empty());
    EXPECT_EQ(silent->GetChildCount(), 0u);

    EXPECT_EQ(owner->ShowToolTip(true), S_OK);
    // The tip is created as the owner's child named "toolTip".
    ASSERT_TRUE(owner->FindChild(WString(u"toolTip")));
    // Shown again before it was hidden: the old tip goes, the new one takes its name.
    const ControlRCPtr firstTip = owner->FindChild(WString(u"toolTip"));
    EXPECT_EQ(owner->ShowToolTip(true), S_OK);
    EXPECT_NE(owner->FindChild(WString(u"toolTip")).Get(), firstTip.Get());
    EXPECT_EQ(owner->GetChildCount(), 1u);
    EXPECT_EQ(ZQTest::Narrow(owner->FindChild(WString(u"toolTip"))->GetText()), "Saves the file");
    EXPECT_EQ(owner->ShowToolTip(false), S_OK);
    // Events are named "owner.toolTip". The first hide comes from showing again, the second from
    // the explicit hide.
    EXPECT_EQ(PopupEvents(),
              (std::vector<std::string>{"owner.toolTip:Show \"Saves the file\"", "owner.toolTip:Hide",
                                        "owner.toolTip:Show \"Saves the file\"", "owner.toolTip:Hide"}));
    (void)owner->ProcessPendingRemovals();
    // The hidden tip leaves the owner only once pending removals are processed.
    EXPECT_EQ(owner->GetChildCount(), 0u);
}

TEST(ControlToolTips, TheHoveredControlPassesItsTipToTheParentWithUseParentToolTip)
{
    ZQTest::TestFrameworkApp app;
    PopupSkinScope skin(app);
    ASSERT_TRUE(skin.ok);
    ZQTest::FakeWindowOSServices services;
    const RCPtr<LRootWindow> rootWindow = LRootWindow::Create(nullptr, &services);
    const auto panelDescriptor = ZQTest::MakeDescriptor(u"panel");
    ZQTest::SetLabel(panelDescriptor, u"TOOLTIP", u"Device settings");
    const ControlRCPtr panel = ZQTest::Build(panelDescriptor);
    ASSERT_EQ(rootWindow->SetRootControl(panel), S_OK);
    const auto passing = ZQTest::MakeDescriptor(u"passing");
    // The USE_PARENT_TOOLTIP create parameter makes the icon use its parent's tip.
    ZQTest::SetCreateParam(passing, u"USE_PARENT_TOOLTIP", u"true");
    const ControlRCPtr icon = ZQTest::Build(passing, panel);
    const ControlRCPtr mute = ZQTest::Build(ZQTest::MakeDescriptor(u"mute"), panel);
    ASSERT_TRUE(icon->UsesParentToolTip());

    rootWindow->SetHoverControl(icon);
    // Hovering the icon shows the panel's tip, so the tool-tip control is the panel.
    EXPECT_EQ(rootWindow->GetToolTipControl().Get(), panel.Get());
    rootWindow->SetHoverControl(panel);  // the same owner: the tip stays
    rootWindow->SetHoverControl(mute);   // no text and no USE_PARENT_TOOLTIP: no tip
    EXPECT_FALSE(rootWindow->GetToolTipControl());
    // Exactly one show and one hide, because hovering the panel keeps the tip already shown for
    // it.
    EXPECT_EQ(PopupEvents(),
              (std::vector<std::string>{"panel.toolTip:Show \"Device settings\"", "panel.toolTip:Hide"}));
    (void)rootWindow->ReleaseInternalReferences();
}

}  // namespace
