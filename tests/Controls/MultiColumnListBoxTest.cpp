// The multi-column list box: sorting by headers, rows across the columns, the columns kept in step, what owners hear.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "ContainerDescriptors.h"
#include "ListBoxTestSupport.h"
#include "NoChildren.h"
#include "ZQFramework/ControlBase/Window/ControlCondition.h"
#include "ZQFramework/ControlBase/Window/KeyCode.h"
#include "ZQFramework/ControlBase/Window/KeyParam.h"
#include "ZQFramework/Controls/Button.h"
#include "ZQFramework/Controls/MultiColumnListBox.h"
#include "ZQFramework/Controls/Scrollbar.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// The result the table is expected to give for a column or row out of range and for a cell array
// of the wrong size.
constexpr ZQRESULT kInvalidArgument = static_cast<ZQRESULT>(0x80070057u);
// Virtual key codes passed to Key: Return activates the focus row, and Down moves the selection
// one row.
constexpr uint32_t kVkReturn = 0x0D;
constexpr uint32_t kVkDown = 0x28;

// Builds one string per column, in the order given; InsertRow and SetRow expect exactly as many
// cells as the table has columns.
RCPtr<TaggableObjectArray> Cells(std::initializer_list<const char16_t*> texts)
{
    RCPtr<TaggableObjectArray> cells = TaggableObjectArray::Create(0, 0);
    for (const char16_t* text : texts)
        (void)cells->AsArray().AddItem(LStringWrapper::CreateTaggable(WString(text)));
    return cells;
}

// The skin's table: three columns under three headers, rows 20 px high, six rows shown.
class MultiColumnTest : public ListBoxTest {
protected:
    // The recorders are unregistered from every notification and dropped before
    // ListBoxTest::TearDown runs.
    void TearDown() override
    {
        for (const RCPtr<AttachmentRecorder>& recorder : mRecorders)
            (void)recorder->UnregisterForAllNotifications();
        mRecorders.clear();
        ListBoxTest::TearDown();
    }

    // Places the skin's "table" at (20, 20), 362 px wide. The default height of 146 px is the
    // six-row view the keyboard scrolling test relies on.
    RCPtr<LMultiColumnListBox> AddTable(double height = 146.0)
    {
        const ControlRCPtr control = Add(u"table", 20, 20, 362, height);
        RCPtr<LMultiColumnListBox> table(dynamic_cast<LMultiColumnListBox*>(control.Get()));
        EXPECT_TRUE(table);
        if (table) {
            EXPECT_EQ(3, table->GetColumnCount());
        }
        return table;
    }

    // Rows of (fruit, number, colour); row r is also told by its colour column.
    RCPtr<LMultiColumnListBox> FruitTable()
    {
        const RCPtr<LMultiColumnListBox> table = AddTable();
        // The fruit names mix upper and lower case, and the sort tests show the ordering ignores
        // case. The colour column tells which record a row holds after a sort.
        const std::vector<std::vector<const char16_t*>> rows = {{u"cherry", u"3", u"red"},
                                                                {u"Banana", u"1", u"yellow"},
                                                                {u"apple", u"4", u"green"},
                                                                {u"Date", u"2", u"brown"}};
        for (const auto& row : rows) {
            const RCPtr<TaggableObjectArray> cells = TaggableObjectArray::Create(0, 0);
            for (const char16_t* text : row)
                (void)cells->AsArray().AddItem(LStringWrapper::CreateTaggable(WString(text)));
            const int32_t end = table->GetItemCount();
            // Rows are appended at the current count, and InsertRow answers the index it put the
            // row at.
            EXPECT_EQ(end, table->InsertRow(end, *cells));
        }
        return table;
    }

    RCPtr<LMultiColumnListBox> NumberedTable(int32_t count)
    {
        const RCPtr<LMultiColumnListBox> table = AddTable();
        for (int32_t r = 0; r < count; ++r) {
            // Row r holds "A<r>", "B<r>" and "C<r>", so a cell's text names its column and its
            // record; for example, row 4 of column 1 reads "B4".
            const WString a = WString::FromFormat(u"A%d", r);
            const WString b = WString::FromFormat(u"B%d", r);
            const WString c = WString::FromFormat(u"C%d", r);
            EXPECT_EQ(r, table->InsertRow(r, *Cells({a.GetString(), b.GetString(), c.GetString()})));
        }
        return table;
    }

    // Reads one column top to bottom through GetItemText, giving the order the records are in.
    static std::vector<std::string> Column(LMultiColumnListBox& table, int32_t column)
    {
        std::vector<std::string> texts;
        for (int32_t r = 0; r < table.GetItemCount(); ++r) {
            WString text;
            table.GetItemText(text, column, r);
            texts.push_back(Narrow(text));
        }
        return texts;
    }

    // Dereferences without checking, so callers pass only columns that exist; GetColumnListBox
    // answers null outside them.
    static LListBox& ColumnList(LMultiColumnListBox& table, int32_t column)
    {
        return *table.GetColumnListBox(column);
    }

    // Header buttons are numbered from 1: column 0's header is "buttonColumnHeader1".
    ControlRCPtr Header(LMultiColumnListBox& table, int32_t column)
    {
        return table.FindChild(WString::FromFormat(u"buttonColumnHeader%d", column + 1));
    }

    // The centre of the row shown at a position of a column.
    PointL Cell(LMultiColumnListBox& table, int32_t column, uint32_t position)
    {
        // Uses the centre of the row at that shown position of the column's own list box.
        return RowCentre(ColumnList(table, column), position);
    }

    // RegisterForNotification is expected to answer non-zero for each name. The recorder is kept
    // so TearDown can unregister it.
    RCPtr<AttachmentRecorder> Record(const ControlRCPtr& control,
                                     std::initializer_list<const char16_t*> names)
    {
        const RCPtr<AttachmentRecorder> recorder(new AttachmentRecorder);
        for (const char16_t* name : names)
            EXPECT_NE(
                0u, recorder->RegisterForNotification(NotificationDistributorRCPtr(control.Get()), name, 0));
        mRecorders.push_back(recorder);
        return recorder;
    }

    // The tests expect the pair to hold (column, row): for example, "(1, 2)" for row 2 of column
    // 1. An attachment of another type gives "no pair".
    static std::string PairText(const ConstRCPtr<LRefCountedObject>& attached)
    {
        const auto* pair = dynamic_cast<const LMultiColumnIndexPair*>(attached.Get());
        if (!pair)
            return "no pair";
        return "(" + std::to_string(pair->first) + ", " + std::to_string(pair->second) + ")";
    }

    std::vector<RCPtr<AttachmentRecorder>> mRecorders;
};

}  // namespace

TEST_F(MultiColumnTest, AHeaderClickedTwiceSortsAscendingThenDescendingAndAnotherColumnStartsAscending)
{
    // Unsorted, GetSortColumn answers -1.
    const RCPtr<LMultiColumnListBox> table = FruitTable();
    ASSERT_TRUE(table);
    EXPECT_EQ(-1, table->GetSortColumn());
    // The first click sorts ascending, ignoring case, and every column follows the records:
    // "green" stays beside "apple". A false GetColumnSortOrder goes with ascending.
    Click(Header(*table, 0));
    EXPECT_EQ((std::vector<std::string>{"apple", "Banana", "cherry", "Date"}), Column(*table, 0));
    EXPECT_EQ((std::vector<std::string>{"green", "yellow", "red", "brown"}), Column(*table, 2));
    EXPECT_EQ(0, table->GetSortColumn());
    EXPECT_FALSE(table->GetColumnSortOrder(0));

    // The second click on the same header reverses the order and turns the flag to true.
    Click(Header(*table, 0));
    EXPECT_EQ((std::vector<std::string>{"Date", "cherry", "Banana", "apple"}), Column(*table, 0));
    EXPECT_EQ((std::vector<std::string>{"2", "3", "1", "4"}), Column(*table, 1));
    EXPECT_TRUE(table->GetColumnSortOrder(0));

    // A new column starts ascending by its own texts ("1" to "4"), while column 0 keeps its last
    // flag of true.
    Click(Header(*table, 1));
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3", "4"}), Column(*table, 1));
    EXPECT_EQ((std::vector<std::string>{"Banana", "Date", "cherry", "apple"}), Column(*table, 0));
    EXPECT_EQ(1, table->GetSortColumn());
    EXPECT_FALSE(table->GetColumnSortOrder(1));
    EXPECT_TRUE(table->GetColumnSortOrder(0));
    // The rows the columns show follow the records.
    EXPECT_EQ("Banana", Narrow(Row(ColumnList(*table, 0), 0)->GetText()));
    EXPECT_EQ("yellow", Narrow(Row(ColumnList(*table, 2), 0)->GetText()));
}

TEST_F(MultiColumnTest, SetColumnSortOrderSortsAtOnceAndTheNextClickGoesTheOtherWay)
{
    const RCPtr<LMultiColumnListBox> table = FruitTable();
    ASSERT_TRUE(table);
    // As the assertions show, passing true sorts ascending at once and leaves GetColumnSortOrder
    // false. The click after it then sorts descending.
    EXPECT_EQ(S_OK, table->SetColumnSortOrder(2, true));
    EXPECT_EQ((std::vector<std::string>{"brown", "green", "red", "yellow"}), Column(*table, 2));
    EXPECT_FALSE(table->GetColumnSortOrder(2));
    EXPECT_EQ(2, table->GetSortColumn());
    Click(Header(*table, 2));
    EXPECT_EQ((std::vector<std::string>{"yellow", "red", "green", "brown"}), Column(*table, 2));

    // Passing false sorts descending ("Date" first) and leaves the flag true.
    EXPECT_EQ(S_OK, table->SetColumnSortOrder(0, false));
    EXPECT_EQ((std::vector<std::string>{"Date", "cherry", "Banana", "apple"}), Column(*table, 0));
    EXPECT_TRUE(table->GetColumnSortOrder(0));
}

TEST_F(MultiColumnTest, ColumnsOutsideTheTableChangeNothing)
{
    const RCPtr<LMultiColumnListBox> table = FruitTable();
    ASSERT_TRUE(table);
    const std::vector<std::string> before = Column(*table, 0);
    // Column 3 is one past the last, and -1 and INT32_MIN are negative. Every call below must
    // refuse or answer empty, -1 or false.
    for (const int32_t column : {3, -1, INT32_MIN}) {
        SCOPED_TRACE(column);
        EXPECT_EQ(kInvalidArgument, table->SetColumnSortOrder(column, true));
        EXPECT_EQ(kInvalidArgument, table->PerformSort(column));
        EXPECT_FALSE(table->GetColumnSortOrder(column));
        EXPECT_FALSE(table->GetItemData(column, 0));
        WString text(u"x");
        // The text passed in as "x" comes back emptied for a bad column.
        table->GetItemText(text, column, 0);
        EXPECT_TRUE(text.IsEmpty());
        EXPECT_EQ(-1, table->FindItemByText(WString(u"apple"), column, false));
        EXPECT_EQ(kInvalidArgument, table->SetColumnHeaderText(column, WString(u"x")));
    }
    EXPECT_EQ(before, Column(*table, 0));
    EXPECT_EQ(-1, table->GetSortColumn());
    // Row indices out of range (4 equals the count, and -1) give no item data either.
    EXPECT_FALSE(table->GetItemData(0, 4));
    EXPECT_FALSE(table->GetItemData(0, -1));
    // A false last argument finds "apple" at row 2 regardless of case; true matches case and finds
    // nothing.
    EXPECT_EQ(2, table->FindItemByText(WString(u"APPLE"), 0, false));
    EXPECT_EQ(-1, table->FindItemByText(WString(u"APPLE"), 0, true));
}

TEST_F(MultiColumnTest, SelectingRowThreeInColumnOneSelectsItAloneInEveryColumnWithOneNotification)
{
    const RCPtr<LMultiColumnListBox> table = NumberedTable(6);
    ASSERT_TRUE(table);
    // A prior selection of row 1 must be replaced rather than added to.
    ASSERT_EQ(1, table->SetSelection(1, -1, true));
    const RCPtr<AttachmentRecorder> recorder = Record(ControlRCPtr(table.Get()), {u"NID_SELECTION_CHANGE"});
    const PointL cell = Cell(*table, 1, 3);
    (void)MoveTo(cell.x, cell.y);
    (void)PressAt(cell.x, cell.y);
    (void)ReleaseAt(cell.x, cell.y);
    for (int32_t c = 0; c < 3; ++c) {
        // Each of the three columns ends with row 3 alone selected, though the click landed only
        // in column 1.
        EXPECT_EQ(std::vector<uint32_t>{3}, ColumnList(*table, c).GetSelectedIndices()) << c;
        // Column 1's row under the pointer, the others' rows lit with it.
        EXPECT_EQ(LListBoxItem::kSelectedHover, Row(ColumnList(*table, c), 3)->GetCurrentLookIndex()) << c;
    }
    // Three lists change selection, but the owner hears a single NID_SELECTION_CHANGE.
    EXPECT_EQ(std::vector<std::string>{"NID_SELECTION_CHANGE"}, recorder->names);
    EXPECT_EQ(3, table->GetSelectedIndex());
    EXPECT_EQ(std::vector<uint32_t>{3}, table->GetSelectedIndices());
}

TEST_F(MultiColumnTest, AfterASortTheSelectedRowKeepsItsSelectionAndStripe)
{
    const RCPtr<LMultiColumnListBox> table = FruitTable();
    ASSERT_TRUE(table);
    // "apple" (row 2) is striped and selected, "Banana" (row 1) only striped.
    EXPECT_EQ(S_OK, table->SetItemAlternate(2, true));
    EXPECT_EQ(S_OK, table->SetItemAlternate(1, true));
    ASSERT_EQ(2, table->SetSelection(2, -1, true));
    const RCPtr<AttachmentRecorder> recorder = Record(ControlRCPtr(table.Get()), {u"NID_SELECTION_CHANGE"});
    ASSERT_EQ(S_OK, table->PerformSort(0));
    // Sorting moves the selection without any NID_SELECTION_CHANGE reaching the owner.
    EXPECT_TRUE(recorder->names.empty());
    ASSERT_EQ((std::vector<std::string>{"apple", "Banana", "cherry", "Date"}), Column(*table, 0));
    for (int32_t c = 0; c < 3; ++c) {
        LListBox& column = ColumnList(*table, c);
        EXPECT_EQ(std::vector<uint32_t>{0}, column.GetSelectedIndices()) << c;
        // The stripes read true, true, false, false: they followed "apple" and "Banana" to the
        // top.
        EXPECT_EQ((std::vector<bool>{true, true, false, false}),
                  (std::vector<bool>{column.IsItemAlternate(0), column.IsItemAlternate(1),
                                     column.IsItemAlternate(2), column.IsItemAlternate(3)}))
            << c;
        EXPECT_EQ(LListBoxItem::kSelectedAlt, Row(column, 0)->GetCurrentLookIndex()) << c;
        EXPECT_EQ(LListBoxItem::kUnselectedAlt, Row(column, 1)->GetCurrentLookIndex()) << c;
    }
    EXPECT_EQ(0, table->GetSelectedIndex());
    // The selection handlers are back: a new selection is copied again.
    ASSERT_EQ(3, ColumnList(*table, 2).SetSelection(3, -1, true));
    EXPECT_EQ(std::vector<uint32_t>{3}, ColumnList(*table, 0).GetSelectedIndices());
    EXPECT_EQ(std::vector<std::string>{"NID_SELECTION_CHANGE"}, recorder->names);
}

TEST_F(MultiColumnTest, HoveringACellLightsTheWholeRowAndLeavingClearsItEverywhere)
{
    const RCPtr<LMultiColumnListBox> table = NumberedTable(6);
    ASSERT_TRUE(table);
    // Gives one digit per column for a row, "1" when its row has kConditionHover; for example,
    // "111" means all three are lit.
    const auto hovered = [&](uint32_t position) {
        std::string lit;
        for (int32_t c = 0; c < 3; ++c)
            lit += (Row(ColumnList(*table, c), position)->GetConditions() & kConditionHover) ? "1" : "0";
        return lit;
    };
    // The pointer is over column 1 only, yet row 2 lights in every column with the unselected
    // hover look.
    const PointL cell = Cell(*table, 1, 2);
    (void)MoveTo(cell.x, cell.y);
    EXPECT_EQ("111", hovered(2));
    EXPECT_EQ("000", hovered(1));
    for (int32_t c = 0; c < 3; ++c)
        EXPECT_EQ(LListBoxItem::kUnselectedHover, Row(ColumnList(*table, c), 2)->GetCurrentLookIndex()) << c;

    // Moving to row 4 of column 2 clears row 2 in every column and lights row 4 across all three.
    const PointL next = Cell(*table, 2, 4);
    (void)MoveTo(next.x, next.y);
    EXPECT_EQ("000", hovered(2));
    EXPECT_EQ("111", hovered(4));

    (void)MoveTo(600, 340);
    // (600, 340) lies outside the table, which spans x 20 to 382, so no row in any column stays
    // lit.
    EXPECT_EQ("000", hovered(4));
    EXPECT_EQ("000", hovered(2));
}

TEST_F(MultiColumnTest, KeyboardScrollingInColumnZeroScrollsEveryColumnAndTheTablesBar)
{
    // Twenty rows in a view of six make the scroll bar appear, starting at value 0.
    const RCPtr<LMultiColumnListBox> table = NumberedTable(20);
    ASSERT_TRUE(table);
    const RCPtr<LScrollbar>& bar = table->GetVerticalBar();
    ASSERT_TRUE(bar);
    EXPECT_TRUE(table->IsScrollBarShown(1));
    EXPECT_EQ(0.0, bar->GetValue());
    // Clicking a row of column 0 gives that list the focus, so the Down keys go to it.
    Click(ControlRCPtr(Row(ColumnList(*table, 0), 0)));
    ASSERT_TRUE(ColumnList(*table, 0).HasFocus());
    for (int32_t i = 0; i < 9; ++i)
        ASSERT_EQ(S_OK, Key(kVkDown));
    ASSERT_EQ(9, table->GetSelectedIndex());
    const int32_t first = ColumnList(*table, 0).GetFirstShownItem();
    // After nine Downs row 9 is selected. With six rows shown it must be the last one, so the
    // first shown is 9 - 6 + 1 = 4, and each column scrolls by 4 * kRowHeight.
    EXPECT_EQ(4, first);
    for (int32_t c = 0; c < 3; ++c) {
        LListBox& column = ColumnList(*table, c);
        EXPECT_EQ(first, column.GetFirstShownItem()) << c;
        EXPECT_EQ(4.0 * kRowHeight, column.GetScrollOffset().y) << c;
    }
    // The first row control of column 1 now shows "B4", because the rows are shown from record 4
    // onwards.
    EXPECT_EQ("B4", Narrow(Row(ColumnList(*table, 1), 0)->GetText()));
    EXPECT_EQ(4.0 * kRowHeight, table->GetScrollOffset().y);
    EXPECT_GT(bar->GetValue(), 0.0);

    // The table's bar brings the columns back.
    (void)bar->SetValue(0.0);
    for (int32_t c = 0; c < 3; ++c)
        EXPECT_EQ(0, ColumnList(*table, c).GetFirstShownItem()) << c;
}

TEST_F(MultiColumnTest, InsertRowAtTheEndAppendsAndAWrongSizedArrayIsRefused)
{
    const RCPtr<LMultiColumnListBox> table = NumberedTable(3);
    ASSERT_TRUE(table);
    // Position 3 equals the count, so the row is appended at index 3.
    EXPECT_EQ(3, table->InsertRow(3, *Cells({u"A3", u"B3", u"C3"})));
    EXPECT_EQ((std::vector<std::string>{"A0", "A1", "A2", "A3"}), Column(*table, 0));
    EXPECT_EQ((std::vector<std::string>{"C0", "C1", "C2", "C3"}), Column(*table, 2));
    // Inserting at 1 shifts later records down: column 1 reads "B0", "y", "B1", "B2", "B3".
    EXPECT_EQ(1, table->InsertRow(1, *Cells({u"x", u"y", u"z"})));
    EXPECT_EQ((std::vector<std::string>{"B0", "y", "B1", "B2", "B3"}), Column(*table, 1));

    // Two cells or four are refused for three columns, as are position 6 (past the count of 5) and
    // -1.
    EXPECT_EQ(kInvalidArgument, table->InsertRow(0, *Cells({u"a", u"b"})));
    EXPECT_EQ(kInvalidArgument, table->InsertRow(0, *Cells({u"a", u"b", u"c", u"d"})));
    EXPECT_EQ(kInvalidArgument, table->InsertRow(6, *Cells({u"a", u"b", u"c"})));
    EXPECT_EQ(kInvalidArgument, table->InsertRow(-1, *Cells({u"a", u"b", u"c"})));
    // SetRow only replaces an existing row, so row 5 with a count of 5 is refused, as is one cell
    // for three columns.
    EXPECT_EQ(kInvalidArgument, table->SetRow(5, *Cells({u"a", u"b", u"c"})));
    EXPECT_EQ(kInvalidArgument, table->SetRow(0, *Cells({u"a"})));
    // None of the refused calls changed any column's count of 5.
    for (int32_t c = 0; c < 3; ++c)
        EXPECT_EQ(5, ColumnList(*table, c).GetItemCount()) << c;

    // Replacing row 0 changes every column: column 2 reads "c", "z", "C1", "C2", "C3".
    EXPECT_EQ(S_OK, table->SetRow(0, *Cells({u"a", u"b", u"c"})));
    EXPECT_EQ((std::vector<std::string>{"c", "z", "C1", "C2", "C3"}), Column(*table, 2));
    // The client extent follows the rows.
    EXPECT_EQ(5.0 * kRowHeight, table->GetClientExtentSize().y);
}

TEST_F(MultiColumnTest, RemoveRowAnswersTheNewCount)
{
    const RCPtr<LMultiColumnListBox> table = NumberedTable(4);
    ASSERT_TRUE(table);
    // Removing row 1 of four leaves three rows (records 0, 2 and 3), and the call answers the
    // count, 3.
    EXPECT_EQ(3, table->RemoveRow(1));
    EXPECT_EQ((std::vector<std::string>{"B0", "B2", "B3"}), Column(*table, 1));
    // Removing row 2, record 3, answers 2. Index 2 is then past the end and is refused, as is -1.
    EXPECT_EQ(2, table->RemoveRow(2));
    EXPECT_EQ(kInvalidArgument, table->RemoveRow(2));
    EXPECT_EQ(kInvalidArgument, table->RemoveRow(-1));
    EXPECT_EQ((std::vector<std::string>{"C0", "C2"}), Column(*table, 2));
    // The client extent's height shrinks with the rows: 2 * kRowHeight.
    EXPECT_EQ(2.0 * kRowHeight, table->GetClientExtentSize().y);

    // SetRowCount(5) answers the new count and grows every column to 5 rows.
    EXPECT_EQ(5, table->SetRowCount(5));
    for (int32_t c = 0; c < 3; ++c)
        EXPECT_EQ(5, ColumnList(*table, c).GetItemCount()) << c;
    EXPECT_EQ(5.0 * kRowHeight, table->GetClientExtentSize().y);
    // RemoveAllItems empties every column, and the extent's height returns to 0.
    EXPECT_TRUE(table->RemoveAllItems());
    EXPECT_EQ(0, table->GetItemCount());
    EXPECT_EQ(0, ColumnList(*table, 2).GetItemCount());
    EXPECT_EQ(0.0, table->GetClientExtentSize().y);
}

TEST_F(MultiColumnTest, ItemNotificationsReachTheOwnerWithColumnAndRow)
{
    const RCPtr<LMultiColumnListBox> table = NumberedTable(6);
    ASSERT_TRUE(table);
    const RCPtr<AttachmentRecorder> recorder = Record(
        ControlRCPtr(table.Get()),
        {u"NID_ITEM_RIGHT_CLICK", u"NID_ITEM_DOUBLE_CLICKED", u"NID_ITEM_ACTIVATED"});
    // The press and release made with button argument 4 on row 2 of column 1 yield only
    // NID_ITEM_RIGHT_CLICK.
    const PointL cell = Cell(*table, 1, 2);
    (void)MoveTo(cell.x, cell.y);
    (void)PressAt(cell.x, cell.y, 4);
    (void)ReleaseAt(cell.x, cell.y, 4);
    ASSERT_EQ(std::vector<std::string>{"NID_ITEM_RIGHT_CLICK"}, recorder->names);
    EXPECT_EQ("(1, 2)", PairText(recorder->attached[0]));
    // The attached pair's ToString gives "1", the column alone.
    EXPECT_EQ("1", Narrow(recorder->attached[0]->ToString()));

    recorder->names.clear();
    recorder->attached.clear();
    (void)PressAt(cell.x, cell.y);
    (void)ReleaseAt(cell.x, cell.y);
    (void)mRootWindow->ProcessMouseButton(2, 1, 0, cell, 0);
    (void)ReleaseAt(cell.x, cell.y);
    ASSERT_EQ(std::vector<std::string>{"NID_ITEM_DOUBLE_CLICKED"}, recorder->names);
    EXPECT_EQ("(1, 2)", PairText(recorder->attached[0]));

    // Return in column 0 activates its focus row.
    recorder->names.clear();
    recorder->attached.clear();
    // Clicking row 4 of column 0 makes it the focus row, so Return activates it with the pair (0,
    // 4).
    const PointL other = Cell(*table, 0, 4);
    (void)PressAt(other.x, other.y);
    (void)ReleaseAt(other.x, other.y);
    ASSERT_EQ(S_OK, Key(kVkReturn));
    ASSERT_EQ(std::vector<std::string>{"NID_ITEM_ACTIVATED"}, recorder->names);
    EXPECT_EQ("(0, 4)", PairText(recorder->attached[0]));
}

TEST_F(MultiColumnTest, GetColumnListBoxHandsOutTheColumnsAndNullOutsideThem)
{
    const RCPtr<LMultiColumnListBox> table = AddTable();
    ASSERT_TRUE(table);
    for (int32_t c = 0; c < 3; ++c) {
        const ControlRCPtr named = table->FindChild(WString::FromFormat(u"listboxNoScroll%d", c + 1));
        // The reference count rises by exactly one while the returned pointer is held: the column
        // is the same child named "listboxNoScroll<c+1>", not a copy.
        const int32_t before = named->GetReferenceCount();
        const RCPtr<LListBox> column = table->GetColumnListBox(c);
        EXPECT_EQ(named.Get(), static_cast<LControl*>(column.Get())) << c;
        EXPECT_EQ(before + 1, named->GetReferenceCount()) << c;
    }
    // Columns 3 and 4 are past the end, the rest are negative or extreme, and every one of them
    // answers null.
    for (const int32_t column : {3, 4, -1, INT32_MIN, INT32_MAX})
        EXPECT_FALSE(table->GetColumnListBox(column)) << column;
}

TEST_F(MultiColumnTest, HeadersTakeTextsAndTheTableMeasuresItsColumns)
{
    const RCPtr<LMultiColumnListBox> table = NumberedTable(3);
    ASSERT_TRUE(table);
    // Setting the header text of column 1 sets the text of "buttonColumnHeader2".
    EXPECT_EQ(S_OK, table->SetColumnHeaderText(1, WString(u"Size")));
    EXPECT_EQ("Size", Narrow(Header(*table, 1)->GetText()));
    // The extent is as wide as the columns reach and as high as column 0's rows.
    const RectD& last = ColumnList(*table, 2).GetRect();
    // The extent's width reaches the right edge of the last column, and its height is three rows
    // of column 0.
    EXPECT_EQ(last.x + last.width, table->GetClientExtentSize().x);
    EXPECT_EQ(3.0 * kRowHeight, table->GetClientExtentSize().y);
    // The visible content: column 0's place and height, the table's width less the bar.
    const RectD client = table->GetClientRect();
    const RectD& first = ColumnList(*table, 0).GetRect();
    EXPECT_EQ(first.x, client.x);
    EXPECT_EQ(first.y, client.y);
    EXPECT_EQ(first.height, client.height);
    PointD bars;
    table->GetScrollBarSizes(bars);
    // The client width is the look client width less bars.x, which GetScrollBarSizes fills.
    EXPECT_EQ(table->GetLookClientRect(-1).width - bars.x, client.width);
    // Columns after the first are not focusable unless editable; headers never.
    EXPECT_FALSE(ColumnList(*table, 0).IsNotFocusable());
    EXPECT_TRUE(ColumnList(*table, 1).IsNotFocusable());
    EXPECT_TRUE(ColumnList(*table, 2).IsNotFocusable());
    EXPECT_TRUE(Header(*table, 0)->IsNotFocusable());
}

namespace {

// A column whose rows count as editable, whatever its template.
class LEditableColumn : public LListBox {
public:
    LEditableColumn(const ControlRCPtr& parent, const WString& name) : LListBox(parent, name) {}
    // Reports itself editable whatever its template, which is enough for the table to change the
    // columns' focus rules.
    bool IsEditable() const override { return true; }
};

}  // namespace

TEST_F(MultiColumnTest, AnyEditableColumnBringsColumnZeroBackIntoTheFocusOrder)
{
    // The class must be registered before a column descriptor can name "Tests.EditableColumn".
    ASSERT_EQ(S_OK, mApp.mFactory->RegisterControlClass(WString(u"Tests.EditableColumn"),
                                                        &LControl::Create<LEditableColumn>));
    const RCPtr<LControlDescriptor> described = Describe(u"Framework.listbox2ColumnSortable", u"edited",
                                                         {Palette::kView});
    Place(described, 20, 20, 300, 100);
    const char16_t* const classes[] = {u"Framework.listboxNoScroll", u"Tests.EditableColumn",
                                       u"Framework.listboxNoScroll", u"Framework.listboxNoScroll"};
    // Four columns are 75 px wide at x = 75 * c (0, 75, 150, 225), filling the 300 px table, each
    // as tall as the client area.
    for (int32_t c = 0; c < 4; ++c) {
        const WString name = WString::FromFormat(u"listboxNoScroll%d", c + 1);
        const RCPtr<LControlDescriptor> column = Describe(classes[c], name.GetString(), {Palette::kView});
        SetAxis(column, 0, At(75.0 * c), Self(75));
        SetAxis(column, 1, At(0), Client(1.0f));
        SetLayoutOrder(column, c);
        // Column 0 is designed out of the tab order: an editable column brings it back.
        SetTabStop(column, c == 0 ? -1 : 0);
        AddChild(described, column);
    }
    ControlRCPtr control;
    (void)LControl::CreateFromDescriptor(control, Root(), described);
    const RCPtr<LMultiColumnListBox> table(dynamic_cast<LMultiColumnListBox*>(control.Get()));
    ASSERT_TRUE(table);
    ASSERT_EQ(4, table->GetColumnCount());
    // Column 0 is focusable again despite its -1 tab stop, and column 1 is focusable because it is
    // editable. Columns 2 and 3 stay out.
    EXPECT_FALSE(ColumnList(*table, 0).IsNotFocusable());
    EXPECT_FALSE(ColumnList(*table, 1).IsNotFocusable());
    EXPECT_TRUE(ColumnList(*table, 2).IsNotFocusable());
    EXPECT_TRUE(ColumnList(*table, 3).IsNotFocusable());
}

TEST_F(MultiColumnTest, WithAnEditableSecondColumnColumnsZeroAndOneTakeTheFocusAndTheOthersDoNot)
{
    // Rows of a focused list would take the focus as they fill: it starts elsewhere.
    const ControlRCPtr elsewhere = Add(u"textBox", 20, 300, 200, 26, u"elsewhere");
    ASSERT_EQ(S_OK, elsewhere->SetFocus(true));
    const ControlRCPtr control = Add(u"editableTable", 20, 20, 362, 146);
    const RCPtr<LMultiColumnListBox> table(dynamic_cast<LMultiColumnListBox*>(control.Get()));
    ASSERT_TRUE(table);
    ASSERT_EQ(3, table->GetColumnCount());
    // In the skin's "editableTable" only column 1 is editable, and only columns 0 and 1 take the
    // focus.
    EXPECT_FALSE(ColumnList(*table, 0).IsEditable());
    EXPECT_TRUE(ColumnList(*table, 1).IsEditable());
    EXPECT_FALSE(ColumnList(*table, 0).IsNotFocusable());
    EXPECT_FALSE(ColumnList(*table, 1).IsNotFocusable());
    EXPECT_TRUE(ColumnList(*table, 2).IsNotFocusable());
    for (int32_t r = 0; r < 3; ++r) {
        const WString a = WString::FromFormat(u"A%d", r);
        const WString b = WString::FromFormat(u"B%d", r);
        const WString c = WString::FromFormat(u"C%d", r);
        ASSERT_EQ(r, table->InsertRow(r, *Cells({a.GetString(), b.GetString(), c.GetString()})));
    }
    // The recorder is attached after the rows are filled, so it hears only the edit below.
    const RCPtr<AttachmentRecorder> recorder = Record(control, {u"NID_ITEM_EDITED"});

    // An edit in the second column reaches the owner as its cell.
    LControl* editor = Row(ColumnList(*table, 1), 1)->GetEditor().Get();
    ASSERT_TRUE(editor);
    const PointL cell = Cell(*table, 1, 1);
    (void)MoveTo(cell.x, cell.y);
    (void)PressAt(cell.x, cell.y);
    (void)ReleaseAt(cell.x, cell.y);
    ASSERT_EQ(editor, mRootWindow->GetFocusControl().Get());
    (void)Key('A', 1);
    for (const char16_t* c = u"renamed"; *c; ++c) {
        RCPtr<LKeyParam> typed;
        LKeyParam::Create(typed, KeyCode::FromCharacter(*c, 0), true);
        (void)mRootWindow->ProcessKey(typed);
    }
    (void)Key(0x09);
    // The owner hears one NID_ITEM_EDITED with (1, 1), and column 0 follows the edited row with
    // selection {1}.
    ASSERT_EQ(std::vector<std::string>{"NID_ITEM_EDITED"}, recorder->names);
    EXPECT_EQ("(1, 1)", PairText(recorder->attached[0]));
    WString text;
    table->GetItemText(text, 1, 1);
    EXPECT_EQ("renamed", Narrow(text));
    EXPECT_EQ(std::vector<uint32_t>{1}, ColumnList(*table, 0).GetSelectedIndices());

    // The third column's rows select, but the column never holds the focus.
    const PointL third = Cell(*table, 2, 2);
    (void)PressAt(third.x, third.y);
    (void)ReleaseAt(third.x, third.y);
    // Clicking column 2 still selects row 2 for the table, but the focus does not move into that
    // column.
    EXPECT_FALSE(ColumnList(*table, 2).HasFocus());
    EXPECT_EQ(2, table->GetSelectedIndex());
    const PointL first = Cell(*table, 0, 0);
    (void)PressAt(first.x, first.y);
    (void)ReleaseAt(first.x, first.y);
    // Clicking row 0 of column 0 does give that column the focus.
    EXPECT_TRUE(ColumnList(*table, 0).HasFocus());
}

TEST_F(NoChildrenTest, AColumnlessTableHasNoRowsAndRefusesRowOperations)
{
    // With no columns, row operations are refused. SetRowCount, SetSelection and SetItemAlternate
    // still answer S_OK but change nothing (the count stays 0). UpdateClientExtent answers
    // S_FALSE, and the client rect is empty.
    RunNoChildrenCase({u"Framework.listbox2ColumnSortable", [](NoChildrenTest&, const ControlRCPtr& control) {
                           auto* table = dynamic_cast<LMultiColumnListBox*>(control.Get());
                           ASSERT_TRUE(table);
                           EXPECT_EQ(0, table->GetColumnCount());
                           EXPECT_EQ(0, table->GetItemCount());
                           EXPECT_EQ(-1, table->GetSelectedIndex());
                           EXPECT_TRUE(table->GetSelectedIndices().empty());
                           const RCPtr<TaggableObjectArray> none = TaggableObjectArray::Create(0, 0);
                           EXPECT_EQ(kInvalidArgument, table->InsertRow(0, *none));
                           EXPECT_EQ(kInvalidArgument, table->SetRow(0, *none));
                           EXPECT_EQ(kInvalidArgument, table->RemoveRow(0));
                           EXPECT_EQ(S_OK, table->SetRowCount(3));
                           EXPECT_EQ(0, table->GetItemCount());
                           EXPECT_TRUE(table->RemoveAllItems());
                           EXPECT_EQ(S_OK, table->SetSelection(0, -1, true));
                           EXPECT_EQ(S_OK, table->SetItemAlternate(0, true));
                           EXPECT_EQ(kInvalidArgument, table->PerformSort(0));
                           EXPECT_EQ(kInvalidArgument, table->SetColumnSortOrder(0, true));
                           EXPECT_EQ(-1, table->GetSortColumn());
                           EXPECT_FALSE(table->GetColumnListBox(0));
                           EXPECT_EQ(kInvalidArgument, table->SetColumnHeaderText(0, WString(u"x")));
                           EXPECT_EQ(S_FALSE, table->UpdateClientExtent());
                           const RectD client = table->GetClientRect();
                           EXPECT_EQ(0.0, client.width);
                           EXPECT_EQ(0.0, client.height);
                       }});
}
