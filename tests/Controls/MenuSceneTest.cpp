// The menu scene: a menu bar with its drop-down open showing a check mark, a disabled item, a separator and a shortcut text, and an open submenu, against a golden image.
#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "ZQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "ZQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "ZQFramework/ControlBase/Storage/JsonSkinStorageBackend.h"
#include "ZQFramework/ControlBase/Window/GlobalHotKeyManager.h"
#include "ZQFramework/ControlBase/Window/KeyCode.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// Adds nothing to MenuTest; TEST_F takes the suite name from this class, so these scenes run under
// their own name.
class MenuSceneTest : public MenuTest {};

}  // namespace

// The shortcut added here is what the popup's first item later shows as its key text, checked
// against "Ctrl+O" further down.
TEST_F(MenuSceneTest, ABarWithItsDropDownAndASubmenuOpen)
{
    (void)mRootWindow->GetHotKeyManager()->GetShortcuts().AddKeyCode(KeyCode::FromVirtualKey(0x4F, 1),
                                                                     WString(u"NID_MENU_FILE_SELECT"));
    mStandIn->checked.insert("NID_MENU_OPTIONS_ALLOW_DOWNGRADE");
    mStandIn->disabled.insert("NID_RESTORE_BACKUP");
    ControlRCPtr created;
    // The bar is the skin's "fileMenuBar" renamed "mainMenu" and created under the root control.
    mApp.mFactory->CreateControl(created, DeriveFrom(SkinDescriptor(u"fileMenuBar"), u"mainMenu"),
                                 ConstRCPtr<LControl>(Root().Get()));
    // The dynamic_cast answers null if the factory made another class, which the ASSERT below
    // catches.
    const RCPtr<LMainMenu> bar(dynamic_cast<LMainMenu*>(created.Get()));
    ASSERT_TRUE(bar);
    // The call is expected to answer zero or false here; anything else stops the test.
    ASSERT_FALSE(bar->SetMenuItemUpdater(mStandIn->GetMenuItemUpdater()));
    // BuildMenu gives the top level seven items: 0 Select, 1 Allow Downgrade, 2 Restore Backup, 3
    // the separator, 4 Recent Files (its two recent entries go to a submenu up to "<"), 5 Export
    // (Log in its submenu), 6 Exit.
    ASSERT_GE(
        bar->SetMenu(0, BuildMenu({"Select Firmware File|NID_MENU_FILE_SELECT",
                                   "Allow Downgrade|NID_MENU_OPTIONS_ALLOW_DOWNGRADE",
                                   "Restore Backup|NID_RESTORE_BACKUP", "-", "Recent Files>",
                                   "orbel-1.4.vbin|NID_RECENT_1", "orbel-1.3.vbin|NID_RECENT_2", "<",
                                   "Export>", "Log|NID_EXPORT_LOG", "<", "Exit|NID_MENU_FILE_EXIT_REQ"})),
        0);
    // A second bar item, "Help", goes in at position 1; the call is expected to answer 1.
    ASSERT_EQ(1, bar->InsertMenu(1, WString(u"Help"), WString(u"Help"), BuildMenu({"About|NID_ABOUT"})));
    (void)Root()->UpdateLayout();
    const RCPtr<LComboMenu> file = bar->GetBarItem(0);
    Click(ControlRCPtr(file.Get()));
    const RCPtr<LPopupMenu> popup = file->GetPopupMenu();
    ASSERT_TRUE(file->IsDroppedDown());
    // Row 4 is "Recent Files", as traced through BuildMenu above.
    constexpr int32_t kRecent = 4;
    const PointL recent = RowCentre(popup, kRecent);
    (void)MoveTo(recent.x, recent.y);
    // The idle passes give the popup time to open the hovered item's submenu before it is looked
    // up.
    Idle(10);
    const RCPtr<LPopupMenu> submenu = popup->GetOpenSubmenu();
    ASSERT_TRUE(submenu);
    (void)Root()->UpdateLayout();

    // The drop-down hangs from the bottom edge of the "File" bar item, within 1 px.
    EXPECT_NEAR(file->GetRootPosition().y + file->GetRect().height, popup->GetRootPosition().y, 1.0);
    const RectD row = popup->GetItemRect(kRecent);
    const PointD popupOrigin = popup->GetRootPosition();
    const RectD client = popup->GetLookClientRect(-1);
    // The row's root position is the popup origin plus its look client offset plus the row rect,
    // the same sum RowCentre uses. The submenu's left edge meets the row's right edge, and its top
    // meets the row's top.
    EXPECT_NEAR(popupOrigin.x + client.x + row.x + row.width, submenu->GetRootPosition().x, 1.0);
    EXPECT_NEAR(popupOrigin.y + client.y + row.y, submenu->GetRootPosition().y, 1.0);
    // Item 1 is checked and item 2 unselectable because of the tables filled above; item 0 shows
    // the shortcut bound first.
    EXPECT_TRUE(popup->IsItemChecked(1));
    EXPECT_FALSE(popup->IsItemSelectable(2));
    EXPECT_EQ("Ctrl+O", Narrow(popup->GetMenuItem(0)->GetKeyText()));

    // The image is written out before the golden comparison, so it can be inspected even when the
    // match fails.
    const PixelImage image = Render();
    WriteScene(image, "MenuScene.png");
    EXPECT_TRUE(MatchesSceneGolden(image, "MenuScene.png"));
}

namespace {

// The descriptor of that name among the sub-controls of a descriptor, searched depth first.
RCPtr<LControlDescriptor> FindSubDescriptor(const RCPtr<LControlDescriptor>& parent, const WString& name)
{
    // A null parent gives an empty skin and a null list, so the loop does not run and the search
    // answers null.
    const RCPtr<LSkinDescriptor>& skin = parent ? parent->GetSkinDescriptor() : RCPtr<LSkinDescriptor>();
    const RCPtr<LSkinDescriptor::SubControlList>& list = skin ? skin->GetSubControlList() : nullptr;
    for (uint32_t i = 0; list && i < list->GetCount(); ++i) {
        const RCPtr<LControlDescriptor> sub = list->GetAt(i);
        if (DescriptorControlName(sub) == name)
            return sub;
        // Each sub-control is compared first and then searched through, all before its next
        // sibling.
        if (const RCPtr<LControlDescriptor> found = FindSubDescriptor(sub, name))
            return found;
    }
    return nullptr;
}

}  // namespace

// The updater's own menu bar ("mainMenu" of the project's descriptor) with its "File" menu open.
TEST_F(MenuSceneTest, TheUpdatersOwnMenuBarWithItsFileMenuOpen)
{
    // The descriptors come from the panel resource directory. Loading, handing them to the factory
    // and picking skin 0 must each answer S_OK.
    JsonSkinStorageBackend backend;
    backend.SetBasePath(WString(ZQ_PANEL_RESOURCES_DIR));
    ConstRCPtr<LApplicationDescriptor> application;
    ASSERT_EQ(S_OK, backend.LoadApplicationDescriptor(application, WString(u"Application.dsc")));
    ASSERT_EQ(S_OK, mApp.mFactory->SetApplicationDescriptor(application));
    ASSERT_EQ(S_OK, mApp.mFactory->SetCurrentSkinIndex(0));
    // "mainMenu" is looked for anywhere beneath "mainControl", not only among its direct children.
    const RCPtr<LControlDescriptor> barDescriptor = FindSubDescriptor(
        mApp.mFactory->FindControlDescriptor(WString(u"mainControl")), WString(u"mainMenu"));
    ASSERT_TRUE(barDescriptor);
    // Only commands registered this way reach OnCommand and are recorded in mStandIn->commands.
    mStandIn->TakeCommand(u"NID_MENU_FILE_SELECT");
    ControlRCPtr created;
    mApp.mFactory->CreateControl(created, DeriveFrom(barDescriptor, u"mainMenu"),
                                 ConstRCPtr<LControl>(Root().Get()));
    const RCPtr<LMainMenu> bar(dynamic_cast<LMainMenu*>(created.Get()));
    ASSERT_TRUE(bar);
    (void)Root()->UpdateLayout();
    // "File", then "Options".
    ASSERT_EQ(2, bar->GetBarItemCount());
    // Bar item 0 is expected to be "File"; the other one is "Options".
    const RCPtr<LComboMenu> file = bar->GetBarItem(0);
    EXPECT_EQ("File", Narrow(file->GetText()));
    Click(ControlRCPtr(file.Get()));
    const RCPtr<LPopupMenu> popup = file->GetPopupMenu();
    ASSERT_TRUE(file->IsDroppedDown());
    const PointL item = RowCentre(popup, 0);
    (void)MoveTo(item.x, item.y);
    // Two idle passes after hovering row 0 settle the popup before layout and rendering.
    Idle(2);
    (void)Root()->UpdateLayout();
    EXPECT_NEAR(file->GetRootPosition().y + file->GetRect().height, popup->GetRootPosition().y, 1.0);
    // Only a lower bound is checked on the width, so the skin's exact popup width may change.
    EXPECT_GT(popup->GetRect().width, 100.0);
    const PixelImage image = Render();
    WriteScene(image, "UpdaterMenuScene.png");
    EXPECT_TRUE(MatchesSceneGolden(image, "UpdaterMenuScene.png"));
    (void)PressAt(item.x, item.y);
    (void)ReleaseAt(item.x, item.y);
    // OnCommand writes the command name followed by the index carried in its LMenuActivationParam,
    // so clicking item 0 records "NID_MENU_FILE_SELECT(0)".
    EXPECT_EQ((std::vector<std::string>{"NID_MENU_FILE_SELECT(0)"}), mStandIn->commands);
}
