// The menu scene: a menu bar with its drop-down open showing a check mark, a separator and a shortcut text, and an open submenu, against a golden image.
#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "ZQFramework/ControlBase/Window/GlobalHotKeyManager.h"
#include "ZQFramework/ControlBase/Window/KeyCode.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

class MenuSceneTest : public MenuTest {};

}  // namespace

TEST_F(MenuSceneTest, ABarWithItsDropDownAndASubmenuOpen)
{
    (void)mRootWindow->GetHotKeyManager()->GetShortcuts().AddKeyCode(KeyCode::FromVirtualKey(0x4F, 1),
                                                                     WString(u"NID_MENU_FILE_SELECT"));
    mStandIn->checked.insert("NID_MENU_OPTIONS_ALLOW_DOWNGRADE");
    ControlRCPtr created;
    mApp.mFactory->CreateControl(created, DeriveFrom(SkinDescriptor(u"fileMenuBar"), u"mainMenu"),
                                 ConstRCPtr<LControl>(Root().Get()));
    const RCPtr<LMainMenu> bar(dynamic_cast<LMainMenu*>(created.Get()));
    ASSERT_TRUE(bar);
    ASSERT_FALSE(bar->SetMenuItemUpdater(mStandIn->GetMenuItemUpdater()));
    ASSERT_GE(bar->SetMenu(0, BuildMenu({"Select Firmware File|NID_MENU_FILE_SELECT",
                                         "Allow Downgrade|NID_MENU_OPTIONS_ALLOW_DOWNGRADE", "-",
                                         "Recent Files>", "orbel-1.4.vbin|NID_RECENT_1",
                                         "orbel-1.3.vbin|NID_RECENT_2", "<", "Exit|NID_MENU_FILE_EXIT_REQ"})),
              0);
    ASSERT_EQ(1, bar->InsertMenu(1, WString(u"Help"), WString(u"Help"), BuildMenu({"About|NID_ABOUT"})));
    (void)Root()->UpdateLayout();
    const RCPtr<LComboMenu> file = bar->GetBarItem(0);
    Click(ControlRCPtr(file.Get()));
    const RCPtr<LPopupMenu> popup = file->GetPopupMenu();
    ASSERT_TRUE(file->IsDroppedDown());
    const PointL recent = RowCentre(popup, 3);
    (void)MoveTo(recent.x, recent.y);
    Idle(10);
    const RCPtr<LPopupMenu> submenu = popup->GetOpenSubmenu();
    ASSERT_TRUE(submenu);
    (void)Root()->UpdateLayout();

    EXPECT_NEAR(file->GetRootPosition().y + file->GetRect().height, popup->GetRootPosition().y, 1.0);
    const RectD row = popup->GetItemRect(3);
    const PointD popupOrigin = popup->GetRootPosition();
    const RectD client = popup->GetLookClientRect(-1);
    EXPECT_NEAR(popupOrigin.x + client.x + row.x + row.width, submenu->GetRootPosition().x, 1.0);
    EXPECT_NEAR(popupOrigin.y + client.y + row.y, submenu->GetRootPosition().y, 1.0);
    EXPECT_TRUE(popup->IsItemChecked(1));
    EXPECT_EQ("Ctrl+O", Narrow(popup->GetMenuItem(0)->GetKeyText()));

    const PixelImage image = Render();
    WriteScene(image, "MenuScene.png");
    EXPECT_TRUE(MatchesSceneGolden(image, "MenuScene.png"));
}
