// Popup menu tracking: the submenu hover delay on the fake clock, keys between levels, placement of submenus, help texts, focus loss.
#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// Virtual-key codes for Escape, Left and Right.
constexpr uint32_t kVkEscape = 0x1B;
constexpr uint32_t kVkLeft = 0x25;
constexpr uint32_t kVkRight = 0x27;

class PopupTrackingTest : public MenuTest {
protected:
    // Lays the root out again after opening, so the row centres and root positions the tests read
    // match the new popup.
    RCPtr<LPopupMenu> OpenContextMenu(const RCPtr<LMenuDescriptor>& menu, int32_t x = 40, int32_t y = 40)
    {
        (void)MoveTo(x, y);
        EXPECT_EQ(S_OK, Root()->ShowContextMenu(ConstRCPtr<LMenuDescriptor>(menu.Get())));
        const RCPtr<LPopupMenu> popup(LPopupMenu::Downcast(Root()->FindChild(WString(u"contextMenu")).Get()));
        (void)Root()->UpdateLayout();
        return popup;
    }
    void HoverRow(const RCPtr<LPopupMenu>& popup, int32_t index)
    {
        const PointL centre = RowCentre(popup, index);
        (void)MoveTo(centre.x, centre.y);
    }
    // Item 0 is Open, item 1 is Recent with the submenu One and Two, and item 2 is Quit.
    static RCPtr<LMenuDescriptor> FileMenu()
    {
        return BuildMenu({"Open|NID_OPEN", "Recent>", "One|NID_ONE", "Two|NID_TWO", "<", "Quit|NID_QUIT"});
    }
};

}  // namespace

TEST_F(PopupTrackingTest, ASubmenuOpensOnlyAfterMoreThanTheDelayOfHover)
{
    const RCPtr<LPopupMenu> popup = OpenContextMenu(FileMenu());
    ASSERT_TRUE(popup);
    HoverRow(popup, 1);
    // Hovering a submenu row arms a timer instead of opening the submenu at once.
    ASSERT_TRUE(popup->IsSubmenuTimerArmed());
    Idle(1, 125);
    Idle(1, 125);  // exactly 250 ms: not more than the delay
    EXPECT_FALSE(popup->GetOpenSubmenu());
    // One more millisecond, 251 in total, passes the delay and opens the submenu, which disarms
    // the timer.
    Idle(1, 1);
    ASSERT_TRUE(popup->GetOpenSubmenu());
    EXPECT_FALSE(popup->IsSubmenuTimerArmed());
}

TEST_F(PopupTrackingTest, MovingToAPlainItemClosesTheSubmenuLaterUnlessThePointerComesBack)
{
    const RCPtr<LPopupMenu> popup = OpenContextMenu(FileMenu());
    ASSERT_TRUE(popup);
    ASSERT_EQ(S_OK, popup->OpenSubmenu(1));
    // Row 2 is the plain Quit item, and 200 ms there does not yet close Recent's submenu.
    HoverRow(popup, 2);
    Idle(1, 200);
    EXPECT_TRUE(popup->GetOpenSubmenu());
    HoverRow(popup, 1);  // back in time
    // Three more 200 ms passes keep the submenu open, because returning to row 1 cancelled the
    // pending close.
    Idle(3, 200);
    EXPECT_TRUE(popup->GetOpenSubmenu());
    HoverRow(popup, 2);
    // After 252 ms back on Quit, the submenu is closed.
    Idle(1, 251);
    Idle(1, 1);
    EXPECT_FALSE(popup->GetOpenSubmenu());
}

TEST_F(PopupTrackingTest, LeftRightAndEscapeBetweenMenuLevels)
{
    const RCPtr<LPopupMenu> popup = OpenContextMenu(FileMenu());
    ASSERT_TRUE(popup);
    ASSERT_EQ(0, popup->SetSelection(0, -1, true));
    (void)Key(kVkRight);  // a plain item: nothing
    EXPECT_FALSE(popup->GetOpenSubmenu());
    (void)Key(kVkLeft);  // a root popup: nothing
    EXPECT_TRUE(popup->IsVisible(true));
    ASSERT_EQ(1, popup->SetSelection(1, -1, true));
    (void)Key(kVkRight);
    const RCPtr<LPopupMenu> submenu = popup->GetOpenSubmenu();
    ASSERT_TRUE(submenu);
    // Opening by Right puts focus, and selection index 0, in the submenu.
    EXPECT_EQ(0, submenu->GetFocusIndex());
    EXPECT_TRUE(submenu->HasFocus());
    (void)Key(kVkLeft);
    // Left in the submenu closes it and returns focus to the parent popup, which stays open.
    EXPECT_FALSE(popup->GetOpenSubmenu());
    EXPECT_TRUE(popup->HasFocus());
    EXPECT_FALSE(popup->IsDismissed());
    (void)Key(kVkEscape);
    EXPECT_TRUE(popup->IsDismissed());
    // Escape only marks the popup dismissed; the idle pass then removes it from the root.
    Idle();
    EXPECT_FALSE(Root()->FindChild(WString(u"contextMenu")));
}

TEST_F(PopupTrackingTest, EscapeInAPopupThatDoesNotDismissItselfChangesNothing)
{
    const RCPtr<LPopupMenu> popup = MakePopup(FileMenu());
    ASSERT_TRUE(popup);
    // With self-dismissing off, Escape is still reported handled with S_OK, yet the popup stays
    // shown and is not dismissed.
    popup->SetSelfDismissing(false);
    (void)MoveTo(40, 40);
    (void)popup->ShowAtCursor();
    RCPtr<LKeyParam> escape;
    LKeyParam::Create(escape, KeyCode::FromVirtualKey(kVkEscape, 0), true);
    EXPECT_EQ(S_OK, popup->ProcessKey(escape));
    EXPECT_TRUE(popup->IsVisible(true));
    EXPECT_FALSE(popup->IsDismissed());
}

TEST_F(PopupTrackingTest, ASubmenuThatDoesNotFitOpensToTheLeftAndOneNearTheBottomMovesUpButNotAboveTheTop)
{
    // Opened at x 560, the popup has no room on its right, so Recent's submenu opens to the left
    // with its right edge on the popup's left edge.
    const RCPtr<LPopupMenu> right = OpenContextMenu(FileMenu(), 560, 20);
    ASSERT_TRUE(right);
    ASSERT_EQ(S_OK, right->OpenSubmenu(1));
    (void)Root()->UpdateLayout();
    const RCPtr<LPopupMenu> leftSubmenu = right->GetOpenSubmenu();
    EXPECT_NEAR(right->GetRootPosition().x, leftSubmenu->GetRootPosition().x + leftSubmenu->GetRect().width,
                1.0);
    (void)right->Dismiss();
    Idle();

    // Some holds 8 entries, enough to run past the bottom from y 280. Many holds 30, more than the
    // window can show.
    std::vector<std::string> entries = {"Open|NID_OPEN", "Some>"};
    for (int i = 0; i < 8; ++i)
        entries.push_back("Entry " + std::to_string(i) + "|NID_E" + std::to_string(i));
    entries.push_back("<");
    entries.push_back("Many>");
    for (int i = 0; i < 30; ++i)
        entries.push_back("Entry " + std::to_string(i) + "|NID_F" + std::to_string(i));
    entries.push_back("<");
    const RCPtr<LPopupMenu> low = OpenContextMenu(BuildMenu(entries), 40, 280);
    ASSERT_TRUE(low);
    ASSERT_EQ(S_OK, low->OpenSubmenu(1));
    (void)Root()->UpdateLayout();
    const RCPtr<LPopupMenu> moved = low->GetOpenSubmenu();
    ASSERT_TRUE(moved);
    // Some is moved up until its bottom meets the window's bottom, above the parent's top, while
    // still starting at the parent's right edge.
    EXPECT_NEAR(kWindowHeight, moved->GetRootPosition().y + moved->GetRect().height, 1.0);
    EXPECT_LT(moved->GetRootPosition().y, low->GetRootPosition().y);
    EXPECT_NEAR(low->GetRootPosition().x + low->GetRect().width, moved->GetRootPosition().x, 1.0);

    ASSERT_EQ(S_OK, low->OpenSubmenu(2));
    (void)Root()->UpdateLayout();
    const RCPtr<LPopupMenu> tall = low->GetOpenSubmenu();
    ASSERT_TRUE(tall);
    EXPECT_GT(tall->GetRect().height, static_cast<double>(kWindowHeight) - 10.0);
    // Many is nearly as tall as the window and is pinned at y 0 rather than moved above the top.
    EXPECT_NEAR(0.0, tall->GetRootPosition().y, 0.5);
}

TEST_F(PopupTrackingTest, AHelpTextGoesToTheStatusBarAndIsResetOnLeavingAnEmptyOneLeavesIt)
{
    const RCPtr<LMenuDescriptor> menu = FileMenu();
    menu->GetItem(0)->SetExtraText(WString(u"Opens a firmware file"));
    mApp.statusResult = E_FAIL;  // a window without a status bar: nothing to show it in
    const RCPtr<LPopupMenu> popup = OpenContextMenu(menu);
    ASSERT_TRUE(popup);
    HoverRow(popup, 0);
    // Hovering Open sends its help text once, not marked immediate.
    ASSERT_EQ(1u, mApp.statusTexts.size());
    EXPECT_EQ("Opens a firmware file", mApp.statusTexts[0].text);
    EXPECT_FALSE(mApp.statusTexts[0].immediate);
    HoverRow(popup, 2);
    // Quit has no help text, so nothing new is sent and the earlier text is reset once, with
    // false.
    EXPECT_EQ(1u, mApp.statusTexts.size());
    ASSERT_EQ(1u, mApp.statusResets.size());
    EXPECT_FALSE(mApp.statusResets[0]);
    // The failing status call does not close the popup.
    EXPECT_TRUE(popup->IsVisible(true));
}

TEST_F(PopupTrackingTest, TheFocusMovingOutDismissesARootContextMenu)
{
    const ControlRCPtr other = Add(u"button", 400, 200, 96, 28, u"other");
    ASSERT_TRUE(other);
    // SetNotFocusable(false) lets the other button take focus.
    other->SetNotFocusable(false);
    const RCPtr<LPopupMenu> popup = OpenContextMenu(FileMenu());
    ASSERT_TRUE(popup);
    ASSERT_TRUE(popup->HasFocus());
    // Moving focus to that button dismisses the root context menu.
    ASSERT_GE(other->SetFocus(true), 0);
    EXPECT_TRUE(popup->IsDismissed());
    Idle();
    EXPECT_FALSE(Root()->FindChild(WString(u"contextMenu")));
}

TEST_F(PopupTrackingTest, APressDragMovesFromThePopupIntoTheSubmenuAndActivatesOnRelease)
{
    mStandIn->TakeCommand(u"NID_TWO");
    const RCPtr<LPopupMenu> popup = OpenContextMenu(FileMenu());
    ASSERT_TRUE(popup);
    ASSERT_EQ(S_OK, popup->OpenSubmenu(1));
    (void)Root()->UpdateLayout();
    const RCPtr<LPopupMenu> submenu = popup->GetOpenSubmenu();
    // The button is pressed on Open and held while the pointer crosses Recent into the submenu's
    // row 1, Two.
    const PointL start = RowCentre(popup, 0);
    (void)MoveTo(start.x, start.y);
    (void)PressAt(start.x, start.y);
    const PointL via = RowCentre(popup, 1);
    (void)MoveTo(via.x, via.y);
    const PointL target = RowCentre(submenu, 1);
    (void)MoveTo(target.x, target.y);
    (void)MoveTo(target.x + 1, target.y);
    EXPECT_EQ(1, submenu->GetFocusIndex());
    (void)ReleaseAt(target.x + 1, target.y);
    // Releasing over Two sends its command with index 1.
    EXPECT_EQ((std::vector<std::string>{"NID_TWO(1)"}), mStandIn->commands);
}
