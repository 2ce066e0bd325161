// The popup menu: rows, check marks and shortcut texts, widths and heights, placement, item states and the command protocol.
#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "ZQFramework/ControlBase/Skin/Look.h"
#include "ZQFramework/ControlBase/Window/GlobalHotKeyManager.h"
#include "ZQFramework/ControlBase/Window/KeyCode.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// Virtual-key codes for Return, Up and Down, plus kCtrl as the modifiers value given to the
// shortcut tables.
constexpr uint32_t kVkReturn = 0x0D;
constexpr uint32_t kVkUp = 0x26;
constexpr uint32_t kVkDown = 0x28;
constexpr uint32_t kCtrl = 1;

class PopupMenuTest : public MenuTest {
protected:
    // The context menu the stand-in root control opens at the pointer.
    RCPtr<LPopupMenu> OpenContextMenu(const RCPtr<LMenuDescriptor>& menu, int32_t x = 40, int32_t y = 40)
    {
        (void)MoveTo(x, y);
        // The menu opens at the pointer, so MoveTo comes first. The popup is then looked up under
        // the root by its child name contextMenu.
        EXPECT_EQ(S_OK, Root()->ShowContextMenu(ConstRCPtr<LMenuDescriptor>(menu.Get())));
        return RCPtr<LPopupMenu>(LPopupMenu::Downcast(Root()->FindChild(WString(u"contextMenu")).Get()));
    }

    // Maps a menu index to its row position, takes that row's check box and names the box's
    // current look. Returns "none" when the row, the box or the name is missing.
    std::string CheckLookName(const RCPtr<LPopupMenu>& popup, int32_t index)
    {
        RCPtr<LCheckedListBoxItem> row = popup->GetCheckedItemControl(
            static_cast<uint32_t>(popup->GetItemPosition(index)));
        const RCPtr<LButton> box = row ? row->GetCheckBox() : nullptr;
        const char16_t* name =
            box ? LButton::GetLookStateName(static_cast<uint32_t>(box->GetCurrentLookIndex())) : nullptr;
        return name ? Narrow(WString(name)) : std::string("none");
    }
};

}  // namespace

TEST_F(PopupMenuTest, ItemWidthIsZeroWithoutAMenuAndPastTheItemsAndGrowsWithTheShortcutText)
{
    // With no menu there are no items, so any width is 0. A null descriptor is refused with
    // E_INVALIDARG.
    const RCPtr<LPopupMenu> empty = MakePopup(nullptr);
    ASSERT_TRUE(empty);
    EXPECT_EQ(0, empty->GetMenuItemWidth(0));
    EXPECT_EQ(E_INVALIDARG, empty->SetMenuDescriptor(nullptr));

    const RCPtr<LPopupMenu> popup = MakePopup(BuildMenu({"Open|NID_OPEN", "Open|NID_OPEN_TOO"}));
    popup->GetMenuItem(1)->SetKeyText(WString(u"Ctrl+Shift+O"));
    // Index 2 is past the two items and -1 is before them, and both give 0 rather than a width.
    EXPECT_EQ(0, popup->GetMenuItemWidth(2));
    EXPECT_EQ(0, popup->GetMenuItemWidth(-1));
    const int32_t plain = popup->GetMenuItemWidth(0);
    EXPECT_GT(plain, popup->GetRowMargin());
    // Both items share one text, so only the key text Ctrl+Shift+O on item 1 can make it more than
    // 30 wider than item 0.
    EXPECT_GT(popup->GetMenuItemWidth(1), plain + 30);
}

TEST_F(PopupMenuTest, ACheckedItemShowsTheOnLookAndTheOnHoverLookUnderThePointer)
{
    mStandIn->checked.insert("NID_SAVE");
    const RCPtr<LPopupMenu> popup = OpenContextMenu(BuildMenu({"Open|NID_OPEN", "Save|NID_SAVE"}));
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->IsItemChecked(1));
    EXPECT_EQ("BUTTON_ON", CheckLookName(popup, 1));
    EXPECT_EQ("BUTTON_OFF", CheckLookName(popup, 0));
    const PointL save = RowCentre(popup, 1);
    (void)MoveTo(save.x, save.y);
    int32_t position = -1;
    (void)popup->UpdateItemControl(1, position);
    EXPECT_EQ("BUTTON_ON_HOVER", CheckLookName(popup, 1));
}

TEST_F(PopupMenuTest, TheStateRefreshNeverChecksOrDisablesASeparatorButRenamesAndDisablesItems)
{
    mStandIn->checked.insert("");
    mStandIn->disabled.insert("");
    mStandIn->disabled.insert("NID_B");
    mStandIn->renamed["NID_A"] = "Renamed item";
    // In these specs "Text|NID" is an item and "-" is a separator, so item 1 is the separator.
    const RCPtr<LPopupMenu> popup = OpenContextMenu(BuildMenu({"A|NID_A", "-", "B|NID_B"}));
    ASSERT_TRUE(popup);
    const RCPtr<LMenuItemDescriptor> separator = popup->GetMenuItem(1);
    EXPECT_FALSE(separator->IsChecked());
    EXPECT_TRUE(separator->IsEnabled());
    EXPECT_FALSE(popup->IsItemChecked(1));
    // Only the two real items were queried, in the order NID_B then NID_A, and the separator never
    // was.
    EXPECT_EQ((std::vector<std::string>{"NID_B", "NID_A"}), mStandIn->stateQueries);
    EXPECT_FALSE(popup->GetMenuItem(2)->IsEnabled());
    // NID_B was reported disabled, so its descriptor is disabled and its row cannot be selected.
    EXPECT_FALSE(popup->IsItemSelectable(2));
    EXPECT_EQ("Renamed item", Narrow(popup->GetMenuItem(0)->GetText()));
    EXPECT_EQ(1, popup->GetSeparatorCount());
    EXPECT_LT(popup->GetSeparatorHeight(), popup->GetRowHeight());
    // The items' height adds each row and each separator: here two rows plus one separator.
    EXPECT_EQ(2 * popup->GetRowHeight() + popup->GetSeparatorHeight(), popup->GetItemsHeight());
}

TEST_F(PopupMenuTest, ADisabledItemKeepsTheDisabledLookUnderThePointerAndAClickSendsNothing)
{
    mStandIn->disabled.insert("NID_B");
    mStandIn->TakeCommand(u"NID_B");
    mStandIn->TakeCommand(u"NID_A");
    const RCPtr<LMenuDescriptor> menu = BuildMenu({"A|NID_A", "B|NID_B"});
    menu->GetItem(1)->SetKeyText(WString(u"Ctrl+B"));
    const RCPtr<LPopupMenu> popup = OpenContextMenu(menu);
    ASSERT_TRUE(popup);
    const auto rowOf = [&](int32_t index) {
        return popup->GetCheckedItemControl(static_cast<uint32_t>(popup->GetItemPosition(index)));
    };
    const RCPtr<LCheckedListBoxItem> disabled = rowOf(1);
    ASSERT_TRUE(disabled);
    // The disabled row shows the unselected-disabled look and reports itself disabled, while row 0
    // keeps the plain unselected look and is enabled.
    EXPECT_EQ(LListBoxItem::kUnselectedDisabled, disabled->GetCurrentLookIndex());
    EXPECT_FALSE(disabled->IsEnabled(true));
    EXPECT_EQ(LListBoxItem::kUnselected, rowOf(0)->GetCurrentLookIndex());
    EXPECT_TRUE(rowOf(0)->IsEnabled(true));
    // The shortcut text is drawn with the disabled look's text part too.
    const ControlRCPtr hotKey = disabled->FindChild(WString(u"hotKeyLabel"));
    ASSERT_TRUE(hotKey);
    // The two text parts are compared as pointers, so the shortcut label must use the very text
    // part of the disabled row's look.
    EXPECT_EQ(disabled->GetLook(LListBoxItem::kUnselectedDisabled)->GetTextPart().Get(),
              hotKey->GetLook(hotKey->GetCurrentLookIndex())->GetTextPart().Get());

    // Hovering and pressing change neither the look nor the selection, and the release sends no command.
    const PointL centre = RowCentre(popup, 1);
    (void)MoveTo(centre.x, centre.y);
    // After two idle passes with the pointer over the disabled row, the row's look is unchanged
    // and focus has not moved to it.
    Idle(2);
    EXPECT_EQ(LListBoxItem::kUnselectedDisabled, disabled->GetCurrentLookIndex());
    EXPECT_NE(1, popup->GetFocusIndex());
    (void)PressAt(centre.x, centre.y);
    EXPECT_EQ(LListBoxItem::kUnselectedDisabled, disabled->GetCurrentLookIndex());
    (void)ReleaseAt(centre.x, centre.y);
    // Neither press nor release sent a command, and the popup stays open because nothing was
    // activated.
    EXPECT_TRUE(mStandIn->commands.empty());
    EXPECT_TRUE(popup->IsVisible(true));

    // Enabled again (as the state refresh applies it), the same row takes the pointer's looks and the command.
    popup->GetMenuItem(1)->SetEnabled(true);
    // UpdateItemControl carries the descriptor's new enabled state into row 1; the returned
    // position is again unused.
    int32_t position = -1;
    (void)popup->UpdateItemControl(1, position);
    EXPECT_TRUE(disabled->IsEnabled(true));
    // The pointer moves to row 0 and back so that it enters the now-enabled row 1 again. Focus
    // index 1 and a look other than the disabled one follow.
    const PointL first = RowCentre(popup, 0);
    (void)MoveTo(first.x, first.y);
    (void)MoveTo(centre.x, centre.y);
    EXPECT_EQ(1, popup->GetFocusIndex());
    EXPECT_NE(LListBoxItem::kUnselectedDisabled, disabled->GetCurrentLookIndex());
    (void)PressAt(centre.x, centre.y);
    (void)ReleaseAt(centre.x, centre.y);
    // The command carries the item index in brackets, here 1 for NID_B.
    EXPECT_EQ((std::vector<std::string>{"NID_B(1)"}), mStandIn->commands);
}

TEST_F(PopupMenuTest, AnItemWithSubmenuAndCommandActivatesAndOneWithoutCommandOpensItsSubmenu)
{
    mStandIn->TakeCommand(u"NID_BOTH");
    // A ">" at the end of a spec opens a submenu and "<" closes it. Item 0, Both, has both a
    // command and a submenu; item 1, Opens, has only a submenu.
    const RCPtr<LPopupMenu> popup = OpenContextMenu(
        BuildMenu({"Both|NID_BOTH>", "Inner|NID_INNER", "<", "Opens>", "Deep|NID_DEEP", "<"}));
    ASSERT_TRUE(popup);
    // Return on Opens opens its submenu with focus index 0 there, and sends no command.
    ASSERT_EQ(1, popup->SetSelection(1, -1, true));
    (void)Key(kVkReturn);
    ASSERT_TRUE(popup->GetOpenSubmenu());
    EXPECT_TRUE(popup->IsVisible(true));
    EXPECT_EQ(0, popup->GetOpenSubmenu()->GetFocusIndex());
    EXPECT_TRUE(mStandIn->commands.empty());

    // Return on Both, given straight to the popup's ProcessKey, sends its command instead of
    // opening its submenu.
    ASSERT_EQ(0, popup->SetSelection(0, -1, true));
    (void)popup->ProcessKey([] {
        RCPtr<LKeyParam> param;
        LKeyParam::Create(param, KeyCode::FromVirtualKey(kVkReturn, 0), true);
        return param;
    }());
    EXPECT_EQ((std::vector<std::string>{"NID_BOTH(0)"}), mStandIn->commands);
}

TEST_F(PopupMenuTest, APopupInTheLowerRightCornerEndsAtTheClientEdgesAndAWideOneStartsAtZero)
{
    // Opened at 630, 350 near the lower right corner, the popup is pushed back so its right and
    // bottom edges meet the window's within 1 px.
    const RCPtr<LPopupMenu> popup = OpenContextMenu(BuildMenu({"One|NID_ONE", "Two|NID_TWO"}), 630, 350);
    ASSERT_TRUE(popup);
    (void)Root()->UpdateLayout();
    const PointD origin = popup->GetRootPosition();
    EXPECT_NEAR(kWindowWidth, origin.x + popup->GetRect().width, 1.0);
    EXPECT_NEAR(kWindowHeight, origin.y + popup->GetRect().height, 1.0);
    (void)popup->Dismiss();
    // The idle pass removes the dismissed popup before the next context menu opens under the same
    // child name.
    Idle();

    // 120 W characters make the popup wider than the window, so it is placed at x 0 while keeping
    // the pointer's y of 100.
    const std::string wide(120, 'W');
    const RCPtr<LPopupMenu> widePopup = OpenContextMenu(BuildMenu({wide + "|NID_WIDE"}), 300, 100);
    ASSERT_TRUE(widePopup);
    (void)Root()->UpdateLayout();
    EXPECT_GT(widePopup->GetRect().width, static_cast<double>(kWindowWidth));
    EXPECT_NEAR(0.0, widePopup->GetRootPosition().x, 0.5);
    EXPECT_NEAR(100.0, widePopup->GetRootPosition().y, 0.5);
}

TEST_F(PopupMenuTest, AnActivationInAContextMenuSendsTheCommandOnceAndTheChainIsGoneAfterIdle)
{
    mStandIn->TakeCommand(u"NID_DEEP");
    const RCPtr<LMenuDescriptor> menu = BuildMenu({"Top|NID_TOP", "More>", "Deep|NID_DEEP", "<"});
    const RCPtr<LPopupMenu> popup = OpenContextMenu(menu);
    ASSERT_TRUE(popup);
    // Activation events are tagged root for the root popup and submenu for the submenu, which
    // gives the order checked below.
    Listen(ControlRCPtr(popup.Get()), {u"NID_ITEM_ACTIVATED"}, "root");
    ASSERT_EQ(S_OK, popup->OpenSubmenu(1));
    const RCPtr<LPopupMenu> submenu = popup->GetOpenSubmenu();
    ASSERT_TRUE(submenu);
    Listen(ControlRCPtr(submenu.Get()), {u"NID_ITEM_ACTIVATED"}, "submenu");
    // Focus is set only if opening the submenu did not already move it there.
    if (!submenu->HasFocus()) {
        ASSERT_GE(submenu->SetFocus(true), 0);
    }
    ASSERT_EQ(0, submenu->SetSelection(0, -1, true));
    ASSERT_TRUE(submenu->HasFocus());
    (void)Key(kVkReturn);
    EXPECT_EQ((std::vector<std::string>{"NID_DEEP(0)"}), mStandIn->commands);
    EXPECT_EQ((std::vector<std::string>{"NID_DEEP"}), mStandIn->directNotifications);
    ASSERT_EQ(1u, mStandIn->commandMenus.size());
    // The command arrives with the submenu's own descriptor, not the root menu's.
    EXPECT_EQ(submenu->GetMenuDescriptor().Get(), mStandIn->commandMenus[0].Get());
    // Both levels report NID_ITEM_ACTIVATED, the root popup first.
    EXPECT_EQ((std::vector<std::string>{"root:NID_ITEM_ACTIVATED", "submenu:NID_ITEM_ACTIVATED"}), Events());
    // The whole chain is dismissed at once. It leaves the root only on the next idle, after which
    // no removals are pending.
    EXPECT_TRUE(popup->IsDismissed());
    Idle();
    EXPECT_FALSE(Root()->FindChild(WString(u"contextMenu")));
    EXPECT_EQ(0u, Root()->GetPendingRemovalCount());
}

TEST_F(PopupMenuTest, UpAndDownSkipSeparatorsAndDisabledItemsWithoutWrapping)
{
    mStandIn->disabled.insert("NID_C");
    const RCPtr<LPopupMenu> popup = OpenContextMenu(
        BuildMenu({"A|NID_A", "-", "B|NID_B", "C|NID_C", "D|NID_D"}));
    ASSERT_TRUE(popup);
    ASSERT_EQ(0, popup->SetSelection(0, -1, true));
    // Index 1 is the separator and 3 the disabled NID_C. Up at 0 and Down at 4 stay put (no
    // wrapping), Down goes 0, 2, 4, and Up goes 4, 2, 0.
    const std::vector<std::pair<uint32_t, int32_t>> steps = {{kVkUp, 0},   {kVkDown, 2}, {kVkDown, 4},
                                                             {kVkDown, 4}, {kVkUp, 2},   {kVkUp, 0}};
    for (const auto& [key, expected] : steps) {
        (void)Key(key);
        EXPECT_EQ(expected, popup->GetFocusIndex());
    }
}

TEST_F(PopupMenuTest, ShortcutTextsComeFromTheOwnersTableThenTheWindowsThenTheApplications)
{
    const ControlRCPtr owner = Add(u"target", 20, 20, 120, 80, u"owner");
    ASSERT_TRUE(owner);
    (void)owner->GetShortcutTable().AddKeyCode(KeyCode::FromVirtualKey(0x41, kCtrl), WString(u"NID_A"));
    // The window table binds NID_A, which the owner overrides, and NID_B, which the application
    // table also binds below.
    ShortcutTable& window = mRootWindow->GetHotKeyManager()->GetShortcuts();
    (void)window.AddKeyCode(KeyCode::FromVirtualKey(0x42, kCtrl), WString(u"NID_A"));
    (void)window.AddKeyCode(KeyCode::FromVirtualKey(0x4F, kCtrl), WString(u"NID_B"));
    // The application table supplies NID_C, which no other table binds, while its NID_B binding
    // loses to the window's.
    ShortcutTable& application = mApp.GetHotKeyManager()->GetShortcuts();
    (void)application.AddKeyCode(KeyCode::FromVirtualKey(0x50, kCtrl), WString(u"NID_C"));
    (void)application.AddKeyCode(KeyCode::FromVirtualKey(0x51, kCtrl), WString(u"NID_B"));
    (void)MoveTo(40, 40);
    // The menu opens from owner rather than the root, so owner's table takes part. Item 2 is the
    // submenu Sub holding NID_C.
    ASSERT_EQ(S_OK, owner->ShowContextMenu(ConstRCPtr<LMenuDescriptor>(
                        BuildMenu({"A|NID_A", "B|NID_B", "Sub>", "C|NID_C", "<", "D|NID_D"}).Get())));
    const RCPtr<LPopupMenu> popup(LPopupMenu::Downcast(owner->FindChild(WString(u"contextMenu")).Get()));
    ASSERT_TRUE(popup);
    EXPECT_EQ("Ctrl+A", Narrow(popup->GetMenuItem(0)->GetKeyText()));
    EXPECT_EQ("Ctrl+O", Narrow(popup->GetMenuItem(1)->GetKeyText()));
    EXPECT_EQ("Ctrl+P", Narrow(popup->GetMenuItem(2)->GetItem(0)->GetKeyText()));
    // NID_D is bound in no table, so its key text stays empty.
    EXPECT_EQ("", Narrow(popup->GetMenuItem(3)->GetKeyText()));
    window.Clear();
    application.Clear();
}
