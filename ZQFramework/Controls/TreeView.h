// ZQ::LTreeView: a tree of items shown as an indented list; each row's check box is its item's expander.
#pragma once

#include <cstdint>
#include <vector>

#include "ZQFramework/Controls/CheckedListBox.h"
#include "ZQFramework/Controls/TreeViewItem.h"

namespace ZQ {

// The items lie in one list in depth-first order, each knowing its parent; a checked item is
// expanded, and an item is hidden while any of its ancestors is collapsed. A tree is built by
// appending items in depth-first order and giving each new last item its parent (SetParentIndex).
// "NID_ITEM_CHECK_CHANGE" and "NID_ITEM_CHECKBOX_CLICKED" report expanders as the checked list box
// reports check boxes. Walks along parent links stop after GetItemCount steps, so links bent by
// SwapItems cannot hang the user interface. User-interface thread only.
class LTreeView : public LCheckedListBox {
    ZQ_CONTROL_CLASS(LTreeView, LCheckedListBox)

public:
    struct TreeRecord : CheckedItemRecord {
        // The parent item's index; -1 for a root.
        int32_t parent = -1;
    };

    LTreeView(const ControlRCPtr& parent, const WString& name);
    ~LTreeView() override;

    static LTreeView* Downcast(LControl* control) { return dynamic_cast<LTreeView*>(control); }

    // --- Own virtual operations, in order ----------------------------------------------------------------
    // Makes the item a child of the parent (negative: a root); the item's index afterwards. Refused
    // (the tree unchanged, the index returned) when the result would not be a depth-first tree with
    // every other item under its old parent.
    virtual int32_t SetParentIndex(int32_t index, int32_t parent);
    // -1 for a root and out of range.
    virtual int32_t GetParentIndex(int32_t index);
    // The number of ancestors; 0 out of range.
    virtual int32_t GetDepth(int32_t index);
    // The items directly after it that are deeper than it.
    virtual int32_t GetDescendantCount(int32_t index);
    // Null out of range.
    virtual TreeRecord* GetTreeRecord(int32_t index);
    // The hidden flags of the item's descendants from the expanded flags of their ancestors.
    virtual void RefreshSubtree(int32_t index);

    // --- Overrides -------------------------------------------------------------------------------------------
    ZQRESULT Initialize() override;
    int32_t GetItemCount() const override;
    // The list box's, with the whole subtree deselected and removed; the new count.
    int32_t RemoveItem(int32_t index) override;
    // A tree is not sorted: false, nothing changes.
    bool SortItems() override;
    // E_NOTIMPL: a tree is not sorted.
    ZQRESULT SortRange(int32_t start, int32_t count) override;
    // The expander's state, enabled only with children, and the row's indentation.
    ZQRESULT UpdateItemControl(int32_t index, int32_t& position) override;
    // Exchanges two records whole, parent included; other records' parents stay. E_INVALIDARG out of range.
    ZQRESULT SwapItems(int32_t a, int32_t b) override;
    ItemRecord* GetItemRecord(int32_t index) override;
    CheckedItemRecord* GetCheckedItemRecord(int32_t index) override;
    // A new root record; parents at or after the index move up by one. E_INVALIDARG outside 0..count.
    ZQRESULT InsertItemRecord(int32_t index) override;
    // Removes the item with its subtree; later parents move up. E_INVALIDARG out of range.
    ZQRESULT EraseItemRecord(int32_t index) override;

    // --- Other operations --------------------------------------------------------------------------------------
    // False when either index is out of range.
    bool IsAncestor(int32_t ancestor, int32_t index);
    // Expands the item: through its row's expander when it is shown in auto mode, else directly.
    void ExpandItem(int32_t index);
    // The row at a position when it is a tree row; null past the rows.
    RCPtr<LTreeViewItem> GetTreeItemControl(uint32_t position);
    bool IsUpdating() const { return mUpdating; }

protected:
    void RegisterCheckBoxHandler(LButton& checkBox) override;
    // The subtree shows or hides, and the rows and the scroll range follow.
    void ProcessCheckBoxReport(int32_t index) override;
    NHRESULT OnExpanderValueChange(const NotificationDistributorRCPtr& distributorRCPtr,
                                   const ConstNotificationRCPtr& notificationRCPtr);
    NHRESULT OnExpanderLeftClick(const NotificationDistributorRCPtr& distributorRCPtr,
                                 const ConstNotificationRCPtr& notificationRCPtr);
    // The item directly after it is deeper: it has children.
    bool HasDescendants(int32_t index);
    // Removes one record, then the records whose parent it was, recursively.
    void EraseSubtree(int32_t index);

    std::vector<TreeRecord> mTreeItems;
    // Set while UpdateItemControl runs: the expander handlers ignore the box's changes meanwhile.
    bool mUpdating = false;
};

}  // namespace ZQ
