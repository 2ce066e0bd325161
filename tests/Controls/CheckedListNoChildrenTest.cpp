// The checked list box, the tree view and their rows built bare (looks only: no template, check box, parameters or strings) survive the standard script and keep their operations.
#include <gtest/gtest.h>

#include "NoChildren.h"
#include "ZQFramework/Controls/CheckedListBox.h"
#include "ZQFramework/Controls/TreeView.h"
#include "ZQFramework/Utilities/Storage/StringArrayT.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// Three one-letter item texts, shared by the bare list and tree cases.
WStringArray ThreeTexts()
{
    WStringArray texts;
    for (const char16_t* text : {u"A", u"B", u"C"})
        (void)texts.Add(WString(text));
    return texts;
}

}  // namespace

TEST_F(NoChildrenTest, ABareCheckedListKeepsCheckStatesWithoutRows)
{
    // The bare checked list has no rows, yet it stores check states and accepts a null item icon.
    // RemoveItem returns the number left, and removing checked item 2 drops the count to zero.
    RunNoChildrenCase({u"Framework.CheckedListBox", [](NoChildrenTest&, const ControlRCPtr& control) {
                           auto* list = dynamic_cast<LCheckedListBox*>(control.Get());
                           ASSERT_TRUE(list);
                           EXPECT_EQ(S_OK, list->SetItemTexts(ThreeTexts()));
                           EXPECT_EQ(0u, list->GetRowCount());
                           list->SetItemChecked(2, true);
                           EXPECT_EQ(1, list->GetCheckedItemCount());
                           // With no rows, SetItemIcon on an in-range item still returns S_OK.
                           EXPECT_EQ(S_OK, list->SetItemIcon(0, RCPtr<LBitmap>()));
                           int32_t width = 0;
                           int32_t height = 0;
                           // With no rows, GetCheckBoxSize fails.
                           EXPECT_EQ(E_FAIL, list->GetCheckBoxSize(width, height));
                           list->SetCheckBoxesAutoValueSet(false);
                           list->SetCheckBoxesPlainLook(true);
                           // Sixteen bare looks have nothing with a picture at index 3.
                           EXPECT_TRUE(list->GetIcons().empty());
                           EXPECT_EQ(2, list->RemoveItem(2));
                           EXPECT_EQ(0, list->GetCheckedItemCount());
                       }});
}

TEST_F(NoChildrenTest, ABareTreeBuildsAndCollapsesWithoutRows)
{
    // SetParentIndex returns the child's index. A parent's check state acts as its open state:
    // after item 0 is unchecked and its subtree refreshed, grandchild 2 is hidden.
    RunNoChildrenCase({u"Framework.TreeView", [](NoChildrenTest&, const ControlRCPtr& control) {
                           auto* tree = dynamic_cast<LTreeView*>(control.Get());
                           ASSERT_TRUE(tree);
                           EXPECT_EQ(S_OK, tree->SetItemTexts(ThreeTexts()));
                           EXPECT_EQ(1, tree->SetParentIndex(1, 0));
                           EXPECT_EQ(2, tree->SetParentIndex(2, 1));
                           EXPECT_TRUE(tree->IsItemChecked(0));
                           tree->SetItemChecked(0, false);
                           tree->RefreshSubtree(0);
                           EXPECT_TRUE(tree->IsItemHidden(2));
                           // SortRange on the bare tree returns this fixed failure code.
                           EXPECT_EQ(static_cast<ZQRESULT>(0x80004001u), tree->SortRange(0, 3));
                           // Removing item 1 also takes its child, item 2, leaving one item.
                           EXPECT_EQ(1, tree->RemoveItem(1));
                       }});
}

TEST_F(NoChildrenTest, BareCheckedAndTreeRowsTakeRecordsWithoutACheckBox)
{
    // Both row classes run the same body. The tree row is also an LCheckedListBoxItem, and only it
    // gets the indent step.
    for (const char16_t* className : {u"Framework.CheckedListBoxItem", u"Framework.TreeViewItem"}) {
        RunNoChildrenCase({className, [](NoChildrenTest&, const ControlRCPtr& control) {
                               auto* row = dynamic_cast<LCheckedListBoxItem*>(control.Get());
                               ASSERT_TRUE(row);
                               EXPECT_FALSE(row->GetCheckBox());
                               // With no box, any look index, even 7, yields S_FALSE.
                               EXPECT_EQ(S_FALSE, row->SelectCheckBoxLook(7, true));
                               LListBoxItem::ItemRecord record;
                               record.data = LStringWrapper::CreateTaggable(WString(u"Bare"));
                               EXPECT_EQ(S_OK, row->SetItem(&record, true));
                               // A bare row still accepts the row look.
                               EXPECT_TRUE(row->SetRowLook(3, true));
                               if (auto* treeRow = dynamic_cast<LTreeViewItem*>(row)) {
                                   EXPECT_GE(treeRow->SetIndentLevel(2), 0);
                               }
                           }});
    }
}
