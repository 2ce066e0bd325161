// The tree view: building by parent links, expanders, collapsing and expanding, indentation, removal with subtrees, insertion, refused re-parenting, bent links and range checks.
#include <gtest/gtest.h>

#include <functional>

#include "CheckedListTestSupport.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// Fixture for tree views built on the checked-list fixture. Its helpers read one property per item
// (or per row) into a vector, so a test can compare the whole tree's state in one EXPECT_EQ.
class TreeViewTest : public CheckedListTest {
protected:
    // Items with these texts; each later item gets the given parent, in order, through SetParentIndex.
    RCPtr<LTreeView> BuildTree(std::initializer_list<const char16_t*> texts,
                               std::initializer_list<int32_t> parents)
    {
        const RCPtr<LTreeView> tree = AddTree();
        EXPECT_EQ(S_OK, tree->SetItemTexts(Texts(texts)));
        // index follows the position in the parents list. A negative entry leaves that item a root
        // and skips the call. For example, {-1, 0, 1} links B under A and C under B, giving the
        // chain A > B > C.
        int32_t index = 0;
        for (int32_t parent : parents) {
            if (parent >= 0) {
                // A link that keeps the item in place returns the item's own index. A different
                // result means the item moved or the link was refused in some other way.
                EXPECT_EQ(index, tree->SetParentIndex(index, parent)) << "item " << index;
            }
            ++index;
        }
        return tree;
    }

    // Roots read as -1 here, as the tests' expected vectors show.
    static std::vector<int32_t> Parents(LTreeView& tree)
    {
        std::vector<int32_t> parents;
        for (int32_t i = 0; i < tree.GetItemCount(); ++i)
            parents.push_back(tree.GetParentIndex(i));
        return parents;
    }

    static std::vector<bool> Hidden(LTreeView& tree)
    {
        std::vector<bool> hidden;
        for (int32_t i = 0; i < tree.GetItemCount(); ++i)
            hidden.push_back(tree.IsItemHidden(i));
        return hidden;
    }

    // A tree item's checked state is its expanded state. The expander boxes show the same value.
    static std::vector<bool> Expanded(LTreeView& tree)
    {
        std::vector<bool> expanded;
        for (int32_t i = 0; i < tree.GetItemCount(); ++i)
            expanded.push_back(tree.IsItemChecked(i));
        return expanded;
    }

    // Walks rows, not items. Rows can outnumber items (the blank texts in RowTexts), and each
    // row's x shows its indentation.
    static std::vector<double> RowXs(LTreeView& tree)
    {
        std::vector<double> xs;
        for (uint32_t p = 0; p < tree.GetRowCount(); ++p)
            xs.push_back(Row(tree, p)->GetRect().x);
        return xs;
    }
};

}  // namespace

TEST_F(TreeViewTest, AppendingThreeItemsAndLinkingThemGivesAnExpandedChainIndentedByDepth)
{
    const RCPtr<LTreeView> tree = BuildTree({u"A", u"B", u"C"}, {-1, 0, 1});
    EXPECT_EQ((std::vector<int32_t>{-1, 0, 1}), Parents(*tree));
    // Linking a child expands the parent. So A and B become checked and the leaf C does not, which
    // gives the count of 2.
    EXPECT_EQ((std::vector<bool>{true, true, false}), Expanded(*tree));
    EXPECT_EQ(2, tree->GetCheckedItemCount());
    // Five rows for three items: the two rows past the last item stay empty.
    EXPECT_EQ((std::vector<std::string>{"A", "B", "C", "", ""}), RowTexts(*tree));
    EXPECT_EQ(0, tree->GetDepth(0));
    EXPECT_EQ(2, tree->GetDepth(2));
    EXPECT_EQ(2, tree->GetDescendantCount(0));
    EXPECT_EQ(0, tree->GetDescendantCount(2));
    EXPECT_TRUE(tree->IsAncestor(0, 2));
    EXPECT_FALSE(tree->IsAncestor(2, 0));
    int32_t width = 0;
    int32_t height = 0;
    // The expander width is the indent step, so a row's x is depth × width. For example, C at
    // depth 2 sits at 2 × width.
    ASSERT_EQ(S_OK, tree->GetCheckBoxSize(width, height));
    ASSERT_EQ(kExpanderWidth, width);
    const std::vector<double> xs = RowXs(*tree);
    EXPECT_EQ(0.0, xs[0]);
    EXPECT_EQ(1.0 * width, xs[1]);
    EXPECT_EQ(2.0 * width, xs[2]);
    // The expanders show the expanded state.
    EXPECT_EQ(1.0, BoxOfRow(*tree, 0)->GetValue());
    // The leaf C has nothing to expand, and its box shows 0.
    EXPECT_EQ(0.0, BoxOfRow(*tree, 2)->GetValue());
}

TEST_F(TreeViewTest, CollapsingHidesTheSubtreeAndExpandingShowsOnlyExpandedBranches)
{
    const RCPtr<LTreeView> tree = BuildTree({u"A", u"B", u"C", u"D"}, {-1, 0, 1, -1});
    const RCPtr<CheckReportRecorder> checks = RecordChecks(RCPtr<LCheckedListBox>(tree.Get()));
    // Collapsing A reports one check change with value 0 for item 0. It hides B and also C, even
    // though C's own parent B stays expanded.
    ClickBox(*tree, 0);
    EXPECT_EQ((std::vector<CheckReport>{{"NID_ITEM_CHECK_CHANGE", 0, 0.0}}), checks->reports);
    EXPECT_EQ((std::vector<bool>{false, true, true, false}), Hidden(*tree));
    EXPECT_EQ((std::vector<std::string>{"A", "D", "", "", ""}), RowTexts(*tree));
    // A click on the expander also selects the item.
    EXPECT_TRUE(tree->IsItemSelected(0));

    ClickBox(*tree, 0);
    EXPECT_EQ((std::vector<std::string>{"A", "B", "C", "D", ""}), RowTexts(*tree));
    // Collapsing B hides only its own child C; D is a root and stays shown.
    ClickBox(*tree, 1);
    EXPECT_EQ((std::vector<std::string>{"A", "B", "D", "", ""}), RowTexts(*tree));
    // Collapse and re-expand A. Expanding shows only the branches whose parents are themselves
    // expanded.
    ClickBox(*tree, 0);
    ClickBox(*tree, 0);
    // A shows B again; C stays hidden while B is collapsed.
    EXPECT_EQ((std::vector<bool>{false, false, true, false}), Hidden(*tree));
    EXPECT_EQ((std::vector<std::string>{"A", "B", "D", "", ""}), RowTexts(*tree));
    // Five clicks, each giving one report.
    EXPECT_EQ(5u, checks->reports.size());
    // Only A is expanded now: B is collapsed and C is a leaf.
    EXPECT_EQ(1, tree->GetCheckedItemCount());
}

TEST_F(TreeViewTest, ALeafsExpanderIsDisabledUntilTheRefreshAfterItGetsAChild)
{
    // Two roots, so neither expander has a child and both are disabled.
    const RCPtr<LTreeView> tree = BuildTree({u"A", u"B"}, {-1, -1});
    EXPECT_FALSE(BoxOfRow(*tree, 0)->IsEnabled(false));
    EXPECT_FALSE(BoxOfRow(*tree, 1)->IsEnabled(false));
    EXPECT_EQ(2, tree->InsertItem(2, TextItem(u"C")));
    // Writing the parent straight into the record skips SetParentIndex. B's expander therefore
    // keeps its old state until the explicit refresh below.
    tree->GetTreeRecord(2)->parent = 1;
    EXPECT_FALSE(BoxOfRow(*tree, 1)->IsEnabled(false));
    (void)tree->RefreshItemControls(0);
    EXPECT_TRUE(BoxOfRow(*tree, 1)->IsEnabled(false));
    // A stays a leaf, because C's parent is B, not A.
    EXPECT_FALSE(BoxOfRow(*tree, 0)->IsEnabled(false));
    // A click on a leaf's expander does nothing.
    const RCPtr<CheckReportRecorder> checks = RecordChecks(RCPtr<LCheckedListBox>(tree.Get()));
    // The expander is disabled, so no report is sent.
    ClickBox(*tree, 0);
    EXPECT_TRUE(checks->reports.empty());
}

TEST_F(TreeViewTest, RemovingAnItemRemovesItsSubtreeAndMovesLaterParentsUp)
{
    const RCPtr<LTreeView> tree = BuildTree({u"A", u"B", u"C", u"D", u"E"}, {-1, 0, 1, -1, 3});
    // A, B and D have children and are expanded: three checked items.
    ASSERT_EQ(3, tree->GetCheckedItemCount());
    ASSERT_EQ(3, tree->SetSelection(3, -1, true));
    // After these two calls both C and D are selected, as the counts after the removal show.
    ASSERT_EQ(2, tree->SetSelection(2, 3, false));
    // Removing B also removes its descendant C. The call returns 3, which here equals the number
    // of items left.
    EXPECT_EQ(3, tree->RemoveItem(1));
    EXPECT_EQ((std::vector<std::string>{"A", "D", "E"}), ItemTexts(*tree));
    // E's parent moves from 3 to 1, because two items before D left.
    EXPECT_EQ((std::vector<int32_t>{-1, -1, 1}), Parents(*tree));
    // A and D stay expanded; the expanded B left.
    EXPECT_EQ(2, tree->GetCheckedItemCount());
    // The selection of the removed C left with it; D keeps its own.
    EXPECT_EQ(1, tree->GetSelectedCount());
    EXPECT_TRUE(tree->IsItemSelected(1));
    EXPECT_EQ((std::vector<std::string>{"A", "D", "E", "", ""}), RowTexts(*tree));
    // Index 3 is now past the last item.
    EXPECT_EQ(E_INVALIDARG, tree->RemoveItem(3));
}

TEST_F(TreeViewTest, TheFirstItemCannotBeGivenAParent)
{
    const RCPtr<LTreeView> tree = BuildTree({u"A", u"B", u"C"}, {-1, 0, -1});
    for (int32_t parent : {-1, 0, 1, 2, 7}) {
        // Item 0 is never re-linked. Every call returns 0 and leaves all parents as they were: a
        // root stays -1, the other items would follow it, and 7 is out of range.
        EXPECT_EQ(0, tree->SetParentIndex(0, parent));
        EXPECT_EQ((std::vector<int32_t>{-1, 0, -1}), Parents(*tree));
    }
}

TEST_F(TreeViewTest, InsertingInFrontOfAParentKeepsItsChildrenAttached)
{
    const RCPtr<LTreeView> tree = BuildTree({u"A", u"B", u"C"}, {-1, 0, 1});
    // Inserting at 0 shifts every later parent index up by one. B's parent becomes 1 and C's
    // becomes 2, so the links still name A and B.
    EXPECT_EQ(0, tree->InsertItem(0, TextItem(u"X")));
    EXPECT_EQ((std::vector<int32_t>{-1, -1, 1, 2}), Parents(*tree));
    // Y lands between A and B as a root, not as A's child. The shift then gives B parent 1 and C
    // parent 3.
    EXPECT_EQ(2, tree->InsertItem(2, TextItem(u"Y")));
    EXPECT_EQ((std::vector<std::string>{"X", "A", "Y", "B", "C"}), ItemTexts(*tree));
    EXPECT_EQ((std::vector<int32_t>{-1, -1, -1, 1, 3}), Parents(*tree));
    EXPECT_TRUE(tree->IsAncestor(1, 4));
}

TEST_F(TreeViewTest, ATreeIsNeverSorted)
{
    const RCPtr<LTreeView> tree = BuildTree({u"c", u"b", u"a"}, {-1, 0, -1});
    // Sorting is refused both as a whole and over a range, even an empty one, and neither order
    // nor links change.
    EXPECT_FALSE(tree->SortItems());
    EXPECT_EQ(static_cast<ZQRESULT>(0x80004001u), tree->SortRange(0, 3));
    EXPECT_EQ(static_cast<ZQRESULT>(0x80004001u), tree->SortRange(0, 0));
    EXPECT_EQ((std::vector<std::string>{"c", "b", "a"}), ItemTexts(*tree));
    EXPECT_EQ((std::vector<int32_t>{-1, 0, -1}), Parents(*tree));
}

TEST_F(TreeViewTest, AnItemMovesUpBelowItsNewParentsLastDescendant)
{
    const RCPtr<LTreeView> tree = BuildTree({u"A", u"B", u"X", u"Y"}, {-1, 0, -1, -1});
    ASSERT_EQ(3, tree->SetSelection(3, -1, true));
    // Y moves up to index 2, after B, A's last descendant. X moves down to 3, and the call returns
    // Y's new index.
    EXPECT_EQ(2, tree->SetParentIndex(3, 0));
    EXPECT_EQ((std::vector<std::string>{"A", "B", "Y", "X"}), ItemTexts(*tree));
    EXPECT_EQ((std::vector<int32_t>{-1, 0, 0, -1}), Parents(*tree));
    // Focus and selection follow the moved item to its new index.
    EXPECT_EQ(2, tree->GetFocusIndex());
    EXPECT_TRUE(tree->IsItemSelected(2));
    EXPECT_EQ((std::vector<std::string>{"A", "B", "Y", "X", ""}), RowTexts(*tree));
    // Y is at depth 1, so its row is indented by one step.
    EXPECT_EQ(16.0, Row(*tree, 2)->GetRect().x);
}

// One refused SetParentIndex call. parents is the tree to build, item and parent are the call's
// arguments, and name becomes the test's name suffix.
struct RefusedCase {
    const char* name;
    std::vector<int32_t> parents;
    int32_t item;
    int32_t parent;
};

class RefusedParentTable : public TreeViewTest, public ::testing::WithParamInterface<RefusedCase> {};

// Builds the tree, takes snapshots, then checks that the refused call changes no parent, text,
// hidden or expanded state and reports nothing.
TEST_P(RefusedParentTable, LeavesEveryRecordAsItWas)
{
    const RefusedCase& c = GetParam();
    const RCPtr<LTreeView> tree = AddTree();
    ASSERT_EQ(S_OK, tree->SetItemTexts(NumberedTexts(static_cast<int32_t>(c.parents.size()))));
    for (int32_t i = 0; i < static_cast<int32_t>(c.parents.size()); ++i) {
        if (c.parents[static_cast<size_t>(i)] >= 0) {
            ASSERT_EQ(i, tree->SetParentIndex(i, c.parents[static_cast<size_t>(i)])) << "building item " << i;
        }
    }
    ASSERT_EQ(c.parents, Parents(*tree));
    const std::vector<std::string> texts = ItemTexts(*tree);
    const std::vector<bool> hidden = Hidden(*tree);
    const std::vector<bool> expanded = Expanded(*tree);
    const RCPtr<CheckReportRecorder> checks = RecordChecks(RCPtr<LCheckedListBox>(tree.Get()));

    // A refusal returns the item's own index, the same value a link in place returns. Only the
    // snapshots tell the two apart.
    EXPECT_EQ(c.item, tree->SetParentIndex(c.item, c.parent));
    EXPECT_EQ(c.parents, Parents(*tree));
    EXPECT_EQ(texts, ItemTexts(*tree));
    EXPECT_EQ(hidden, Hidden(*tree));
    EXPECT_EQ(expanded, Expanded(*tree));
    EXPECT_TRUE(checks->reports.empty());
}

// Each case is a link that is refused. The parent comes after or is the item itself, the parent is
// out of range, the link is unchanged, the item is out of range, the item has children of its own,
// or the move would leave later siblings or children no longer following their own parent.
INSTANTIATE_TEST_SUITE_P(
    TreeView, RefusedParentTable,
    ::testing::Values(RefusedCase{"ParentAfterTheItem", {-1, -1, -1}, 1, 2},
                      RefusedCase{"ParentBeyondTheItems", {-1, -1, -1}, 1, 3},
                      RefusedCase{"ParentIsTheItem", {-1, -1, -1}, 2, 2},
                      RefusedCase{"UnchangedParent", {-1, 0, 0}, 2, 0},
                      RefusedCase{"ItemOutOfRange", {-1, 0}, 2, 0},
                      RefusedCase{"ChildMadeARootAboveItsLaterSibling", {-1, 0, 0}, 1, -1},
                      RefusedCase{"MovingAnItemThatHasChildren", {-1, -1, -1, 2}, 2, 0},
                      RefusedCase{"MovingUpStrandsTheLaterSiblings", {-1, 0, 1, 0}, 2, -1},
                      RefusedCase{"LinkStrandsTheLaterSiblings", {-1, 0, 1, 1}, 2, 0}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST_F(TreeViewTest, ATreeSwitchedToClickModeAndBackStillExpandsByClick)
{
    const RCPtr<LTreeView> tree = BuildTree({u"A", u"B"}, {-1, 0});
    const RCPtr<CheckReportRecorder> checks = RecordChecks(RCPtr<LCheckedListBox>(tree.Get()));
    // In click mode a click reports NID_ITEM_CHECKBOX_CLICKED with value 1.0 but does not toggle
    // the expander. A stays expanded and B visible.
    tree->SetCheckBoxesAutoValueSet(false);
    ClickBox(*tree, 0);
    EXPECT_EQ((std::vector<CheckReport>{{"NID_ITEM_CHECKBOX_CLICKED", 0, 1.0}}), checks->reports);
    EXPECT_TRUE(tree->IsItemChecked(0));
    EXPECT_FALSE(tree->IsItemHidden(1));
    // In click mode the owner decides.
    tree->SetItemChecked(0, false);
    // RefreshSubtree applies the owner's new expanded state to the children's hidden flags.
    tree->RefreshSubtree(0);
    EXPECT_TRUE(tree->IsItemHidden(1));

    tree->SetCheckBoxesAutoValueSet(true);
    checks->reports.clear();
    // With automatic values back on, the click toggles again. It reports a check change to 1.0 and
    // shows B.
    ClickBox(*tree, 0);
    EXPECT_EQ((std::vector<CheckReport>{{"NID_ITEM_CHECK_CHANGE", 0, 1.0}}), checks->reports);
    EXPECT_FALSE(tree->IsItemHidden(1));
    EXPECT_EQ((std::vector<std::string>{"A", "B", "", "", ""}), RowTexts(*tree));
}

TEST_F(TreeViewTest, ATreeMadeFromASkinWithALookOfIndexThreeTakesNoIcons)
{
    // All four items are roots, so no item has a child.
    const RCPtr<LTreeView> tree = BuildTree({u"A", u"B", u"C", u"D"}, {-1, -1, -1, -1});
    ASSERT_EQ(4u, tree->GetLookCount());
    EXPECT_TRUE(tree->GetIcons().empty());
    EXPECT_FALSE(tree->GetItemIcon(3));
    EXPECT_FALSE(tree->GetCheckBoxesPlainLook());
    EXPECT_FALSE(BoxOfRow(*tree, 0)->GetDisplayOnly());
}

TEST_F(TreeViewTest, ExpandingAnItemUnderACollapsedParentShowsNothingUntilTheParentExpands)
{
    const RCPtr<LTreeView> tree = BuildTree({u"A", u"B", u"C"}, {-1, 0, 1});
    tree->SetItemChecked(0, false);
    tree->SetItemChecked(1, false);
    tree->RefreshSubtree(0);
    (void)tree->RefreshItemControls(0);
    // Both A and B are collapsed: B is hidden under A and C under B.
    ASSERT_EQ((std::vector<bool>{false, true, true}), Hidden(*tree));
    // Expanding B marks it expanded but leaves C hidden, since A above it is still collapsed.
    tree->ExpandItem(1);
    EXPECT_EQ((std::vector<bool>{false, true, false}), Expanded(*tree));
    EXPECT_EQ((std::vector<bool>{false, true, true}), Hidden(*tree));
    // Expanding A shows B and also C, because B was already expanded.
    tree->ExpandItem(0);
    EXPECT_EQ((std::vector<bool>{true, true, false}), Expanded(*tree));
    EXPECT_EQ((std::vector<std::string>{"A", "B", "C", "", ""}), RowTexts(*tree));
    // Index 3 is past the last item. Nothing changes, and the count stays 2.
    tree->ExpandItem(3);
    EXPECT_EQ(2, tree->GetCheckedItemCount());
}

TEST_F(TreeViewTest, StructureQueriesAnswerOutOfRangeAndBentLinksCannotHang)
{
    const RCPtr<LTreeView> tree = BuildTree({u"A", u"B", u"C"}, {-1, 0, 1});
    // With three items, -1 and 3 lie on both sides of the range. Every query returns its empty
    // answer (-1, 0, null or false), and refresh and expand do nothing.
    for (int32_t bad : {-1, 3}) {
        EXPECT_EQ(-1, tree->GetParentIndex(bad));
        EXPECT_EQ(0, tree->GetDepth(bad));
        EXPECT_EQ(0, tree->GetDescendantCount(bad));
        EXPECT_EQ(nullptr, tree->GetTreeRecord(bad));
        EXPECT_FALSE(tree->IsAncestor(bad, 0));
        EXPECT_FALSE(tree->IsAncestor(0, bad));
        tree->RefreshSubtree(bad);
        tree->ExpandItem(bad);
    }
    EXPECT_FALSE(tree->GetTreeItemControl(99));
    EXPECT_EQ((std::vector<int32_t>{-1, 0, 1}), Parents(*tree));
    // Links bent into a loop (as swaps may leave them): every walk ends.
    EXPECT_EQ(S_OK, tree->SwapItems(0, 2));
    tree->GetTreeRecord(2)->parent = 0;
    // Even with the bent links, walking up from item 0 stops after at most three steps.
    EXPECT_LE(tree->GetDepth(0), 3);
    EXPECT_FALSE(tree->IsAncestor(2, 0));
    EXPECT_TRUE(tree->IsAncestor(1, 0));
    tree->RefreshSubtree(0);
    (void)tree->GetDescendantCount(0);
    (void)tree->RefreshItemControls(0);
    // Item 0 still refuses a parent, whatever the records hold.
    EXPECT_EQ(0, tree->SetParentIndex(0, 1));
    EXPECT_GE(tree->RemoveItem(0), 0);
}
