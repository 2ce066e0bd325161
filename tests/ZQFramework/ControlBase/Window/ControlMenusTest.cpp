// Context menus from string tables, forwarding of hot-key commands chosen from a menu, and shortcut queries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WindowTestSupport.h"
#include "ZQFramework/ControlBase/Skin/MenuDescriptor.h"
#include "ZQFramework/ControlBase/Skin/MenuItemDescriptor.h"
#include "ZQFramework/ControlBase/Window/GlobalHotKeyManager.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"

namespace {

using ZQ::ControlRCPtr;
using ZQ::KeyCode;
using ZQ::LMenuDescriptor;
using ZQ::LNotification;
using ZQ::LRootWindow;
using ZQ::RCPtr;
using ZQ::WString;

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
    EXPECT_EQ(control->LoadContextMenuStrings(menus), S_FALSE);
    std::vector<std::string> out;
    for (const auto& menu : menus)
        out.push_back(menu ? Commands(*menu) : "null");
    return out;
}

TEST(ControlMenus, NumberedGroupsMakeOneMenuEachInCodeUnitOrder)
{
    const ControlRCPtr control = WithStrings({{u"CONTEXT_MENU0.00.NID_MENU_FILE_ITEM_1", u"Open"},
                                              {u"CONTEXT_MENU1.00.NID_MENU_ONE_ITEM", u"One"},
                                              {u"CONTEXT_MENU10.00.NID_MENU_TEN_ITEM", u"Ten"},
                                              {u"CONTEXT_MENU2.00.NID_MENU_TWO_ITEM", u"Two"}});
    EXPECT_EQ(LoadMenus(control), (std::vector<std::string>{"NID_MENU_FILE_ITEM_1", "NID_MENU_ONE_ITEM",
                                                            "NID_MENU_TEN_ITEM", "NID_MENU_TWO_ITEM"}));
}

TEST(ControlMenus, UnnumberedEntriesWinAndNoEntriesGiveNoMenu)
{
    const ControlRCPtr control = WithStrings({{u"CONTEXT_MENU.00.NID_MENU_PLAIN_ITEM", u"Plain"},
                                              {u"CONTEXT_MENU1.00.NID_MENU_ONE_ITEM", u"One"}});
    EXPECT_EQ(LoadMenus(control), std::vector<std::string>{"NID_MENU_PLAIN_ITEM"});
    EXPECT_TRUE(LoadMenus(WithStrings({{u"TOOLTIP", u"tip"}})).empty());
    std::vector<RCPtr<LMenuDescriptor>> none;
    EXPECT_EQ(ZQTest::Build(ZQTest::MakeDescriptor(u"bare"))->LoadContextMenuStrings(none), S_FALSE);
    EXPECT_TRUE(none.empty());
}

TEST(ControlMenus, ShortcutKeyOfACommand)
{
    ZQTest::TestFrameworkApp app;
    const ControlRCPtr control = WithStrings({{u"LHK.NID_MENU_SAVE_ITEM", u"Ctrl+VKEY_F2"}});
    KeyCode key;
    EXPECT_EQ(control->GetShortcutKey(key, u"NID_MENU_OTHER_ITEM").code, 0x80000000u);
    EXPECT_EQ(key.sideModifiers, 0u);
    EXPECT_EQ(key.wasDown, 0u);
    EXPECT_EQ(control->GetShortcutKey(key, u"NID_MENU_SAVE_ITEM").code,
              KeyCode::FromText(u"Ctrl+VKEY_F2").code);
    EXPECT_TRUE(control->HasShortcut(u"NID_MENU_SAVE_ITEM"));
    EXPECT_FALSE(control->HasShortcut(WString()));
}

class ContextMenuCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        mRootWindow = LRootWindow::Create(nullptr, &mServices);
        mTop = WithStrings({{u"GHK.NID_WINDOW_HOT_CMD", u"VKEY_F9"}});
        ASSERT_EQ(mRootWindow->SetRootControl(mTop), S_OK);
        ASSERT_EQ(mRootWindow->RegisterClient(mListener, u"NID_WINDOW_HOT_CMD", 0), S_OK);
    }
    void TearDown() override { (void)mRootWindow->ReleaseInternalReferences(); }
    bool Forwards(const ControlRCPtr& control, const char16_t* command)
    {
        return control->GetHandlerTable() && control->GetHandlerTable()->FindMethod(
                                                 nullptr, LNotification::GetNotificationID(command), nullptr);
    }
    RCPtr<LMenuDescriptor> Menu(const char16_t* stringsPrefix, std::vector<const char16_t*> commands)
    {
        std::vector<std::pair<const char16_t*, const char16_t*>> strings;
        std::vector<std::u16string> ids;
        for (uint32_t i = 0; i < commands.size(); ++i)
            ids.push_back(std::u16string(stringsPrefix) + u"0" + char16_t(u'0' + i) + u"." + commands[i]);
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
    EXPECT_EQ(control->SetContextMenu(first), S_OK);
    EXPECT_TRUE(Forwards(control, u"NID_WINDOW_HOT_CMD"));
    EXPECT_FALSE(Forwards(control, u"NID_LOCAL_ONLY_CMD"));
    EXPECT_EQ(control->GetContextMenu().Get(), first.Get());

    EXPECT_EQ(control->SetContextMenu(first), S_OK);  // the same menu again: off, then on
    EXPECT_TRUE(Forwards(control, u"NID_WINDOW_HOT_CMD"));
    EXPECT_EQ(control->SetContextMenu(Menu(u"CONTEXT_MENU.", {u"NID_LOCAL_ONLY_CMD"})), S_OK);
    EXPECT_FALSE(Forwards(control, u"NID_WINDOW_HOT_CMD"));
    EXPECT_EQ(control->SetContextMenu(nullptr), S_OK);
    EXPECT_FALSE(control->GetContextMenu());
    EXPECT_EQ(control->RegisterCommandHandlers(nullptr, true), E_INVALIDARG);
}

TEST_F(ContextMenuCommands, AHotKeyCommandFromTheMenuReachesTheWindowQueueAsTheKeyWould)
{
    const ControlRCPtr control = ZQTest::Build(ZQTest::MakeDescriptor(u"child"), mTop);
    ASSERT_EQ(control->SetContextMenu(Menu(u"CONTEXT_MENU.", {u"NID_WINDOW_HOT_CMD"})), S_OK);
    const uint32_t queued = mRootWindow->GetCount();
    (void)control->ReceiveNotification(nullptr, LNotification::Create(u"NID_WINDOW_HOT_CMD"));
    EXPECT_EQ(mRootWindow->GetCount(), queued + 1);
    EXPECT_EQ(mRootWindow->GetHotKeyManager()->ProcessKey(KeyCode::FromText(u"VKEY_F9")), S_OK);
    EXPECT_EQ(mRootWindow->GetCount(), queued + 2);
}

}  // namespace
