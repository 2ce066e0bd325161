// The checked list box: check-box clicks in both modes, check states, counts, icons shared and per item, mode switches, range checks and the hooks its subclasses use.
#include <gtest/gtest.h>

#include "CheckedListTestSupport.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// Fixture for the list tests: it fills lists with numbered items and reads back the colours their
// check boxes draw.
class CheckedListBoxTest : public CheckedListTest {
protected:
    // Fills the list through SetItemTexts. The default height of 112 holds five 22-pixel rows,
    // which is why the BoxValues vectors below have five entries.
    RCPtr<LCheckedListBox> NumberedCheckedList(int32_t count, const char16_t* skin = u"checkedListBox",
                                               double height = 112.0)
    {
        const RCPtr<LCheckedListBox> list = AddCheckedList(skin, height);
        EXPECT_EQ(S_OK, list->SetItemTexts(NumberedTexts(count)));
        return list;
    }

    // The colour at the centre of a row's check box in a fresh render.
    uint32_t BoxCentreColour(LCheckedListBox& list, uint32_t position)
    {
        // Renders the whole scene again on every call, so colours read after scrolling show the
        // rows as they are now.
        const PointL centre = CentreOf(ControlRCPtr(BoxOfRow(list, position).Get()));
        return Render().At(centre.x, centre.y);
    }
};

// Stands in for a subclass such as the popup menu: its own rows' handlers, no icons from look 3.
class SubclassedList : public LCheckedListBox {
public:
    SubclassedList(const ControlRCPtr& parent, const WString& name) : LCheckedListBox(parent, name) {}
    // Incremented once per CreateItemControl call, that is once per row the list builds.
    int32_t createdRows = 0;
    // Counts only UpdateItemControl calls that end with a row position of zero or more.
    int32_t refreshedRows = 0;
    ZQRESULT CreateItemControl() override
    {
        const ZQRESULT result = LCheckedListBox::CreateItemControl();
        ++createdRows;
        return result;
    }
    // position is in-out. A negative value after the base call is not counted as a refreshed row.
    ZQRESULT UpdateItemControl(int32_t index, int32_t& position) override
    {
        const ZQRESULT result = LCheckedListBox::UpdateItemControl(index, position);
        if (position >= 0)
            ++refreshedRows;
        return result;
    }
};

}  // namespace

// With the list's default settings, a box click toggles the item, sends one NID_ITEM_CHECK_CHANGE
// with the new value, and moves the selection from item 4 to the clicked item.
TEST_F(CheckedListBoxTest, AnAutoClickChecksSelectsAndReportsOnceAndASecondClickUnchecks)
{
    const RCPtr<LCheckedListBox> list = NumberedCheckedList(8);
    const RCPtr<CheckReportRecorder> checks = RecordChecks(list);
    // SetSelection returns a count, not a status, so any non-negative result is mapped to S_OK for
    // the assert.
    ASSERT_EQ(S_OK, list->SetSelection(4, -1, true) >= 0 ? S_OK : E_FAIL);

    ClickBox(*list, 1);
    EXPECT_EQ((std::vector<CheckReport>{{"NID_ITEM_CHECK_CHANGE", 1, 1.0}}), checks->reports);
    EXPECT_EQ("LIndexedDataParam: Index = 1, Data =  Value = 1.000000", checks->texts.at(0));
    EXPECT_TRUE(list->IsItemChecked(1));
    EXPECT_EQ(1, list->GetCheckedItemCount());
    EXPECT_TRUE(list->IsItemSelected(1));
    EXPECT_EQ(1, list->GetSelectedCount());

    ClickBox(*list, 1);
    ASSERT_EQ(2u, checks->reports.size());
    EXPECT_EQ((CheckReport{"NID_ITEM_CHECK_CHANGE", 1, 0.0}), checks->reports[1]);
    EXPECT_FALSE(list->IsItemChecked(1));
    EXPECT_EQ(0, list->GetCheckedItemCount());
}

// In click mode the box does not toggle. The report carries the value as it was (1.0 for checked
// item 2, 0.0 for item 3), the records stay unchanged, and the click still selects the row.
TEST_F(CheckedListBoxTest, InClickModeAClickReportsTheUnchangedValueSelectsAndKeepsTheRecord)
{
    const RCPtr<LCheckedListBox> list = NumberedCheckedList(8);
    list->SetCheckBoxesAutoValueSet(false);
    list->SetItemChecked(2, true);
    const RCPtr<CheckReportRecorder> checks = RecordChecks(list);

    ClickBox(*list, 2);
    ClickBox(*list, 3);
    EXPECT_EQ((std::vector<CheckReport>{{"NID_ITEM_CHECKBOX_CLICKED", 2, 1.0},
                                        {"NID_ITEM_CHECKBOX_CLICKED", 3, 0.0}}),
              checks->reports);
    EXPECT_TRUE(list->IsItemChecked(2));
    EXPECT_FALSE(list->IsItemChecked(3));
    EXPECT_EQ(1, list->GetCheckedItemCount());
    // Five rows show items 0 to 4, and only item 2's box is on.
    EXPECT_EQ((std::vector<double>{0, 0, 1, 0, 0}), BoxValues(*list));
    EXPECT_TRUE(list->IsItemSelected(3));
    EXPECT_EQ(1, list->GetSelectedCount());
}

// Checking item 3 twice counts it once, and indices 8 and -1 are ignored. None of these calls
// sends a report.
TEST_F(CheckedListBoxTest, SetItemCheckedMovesTheShownBoxWithoutAReport)
{
    const RCPtr<LCheckedListBox> list = NumberedCheckedList(8);
    const RCPtr<CheckReportRecorder> checks = RecordChecks(list);
    list->SetItemChecked(0, true);
    list->SetItemChecked(3, true);
    list->SetItemChecked(3, true);
    list->SetItemChecked(8, true);
    list->SetItemChecked(-1, true);
    EXPECT_EQ((std::vector<double>{1, 0, 0, 1, 0}), BoxValues(*list));
    EXPECT_EQ(2, list->GetCheckedItemCount());
    list->SetItemChecked(0, false);
    EXPECT_EQ((std::vector<double>{0, 0, 0, 1, 0}), BoxValues(*list));
    EXPECT_EQ(1, list->GetCheckedItemCount());
    EXPECT_TRUE(checks->reports.empty());
    EXPECT_FALSE(list->IsItemChecked(8));
}

TEST_F(CheckedListBoxTest, ScrollingMovesCheckMarksWithTheirItemsAndEmptyRowsHideTheirBoxes)
{
    const RCPtr<LCheckedListBox> list = NumberedCheckedList(9);
    list->SetItemChecked(1, true);
    list->SetItemChecked(6, true);
    ASSERT_EQ(5u, list->GetRowCount());
    (void)list->SetScrollOffset({0.0, 4.0 * kCheckedRowHeight});
    ASSERT_EQ(4, list->GetFirstShownItem());
    EXPECT_EQ((std::vector<double>{0, 0, 1, 0, 0}), BoxValues(*list));
    // RemoveItem returns the number of items left: 8, then 7.
    EXPECT_EQ(S_OK, list->RemoveItem(8) == 8 ? S_OK : E_FAIL);
    EXPECT_EQ(S_OK, list->RemoveItem(7) == 7 ? S_OK : E_FAIL);
    (void)list->SetScrollOffset({0.0, 0.0});
    // Back at the top with seven items, only item 1's box is on.
    EXPECT_EQ((std::vector<double>{0, 1, 0, 0, 0}), BoxValues(*list));
    list->SetItemCount(2);
    // With two items, the three empty rows hide their boxes, which BoxValues reports as -1.
    EXPECT_EQ((std::vector<double>{0, 1, -1, -1, -1}), BoxValues(*list));
}

// The icon skin has 26-pixel rows, so 132 pixels holds five. The three shared icons cycle by item
// index modulo 3.
TEST_F(CheckedListBoxTest, ThreeSharedIconsRepeatEveryThirdItemAndMoveWithScrolling)
{
    const RCPtr<LCheckedListBox> list = NumberedCheckedList(9, u"iconListBox", 132.0);
    ASSERT_EQ(3u, list->GetIcons().size());
    EXPECT_TRUE(list->GetCheckBoxesPlainLook());
    for (int32_t i : {0, 3, 6})
        EXPECT_EQ(list->GetIcons()[0].Get(), list->GetItemIcon(i).Get()) << i;
    EXPECT_EQ(list->GetIcons()[1].Get(), list->GetItemIcon(4).Get());
    EXPECT_EQ(list->GetIcons()[2].Get(), list->GetItemIcon(8).Get());
    EXPECT_FALSE(list->GetItemIcon(9));
    // A shared icon wins over an item's own.
    EXPECT_EQ(S_OK, list->SetItemIcon(0, LBitmap::CreateFilledBitmap(SizeL{16, 16}, ColorF{1, 0, 0, 1})));
    EXPECT_EQ(list->GetIcons()[0].Get(), list->GetItemIcon(0).Get());

    // The rendered box centres show rows 0 and 3 with the same icon and row 1 with a different
    // one.
    const uint32_t first = BoxCentreColour(*list, 0);
    const uint32_t second = BoxCentreColour(*list, 1);
    EXPECT_NE(first, second);
    EXPECT_EQ(first, BoxCentreColour(*list, 3));
    // With the plain look each box is display-only.
    for (uint32_t p = 0; p < list->GetRowCount(); ++p)
        EXPECT_TRUE(BoxOfRow(*list, p)->GetDisplayOnly()) << p;
    (void)list->SetScrollOffset({0.0, 26.0});
    ASSERT_EQ(1, list->GetFirstShownItem());
    EXPECT_EQ(second, BoxCentreColour(*list, 0));
    EXPECT_EQ(first, BoxCentreColour(*list, 2));
}

TEST_F(CheckedListBoxTest, ItemIconsAreStoredOnlyOnceTheListHasRows)
{
    // With height 0 the list has no rows. SetItemIcon on an in-range item returns S_OK but stores
    // nothing, while index 3 fails. GetCheckBoxSize fails yet still writes 16 by 16.
    const RCPtr<LCheckedListBox> list = AddCheckedList(u"checkedListBox", 0.0);
    ASSERT_EQ(0u, list->GetRowCount());
    ASSERT_EQ(S_OK, list->SetItemTexts(NumberedTexts(3)));
    // The skin's blue disc, as an image region of its own.
    WString iconFile(ZQ_CONTROLS_SKIN_DIR);
    iconFile += WString(u"/ListIcons.png");
    const RCPtr<LBitmap> strip = LBitmap::GetBitmap(iconFile);
    ASSERT_TRUE(strip);
    const RCPtr<LBitmap> disc = strip->CreateSubBitmap(0, 0, 16, 16);
    EXPECT_EQ(S_OK, list->SetItemIcon(1, disc));
    EXPECT_FALSE(list->GetCheckedItemRecord(1)->icon);
    EXPECT_FALSE(list->GetItemIcon(1));
    EXPECT_EQ(E_FAIL, list->SetItemIcon(3, disc));
    int32_t width = 0;
    int32_t height = 0;
    EXPECT_EQ(E_FAIL, list->GetCheckBoxSize(width, height));
    EXPECT_EQ(16, width);
    EXPECT_EQ(16, height);

    (void)list->SetLayout(1, list->GetLayout()->GetPosition(LLayoutDescriptor::kY),
                          LayoutSizeSpec{LLayoutDescriptor::kSizeSelf, WString(), 0.0f, 112.0});
    (void)Root()->UpdateLayout();
    // After the list is given 112 pixels and a layout pass, rows exist, and the same SetItemIcon
    // call now stores and draws the icon.
    ASSERT_GT(list->GetRowCount(), 0u);
    EXPECT_EQ(S_OK, list->SetItemIcon(1, disc));
    EXPECT_EQ(disc.Get(), list->GetItemIcon(1).Get());
    EXPECT_EQ(0xFF2563EBu, BoxCentreColour(*list, 1));
    EXPECT_EQ(S_OK, list->GetCheckBoxSize(width, height));
    EXPECT_EQ(16, width);
}

// Removing checked item 1 lowers the count to 1, and removing unchecked item 0 leaves it at 1. The
// former item 4 is now at index 2.
TEST_F(CheckedListBoxTest, RemovingACheckedItemLowersTheCountAndSetItemCountRecounts)
{
    const RCPtr<LCheckedListBox> list = NumberedCheckedList(6);
    list->SetItemChecked(1, true);
    list->SetItemChecked(4, true);
    ASSERT_EQ(2, list->GetCheckedItemCount());
    EXPECT_EQ(5, list->RemoveItem(1));
    EXPECT_EQ(1, list->GetCheckedItemCount());
    EXPECT_EQ(4, list->RemoveItem(0));
    EXPECT_EQ(1, list->GetCheckedItemCount());
    EXPECT_TRUE(list->IsItemChecked(2));
    // A record changed behind the list's back is counted again by SetItemCount.
    list->GetCheckedItemRecord(0)->checked = true;
    // SetItemCount returns the new count. Growing to 6 recounts all records and finds item 0,
    // changed directly, as well as item 2.
    EXPECT_EQ(6, list->SetItemCount(6));
    EXPECT_EQ(2, list->GetCheckedItemCount());
    // RemoveAllItems brings the count back to zero.
    EXPECT_EQ(S_OK, list->RemoveAllItems());
    EXPECT_EQ(0, list->GetCheckedItemCount());
}

// Each mode is set twice in a row, and a click still yields exactly one report. The rows' boxes
// follow the mode, as GetAutoValueSet shows.
TEST_F(CheckedListBoxTest, SwitchingAutoValueSetOffAndOnLeavesOneDeliveryPerClick)
{
    const RCPtr<LCheckedListBox> list = NumberedCheckedList(6);
    const RCPtr<CheckReportRecorder> checks = RecordChecks(list);
    list->SetCheckBoxesAutoValueSet(false);
    list->SetCheckBoxesAutoValueSet(false);
    ClickBox(*list, 0);
    // In click mode the unchecked item 0 reports 0.0.
    EXPECT_EQ((std::vector<CheckReport>{{"NID_ITEM_CHECKBOX_CLICKED", 0, 0.0}}), checks->reports);
    EXPECT_FALSE(BoxOfRow(*list, 0)->GetAutoValueSet());
    list->SetCheckBoxesAutoValueSet(true);
    list->SetCheckBoxesAutoValueSet(true);
    checks->reports.clear();
    ClickBox(*list, 0);
    ClickBox(*list, 2);
    EXPECT_EQ(
        (std::vector<CheckReport>{{"NID_ITEM_CHECK_CHANGE", 0, 1.0}, {"NID_ITEM_CHECK_CHANGE", 2, 1.0}}),
        checks->reports);
    EXPECT_EQ(2, list->GetCheckedItemCount());
    EXPECT_TRUE(BoxOfRow(*list, 0)->GetAutoValueSet());
}

// Runs against both the checked list skin and the tree skin. Each bad index (-1 and the count, 3)
// is refused by every record operation.
TEST_F(CheckedListBoxTest, RecordOperationsRefuseIndicesOutOfRangeAndChangeNothing)
{
    for (const char16_t* skin : {u"checkedListBox", u"treeView"}) {
        SCOPED_TRACE(Narrow(WString(skin)));
        const RCPtr<LCheckedListBox> list = NumberedCheckedList(3, skin, 102.0);
        list->SetItemChecked(1, true);
        for (int32_t bad : {-1, 3}) {
            EXPECT_EQ(nullptr, list->GetCheckedItemRecord(bad));
            EXPECT_EQ(nullptr, list->GetItemRecord(bad));
            EXPECT_EQ(E_INVALIDARG, list->EraseItemRecord(bad));
            EXPECT_EQ(E_INVALIDARG, list->SwapItems(0, bad));
            EXPECT_EQ(E_INVALIDARG, list->SwapItems(bad, 0));
            EXPECT_FALSE(list->IsItemChecked(bad));
            EXPECT_FALSE(list->GetItemIcon(bad));
            EXPECT_EQ(E_FAIL, list->SetItemIcon(bad, RCPtr<LBitmap>()));
        }
        // InsertItemRecord is probed at -1 and at 4, past the count of three.
        EXPECT_EQ(E_INVALIDARG, list->InsertItemRecord(-1));
        EXPECT_EQ(E_INVALIDARG, list->InsertItemRecord(4));
        // After all the refusals, the texts and the check state are as they were before.
        EXPECT_EQ((std::vector<std::string>{"Item 0", "Item 1", "Item 2"}), ItemTexts(*list));
        EXPECT_EQ(1, list->GetCheckedItemCount());
        EXPECT_TRUE(list->IsItemChecked(1));
        (void)list->Detach();
    }
}

TEST_F(CheckedListBoxTest, RowsWithoutCheckBoxesStillShowCheckAndSelectTheirItems)
{
    // The checkedListBoxNoBoxes skin builds rows with no check box. The box-mode setters have no
    // box to change, the check state is still stored, and clicking a row selects it.
    const RCPtr<LCheckedListBox> list = NumberedCheckedList(4, u"checkedListBoxNoBoxes", 102.0);
    ASSERT_GT(list->GetRowCount(), 0u);
    EXPECT_FALSE(BoxOfRow(*list, 0));
    list->SetItemChecked(2, true);
    list->SetCheckBoxesAutoValueSet(false);
    list->SetCheckBoxesPlainLook(false);
    EXPECT_TRUE(list->IsItemChecked(2));
    Click(ControlRCPtr(Row(*list, 1)));
    EXPECT_TRUE(list->IsItemSelected(1));
    (void)list->SetScrollOffset({0.0, 20.0});
    EXPECT_EQ((std::vector<std::string>{"Item 1", "Item 2", "Item 3", "", ""}), RowTexts(*list));
    int32_t width = 0;
    int32_t height = 0;
    // Unlike the rowless list, GetCheckBoxSize succeeds once rows exist, even with no box.
    EXPECT_EQ(S_OK, list->GetCheckBoxSize(width, height));
    EXPECT_EQ(16, width);
}

TEST_F(CheckedListBoxTest, ASubclassTakesNoIconsFromLookThreeAndSetsUpItsRowsThroughTheHooks)
{
    // Created from the icon skin, the subclass gets no shared icons and no plain look, unlike the
    // iconListBox test above.
    const RCPtr<LControlDescriptor> descriptor = SkinDescriptor(u"iconListBox");
    ASSERT_TRUE(descriptor);
    ControlRCPtr control;
    (void)LControl::Create<SubclassedList>(control, ConstRCPtr<LControl>(Root().Get()), descriptor);
    (void)Root()->UpdateLayout();
    auto* list = dynamic_cast<SubclassedList*>(control.Get());
    ASSERT_TRUE(list);
    ASSERT_EQ(4u, list->GetLookCount());
    EXPECT_TRUE(list->GetIcons().empty());
    EXPECT_FALSE(list->GetCheckBoxesPlainLook());
    ASSERT_GT(list->GetRowCount(), 0u);
    // CreateItemControl ran once for every row built.
    EXPECT_EQ(static_cast<int32_t>(list->GetRowCount()), list->createdRows);
    ASSERT_EQ(S_OK, list->SetItemTexts(NumberedTexts(3)));
    // Filling the items refreshes the shown rows through UpdateItemControl.
    EXPECT_GT(list->refreshedRows, 0);
    const RCPtr<CheckReportRecorder> checks = RecordChecks(RCPtr<LCheckedListBox>(list));
    ClickBox(*list, 1);
    EXPECT_EQ((std::vector<CheckReport>{{"NID_ITEM_CHECK_CHANGE", 1, 1.0}}), checks->reports);
    // Plain boxes (the popup menu's check marks) are pictures: a click falls through to the row.
    list->SetCheckBoxesPlainLook(true);
    EXPECT_TRUE(BoxOfRow(*list, 0)->GetDisplayOnly());
    ClickBox(*list, 2);
    // No new report: the click reached the row and selected item 2.
    EXPECT_EQ(1u, checks->reports.size());
    EXPECT_TRUE(list->IsItemSelected(2));
    // The popup menu picks its check marks' looks through the row.
    EXPECT_EQ(S_OK, list->GetCheckedItemControl(0)->SelectCheckBoxLook(LButton::kLookOnHover, true));
    EXPECT_EQ(LButton::kLookOnHover, BoxOfRow(*list, 0)->GetCurrentLookIndex());
    (void)control->Detach();
}
