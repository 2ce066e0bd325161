// The list row: its look for every record and pointer state, taking records, row metrics and look names.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ListBoxTestSupport.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// Fixture with two helpers: one that adds a single row control, and one that builds the item
// records the row tests pass to SetItem.
class ListRowTest : public ListBoxTest {
protected:
    // Places a control of the given skin at (40, 40), 200 wide and height high, and casts it to a
    // row. EXPECT rather than ASSERT records a failure when the skin gives no row and still
    // returns, with an empty pointer.
    RCPtr<LListBoxItem> AddRow(const char16_t* skinName = u"listRow", double height = 20.0)
    {
        const ControlRCPtr control = Add(skinName, 40, 40, 200, height);
        RCPtr<LListBoxItem> row(dynamic_cast<LListBoxItem*>(control.Get()));
        EXPECT_TRUE(row);
        return row;
    }

    // Fills every record field from the arguments. A null text leaves data empty, which is how the
    // look table builds its no-item cases.
    static LListBoxItem::ItemRecord Record(const char16_t* text, double value, bool alternate = false,
                                           bool disabled = false, bool hidden = false)
    {
        LListBoxItem::ItemRecord record;
        record.data = text ? TextItem(text) : RCPtr<LTaggableObject>();
        record.value = value;
        record.alternate = alternate;
        record.disabled = disabled;
        record.hidden = hidden;
        return record;
    }
};

// Pointer scenarios the look table drives: pointer away, hovering at the centre, pressed and
// nudged one pixel, pressed and dragged 60 pixels down off the 20-high row, or no pointer at all
// but the parent panel disabled.
enum class Pointer { kAway, kHover, kPressed, kPressedDraggedOff, kParentDisabled };

// One table row: the record to give the row, the pointer scenario, and the look index that both
// look getters must report. name becomes the test's suffix through the name generator below.
struct LookCase {
    const char* name;
    bool hasData;
    double value;
    bool alternate;
    bool disabled;
    Pointer pointer;
    int32_t look;
};

// Parameterised fixture that pairs the row helpers with gtest's value parameter.
class RowLookTable : public ListRowTest, public ::testing::WithParamInterface<LookCase> {};

}  // namespace

TEST_P(RowLookTable, ShowsTheLookOfItsRecordAndPointer)
{
    const LookCase& c = GetParam();
    // The row is a child of this panel so the kParentDisabled case can disable the parent while
    // the row's own item flags stay untouched.
    const ControlRCPtr panel = Add(u"scene", 20, 20, 300, 100, u"holder");
    const ControlRCPtr control = Add(u"listRow", 20, 20, 200, 20, nullptr, panel);
    auto* row = dynamic_cast<LListBoxItem*>(control.Get());
    ASSERT_TRUE(row);
    // hidden is left at its default, so every case here is about visible rows.
    const LListBoxItem::ItemRecord record = Record(c.hasData ? u"Row" : nullptr, c.value, c.alternate,
                                                   c.disabled);
    (void)row->SetItem(&record, true);
    const PointL centre = CentreOf(control);
    switch (c.pointer) {
    case Pointer::kAway:
        break;
    case Pointer::kHover:
        (void)MoveTo(centre.x, centre.y);
        break;
    // The one-pixel move after the press keeps the pointer on the row, so the pressed look must
    // survive pointer motion.
    case Pointer::kPressed:
        (void)MoveTo(centre.x, centre.y);
        (void)PressAt(centre.x, centre.y);
        (void)MoveTo(centre.x + 1, centre.y);
        break;
    // The 60-pixel move leaves the 20-high row while the button is still held. The table expects
    // the hover look then (1, or 11 when selected and alternate), not the pressed one.
    case Pointer::kPressedDraggedOff:
        (void)MoveTo(centre.x, centre.y);
        (void)PressAt(centre.x, centre.y);
        (void)MoveTo(centre.x, centre.y + 60);
        break;
    case Pointer::kParentDisabled:
        panel->SetEnabled(false);
        break;
    }
    // Both the chosen look and the look currently shown are checked, so the two must agree once
    // the pointer events are handled.
    EXPECT_EQ(c.look, row->GetLookIndex());
    EXPECT_EQ(c.look, row->GetCurrentLookIndex());
}

// Looks 0 to 2 are the unselected plain, hover and pressed looks, 3 to 5 the same for alternate
// rows, and 6 the unselected disabled look. Looks 7 to 12 repeat the first six for selected rows,
// and 13 is the selected disabled look. A value of 0.5 already counts as selected (SelectedHalfway
// gives 8). A disabled item gives 13 whatever its value or pointer. A disabled parent gives 6 or
// 13 by selection, and so does a row without data (value 0 gives 6, value 1 gives 13).
INSTANTIATE_TEST_SUITE_P(
    ListRow, RowLookTable,
    ::testing::Values(
        LookCase{"Plain", true, 0.0, false, false, Pointer::kAway, 0},
        LookCase{"Hovered", true, 0.0, false, false, Pointer::kHover, 1},
        LookCase{"Pressed", true, 0.0, false, false, Pointer::kPressed, 2},
        LookCase{"PressedDraggedOff", true, 0.0, false, false, Pointer::kPressedDraggedOff, 1},
        LookCase{"Alternate", true, 0.0, true, false, Pointer::kAway, 3},
        LookCase{"AlternateHovered", true, 0.0, true, false, Pointer::kHover, 4},
        LookCase{"AlternatePressed", true, 0.0, true, false, Pointer::kPressed, 5},
        LookCase{"InsideDisabledParent", true, 0.0, false, false, Pointer::kParentDisabled, 6},
        LookCase{"Selected", true, 1.0, false, false, Pointer::kAway, 7},
        LookCase{"SelectedHalfway", true, 0.5, false, false, Pointer::kHover, 8},
        LookCase{"SelectedPressed", true, 1.0, false, false, Pointer::kPressed, 9},
        LookCase{"SelectedAlternate", true, 1.0, true, false, Pointer::kAway, 10},
        LookCase{"SelectedAlternateHovered", true, 1.0, true, false, Pointer::kHover, 11},
        LookCase{"SelectedAlternatePressed", true, 1.0, true, false, Pointer::kPressed, 12},
        LookCase{"SelectedAlternateDraggedOff", true, 1.0, true, false, Pointer::kPressedDraggedOff, 11},
        LookCase{"SelectedInsideDisabledParent", true, 1.0, false, false, Pointer::kParentDisabled, 13},
        LookCase{"DisabledItem", true, 0.0, false, true, Pointer::kHover, 13},
        LookCase{"DisabledSelectedItem", true, 1.0, true, true, Pointer::kAway, 13},
        LookCase{"NoItem", false, 0.0, false, false, Pointer::kHover, 6},
        LookCase{"NoItemSelectedValue", false, 1.0, false, false, Pointer::kAway, 13}),
    [](const ::testing::TestParamInfo<LookCase>& info) { return std::string(info.param.name); });

// A disabled record blanks both the shown text and the stored item text, and clears the row's own
// enabled flag, although the record still carries data.
TEST_F(ListRowTest, ADisabledItemShowsNoTextAndDisablesTheRow)
{
    const RCPtr<LListBoxItem> row = AddRow();
    const LListBoxItem::ItemRecord shown = Record(u"Visible", 0.0);
    ASSERT_EQ(S_OK, row->SetItem(&shown, true));
    EXPECT_EQ("Visible", Narrow(row->GetText()));
    EXPECT_TRUE(row->IsEnabled(false));
    const LListBoxItem::ItemRecord disabled = Record(u"Visible", 0.0, false, true);
    ASSERT_EQ(S_OK, row->SetItem(&disabled, true));
    EXPECT_EQ("", Narrow(row->GetText()));
    EXPECT_TRUE(row->GetItemText().IsEmpty());
    EXPECT_FALSE(row->IsEnabled(false));
}

// An identical record returns S_FALSE, sends no NID_VALUE_CHANGE and adds no InvalidateRect call.
// Changing only the value from 1 to 0 returns S_OK, sends exactly one notification and leaves the
// unselected alternate look 3.
TEST_F(ListRowTest, AnEqualRecordChangesNothingAndSendsNothing)
{
    const RCPtr<LListBoxItem> row = AddRow();
    LListBoxItem::ItemRecord record = Record(u"Same", 1.0, true);
    ASSERT_EQ(S_OK, row->SetItem(&record, true));
    // Listening starts after the first SetItem, so only events from the later calls are recorded.
    Listen(ControlRCPtr(row.Get()), {u"NID_VALUE_CHANGE"});
    const size_t invalidations = CountCalls("InvalidateRect");
    EXPECT_EQ(S_FALSE, row->SetItem(&record, true));
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(invalidations, CountCalls("InvalidateRect"));

    record.value = 0.0;
    EXPECT_EQ(S_OK, row->SetItem(&record, true));
    EXPECT_EQ(std::vector<std::string>{"listRow:NID_VALUE_CHANGE"}, Events());
    EXPECT_EQ(3, row->GetCurrentLookIndex());
}

// NaN never compares equal to itself, so the same NaN record counts as a change on every call and
// both return S_OK. The row's control value reads 0 while the stored item value stays NaN.
TEST_F(ListRowTest, ANaNValueIsAChangeEveryTime)
{
    const RCPtr<LListBoxItem> row = AddRow();
    const LListBoxItem::ItemRecord record = Record(u"NaN", std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(S_OK, row->SetItem(&record, true));
    EXPECT_EQ(S_OK, row->SetItem(&record, true));
    EXPECT_EQ(0.0, row->GetValue());
    EXPECT_TRUE(std::isnan(row->GetItemValue()));
}

TEST_F(ListRowTest, AHiddenOnlyChangeIsStoredAndRedrawsNothing)
{
    const RCPtr<LListBoxItem> row = AddRow();
    LListBoxItem::ItemRecord record = Record(u"Row", 0.0);
    ASSERT_EQ(S_OK, row->SetItem(&record, true));
    (void)Render();
    const size_t before = CountCalls("InvalidateRect");
    // Only the hidden flag changes: it is stored, yet no InvalidateRect follows.
    record.hidden = true;
    EXPECT_EQ(S_OK, row->SetItem(&record, true));
    EXPECT_TRUE(row->IsItemHidden());
    EXPECT_EQ(before, CountCalls("InvalidateRect"));
    // A visible change does redraw.
    record.alternate = true;
    EXPECT_EQ(S_OK, row->SetItem(&record, true));
    EXPECT_LT(before, CountCalls("InvalidateRect"));
}

// GetRowMetrics reports the row control's 200 by 20 size, and reading the metrics leaves the row's
// text in place. A row built 0 high fails with E_FAIL yet still writes 14 into height.
TEST_F(ListRowTest, RowMetricsComeFromTheTemplateAndAFlatRowGivesFourteen)
{
    const RCPtr<LListBoxItem> row = AddRow();
    const LListBoxItem::ItemRecord record = Record(u"Kept", 0.0);
    ASSERT_EQ(S_OK, row->SetItem(&record, true));
    int32_t width = 0;
    int32_t height = 0;
    EXPECT_EQ(S_OK, row->GetRowMetrics(width, height));
    EXPECT_EQ(200, width);
    EXPECT_EQ(20, height);
    EXPECT_EQ("Kept", Narrow(row->GetText()));

    const RCPtr<LListBoxItem> flat = AddRow(u"flatRow", 0.0);
    // Only height is checked after the failure; width keeps whatever value it was left with.
    EXPECT_EQ(E_FAIL, flat->GetRowMetrics(width, height));
    EXPECT_EQ(14, height);
}

// SetDisabled(false) on an item that is not disabled answers S_FALSE. GetDisabledRowHeight reports
// 20 and leaves the item flag false. SetDisabled(true) keeps the alternate flag and the 1.0 value
// from the earlier record, so the row moves to look 13.
TEST_F(ListRowTest, SetDisabledReusesTheRecordAndDisabledHeightRestoresTheFlag)
{
    const RCPtr<LListBoxItem> row = AddRow();
    const LListBoxItem::ItemRecord record = Record(u"Row", 1.0, true);
    ASSERT_EQ(S_OK, row->SetItem(&record, true));
    EXPECT_EQ(S_FALSE, row->SetDisabled(false));
    EXPECT_EQ(20, row->GetDisabledRowHeight());
    EXPECT_FALSE(row->IsItemDisabled());
    EXPECT_EQ(S_OK, row->SetDisabled(true));
    EXPECT_TRUE(row->IsItemDisabled());
    EXPECT_TRUE(row->IsAlternate());
    EXPECT_EQ(1.0, row->GetItemValue());
    EXPECT_EQ(13, row->GetCurrentLookIndex());
}

// Indices 0 to 13 take the row's own LB_ITEM_* names. Index 14 lies past them, and its name is
// "Undefined Look Index 14:".
TEST_F(ListRowTest, LookNamesFollowTheRowStatesThenTheControlBase)
{
    const RCPtr<LListBoxItem> row = AddRow();
    struct NameCase {
        uint32_t index;
        const char* name;
    };
    const NameCase cases[] = {{0, "LB_ITEM_UNSELECTED"},          {5, "LB_ITEM_UNSELECTED_ALT_PRESSED"},
                              {6, "LB_ITEM_UNSELECTED_DISABLED"}, {11, "LB_ITEM_SELECTED_ALT_HOVER"},
                              {13, "LB_ITEM_SELECTED_DISABLED"},  {14, "Undefined Look Index 14:"}};
    for (const NameCase& c : cases) {
        WString name;
        row->GetLookIndexName(name, c.index);
        // Streaming the index labels a failure with the case that produced it.
        EXPECT_EQ(c.name, Narrow(name)) << c.index;
    }
}

// A plain row has neither an editor nor a combo editor, and it reports itself not focusable.
TEST_F(ListRowTest, ARowWithoutEditorIsNotFocusableAndReadsNoCreateParameters)
{
    const RCPtr<LListBoxItem> row = AddRow();
    EXPECT_TRUE(row->IsNotFocusable());
    EXPECT_FALSE(row->HasComboEditor());
    EXPECT_FALSE(row->GetEditor());
}
