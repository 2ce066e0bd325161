// ZQ::LTreeView: tree records in depth-first order, parent links, expanders, subtree visibility and re-parenting.
#include "ZQFramework/Controls/TreeView.h"

#include <algorithm>
#include <numeric>

namespace ZQ {

namespace {

// Clears the flag however the scope ends (the notification switch of a refresh may raise).
class UpdatingScope {
public:
    // Copying is deleted so that exactly one object lowers the flag it raised.
    explicit UpdatingScope(bool& flag) : mFlag(flag) { mFlag = true; }
    ~UpdatingScope() { mFlag = false; }
    UpdatingScope(const UpdatingScope&) = delete;
    UpdatingScope& operator=(const UpdatingScope&) = delete;

private:
    bool& mFlag;
};

// Whether a is an ancestor of k along the links, at most links.size() steps.
bool LinksReach(const std::vector<int32_t>& links, int32_t a, int32_t k)
{
    const int32_t count = static_cast<int32_t>(links.size());
    if (a < 0 || a >= count || k < 0 || k >= count)
        return false;
    // The walk starts at k's parent, so k never counts as its own ancestor, and the step limit
    // ends it even on cyclic links. Example: links {-1,0,1}, a 0, k 2: the walk visits 1, then 0,
    // and returns true.
    int32_t current = links[static_cast<size_t>(k)];
    for (int32_t steps = 0; steps < count && current >= 0 && current < count; ++steps) {
        if (current == a)
            return true;
        current = links[static_cast<size_t>(current)];
    }
    return false;
}

// Depth-first: every item's parent is none, the item above, or one of that item's ancestors.
bool IsDepthFirst(const std::vector<int32_t>& links)
{
    const int32_t count = static_cast<int32_t>(links.size());
    for (int32_t k = 0; k < count; ++k) {
        const int32_t parent = links[static_cast<size_t>(k)];
        if (parent == -1)
            continue;
        // A link other than -1 must name an earlier item; other negative values and parents at or
        // after k fail.
        if (parent < 0 || parent >= k)
            return false;
        // Example: {-1,0,1,0} passes, because item 3's parent 0 is an ancestor of item 2;
        // {-1,0,-1,1} fails, because item 2 is a root.
        if (parent != k - 1 && !LinksReach(links, parent, k - 1))
            return false;
    }
    return true;
}

}  // namespace

LTreeView::LTreeView(const ControlRCPtr& parent, const WString& name) : LCheckedListBox(parent, name)
{
}

LTreeView::~LTreeView() = default;

// --- Records -----------------------------------------------------------------------------------------------

int32_t LTreeView::GetItemCount() const
{
    return static_cast<int32_t>(mTreeItems.size());
}

LTreeView::TreeRecord* LTreeView::GetTreeRecord(int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(mTreeItems.size()))
        return nullptr;
    return &mTreeItems[static_cast<size_t>(index)];
}

LCheckedListBox::CheckedItemRecord* LTreeView::GetCheckedItemRecord(int32_t index)
{
    return GetTreeRecord(index);
}

LListBox::ItemRecord* LTreeView::GetItemRecord(int32_t index)
{
    return GetTreeRecord(index);
}

ZQRESULT LTreeView::InsertItemRecord(int32_t index)
{
    if (index < 0 || index > static_cast<int32_t>(mTreeItems.size()))
        return E_INVALIDARG;
    // Parents at or after the insertion point move up first, so every existing link still names
    // the same item; e.g. inserting at 2 turns parent 2 into 3 and leaves parent 1 as it is.
    for (TreeRecord& record : mTreeItems) {
        if (record.parent >= index)
            ++record.parent;
    }
    mTreeItems.insert(mTreeItems.begin() + index, TreeRecord());
    return S_OK;
}

ZQRESULT LTreeView::EraseItemRecord(int32_t index)
{
    if (!GetTreeRecord(index))
        return E_INVALIDARG;
    EraseSubtree(index);
    return S_OK;
}

void LTreeView::EraseSubtree(int32_t index)
{
    // Each removed record, the recursively removed ones included, takes its share off the checked
    // count here.
    if (mTreeItems[static_cast<size_t>(index)].checked)
        --mCheckedCount;
    mTreeItems.erase(mTreeItems.begin() + index);
    // From the end back: a removed child takes its own children with it before the walk reaches them.
    for (int32_t k = static_cast<int32_t>(mTreeItems.size()) - 1; k >= index; --k) {
        if (k >= static_cast<int32_t>(mTreeItems.size()))
            continue;
        // Links still use the numbering from before the erase: a link equal to index names the
        // removed item, and larger ones drop by one. Example: links {-1,0,1,-1}, erasing 0, leaves
        // {0,1,-1}; item 1's link drops to 0, then item 0 is erased and takes the former
        // grandchild with it, leaving {-1}.
        const int32_t parent = mTreeItems[static_cast<size_t>(k)].parent;
        if (parent == index)
            EraseSubtree(k);
        else if (parent > index)
            mTreeItems[static_cast<size_t>(k)].parent = parent - 1;
    }
}

ZQRESULT LTreeView::SwapItems(int32_t a, int32_t b)
{
    TreeRecord* first = GetTreeRecord(a);
    TreeRecord* second = GetTreeRecord(b);
    if (!first || !second)
        return E_INVALIDARG;
    // Parent fields travel with their records; records that named a or b as parent keep naming the
    // same positions.
    std::swap(*first, *second);
    return S_OK;
}

int32_t LTreeView::RemoveItem(int32_t index)
{
    if (!GetTreeRecord(index))
        return E_INVALIDARG;
    // The subtree leaves with the item: its selections go first, and the anchor and the focus move by
    // the number of items removed.
    const int32_t removed = 1 + GetDescendantCount(index);
    // Descendants are deselected from the last one up; the item itself is left to the list box's
    // RemoveItem.
    for (int32_t j = index + removed - 1; j > index; --j)
        (void)DeselectItem(j);
    const int32_t anchor = mAnchor;
    const int32_t focus = mFocus;
    const int32_t count = LListBox::RemoveItem(index);
    if (count < 0)
        return count;
    const int32_t end = index + removed;
    // When both are past the removed run, they shift down by its size: index 2 with two
    // descendants removes 3, so anchor 6 and focus 7 become 3 and 4. When both are before the run,
    // they are restored. Any other case, with one inside the run or the two on either side of it,
    // clears both.
    if (anchor >= end && focus >= end) {
        mAnchor = anchor - removed;
        mFocus = focus - removed;
    } else if (anchor < index && focus < index) {
        mAnchor = anchor;
        mFocus = focus;
    } else {
        mAnchor = -1;
        mFocus = -1;
    }
    return count;
}

bool LTreeView::SortItems()
{
    return false;
}

ZQRESULT LTreeView::SortRange(int32_t, int32_t)
{
    return E_NOTIMPL;
}

// --- Structure -----------------------------------------------------------------------------------------------

int32_t LTreeView::GetParentIndex(int32_t index)
{
    const TreeRecord* record = GetTreeRecord(index);
    return record ? record->parent : -1;
}

int32_t LTreeView::GetDepth(int32_t index)
{
    const int32_t count = GetItemCount();
    if (index < 0 || index >= count)
        return 0;
    int32_t depth = 0;
    // Counts parent hops up to a root, capped at count hops. Example: links {-1,0,1} give item 2
    // depth 2.
    for (int32_t current = mTreeItems[static_cast<size_t>(index)].parent;
         current >= 0 && current < count && depth < count;
         current = mTreeItems[static_cast<size_t>(current)].parent)
        ++depth;
    return depth;
}

bool LTreeView::IsAncestor(int32_t ancestor, int32_t index)
{
    const int32_t count = GetItemCount();
    if (ancestor < 0 || ancestor >= count || index < 0 || index >= count)
        return false;
    int32_t current = mTreeItems[static_cast<size_t>(index)].parent;
    for (int32_t steps = 0; steps < count && current >= 0 && current < count; ++steps) {
        if (current == ancestor)
            return true;
        current = mTreeItems[static_cast<size_t>(current)].parent;
    }
    return false;
}

int32_t LTreeView::GetDescendantCount(int32_t index)
{
    const int32_t count = GetItemCount();
    if (index < 0 || index >= count)
        return 0;
    const int32_t depth = GetDepth(index);
    int32_t descendants = 0;
    // Relies on depth-first order: the subtree is the unbroken run of deeper items after index.
    // Example: depths {0,1,2,1,0}, index 1: item 2 counts, item 3 at depth 1 ends the run, result
    // 1.
    for (int32_t j = index + 1; j < count && GetDepth(j) > depth; ++j)
        ++descendants;
    return descendants;
}

bool LTreeView::HasDescendants(int32_t index)
{
    // In depth-first order a first child, if there is one, directly follows its parent, so only
    // the next item needs checking.
    return index >= 0 && index + 1 < GetItemCount() && GetDepth(index + 1) > GetDepth(index);
}

void LTreeView::RefreshSubtree(int32_t index)
{
    const int32_t count = GetItemCount();
    // The run ends at the first item outside the subtree; an index out of range ends it at once,
    // and the item itself is never touched.
    for (int32_t j = index + 1; j < count && IsAncestor(index, j); ++j) {
        bool hidden = false;
        int32_t current = mTreeItems[static_cast<size_t>(j)].parent;
        // The walk goes past index up to the root, so a descendant stays hidden while any ancestor
        // is collapsed (unchecked), even one above index.
        for (int32_t steps = 0; steps < count && current >= 0 && current < count; ++steps) {
            if (!mTreeItems[static_cast<size_t>(current)].checked) {
                hidden = true;
                break;
            }
            current = mTreeItems[static_cast<size_t>(current)].parent;
        }
        (void)SetItemHidden(j, hidden);
    }
}

int32_t LTreeView::SetParentIndex(int32_t index, int32_t parent)
{
    const int32_t count = GetItemCount();
    if (parent < 0)
        parent = -1;
    // Refusals return index unchanged. This covers item 0, which has no item above it and stays a
    // root, and also arguments out of range, a parent equal to the item, and the parent it already
    // has.
    if (index <= 0 || index >= count || parent == index || parent >= count ||
        parent == mTreeItems[static_cast<size_t>(index)].parent)
        return index;

    // The result is worked out on a copy of the links and positions first.
    std::vector<int32_t> links(static_cast<size_t>(count));
    // order[k] is the original position of the record now at k; the values in links keep their
    // original numbering while records move.
    std::vector<int32_t> order(static_cast<size_t>(count));
    for (int32_t k = 0; k < count; ++k)
        links[static_cast<size_t>(k)] = mTreeItems[static_cast<size_t>(k)].parent;
    std::iota(order.begin(), order.end(), 0);
    const std::vector<int32_t> before = links;
    int32_t final = index;
    // When the new parent is the item above, or that item's own parent, the item stays where it
    // is.
    const bool direct = parent == index - 1 || links[static_cast<size_t>(index - 1)] == parent;
    if (!direct) {
        // Up one record at a time until the record above is the parent or one of its descendants.
        while (final > 0) {
            const int32_t above = final - 1;
            // Example: links {-1,0,-1,2}, SetParentIndex(3, 0). Item 2 is neither 0 nor under it,
            // so the item passes it. Item 1 is a child of 0, so the item stops at 2, giving
            // {-1,0,0,-1}.
            if (above == parent || LinksReach(links, parent, above))
                break;
            std::swap(links[static_cast<size_t>(above)], links[static_cast<size_t>(final)]);
            std::swap(order[static_cast<size_t>(above)], order[static_cast<size_t>(final)]);
            final = above;
        }
    }
    links[static_cast<size_t>(final)] = parent;
    std::vector<int32_t> positionOf(static_cast<size_t>(count));
    for (int32_t k = 0; k < count; ++k)
        positionOf[static_cast<size_t>(order[static_cast<size_t>(k)])] = k;
    // Every other item must keep its parent, and the whole must stay depth-first.
    for (int32_t k = 0; k < count; ++k) {
        if (k == final)
            continue;
        // This holds only when that parent kept its position. A move is therefore refused whenever
        // another record's parent lies among the records passed, or is the moved item itself.
        const int32_t oldParent = before[static_cast<size_t>(order[static_cast<size_t>(k)])];
        const int32_t expected = oldParent < 0 ? -1 : positionOf[static_cast<size_t>(oldParent)];
        if (links[static_cast<size_t>(k)] != expected)
            return index;
    }
    if (!IsDepthFirst(links))
        return index;

    // Apply: the item moves up to its final place, the records between move down by one.
    std::rotate(mTreeItems.begin() + final, mTreeItems.begin() + index, mTreeItems.begin() + index + 1);
    // The checks above proved that every other stored parent already names its parent's new
    // position, so only this field is written.
    mTreeItems[static_cast<size_t>(final)].parent = parent;
    // Example: after the move from 3 to 2 above, position 3 maps to 2 and 2 maps to 3; -1 and
    // out-of-range values pass through unchanged.
    const auto moved = [&](int32_t position) {
        return position >= 0 && position < count ? positionOf[static_cast<size_t>(position)] : position;
    };
    mAnchor = moved(mAnchor);
    mFocus = moved(mFocus);

    const ControlRCPtr self(GetReferenceCount() > 0 ? this : nullptr);
    if (parent >= 0) {
        // The new parent is expanded and its subtree's hidden flags are recomputed, so the moved
        // item shows unless a higher ancestor is collapsed.
        if (HasDescendants(parent))
            ExpandItem(parent);
        RefreshSubtree(parent);
    } else {
        (void)SetItemHidden(final, false);
        RefreshSubtree(final);
    }
    (void)RefreshItemControls(std::max(0, (direct ? index : final) - 1));
    (void)UpdateClientExtent();
    return final;
}

// --- Rows and expanders ----------------------------------------------------------------------------------------

ZQRESULT LTreeView::Initialize()
{
    const ZQRESULT result = LCheckedListBox::Initialize();
    MakeHandlerTable();
    // Rows made before this table existed get the tree's own expander handlers now.
    for (uint32_t position = GetRowCount(); position-- > 0;) {
        const RCPtr<LTreeViewItem> row = GetTreeItemControl(position);
        if (const RCPtr<LButton> expander = row ? row->GetCheckBox() : nullptr)
            RegisterCheckBoxHandler(*expander);
    }
    return result;
}

RCPtr<LTreeViewItem> LTreeView::GetTreeItemControl(uint32_t position)
{
    RCPtr<LListBoxItem> row;
    GetItemControl(row, position);
    return RCPtr<LTreeViewItem>(LTreeViewItem::Downcast(row.Get()));
}

void LTreeView::RegisterCheckBoxHandler(LButton& checkBox)
{
    const NotificationDistributorRCPtr distributor(&checkBox);
    if (mAutoValueSet)
        (void)RegisterClassHandler(&LTreeView::OnExpanderValueChange, distributor, u"NID_VALUE_CHANGE");
    else
        (void)RegisterClassHandler(&LTreeView::OnExpanderLeftClick, distributor, u"NID_LEFT_CLICK");
}

NHRESULT LTreeView::OnExpanderValueChange(const NotificationDistributorRCPtr& distributorRCPtr,
                                          const ConstNotificationRCPtr&)
{
    // While UpdateItemControl sets the box, its changes are swallowed so they are not reported
    // back as a user toggle.
    return mUpdating ? NH_HANDLED : ReportCheckBox(distributorRCPtr, true);
}

NHRESULT LTreeView::OnExpanderLeftClick(const NotificationDistributorRCPtr& distributorRCPtr,
                                        const ConstNotificationRCPtr&)
{
    return mUpdating ? NH_HANDLED : ReportCheckBox(distributorRCPtr, false);
}

void LTreeView::ProcessCheckBoxReport(int32_t index)
{
    RefreshSubtree(index);
    (void)RefreshItemControls(index);
    (void)UpdateClientExtent();
}

ZQRESULT LTreeView::UpdateItemControl(int32_t index, int32_t& position)
{
    const UpdatingScope updating(mUpdating);
    const ZQRESULT result = LCheckedListBox::UpdateItemControl(index, position);
    if (result < 0 || position < 0)
        return result;
    if (const RCPtr<LTreeViewItem> row = GetTreeItemControl(static_cast<uint32_t>(position))) {
        // A leaf's expander cannot be clicked.
        if (const RCPtr<LButton> expander = row->GetCheckBox())
            expander->SetEnabled(HasDescendants(index));
        (void)row->SetIndentLevel(static_cast<uint32_t>(GetDepth(index)));
    }
    return result;
}

void LTreeView::ExpandItem(int32_t index)
{
    if (!GetTreeRecord(index))
        return;
    const int32_t position = GetItemPosition(index);
    const RCPtr<LTreeViewItem> row = position >= 0 ? GetTreeItemControl(static_cast<uint32_t>(position))
                                                   : RCPtr<LTreeViewItem>();
    const RCPtr<LButton> expander = row ? row->GetCheckBox() : nullptr;
    // Through the expander only where its change reaches the tree (auto mode); else directly.
    if (expander && mAutoValueSet) {
        (void)expander->SetValue(1.0);
        // When the value-change report has already checked the item, nothing is left to do;
        // otherwise the direct path below runs as well.
        if (IsItemChecked(index))
            return;
    }
    SetItemChecked(index, true);
    RefreshSubtree(index);
    (void)RefreshItemControls(index);
    (void)UpdateClientExtent();
}

}  // namespace ZQ
