// The list box's selection: range and exclusive selection, deselection moving the focus, sorting and text search.
#include <gtest/gtest.h>

#include "ListBoxTestSupport.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// Fixture whose lists are built through AddList with the default "listBox" skin name and have
// NID_SELECTION_CHANGE sent to the shared event log, so a test can count the changes its own calls
// caused.
class ListSelectionTest : public ListBoxTest {
protected:
    // Builds a list from the given texts and starts listening only after the texts are set, so
    // filling the list is not counted as a change.
    RCPtr<LListBox> ListOf(std::initializer_list<const char16_t*> texts)
    {
        const RCPtr<LListBox> list = AddList();
        EXPECT_EQ(S_OK, list->SetItemTexts(Texts(texts)));
        Listen(ControlRCPtr(list.Get()), {u"NID_SELECTION_CHANGE"});
        return list;
    }
    // Same as ListOf, with the texts "Item 0" up to "Item count-1".
    RCPtr<LListBox> NumberedList(int32_t count)
    {
        const RCPtr<LListBox> list = AddList();
        EXPECT_EQ(S_OK, list->SetItemTexts(NumberedTexts(count)));
        Listen(ControlRCPtr(list.Get()), {u"NID_SELECTION_CHANGE"});
        return list;
    }
    static std::vector<uint32_t> Selected(LListBox& list) { return list.GetSelectedIndices(); }
    // Counts log entries equal to "listBox:NID_SELECTION_CHANGE"; tests clear Events() first so
    // the count covers only the calls that follow.
    int32_t Changes() { return CountEvents("listBox:NID_SELECTION_CHANGE"); }
};

}  // namespace

// With five whole rows shown, EnsureItemVisible(14) scrolls so that 14 is the last row: 14 - 5 + 1
// = 10 is the first shown item. Selecting item 3 again then sends no change but scrolls back so 3
// is the first row.
TEST_F(ListSelectionTest, SelectingTheOnlySelectedItemAgainOnlyScrollsItIntoView)
{
    const RCPtr<LListBox> list = NumberedList(20);
    ASSERT_EQ(3, list->SetSelection(3, -1, true));
    ASSERT_EQ(S_OK, list->EnsureItemVisible(14));
    ASSERT_EQ(10, list->GetFirstShownItem());
    Events().clear();
    EXPECT_EQ(3, list->SetSelection(3, -1, true));
    EXPECT_EQ(0, Changes());
    EXPECT_EQ(3, list->GetFirstShownItem());
    EXPECT_EQ(std::vector<uint32_t>{3}, Selected(*list));
    EXPECT_EQ(3, list->GetAnchor());
    EXPECT_EQ(3, list->GetFocusIndex());
}

// The third argument picks the mode: false adds the range 2..5 to the existing selection of 0, and
// true replaces it. The anchor takes the first index and the focus the second, even when the range
// runs backwards (5 to 2).
TEST_F(ListSelectionTest, AnAdditiveRangeKeepsOtherItemsAndAnExclusiveOneClearsThem)
{
    const RCPtr<LListBox> list = NumberedList(8);
    ASSERT_EQ(0, list->SetSelection(0, -1, true));
    Events().clear();
    EXPECT_EQ(2, list->SetSelection(2, 5, false));
    EXPECT_EQ((std::vector<uint32_t>{0, 2, 3, 4, 5}), Selected(*list));
    EXPECT_EQ(2, list->GetAnchor());
    EXPECT_EQ(5, list->GetFocusIndex());
    EXPECT_EQ(1, Changes());
    EXPECT_EQ(5, list->GetSelectedCount());

    // Item 7 is added first so the exclusive call has something outside its range to clear.
    ASSERT_EQ(7, list->SetSelection(7, -1, false));
    Events().clear();
    EXPECT_EQ(5, list->SetSelection(5, 2, true));
    EXPECT_EQ((std::vector<uint32_t>{2, 3, 4, 5}), Selected(*list));
    EXPECT_EQ(5, list->GetAnchor());
    EXPECT_EQ(2, list->GetFocusIndex());
    EXPECT_EQ(1, Changes());
    // A selected row carries a value of at least one half and shows look 7.
    EXPECT_TRUE(Row(*list, 2)->GetItemValue() >= 0.5);
    EXPECT_EQ(7, Row(*list, 2)->GetCurrentLookIndex());
}

// Index 6 is one past the last of six items, -1 is below the first, and ends 6 and 9 overrun the
// list; both modes refuse each case without touching the selection or sending a change.
TEST_F(ListSelectionTest, IndicesOutOfRangeAreRefusedAndChangeNothing)
{
    const RCPtr<LListBox> list = NumberedList(6);
    ASSERT_EQ(1, list->SetSelection(1, -1, true));
    Events().clear();
    for (const auto& [index, end] : {std::pair{6, -1}, std::pair{-1, -1}, std::pair{2, 6}, std::pair{2, 9}}) {
        EXPECT_EQ(E_INVALIDARG, list->SetSelection(index, end, true)) << index << "," << end;
        EXPECT_EQ(E_INVALIDARG, list->SetSelection(index, end, false)) << index << "," << end;
    }
    EXPECT_EQ(std::vector<uint32_t>{1}, Selected(*list));
    EXPECT_EQ(1, list->GetAnchor());
    EXPECT_EQ(0, Changes());
    // Deselecting an index out of range and an item that is not selected both answer S_FALSE.
    EXPECT_EQ(S_FALSE, list->DeselectItem(6));
    EXPECT_EQ(S_FALSE, list->DeselectItem(4));
    EXPECT_EQ(0.0, list->GetItemSelectionValue(9));
    EXPECT_FALSE(list->IsItemSelected(-1));
}

// After 3..5 exclusive and then 5 to 4 additive, the anchor is 5 and the focus 4. Removing 4 hands
// the focus to 5, a selected item next to it, while 3 stays selected.
TEST_F(ListSelectionTest, DeselectingTheFocusMovesItToASelectedNeighbour)
{
    const RCPtr<LListBox> list = NumberedList(8);
    ASSERT_EQ(3, list->SetSelection(3, 5, true));
    ASSERT_EQ(5, list->SetSelection(5, 4, false));
    ASSERT_EQ(5, list->GetAnchor());
    ASSERT_EQ(4, list->GetFocusIndex());
    Events().clear();
    EXPECT_EQ(S_OK, list->DeselectItem(4));
    EXPECT_EQ(5, list->GetFocusIndex());
    EXPECT_EQ(5, list->GetAnchor());
    EXPECT_EQ((std::vector<uint32_t>{3, 5}), Selected(*list));
    EXPECT_EQ(1, Changes());

    // The focus of a lone selection: anchor and focus go with it.
    ASSERT_EQ(1, list->SetSelection(1, -1, true));
    // Only item 1 is selected here, so removing it leaves no item for the anchor or the focus and
    // both become -1.
    Events().clear();
    EXPECT_EQ(S_OK, list->DeselectItem(1));
    EXPECT_EQ(-1, list->GetAnchor());
    EXPECT_EQ(-1, list->GetFocusIndex());
    EXPECT_TRUE(Selected(*list).empty());
    EXPECT_EQ(1, Changes());
}

// A value of 0.7 counts as selected and shows look 7, while 0.3 is stored but neither selected nor
// shown. Index 9 lies past the four items, yet the call still answers S_OK and changes nothing.
TEST_F(ListSelectionTest, PartialSelectionValuesCountFromOneHalf)
{
    const RCPtr<LListBox> list = NumberedList(4);
    EXPECT_EQ(S_OK, list->SetItemSelectionValue(1, 0.7));
    EXPECT_EQ(S_OK, list->SetItemSelectionValue(2, 0.3));
    EXPECT_EQ(S_OK, list->SetItemSelectionValue(9, 1.0));
    EXPECT_EQ(std::vector<uint32_t>{1}, Selected(*list));
    EXPECT_EQ(1, list->GetSelectedCount());
    EXPECT_DOUBLE_EQ(0.3, list->GetItemSelectionValue(2));
    EXPECT_EQ(7, Row(*list, 1)->GetCurrentLookIndex());
    EXPECT_EQ(0, Row(*list, 2)->GetCurrentLookIndex());
}

// One row of the search table: the item texts, the text sought, the index the search starts after,
// whether case matters, and the index expected back, or -1 for no match and no selection.
struct TextSearchCase {
    std::vector<const char16_t*> texts;
    const char16_t* text;
    int32_t after;
    bool caseSensitive;
    int32_t selected;
};

class SelectByTextTable : public ListSelectionTest, public ::testing::WithParamInterface<TextSearchCase> {};

TEST_P(SelectByTextTable, SearchesAfterTheIndexAndWrapsAround)
{
    const TextSearchCase& c = GetParam();
    const RCPtr<LListBox> list = AddList();
    WStringArray texts;
    for (const char16_t* text : c.texts)
        (void)texts.Add(WString(text));
    ASSERT_EQ(S_OK, list->SetItemTexts(texts));
    EXPECT_EQ(c.selected, list->SelectItemByText(WString(c.text), c.after, c.caseSensitive));
    if (c.selected >= 0)
        EXPECT_EQ(std::vector<uint32_t>{static_cast<uint32_t>(c.selected)}, list->GetSelectedIndices());
    else
        EXPECT_TRUE(list->GetSelectedIndices().empty());
}

// Traced: in {B, a, b}, a search for "b" after 1 finds 2; in {B, a, c} it wraps to 0, because "B"
// matches when case is ignored; a start of 7, past the end, wraps to 0; a case-sensitive search
// from -1 skips "B" and gives 2; starting after 2 wraps to 0.
INSTANTIATE_TEST_SUITE_P(ListBox, SelectByTextTable,
                         ::testing::Values(TextSearchCase{{u"B", u"a", u"b"}, u"b", 1, false, 2},
                                           TextSearchCase{{u"B", u"a", u"c"}, u"b", 1, false, 0},
                                           TextSearchCase{{u"a", u"b", u"c"}, u"a", 7, false, 0},
                                           TextSearchCase{{u"B", u"a", u"b"}, u"b", -1, true, 2},
                                           TextSearchCase{{u"B", u"a", u"b"}, u"b", 2, false, 0},
                                           TextSearchCase{{u"a", u"b", u"c"}, u"d", 0, false, -1},
                                           TextSearchCase{{u"a", u"b", u"c"}, u"A", 0, true, -1}));

// Among "x" at 0 and 2 the last one, 2, is returned; "y" ignoring case matches 1 and 3 and gives
// 3. Once item 2's data is null, 0 is the only match left.
TEST_F(ListSelectionTest, FindItemByTextGivesTheMatchNearestTheEnd)
{
    const RCPtr<LListBox> list = ListOf({u"x", u"y", u"x", u"Y"});
    EXPECT_EQ(2, list->FindItemByText(WString(u"x"), true));
    EXPECT_EQ(3, list->FindItemByText(WString(u"y"), false));
    EXPECT_EQ(1, list->FindItemByText(WString(u"y"), true));
    EXPECT_EQ(-1, list->FindItemByText(WString(u"X"), true));
    EXPECT_EQ(-1, list->FindItemByText(WString(u"z"), false));
    ASSERT_EQ(S_OK, list->SetItemData(2, RCPtr<LTaggableObject>()));
    EXPECT_EQ(0, list->FindItemByText(WString(u"x"), true));
}

// Ignoring case, "a" < "b" < "C". The selected "C" moves from 1 to 2, and its anchor and focus
// move with it. The five rows show three texts and two blanks, and sorting sends no change.
TEST_F(ListSelectionTest, SortingIgnoresCaseAndTakesAnchorAndSelectionAlong)
{
    const RCPtr<LListBox> list = ListOf({u"b", u"C", u"a"});
    ASSERT_EQ(1, list->SetSelection(1, -1, true));
    Events().clear();
    EXPECT_TRUE(list->SortItems());
    EXPECT_EQ((std::vector<std::string>{"a", "b", "C"}), ItemTexts(*list));
    EXPECT_EQ((std::vector<std::string>{"a", "b", "C", "", ""}), RowTexts(*list));
    EXPECT_EQ(2, list->GetAnchor());
    EXPECT_EQ(2, list->GetFocusIndex());
    EXPECT_EQ(std::vector<uint32_t>{2}, Selected(*list));
    EXPECT_EQ(0, Changes());
}

// The second argument acts as a count: (2, 4) sorts items 2 to 5, turning d c b a into a b c d,
// while (2, 5) would run to index 6 of six items and is refused. An empty range answers S_FALSE.
TEST_F(ListSelectionTest, SortRangeSortsOnlyItsRangeAndChecksIt)
{
    const RCPtr<LListBox> list = ListOf({u"f", u"e", u"d", u"c", u"b", u"a"});
    EXPECT_EQ(S_FALSE, list->SortRange(0, 0));
    EXPECT_EQ(E_INVALIDARG, list->SortRange(2, 5));
    EXPECT_EQ((std::vector<std::string>{"f", "e", "d", "c", "b", "a"}), ItemTexts(*list));
    EXPECT_EQ(S_OK, list->SortRange(2, 4));
    EXPECT_EQ((std::vector<std::string>{"f", "e", "a", "b", "c", "d"}), ItemTexts(*list));
}

// In drop-down mode neither selecting nor deselecting sends a change; once the mode is off, one
// selection sends one.
TEST_F(ListSelectionTest, DropDownListsSendNoSelectionChange)
{
    const RCPtr<LListBox> list = NumberedList(5);
    ASSERT_EQ(S_OK, list->SetDropDownMode(true));
    EXPECT_EQ(2, list->SetSelection(2, -1, true));
    EXPECT_EQ(S_OK, list->DeselectItem(2));
    EXPECT_EQ(0, Changes());
    ASSERT_EQ(S_OK, list->SetDropDownMode(false));
    EXPECT_EQ(3, list->SetSelection(3, -1, true));
    EXPECT_EQ(1, Changes());
}
