// The list box's items: rows from a template or from the skin, string tables, item operations and their range checks.
#include <gtest/gtest.h>

#include "ListBoxTestSupport.h"
#include "ZQFramework/Notification/NotificationClient.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// Reuses the shared list fixture unchanged, so these tests are grouped under their own suite name.
class ListItemsTest : public ListBoxTest {};

}  // namespace

// The skin's string table fills items by their numbers. Number 1 has no string, so its place holds
// an empty text and the list has three items. A null table is refused with E_INVALIDARG and the
// three items stay.
TEST_F(ListItemsTest, StringTableItemsFollowTheirNumbersAndMissingNumbersStayEmpty)
{
    const RCPtr<LListBox> list = AddList(u"stringListBox");
    EXPECT_EQ((std::vector<std::string>{"Zero", "", "Two"}), ItemTexts(*list));
    EXPECT_EQ(E_INVALIDARG, list->SetItemsFromStringTable(ConstRCPtr<LStringTable>()));
    EXPECT_EQ(3, list->GetItemCount());
}

// The skin's three static rows serve as the list's rows. Six texts add neither rows nor children,
// no ItemControl1 appears, the rows show only the first three items, and there is no row template.
TEST_F(ListItemsTest, StaticRowsGiveOneItemEachAndNoRowsAreCreated)
{
    const RCPtr<LListBox> list = AddList(u"staticListBox", 200, 102);
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta", "Gamma"}), ItemTexts(*list));
    EXPECT_EQ(3u, list->GetRowCount());
    const uint32_t children = list->GetChildCount();
    ASSERT_EQ(S_OK, list->SetItemTexts(Texts({u"One", u"Two", u"Three", u"Four", u"Five", u"Six"})));
    EXPECT_EQ(3u, list->GetRowCount());
    EXPECT_EQ(children, list->GetChildCount());
    EXPECT_FALSE(list->FindChild(WString(u"ItemControl1")));
    EXPECT_EQ((std::vector<std::string>{"One", "Two", "Three"}), RowTexts(*list));
    EXPECT_FALSE(list->GetRowTemplate());
}

// Template rows are named ItemControl1 onward, in order. Raising the height from the default to
// 142 grows five rows to seven, and each of the two new rows is reported through
// NID_ITEM_CONTROL_CREATED, in creation order.
TEST_F(ListItemsTest, RowsAreNamedInOrderAndEachNewRowIsAnnounced)
{
    const RCPtr<LListBox> list = AddList();
    ASSERT_EQ(5u, list->GetRowCount());
    for (uint32_t p = 0; p < 5; ++p)
        EXPECT_EQ("ItemControl" + std::to_string(p + 1), Narrow(Row(*list, p)->GetName()));
    const RCPtr<AttachmentRecorder> recorder(new AttachmentRecorder);
    // A nonzero answer from RegisterForNotification is taken as a registration.
    ASSERT_NE(0u, recorder->RegisterForNotification(NotificationDistributorRCPtr(list.Get()),
                                                    u"NID_ITEM_CONTROL_CREATED", 0));
    LayoutPositionSpec position;
    LayoutSizeSpec size;
    ASSERT_EQ(S_OK, list->GetLayout(1, position, size));
    size.absolute = 142.0;
    (void)list->SetLayout(1, position, size);
    ASSERT_EQ(7u, list->GetRowCount());
    ASSERT_EQ(2u, recorder->attached.size());
    EXPECT_EQ(static_cast<const LRefCountedObject*>(Row(*list, 5)), recorder->attached[0].Get());
    EXPECT_EQ(static_cast<const LRefCountedObject*>(Row(*list, 6)), recorder->attached[1].Get());
    EXPECT_EQ("ItemControl7", Narrow(Row(*list, 6)->GetName()));
    (void)recorder->UnregisterForAllNotifications();
}

// On an empty list RemoveAllItems answers S_FALSE and notifies nothing. With item 1 selected it
// answers S_OK, sends one NID_SELECTION_CHANGE and leaves all five rows showing empty text.
TEST_F(ListItemsTest, RemoveAllItemsOnAnEmptyListAnswersOneAndSendsNothing)
{
    const RCPtr<LListBox> list = AddList();
    Listen(ControlRCPtr(list.Get()), {u"NID_SELECTION_CHANGE"});
    EXPECT_EQ(S_FALSE, list->RemoveAllItems());
    EXPECT_TRUE(Events().empty());

    ASSERT_EQ(S_OK, list->SetItemTexts(Texts({u"a", u"b", u"c"})));
    ASSERT_EQ(1, list->SetSelection(1, -1, true));
    // Clearing here keeps the selection's own notification out of the check after the removal.
    Events().clear();
    EXPECT_EQ(S_OK, list->RemoveAllItems());
    EXPECT_EQ(0, list->GetItemCount());
    EXPECT_EQ(std::vector<std::string>{"listBox:NID_SELECTION_CHANGE"}, Events());
    EXPECT_EQ((std::vector<std::string>{"", "", "", "", ""}), RowTexts(*list));
}

// SetItemCount returns the new count and creates items with no data, so their rows show empty
// text. A smaller count shrinks the list.
TEST_F(ListItemsTest, SetItemCountGivesEmptyItemsShownByEmptyRows)
{
    const RCPtr<LListBox> list = AddList();
    EXPECT_EQ(5, list->SetItemCount(5));
    EXPECT_EQ(5, list->GetItemCount());
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_FALSE(list->GetItemData(i)) << i;
    EXPECT_EQ((std::vector<std::string>{"", "", "", "", ""}), RowTexts(*list));
    EXPECT_EQ(2, list->SetItemCount(2));
    EXPECT_EQ(2, list->GetItemCount());
}

// InsertItem returns the index it used. Data, alternate and disabled changes reach the row showing
// that item at once. A disabled item gets look 13 even though it is unselected, and a null item
// array is refused.
TEST_F(ListItemsTest, InsertedAndChangedItemsReachTheirRows)
{
    const RCPtr<LListBox> list = AddList();
    ASSERT_EQ(S_OK, list->SetItemTexts(Texts({u"a", u"c"})));
    EXPECT_EQ(1, list->InsertItem(1, TextItem(u"b")));
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c", "", ""}), RowTexts(*list));
    EXPECT_EQ(S_OK, list->SetItemData(2, TextItem(u"C")));
    EXPECT_EQ("C", Narrow(Row(*list, 2)->GetText()));
    EXPECT_TRUE(list->SetItemAlternate(1, true));
    EXPECT_TRUE(Row(*list, 1)->IsAlternate());
    EXPECT_TRUE(list->IsItemAlternate(1));
    EXPECT_TRUE(list->SetItemDisabled(0, true));
    EXPECT_EQ(13, Row(*list, 0)->GetCurrentLookIndex());
    EXPECT_EQ(E_INVALIDARG, list->SetItems(RCPtr<LListBox::ItemArray>()));
}

struct AnchorCase {
    int32_t removed;
    int32_t anchor;
    int32_t focus;
};

class RemoveItemAnchorTable : public ListItemsTest, public ::testing::WithParamInterface<AnchorCase> {};

// Six items are selected from anchor 2 to focus 4. Removing one leaves five, which RemoveItem
// returns. After that, index 5 no longer exists, so a second removal there fails and the count
// stays 5.
TEST_P(RemoveItemAnchorTable, MovesOrClearsAnchorAndFocus)
{
    const AnchorCase& c = GetParam();
    const RCPtr<LListBox> list = AddList();
    ASSERT_EQ(S_OK, list->SetItemTexts(NumberedTexts(6)));
    ASSERT_EQ(2, list->SetSelection(2, 4, false));
    ASSERT_EQ(2, list->GetAnchor());
    ASSERT_EQ(4, list->GetFocusIndex());
    EXPECT_EQ(5, list->RemoveItem(c.removed));
    EXPECT_EQ(c.anchor, list->GetAnchor());
    EXPECT_EQ(c.focus, list->GetFocusIndex());
    EXPECT_EQ(E_INVALIDARG, list->RemoveItem(5));
    EXPECT_EQ(5, list->GetItemCount());
}

INSTANTIATE_TEST_SUITE_P(ListBox, RemoveItemAnchorTable,
                         ::testing::Values(AnchorCase{0, 1, 3},    // above both: both move up
                                           AnchorCase{3, -1, -1},  // between them: both cleared
                                           AnchorCase{5, 2, 4},    // below both: both stay
                                           AnchorCase{4, 2,
                                                      3}));  // the focus: it moves to a selected neighbour

// For indices -1, 3 and 100 with three items, the getters give null or false and the changing
// calls give E_INVALIDARG. SetItemData and SetItemRecord still answer S_OK, and the item texts
// stay the same. Insertion accepts the count itself, 3, as a position and refuses 4.
TEST_F(ListItemsTest, RecordOperationsRefuseIndicesOutOfRangeAndChangeNothing)
{
    const RCPtr<LListBox> list = AddList();
    ASSERT_EQ(S_OK, list->SetItemTexts(Texts({u"a", u"b", u"c"})));
    const std::vector<std::string> before = ItemTexts(*list);
    for (int32_t index : {-1, 3, 100}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(nullptr, list->GetItemRecord(index));
        EXPECT_EQ(E_INVALIDARG, list->EraseItemRecord(index));
        EXPECT_EQ(E_INVALIDARG, list->SwapItems(0, index));
        EXPECT_EQ(E_INVALIDARG, list->SwapItems(index, 1));
        EXPECT_EQ(E_INVALIDARG, list->SetItemHidden(index, true));
        EXPECT_EQ(E_INVALIDARG, list->RemoveItem(index));
        EXPECT_EQ(S_OK, list->SetItemData(index, TextItem(u"x")));
        EXPECT_EQ(S_OK, list->SetItemRecord(index, TextItem(u"x"), 1.0, true, true));
        EXPECT_FALSE(list->SetItemAlternate(index, true));
        EXPECT_FALSE(list->SetItemDisabled(index, true));
        EXPECT_FALSE(list->GetItemData(index));
    }
    for (int32_t index : {-1, 4, 100}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(E_INVALIDARG, list->InsertItemRecord(index));
        EXPECT_EQ(E_INVALIDARG, list->InsertItem(index, TextItem(u"x")));
    }
    EXPECT_EQ(before, ItemTexts(*list));
    // The inserted record has no data, which ItemTexts shows as "(null)" after it is left in last
    // place by the swap of 0 and 2.
    EXPECT_EQ(S_OK, list->InsertItemRecord(3));
    EXPECT_EQ(4, list->GetItemCount());
    EXPECT_EQ(S_OK, list->SwapItems(0, 2));
    EXPECT_EQ((std::vector<std::string>{"c", "b", "a", "(null)"}), ItemTexts(*list));
}

// When the template is not a row, items are still stored but no rows are made, so item 0 has no
// row position (-1).
TEST_F(ListItemsTest, ATemplateThatIsNoRowGivesAListWithoutRows)
{
    const RCPtr<LListBox> list = AddList(u"badTemplateListBox");
    ASSERT_EQ(S_OK, list->SetItemTexts(Texts({u"a", u"b"})));
    EXPECT_EQ(2, list->GetItemCount());
    EXPECT_EQ(0u, list->GetRowCount());
    EXPECT_FALSE(list->GetRowTemplate());
    EXPECT_EQ(-1, list->GetItemPosition(0));
}

// A control named item9 under a three-row static list, given the listRow descriptor through
// CreateChild, is accepted but becomes no fourth row and changes no row text. CreateChild with an
// empty control fails with E_FAIL.
TEST_F(ListItemsTest, AReskinnedStaticRowNumberedBeyondTheRowsLeavesTheRowsAlone)
{
    const RCPtr<LListBox> list = AddList(u"staticListBox");
    const ControlRCPtr stray = Add(u"listRow", 0, 0, 100, 20, u"item9", ControlRCPtr(list.Get()));
    ASSERT_TRUE(stray);
    const RCPtr<LControlDescriptor> descriptor = SkinDescriptor(u"listRow");
    EXPECT_GE(list->CreateChild(stray, descriptor), 0);
    EXPECT_EQ(3u, list->GetRowCount());
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta", "Gamma"}), RowTexts(*list));
    EXPECT_EQ(E_FAIL, list->CreateChild(ControlRCPtr(), descriptor));
}

// Applying the list's own descriptor again keeps the row template, the row count, the three items
// and the rows' texts, including the two empty rows.
TEST_F(ListItemsTest, ReapplyingTheDescriptorKeepsItemsAndRows)
{
    const RCPtr<LListBox> list = AddList();
    ASSERT_EQ(S_OK, list->SetItemTexts(Texts({u"a", u"b", u"c"})));
    const uint32_t rows = list->GetRowCount();
    EXPECT_GE(list->ApplyDescriptor(list->GetDescriptor()), 0);
    EXPECT_TRUE(list->GetRowTemplate());
    EXPECT_EQ(rows, list->GetRowCount());
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), ItemTexts(*list));
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c", "", ""}), RowTexts(*list));
}
