// The menu bar and its titles: bars from string tables, insertion, item states, title looks and switching, and the command path to the root control.
#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "ZQFramework/ControlBase/Window/MenuItemUpdater.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// Key codes passed to Key: Return chooses the selected popup row, Escape is the dismiss key.
constexpr uint32_t kVkReturn = 0x0D;
constexpr uint32_t kVkEscape = 0x1B;

// Fixture that builds menu bars from skin descriptors and string-table entries and reads back
// their titles and the first entry of each menu.
class MainMenuTest : public MenuTest {
protected:
    // A bar from the skin's "menuBar" with these string-table entries, across the top of the window.
    RCPtr<LMainMenu> MakeBar(const std::vector<std::pair<const char16_t*, const char16_t*>>& strings,
                             const char16_t* skinName = u"menuBar")
    {
        // The bar is derived from the skin under the name "mainMenu". Labels are given as
        // MENU_LABEL.nn and the entries of menu n as CONTEXT_MENUn.nn.<command id>.
        const RCPtr<LControlDescriptor> descriptor = DeriveFrom(SkinDescriptor(skinName), u"mainMenu");
        for (const auto& [id, text] : strings)
            SetString(descriptor, id, text);
        ControlRCPtr created;
        // The bar is made as a child of the root, and the layout is updated so that its titles
        // have positions before the pointer is moved onto them.
        mApp.mFactory->CreateControl(created, descriptor, ConstRCPtr<LControl>(Root().Get()));
        (void)Root()->UpdateLayout();
        // The cast gives null if the factory made some other control, which is why tests assert
        // the bar first.
        return RCPtr<LMainMenu>(dynamic_cast<LMainMenu*>(created.Get()));
    }
    // The "fileMenuBar" skin brings its own strings: one "File" title whose first entry is "Select
    // Firmware File".
    RCPtr<LMainMenu> FileBar() { return MakeBar({}, u"fileMenuBar"); }
    // Each title gives "name=text"; a title with neither a name nor a text shows as "=".
    std::vector<std::string> BarTexts(const RCPtr<LMainMenu>& bar)
    {
        std::vector<std::string> texts;
        for (int32_t i = 0; i < bar->GetBarItemCount(); ++i)
            texts.push_back(Narrow(bar->GetBarItem(i)->GetName()) + "=" +
                            Narrow(bar->GetBarItem(i)->GetText()));
        return texts;
    }
    // Gives "-" when the index has no menu or the menu has no entries.
    std::string FirstItemText(const RCPtr<LMainMenu>& bar, int32_t index)
    {
        RCPtr<LMenuDescriptor> menu;
        bar->GetMenuDescriptor(menu, index);
        return menu && menu->GetItemCount() > 0 ? Narrow(menu->GetItem(0)->GetText()) : std::string("-");
    }
};

}  // namespace

// Both ways of choosing an entry are covered, the pointer and then the keys; each should send
// exactly one command and leave the focus on the field that held it before.
TEST_F(MainMenuTest, ClickingTheTitleThenTheItemRunsTheRootControlsHandlerOnceAndGivesTheFocusBack)
{
    // After TakeCommand, the test expects each activation of this id to be logged in
    // mStandIn->commands as "id(index)".
    mStandIn->TakeCommand(u"NID_MENU_FILE_SELECT");
    // A focusable field takes the focus first, so the test can check that closing the menu gives
    // it back.
    const ControlRCPtr field = Add(u"button", 200, 200, 96, 28, u"field");
    field->SetNotFocusable(false);
    ASSERT_GE(field->SetFocus(true), 0);
    const RCPtr<LMainMenu> bar = FileBar();
    ASSERT_TRUE(bar);
    ASSERT_EQ(1, bar->GetBarItemCount());
    const RCPtr<LComboMenu> title = bar->GetBarItem(0);
    EXPECT_EQ("File", Narrow(title->GetText()));
    Click(ControlRCPtr(title.Get()));
    const RCPtr<LPopupMenu> popup = title->GetPopupMenu();
    ASSERT_TRUE(title->IsDroppedDown());
    EXPECT_EQ(LComboMenu::kLookOpen, title->GetCurrentLookIndex());
    (void)Root()->UpdateLayout();
    // The popup opens directly below the title: its top lies within one pixel of the title's
    // bottom edge.
    EXPECT_NEAR(title->GetRootPosition().y + title->GetRect().height, popup->GetRootPosition().y, 1.0);
    const PointL item = RowCentre(popup, 0);
    (void)MoveTo(item.x, item.y);
    (void)PressAt(item.x, item.y);
    (void)ReleaseAt(item.x, item.y);
    ASSERT_EQ((std::vector<std::string>{"NID_MENU_FILE_SELECT(0)"}), mStandIn->commands);
    // The command also carries the popup's own menu descriptor.
    EXPECT_EQ(popup->GetMenuDescriptor().Get(), mStandIn->commandMenus[0].Get());
    EXPECT_FALSE(title->IsDroppedDown());
    EXPECT_TRUE(field->HasFocus());

    Click(ControlRCPtr(title.Get()));
    ASSERT_TRUE(title->IsDroppedDown());
    // Keyboard path: the first row is selected and Return chooses it, with no pointer press.
    ASSERT_EQ(0, popup->SetSelection(0, -1, true));
    (void)Key(kVkReturn);
    EXPECT_EQ(2u, mStandIn->commands.size());
    EXPECT_EQ("NID_MENU_FILE_SELECT(0)", mStandIn->commands.back());
    EXPECT_TRUE(field->HasFocus());
    // Each path also reaches the root control directly once, giving two entries in total.
    EXPECT_EQ((std::vector<std::string>{"NID_MENU_FILE_SELECT", "NID_MENU_FILE_SELECT"}),
              mStandIn->directNotifications);
}

// Labels 00 and 02 need three slots, so menus 0 and 1 alone give no titles at all. With menu 2
// added, the gap at label 1 becomes a title with an empty name and text.
TEST_F(MainMenuTest, LabelsZeroAndTwoGiveThreeLabelsAndNeedThreeMenus)
{
    const RCPtr<LMainMenu> two = MakeBar({{u"MENU_LABEL.00", u"File"},
                                          {u"MENU_LABEL.02", u"Help"},
                                          {u"CONTEXT_MENU0.00.NID_A", u"A"},
                                          {u"CONTEXT_MENU1.00.NID_B", u"B"}});
    ASSERT_TRUE(two);
    EXPECT_EQ(0, two->GetBarItemCount());
    (void)two->Detach();
    const RCPtr<LMainMenu> three = MakeBar({{u"MENU_LABEL.00", u"File"},
                                            {u"MENU_LABEL.02", u"Help"},
                                            {u"CONTEXT_MENU0.00.NID_A", u"A"},
                                            {u"CONTEXT_MENU1.00.NID_B", u"B"},
                                            {u"CONTEXT_MENU2.00.NID_C", u"C"}});
    ASSERT_TRUE(three);
    EXPECT_EQ((std::vector<std::string>{"File=File", "=", "Help=Help"}), BarTexts(three));
    EXPECT_EQ("C", FirstItemText(three, 2));
}

// Labels are padded to two digits ("MENU_LABEL.07", "MENU_LABEL.10") while menu numbers are not
// ("CONTEXT_MENU10"); the bar must still pair label 10 with menu 10, not with menu 1.
TEST_F(MainMenuTest, ElevenGroupsPairWithTheirLabelsByNumber)
{
    std::vector<std::u16string> ids;
    std::vector<std::u16string> texts;
    for (int i = 0; i <= 10; ++i) {
        const std::string n = std::to_string(i);
        const std::string label = "MENU_LABEL." + std::string(i < 10 ? "0" : "") + n;
        const std::string item = "CONTEXT_MENU" + n + ".00.NID_ITEM_" + n;
        ids.emplace_back(label.begin(), label.end());
        texts.emplace_back(u"Menu" + std::u16string(n.begin(), n.end()));
        ids.emplace_back(item.begin(), item.end());
        texts.emplace_back(u"Item" + std::u16string(n.begin(), n.end()));
    }
    // The pairs point into ids and texts, which are not changed again before MakeBar has read
    // them.
    std::vector<std::pair<const char16_t*, const char16_t*>> strings;
    for (size_t i = 0; i < ids.size(); ++i)
        strings.emplace_back(ids[i].c_str(), texts[i].c_str());
    const RCPtr<LMainMenu> bar = MakeBar(strings);
    ASSERT_TRUE(bar);
    ASSERT_EQ(11, bar->GetBarItemCount());
    for (int32_t i = 0; i <= 10; ++i) {
        EXPECT_EQ("Menu" + std::to_string(i), Narrow(bar->GetBarItem(i)->GetText()));
        EXPECT_EQ("Item" + std::to_string(i), FirstItemText(bar, i));
    }
}

// On a bar with one title, index 1 appends; with two titles, index 3 lies past the end and is
// refused, while inserting at 0 moves File and Help one place along together with their menus.
TEST_F(MainMenuTest, InsertingBeforeTheFirstDynamicItemMovesLabelsMenusAndNamesAndFixedItemsStay)
{
    const RCPtr<LMainMenu> bar = FileBar();
    ASSERT_TRUE(bar);
    ASSERT_EQ(1, bar->InsertMenu(1, WString(u"Help"), WString(u"Help"), BuildMenu({"About|NID_ABOUT"})));
    EXPECT_EQ(E_INVALIDARG, bar->InsertMenu(3, WString(u"Late"), WString(u"Late"), BuildMenu({"X|NID_X"})));
    ASSERT_EQ(0, bar->InsertMenu(0, WString(u"Edit"), WString(u"Edit"), BuildMenu({"Undo|NID_UNDO"})));
    EXPECT_EQ((std::vector<std::string>{"Edit=Edit", "File=File", "Help=Help"}), BarTexts(bar));
    EXPECT_EQ("Undo", FirstItemText(bar, 0));
    EXPECT_EQ("Select Firmware File", FirstItemText(bar, 1));
    EXPECT_EQ("About", FirstItemText(bar, 2));
    // An unknown title name, a SetMenu past the three titles and a lookup at index 3 all fail.
    EXPECT_EQ(E_INVALIDARG, bar->InsertMenuBefore(WString(u"Nope"), WString(u"N"), WString(u"N"), nullptr));
    EXPECT_EQ(E_INVALIDARG, bar->SetMenu(3, BuildMenu({"X|NID_X"})));
    RCPtr<LMenuDescriptor> none;
    EXPECT_FALSE(bar->GetMenuDescriptor(none, 3));
}

// The skin child "fixedTitle" is a fixed title. InsertMenu(0) puts Tools after it, so Tools is bar
// item 1 but dynamic name 0, while GetMenuDescriptor and SetMenu count the fixed title as 0. The
// fixed title cannot be used as an insertion point.
TEST_F(MainMenuTest, AFixedSkinItemCountsForGetAndSetMenuButNotForInsertMenu)
{
    const RCPtr<LControlDescriptor> descriptor = DeriveFrom(SkinDescriptor(u"menuBar"), u"fixedBar");
    const RCPtr<LControlDescriptor> fixed = DeriveFrom(SkinDescriptor(u"comboMenu"), u"fixedTitle");
    AddChild(descriptor, fixed);
    ControlRCPtr created;
    mApp.mFactory->CreateControl(created, descriptor, ConstRCPtr<LControl>(Root().Get()));
    const RCPtr<LMainMenu> bar(dynamic_cast<LMainMenu*>(created.Get()));
    ASSERT_TRUE(bar);
    ASSERT_EQ(1, bar->GetFixedItemCount());
    ASSERT_EQ(0, bar->InsertMenu(0, WString(u"Tools"), WString(u"Tools"), BuildMenu({"Run|NID_RUN"})));
    EXPECT_EQ(2, bar->GetBarItemCount());
    EXPECT_EQ("fixedTitle", Narrow(bar->GetBarItem(0)->GetName()));
    EXPECT_EQ("Tools", Narrow(bar->GetBarItemName(0)));
    EXPECT_EQ("Run", FirstItemText(bar, 1));
    ASSERT_GE(bar->SetMenu(0, BuildMenu({"Fixed|NID_FIXED"})), 0);
    EXPECT_EQ("Fixed", FirstItemText(bar, 0));
    EXPECT_EQ(E_INVALIDARG, bar->InsertMenuBefore(WString(u"fixedTitle"), WString(u"B"), WString(u"B"),
                                                  BuildMenu({"B|NID_B"})));
}

// mStandIn->checked marks the downgrade option as checked. The state shows only once an updater is
// set and the popup is opened again. Setting the same updater twice answers false and then true.
TEST_F(MainMenuTest, ItemStatesReachTheUpdatersControlAndTheSameUpdaterTwiceAnswersTrue)
{
    const RCPtr<LMainMenu> bar = MakeBar(
        {{u"MENU_LABEL.00", u"Options"},
         {u"CONTEXT_MENU0.00.NID_MENU_OPTIONS_ALLOW_DOWNGRADE", u"Allow Downgrade"},
         {u"CONTEXT_MENU0.01.NID_MENU_FILE_EXIT_REQ", u"Exit"}});
    ASSERT_TRUE(bar);
    mStandIn->checked.insert("NID_MENU_OPTIONS_ALLOW_DOWNGRADE");
    const RCPtr<LComboMenu> title = bar->GetBarItem(0);
    Click(ControlRCPtr(title.Get()));
    EXPECT_FALSE(title->GetPopupMenu()->GetMenuItem(0)->IsChecked());  // no updater yet
    (void)title->ShowDropDown(false);
    EXPECT_FALSE(bar->SetMenuItemUpdater(mStandIn->GetMenuItemUpdater()));
    EXPECT_TRUE(bar->SetMenuItemUpdater(mStandIn->GetMenuItemUpdater()));
    Click(ControlRCPtr(title.Get()));
    ASSERT_TRUE(title->IsDroppedDown());
    EXPECT_TRUE(title->GetPopupMenu()->GetMenuItem(0)->IsChecked());
    EXPECT_FALSE(title->GetPopupMenu()->GetMenuItem(1)->IsChecked());
    EXPECT_TRUE(title->GetPopupMenu()->IsItemChecked(0));
}

// Hovering a closed title shows the hover look. While File is open, moving onto Edit switches the
// open menu to Edit, but the disabled Help takes nothing over, and Escape leaves Edit open.
TEST_F(MainMenuTest, TitleLooksAndSwitchingBetweenOpenMenus)
{
    const RCPtr<LMainMenu> bar = MakeBar({{u"MENU_LABEL.00", u"File"},
                                          {u"MENU_LABEL.01", u"Edit"},
                                          {u"MENU_LABEL.02", u"Help"},
                                          {u"CONTEXT_MENU0.00.NID_A", u"A"},
                                          {u"CONTEXT_MENU1.00.NID_B", u"B"},
                                          {u"CONTEXT_MENU2.00.NID_C", u"C"}});
    ASSERT_TRUE(bar);
    const RCPtr<LComboMenu> file = bar->GetBarItem(0);
    const RCPtr<LComboMenu> edit = bar->GetBarItem(1);
    const RCPtr<LComboMenu> help = bar->GetBarItem(2);
    help->SetEnabled(false);
    const PointL editCentre = CentreOf(ControlRCPtr(edit.Get()));
    (void)MoveTo(editCentre.x, editCentre.y);
    EXPECT_EQ(LComboMenu::kLookHover, edit->GetCurrentLookIndex());
    EXPECT_FALSE(edit->IsDroppedDown());
    Click(ControlRCPtr(file.Get()));
    ASSERT_TRUE(file->IsDroppedDown());
    (void)MoveTo(editCentre.x, editCentre.y);
    EXPECT_FALSE(file->IsDroppedDown());
    EXPECT_TRUE(edit->IsDroppedDown());
    EXPECT_EQ(LComboMenu::kLookOpen, edit->GetCurrentLookIndex());
    EXPECT_EQ(LComboMenu::kLookClosed, file->GetCurrentLookIndex());
    const PointL helpCentre = CentreOf(ControlRCPtr(help.Get()));
    (void)MoveTo(helpCentre.x, helpCentre.y);
    EXPECT_EQ(LComboMenu::kLookDisabled, help->GetCurrentLookIndex());
    EXPECT_TRUE(edit->IsDroppedDown());
    EXPECT_FALSE(help->IsDroppedDown());
    (void)Key(kVkEscape);  // the popup of a title does not dismiss itself
    EXPECT_TRUE(edit->IsDroppedDown());
}

// A title at x 600 that is 40 wide would push its popup past the window, so the popup is moved
// left until its right edge meets the window's width.
TEST_F(MainMenuTest, APopupIsShiftedLeftAtTheRightEdgeStartsAtZeroWhenWiderAndStartsFromTheSkinOffsetEachTime)
{
    const RCPtr<LComboMenu> near = RCPtr<LComboMenu>(
        dynamic_cast<LComboMenu*>(Add(u"comboMenu", 600, 100, 40, 24, u"near").Get()));
    ASSERT_TRUE(near);
    const RCPtr<LPopupMenu> popup = near->GetPopupMenu();
    ASSERT_GE(
        popup->SetMenuDescriptor(ConstRCPtr<LMenuDescriptor>(BuildMenu({"Some long entry|NID_A"}).Get())), 0);
    const double designed = near->GetDesignedOffset();
    // Two rounds check that each opening starts again from the skin's offset, moving the popup by
    // the same amount, while the designed offset itself never changes.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(S_OK, near->ShowDropDown(true));
        (void)Root()->UpdateLayout();
        EXPECT_NEAR(kWindowWidth, popup->GetRootPosition().x + popup->GetRect().width, 1.0);
        ASSERT_EQ(S_OK, near->ShowDropDown(false));
        LayoutPositionSpec position;
        LayoutSizeSpec size;
        (void)popup->GetLayout(0, position, size);
        EXPECT_NE(designed, position.absolute);
        EXPECT_EQ(designed, near->GetDesignedOffset());
    }
    // A popup wider than the window starts at x 0 instead.
    const std::string wide(120, 'W');
    ASSERT_GE(popup->SetMenuDescriptor(ConstRCPtr<LMenuDescriptor>(BuildMenu({wide + "|NID_W"}).Get())), 0);
    ASSERT_EQ(S_OK, near->ShowDropDown(true));
    (void)Root()->UpdateLayout();
    EXPECT_NEAR(0.0, popup->GetRootPosition().x, 0.5);
}

// A title made with no popup answers E_FAIL to ShowDropDown and never opens, yet it still shows
// the hover and disabled looks.
TEST_F(MainMenuTest, ATitleWithoutPopupOpensNothingAndKeepsItsLooks)
{
    const RCPtr<LControlDescriptor> descriptor = Describe(
        u"Framework.ComboMenu", u"bare", {0xFFE5E7EBu, 0xFFD6DEE9u, 0xFFFFFFFFu, 0xFFCBD5E1u});
    Place(descriptor, 20, 20, 60, 24);
    ControlRCPtr created;
    mApp.mFactory->CreateControl(created, descriptor, ConstRCPtr<LControl>(Root().Get()));
    const RCPtr<LComboMenu> bare(dynamic_cast<LComboMenu*>(created.Get()));
    ASSERT_TRUE(bare);
    EXPECT_EQ(E_FAIL, bare->ShowDropDown(true));
    EXPECT_FALSE(bare->IsDroppedDown());
    bare->SetNotFocusable(false);
    (void)MoveTo(50, 32);
    EXPECT_EQ(LComboMenu::kLookHover, bare->GetCurrentLookIndex());
    (void)PressAt(50, 32);
    (void)ReleaseAt(50, 32);
    EXPECT_FALSE(bare->IsDroppedDown());
    bare->SetEnabled(false);
    EXPECT_EQ(LComboMenu::kLookDisabled, bare->GetCurrentLookIndex());
}

// Commands go to the root control directly, so a listener on the root window's distributor hears
// neither activation.
TEST_F(MainMenuTest, AHandlerRegisteredOnlyOnTheRootWindowsDistributorReceivesNoMenuCommand)
{
    // No direct handler on the root control: only the root window's distributor is listened to.
    RCPtr<LControlEventListener> windowListener(new LControlEventListener("window", &Events()));
    // A registration answers non-zero when it succeeds.
    ASSERT_NE(0u, windowListener->RegisterForNotification(NotificationDistributorRCPtr(mRootWindow.Get()),
                                                          u"NID_MENU_FILE_SELECT", 0));
    const RCPtr<LMainMenu> bar = FileBar();
    ASSERT_TRUE(bar);
    const RCPtr<LComboMenu> title = bar->GetBarItem(0);
    Click(ControlRCPtr(title.Get()));
    const RCPtr<LPopupMenu> popup = title->GetPopupMenu();
    ASSERT_TRUE(title->IsDroppedDown());
    const PointL item = RowCentre(popup, 0);
    (void)MoveTo(item.x, item.y);
    (void)PressAt(item.x, item.y);
    (void)ReleaseAt(item.x, item.y);
    Click(ControlRCPtr(title.Get()));
    ASSERT_TRUE(title->IsDroppedDown());
    ASSERT_EQ(0, popup->SetSelection(0, -1, true));
    (void)Key(kVkReturn);
    // Idle lets any queued delivery run before the log is checked.
    Idle(3);
    // Both activations went to the root control without a distributor, none through the window.
    EXPECT_EQ((std::vector<std::string>{"NID_MENU_FILE_SELECT", "NID_MENU_FILE_SELECT"}),
              mStandIn->directNotifications);
    EXPECT_TRUE(mStandIn->commands.empty());
    EXPECT_TRUE(Events().empty()) << Events().front();
    (void)windowListener->UnregisterForAllNotifications();
}

// Pressing on File opens it at once. Dragging onto a row moves the popup's focus there, dragging
// on to Help switches menus, and releasing over Help's first row sends NID_B once and closes both
// menus.
TEST_F(MainMenuTest, APressDragFromAnOpenPopupOntoTheNextTitleSwitchesMenusAndTheReleaseActivatesThere)
{
    const RCPtr<LMainMenu> bar = MakeBar({{u"MENU_LABEL.00", u"File"},
                                          {u"MENU_LABEL.01", u"Help"},
                                          {u"CONTEXT_MENU0.00.NID_A", u"A"},
                                          {u"CONTEXT_MENU1.00.NID_B", u"B"}});
    ASSERT_TRUE(bar);
    mStandIn->TakeCommand(u"NID_A");
    mStandIn->TakeCommand(u"NID_B");
    const RCPtr<LComboMenu> file = bar->GetBarItem(0);
    const RCPtr<LComboMenu> help = bar->GetBarItem(1);
    const PointL fileCentre = CentreOf(ControlRCPtr(file.Get()));
    (void)MoveTo(fileCentre.x, fileCentre.y);
    (void)PressAt(fileCentre.x, fileCentre.y);
    ASSERT_TRUE(file->IsDroppedDown());
    const PointL a = RowCentre(file->GetPopupMenu(), 0);
    (void)MoveTo(a.x, a.y);
    EXPECT_EQ(0, file->GetPopupMenu()->GetFocusIndex());
    // Out of the popup, up onto the next title with the button still held.
    const PointL helpCentre = CentreOf(ControlRCPtr(help.Get()));
    (void)MoveTo(helpCentre.x, helpCentre.y);
    EXPECT_FALSE(file->IsDroppedDown());
    ASSERT_TRUE(help->IsDroppedDown());
    EXPECT_EQ(LComboMenu::kLookOpen, help->GetCurrentLookIndex());
    const PointL b = RowCentre(help->GetPopupMenu(), 0);
    (void)MoveTo(b.x, b.y);
    // Nothing is sent while the button is held; only the release activates.
    EXPECT_TRUE(mStandIn->commands.empty());
    (void)ReleaseAt(b.x, b.y);
    EXPECT_EQ((std::vector<std::string>{"NID_B(0)"}), mStandIn->commands);
    EXPECT_FALSE(help->IsDroppedDown());
    EXPECT_FALSE(file->IsDroppedDown());
}

// The bar applies its own descriptor again. Titles from the string table and the inserted Tools
// keep their order, names, texts and menus, and the command path still works.
TEST_F(MainMenuTest, AReSkinKeepsTheDynamicItemsNamesLabelsMenusAndTheirCommandPath)
{
    const RCPtr<LMainMenu> bar = MakeBar({{u"MENU_LABEL.00", u"File"},
                                          {u"MENU_LABEL.01", u"Help"},
                                          {u"CONTEXT_MENU0.00.NID_A", u"A"},
                                          {u"CONTEXT_MENU1.00.NID_B", u"B"}});
    ASSERT_TRUE(bar);
    ASSERT_EQ(1, bar->InsertMenu(1, WString(u"Tools"), WString(u"Tools"), BuildMenu({"Run|NID_RUN"})));
    mStandIn->TakeCommand(u"NID_RUN");
    const std::vector<std::string> before = BarTexts(bar);
    ASSERT_EQ((std::vector<std::string>{"File=File", "Tools=Tools", "Help=Help"}), before);

    ASSERT_GE(bar->ApplyDescriptor(bar->GetDescriptor()), 0);
    (void)Root()->UpdateLayout();
    ASSERT_EQ(3, bar->GetBarItemCount());
    EXPECT_EQ(before, BarTexts(bar));
    EXPECT_EQ("A", FirstItemText(bar, 0));
    EXPECT_EQ("Run", FirstItemText(bar, 1));
    EXPECT_EQ("B", FirstItemText(bar, 2));
    // The re-skinned bar still has a template for its titles.
    EXPECT_TRUE(bar->GetBarItemTemplate());
    // Still a row: each title starts where the one before it ends.
    for (int32_t i = 1; i < bar->GetBarItemCount(); ++i)
        EXPECT_NEAR(bar->GetBarItem(i - 1)->GetRect().x + bar->GetBarItem(i - 1)->GetRect().width,
                    bar->GetBarItem(i)->GetRect().x, 0.5)
            << i;
    // The re-made drop-downs still deliver to the root control.
    const RCPtr<LComboMenu> tools = bar->GetBarItem(1);
    Click(ControlRCPtr(tools.Get()));
    ASSERT_TRUE(tools->IsDroppedDown());
    const PointL run = RowCentre(tools->GetPopupMenu(), 0);
    (void)MoveTo(run.x, run.y);
    (void)PressAt(run.x, run.y);
    (void)ReleaseAt(run.x, run.y);
    EXPECT_EQ((std::vector<std::string>{"NID_RUN(0)"}), mStandIn->commands);
}

// After a pointer choice the pointer rests on the popup row, so the title shows the closed look;
// after a keyboard choice the pointer is still on the title, so it shows the hover look.
TEST_F(MainMenuTest, AnActivationHidesThePopupAndShowsLookOneUnderThePointerElseLookZero)
{
    mStandIn->TakeCommand(u"NID_MENU_FILE_SELECT");
    const RCPtr<LMainMenu> bar = FileBar();
    ASSERT_TRUE(bar);
    const RCPtr<LComboMenu> title = bar->GetBarItem(0);
    const RCPtr<LPopupMenu> popup = title->GetPopupMenu();
    // Clicked on the row: the pointer is off the title.
    Click(ControlRCPtr(title.Get()));
    ASSERT_EQ(LComboMenu::kLookOpen, title->GetCurrentLookIndex());
    const PointL item = RowCentre(popup, 0);
    (void)MoveTo(item.x, item.y);
    (void)PressAt(item.x, item.y);
    (void)ReleaseAt(item.x, item.y);
    EXPECT_FALSE(title->IsDroppedDown());
    EXPECT_EQ(LComboMenu::kLookClosed, title->GetCurrentLookIndex());
    // Chosen with the keys while the pointer rests on the title.
    Click(ControlRCPtr(title.Get()));
    ASSERT_EQ(LComboMenu::kLookOpen, title->GetCurrentLookIndex());
    ASSERT_EQ(0, popup->SetSelection(0, -1, true));
    (void)Key(kVkReturn);
    EXPECT_FALSE(title->IsDroppedDown());
    EXPECT_EQ(LComboMenu::kLookHover, title->GetCurrentLookIndex());
    EXPECT_EQ(2u, mStandIn->commands.size());
}
