// The list box's window of shown items: rows that fill the area, scrolling by whole rows, hidden items and sizing.
#include <gtest/gtest.h>

#include "ListBoxTestSupport.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// Fixture adding a helper that resizes a control through its layout.
class ListRowsTest : public ListBoxTest {
protected:
    // Reads layout entry 1, which these tests use as the height, then sets it to an absolute size
    // on the control itself with no relative part, so the height becomes exactly the given pixels.
    static void SetHeight(LControl& control, double height)
    {
        LayoutPositionSpec position;
        LayoutSizeSpec size;
        ASSERT_EQ(S_OK, control.GetLayout(1, position, size));
        size.reference = LLayoutDescriptor::kSizeSelf;
        size.relative = 0.0f;
        size.absolute = height;
        (void)control.SetLayout(1, position, size);
    }
};

}  // namespace

// 112 high minus a 1-pixel border on each side leaves 110: five 20-high rows and half of a sixth,
// so six rows exist and five are whole. At 162 (160 inside) there are eight rows. Shrinking to 62
// keeps the eight, but only three are whole (60 / 20).
TEST_F(ListRowsTest, RoomForFiveAndAHalfRowsMakesSixRowsFiveFullyVisible)
{
    const RCPtr<LListBox> list = AddList(u"listBox", 200, 112);
    EXPECT_EQ(6u, list->GetRowCount());
    EXPECT_EQ(5, list->GetFullyVisibleRowCount());
    // Growing makes more rows; shrinking keeps them.
    SetHeight(*list, 162);
    EXPECT_EQ(8u, list->GetRowCount());
    SetHeight(*list, 62);
    EXPECT_EQ(8u, list->GetRowCount());
    EXPECT_EQ(3, list->GetFullyVisibleRowCount());
}

// Five whole rows show items first to first+4. Item 12 lies below, so it becomes the last row and
// first is 8. Item 3 lies above and becomes the first row. Item 19 becomes last, so first is 15.
// Item 16 is already inside 15 to 19, so nothing moves. Item 14 lies above and becomes first. The
// offset is always first times the row height.
TEST_F(ListRowsTest, EnsureItemVisibleScrollsByWholeRowsToTheNearestEdge)
{
    const RCPtr<LListBox> list = AddList();
    ASSERT_EQ(S_OK, list->SetItemTexts(NumberedTexts(20)));
    ASSERT_EQ(5, list->GetFullyVisibleRowCount());
    EXPECT_TRUE(list->IsScrollBarShown(1));
    struct Step {
        int32_t item;
        int32_t first;
    };
    for (const Step& step : {Step{12, 8}, Step{3, 3}, Step{19, 15}, Step{16, 15}, Step{14, 14}}) {
        EXPECT_EQ(S_OK, list->EnsureItemVisible(step.item));
        EXPECT_EQ(step.first, list->GetFirstShownItem()) << "item " << step.item;
        EXPECT_EQ(step.first * kRowHeight, list->GetScrollOffset().y);
        EXPECT_EQ("Item " + std::to_string(step.first), Narrow(Row(*list, 0)->GetText()));
        EXPECT_GE(list->GetItemPosition(step.item), 0);
    }
    // Out-of-range items are refused and the window stays at 14.
    EXPECT_EQ(E_INVALIDARG, list->EnsureItemVisible(20));
    EXPECT_EQ(E_INVALIDARG, list->EnsureItemVisible(-1));
    EXPECT_EQ(14, list->GetFirstShownItem());
}

// Hiding items 2 and 3 closes the gap, so the rows show 0, 1, 4, 5, 6. Hiding 3 again answers
// S_FALSE. Item 3 has no row, item 4 sits in row 2, and row 2 maps back to item 4. The height
// counts the six shown items, and item 5 is the fourth shown (ordinal 3).
TEST_F(ListRowsTest, HiddenItemsTakeNoRow)
{
    const RCPtr<LListBox> list = AddList();
    ASSERT_EQ(S_OK, list->SetItemTexts(NumberedTexts(8)));
    EXPECT_EQ(S_OK, list->SetItemHidden(2, true));
    EXPECT_EQ(S_OK, list->SetItemHidden(3, true));
    EXPECT_EQ(S_FALSE, list->SetItemHidden(3, true));
    (void)list->RefreshItemControls(0);
    EXPECT_EQ((std::vector<std::string>{"Item 0", "Item 1", "Item 4", "Item 5", "Item 6"}), RowTexts(*list));
    EXPECT_EQ(-1, list->GetItemPosition(3));
    EXPECT_EQ(2, list->GetItemPosition(4));
    EXPECT_EQ(4, list->FindItemControl(Row(*list, 2)));
    EXPECT_EQ(6 * kRowHeight, list->GetItemsHeight());
    EXPECT_EQ(3, list->GetVisibleOrdinal(5));
}

// Item 8 is first and selected. Hiding it drops the selection and moves the window back to item 7,
// so the rows then read 7 and 9. At the top there is nothing above item 0, so hiding it moves the
// window forward to 1.
TEST_F(ListRowsTest, HidingTheFirstShownItemMovesTheWindowToTheNearestShownItem)
{
    const RCPtr<LListBox> list = AddList();
    ASSERT_EQ(S_OK, list->SetItemTexts(NumberedTexts(20)));
    ASSERT_EQ(S_OK, list->EnsureItemVisible(12));
    ASSERT_EQ(8, list->GetFirstShownItem());
    ASSERT_EQ(8, list->SetSelection(8, -1, true));
    EXPECT_EQ(S_OK, list->SetItemHidden(8, true));
    EXPECT_FALSE(list->IsItemSelected(8));
    EXPECT_EQ(7, list->GetFirstShownItem());
    EXPECT_EQ("Item 7", Narrow(Row(*list, 0)->GetText()));
    EXPECT_EQ("Item 9", Narrow(Row(*list, 1)->GetText()));
    // At the top the offset does not change, and the window still moves.
    ASSERT_EQ(S_OK, list->EnsureItemVisible(0));
    EXPECT_EQ(S_OK, list->SetItemHidden(0, true));
    EXPECT_EQ(1, list->GetFirstShownItem());
    EXPECT_EQ("Item 1", Narrow(Row(*list, 0)->GetText()));
}

// With 20-high rows, an offset of 30 gives 1.5 rows and 59 gives 2.95, and both truncate to 1 and
// 2; 60 gives exactly 3.
TEST_F(ListRowsTest, AnOffsetBetweenTwoRowsShowsTheRowOfTheTruncatedOrdinal)
{
    const RCPtr<LListBox> list = AddList();
    ASSERT_EQ(S_OK, list->SetItemTexts(NumberedTexts(20)));
    for (const auto& [offset, first] : {std::pair{30.0, 1}, std::pair{59.0, 2}, std::pair{60.0, 3}}) {
        (void)list->SetScrollOffset({0.0, offset});
        EXPECT_EQ(first, list->GetFirstShownItem()) << offset;
        EXPECT_EQ("Item " + std::to_string(first), Narrow(Row(*list, 0)->GetText()));
    }
    // The bar's value moves the list by whole lines.
    const RCPtr<LScrollbar>& bar = list->GetVerticalBar();
    ASSERT_TRUE(bar);
    (void)bar->SetValue(1.0);
    EXPECT_EQ(15, list->GetFirstShownItem());
    EXPECT_EQ(15 * kRowHeight, list->GetScrollOffset().y);
}

// With all three items hidden, the first shown item equals the count (3), the items height is 0,
// every row is empty, and EnsureItemVisible has nothing to show, so it answers S_FALSE.
TEST_F(ListRowsTest, EveryItemHiddenEmptiesTheRowsAsWithNoItems)
{
    const RCPtr<LListBox> list = AddList();
    ASSERT_EQ(S_OK, list->SetItemTexts(NumberedTexts(3)));
    for (int32_t i = 0; i < 3; ++i)
        ASSERT_GE(list->SetItemHidden(i, true), 0);
    EXPECT_EQ(3, list->GetFirstShownItem());
    EXPECT_EQ(0, list->GetItemsHeight());
    EXPECT_EQ((std::vector<std::string>{"", "", "", "", ""}), RowTexts(*list));
    EXPECT_EQ(S_FALSE, list->EnsureItemVisible(1));
}

// Item 8 is first, and each row is 20 high inside the 1-pixel border. y 40 is the last pixel of
// row 1 (item 9). y 0 is the border and y 150 lies past the rows, so both give -1.
TEST_F(ListRowsTest, PointsAndRectsMapToTheItemsTheRowsShow)
{
    const RCPtr<LListBox> list = AddList();
    ASSERT_EQ(S_OK, list->SetItemTexts(NumberedTexts(20)));
    ASSERT_EQ(S_OK, list->EnsureItemVisible(12));
    ASSERT_EQ(8, list->GetFirstShownItem());
    // The border is one pixel: row 2 spans y 41..60 of the list.
    EXPECT_EQ(10, list->GetItemIndexAtPoint({10.0, 41.0}));
    EXPECT_EQ(9, list->GetItemIndexAtPoint({10.0, 40.0}));
    EXPECT_EQ(-1, list->GetItemIndexAtPoint({10.0, 0.0}));
    EXPECT_EQ(-1, list->GetItemIndexAtPoint({10.0, 150.0}));
    // Item rects are in content space: item 10 is two rows below item 8, so it sits at 40 plus the
    // current scroll offset. Hidden-from-view item 2 and out-of-range item 20 give zero height.
    const RectD rect = list->GetItemRect(10);
    EXPECT_EQ(40.0 + list->GetScrollOffset().y, rect.y);
    EXPECT_EQ(20.0, rect.height);
    EXPECT_EQ(0.0, list->GetItemRect(2).height);
    EXPECT_EQ(0.0, list->GetItemRect(20).height);
}

// A content-sized list is as wide as its widest item plus the 2 border pixels, and its rows take
// the content width. Removing that item narrows the list to the next widest; a shown vertical bar
// adds its own width.
TEST_F(ListRowsTest, RemovingTheWidestItemNarrowsAContentSizedList)
{
    const RCPtr<LListBox> list = AddList(u"fittedListBox", 60, 102);
    ASSERT_EQ(S_OK, list->SetItemTexts(Texts({u"Short", u"A much longer item text", u"Medium text"})));
    const int32_t widest = list->GetItemWidth(1);
    const int32_t next = list->GetItemWidth(2);
    ASSERT_GT(widest, next);
    ASSERT_GT(next, list->GetItemWidth(0));
    EXPECT_EQ(widest, list->GetContentWidth());
    EXPECT_EQ(widest + 2.0, list->GetRect().width);
    EXPECT_EQ(widest, Row(*list, 0)->GetRect().width);
    EXPECT_EQ(2, list->RemoveItem(1));
    EXPECT_EQ(next, list->GetContentWidth());
    EXPECT_EQ(next + 2.0, list->GetRect().width);
    // A vertical bar widens it by the bar.
    ASSERT_EQ(S_OK, list->SetItemTexts(NumberedTexts(12)));
    ASSERT_TRUE(list->IsScrollBarShown(1));
    PointD bars;
    list->GetScrollBarSizes(bars);
    EXPECT_EQ(list->GetContentWidth() + bars.x + 2.0, list->GetRect().width);
}

// The root is made 300 high first. Three items give 3 × 20 + 2 = 62. A hundred items would be far
// taller, and the list stops at 302, which is 300 plus the 2 border pixels.
TEST_F(ListRowsTest, ADropDownListIsAsHighAsItsItemsButNeverHigherThanTheWindow)
{
    SetHeight(*Root(), 300);
    const RCPtr<LListBox> list = AddList(u"listBoxNoBar");
    ASSERT_EQ(S_OK, list->SetDropDownMode(true));
    ASSERT_EQ(S_OK, list->SetItemTexts(NumberedTexts(3)));
    EXPECT_EQ(3 * kRowHeight + 2.0, list->GetRect().height);
    ASSERT_EQ(S_OK, list->SetItemTexts(NumberedTexts(100)));
    EXPECT_EQ(302.0, list->GetRect().height);
}

// Seven items change the extent once, to 7 × 20 in y. Recomputing with nothing changed answers
// S_FALSE and sends no notification.
TEST_F(ListRowsTest, ASecondClientExtentUpdateSendsNothing)
{
    const RCPtr<LListBox> list = AddList();
    Listen(ControlRCPtr(list.Get()), {u"NID_CLIENT_EXTENT_CHANGE"});
    ASSERT_EQ(S_OK, list->SetItemTexts(NumberedTexts(7)));
    EXPECT_EQ(1, CountEvents("listBox:NID_CLIENT_EXTENT_CHANGE"));
    EXPECT_EQ(7.0 * kRowHeight, list->GetClientExtentSize().y);
    Events().clear();
    EXPECT_EQ(S_FALSE, list->UpdateClientExtent());
    EXPECT_TRUE(Events().empty());
}

// The row count does not grow with the item count. Showing item 99999 in five whole rows puts
// 99995 first, so "Last" lands in row 4.
TEST_F(ListRowsTest, AHundredThousandItemsUseNoMoreRowsThanTwenty)
{
    const RCPtr<LListBox> small = AddList(u"listBox", 200, 102, 20, 20);
    ASSERT_EQ(S_OK, small->SetItemTexts(NumberedTexts(20)));
    const RCPtr<LListBox> large = AddList(u"listBox", 200, 102, 260, 20);
    ASSERT_EQ(100000, large->SetItemCount(100000));
    EXPECT_EQ(small->GetRowCount(), large->GetRowCount());
    ASSERT_EQ(S_OK, large->SetItemData(99999, TextItem(u"Last")));
    ASSERT_EQ(S_OK, large->EnsureItemVisible(99999));
    EXPECT_EQ(99995, large->GetFirstShownItem());
    EXPECT_EQ("Last", Narrow(Row(*large, 4)->GetText()));
    EXPECT_EQ(small->GetRowCount(), large->GetRowCount());
}

// The flat rows report a height of 14, and only one row is made, both with no items and with ten.
TEST_F(ListRowsTest, RowsWithoutHeightStopTheFilling)
{
    const RCPtr<LListBox> list = AddList(u"flatRowsListBox");
    EXPECT_EQ(14, list->GetRowHeight());
    EXPECT_EQ(1u, list->GetRowCount());
    ASSERT_EQ(10, list->SetItemCount(10));
    EXPECT_EQ(1u, list->GetRowCount());
}

// The hover override changes the look of a shown row's item (1, then back to 0). Item 7 lies past
// the five shown rows, so both calls answer S_FALSE for it. A look index of 14 is out of range,
// and item 6 is not shown.
TEST_F(ListRowsTest, HoverOverridesAndLooksReachOnlyShownItems)
{
    const RCPtr<LListBox> list = AddList();
    ASSERT_EQ(S_OK, list->SetItemTexts(NumberedTexts(8)));
    EXPECT_EQ(S_OK, list->SetItemHoverOverride(1, true));
    EXPECT_EQ(1, Row(*list, 1)->GetCurrentLookIndex());
    EXPECT_EQ(S_OK, list->SetItemHoverOverride(1, false));
    EXPECT_EQ(0, Row(*list, 1)->GetCurrentLookIndex());
    EXPECT_EQ(S_FALSE, list->SetItemHoverOverride(7, true));
    EXPECT_EQ(S_OK, list->SelectItemLook(2, 5));
    EXPECT_EQ(5, Row(*list, 2)->GetCurrentLookIndex());
    EXPECT_EQ(S_FALSE, list->SelectItemLook(2, 14));
    EXPECT_EQ(S_FALSE, list->SelectItemLook(6, 1));
}

// 115 high leaves 113 inside, which is five whole rows, so the list snaps to 5 × 20 + 2 = 102. At
// 10 high not one row fits, and the list still snaps up to a single row, 22.
TEST_F(ListRowsTest, SnappingTheHeightLeavesWholeRowsAndTheBorder)
{
    const RCPtr<LListBox> list = AddList(u"listBox", 200, 115);
    list->SnapHeightToRows();
    EXPECT_EQ(102.0, list->GetRect().height);
    SetHeight(*list, 10);
    list->SnapHeightToRows();
    EXPECT_EQ(22.0, list->GetRect().height);
}
