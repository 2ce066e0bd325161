// ZQ::LControl::ChildControlList: a control's children in insertion order, with the drawing and tab orders sorted on demand.
#include <algorithm>
#include <numeric>

#include "ZQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "ZQFramework/ControlBase/Window/Control.h"

namespace ZQ {

namespace {

// Keeps a control's children in insertion order and serves index lookups in insertion, drawing or
// tab order. Add and Remove keep the unclipped-descendant counts of the owner and all its
// ancestors in step, set or clear the child's parent link, adjust the owner's internal reference
// count and bump a change counter. EnsureSorted rebuilds the two index permutations lazily,
// recording the change count it sorted at, and GetAt reads through them. Names stay unique within
// one list, and RenameChild also rewrites later siblings' layout references to the old name.
constexpr const char* kGetAtName = "ZQ::LControl::ChildControlList::GetAt";
constexpr const char* kControlSource = "ZQFramework/ControlBase/Control";

// Raises the runtime error reported for GetAt, with the given number as the location's line.
[[noreturn]] void ThrowGetAt(int line)
{
    ThrowRuntimeErrorString(ErrorText("Runtime Error", {}, kGetAtName, kControlSource, line));
}

// A child without a layout counts as clipped and undocked, at tab stop and z-order 0.
bool IsClipped(const LControl& child)
{
    return !child.GetLayout() || child.GetLayout()->GetClip();
}

// Counts docked axes, 0 to 2: X docked and Y not gives 1.
int32_t DockedAxes(const LControl& child)
{
    const RCPtr<LLayoutDescriptor>& layout = child.GetLayout();
    if (!layout)
        return 0;
    return (layout->GetPosition(LLayoutDescriptor::kX).docked ? 1 : 0) +
           (layout->GetPosition(LLayoutDescriptor::kY).docked ? 1 : 0);
}

int32_t TabStop(const LControl& child)
{
    return child.GetLayout() ? child.GetLayout()->GetTabStop() : 0;
}

int32_t ZOrder(const LControl& child)
{
    return child.GetLayout() ? child.GetLayout()->GetZOrder() : 0;
}

// What the child adds to the unclipped counts of its new ancestors.
int32_t UnclippedContribution(const LControl& child)
{
    // An unclipped child with 3 unclipped descendants adds 4; a clipped one with 3 adds 3.
    return child.GetUnclippedDescendants() + (IsClipped(child) ? 0 : 1);
}

}  // namespace

LControl::ChildControlList::~ChildControlList() = default;

// The kind must lie between kInsertionOrder and kTabOrder; readOnly only picks the reported line.
void LControl::ChildControlList::CheckKind(int32_t kind, bool readOnly)
{
    if (kind < kInsertionOrder || kind > kTabOrder)
        ThrowGetAt(readOnly ? 3454 : 3426);
}

int32_t LControl::ChildControlList::FindByName(const WString& name) const
{
    // Searches backwards and gives -1 when no child has the name.
    for (size_t i = mItems.size(); i-- > 0;) {
        if (mItems[i]->mName == name)
            return static_cast<int32_t>(i);
    }
    return -1;
}

ZQRESULT LControl::ChildControlList::Add(const ControlRCPtr& child)
{
    return AddControl(child.Get());
}

ZQRESULT LControl::ChildControlList::AddControl(LControl* child)
{
    if (!child)
        return E_INVALIDARG;
    // A duplicate name leaves the list and every count unchanged.
    if (FindByName(child->mName) >= 0)
        return E_FAIL;
    const int32_t contribution = UnclippedContribution(*child);
    // The walk covers the owner itself and then every ancestor through the parent links.
    for (LControl* control = mOwner; control; control = control->mParent.Get())
        control->mUnclippedDescendants += contribution;
    mItems.emplace_back(child);
    child->mParent = mOwner;
    // The child's reference to its parent is one of the parent's internal references.
    mOwner->AddInternalReference();
    ++mChangeCount;
    return S_OK;
}

int32_t LControl::ChildControlList::Remove(const LControl* child)
{
    size_t index = mItems.size();
    while (index-- > 0) {
        if (mItems[index].Get() == child)
            break;
    }
    if (index >= mItems.size())
        return -1;
    // Held until the end: the list's reference may be the last one.
    const ControlRCPtr removed = mItems[index];
    const int32_t contribution = UnclippedContribution(*removed);
    for (LControl* control = mOwner; control; control = control->mParent.Get())
        control->mUnclippedDescendants -= contribution;
    mOwner->RemoveInternalReference();
    removed->mParent = nullptr;
    mItems.erase(mItems.begin() + static_cast<std::ptrdiff_t>(index));
    ++mChangeCount;
    // The notification gets the index the child had before it was erased.
    mOwner->ProcessChildRemoved(removed, static_cast<int32_t>(index));
    return static_cast<int32_t>(index);
}

// Gives true only when the list was already empty; false means children were removed.
bool LControl::ChildControlList::RemoveAll()
{
    if (mItems.empty())
        return true;
    while (!mItems.empty()) {
        // A copy of the last child is held so that Remove works on a live object.
        const ControlRCPtr last = mItems.back();
        (void)Remove(last.Get());
    }
    return false;
}

const ControlRCPtr& LControl::ChildControlList::GetAt(uint32_t index, int32_t kind)
{
    // The bounds check runs before the kind check, so an out-of-range index reports that error
    // even with a bad kind.
    if (index >= mItems.size())
        ThrowGetAt(3406);
    CheckKind(kind, false);
    if (kind == kInsertionOrder)
        return mItems[index];
    EnsureSorted();
    // Both permutations hold indices into mItems, so the result is always one of the stored
    // pointers.
    return mItems[kind == kDrawOrder ? mDrawOrder[index] : mTabOrder[index]];
}

const ControlRCPtr& LControl::ChildControlList::GetAt(uint32_t index, int32_t kind) const
{
    if (index >= mItems.size())
        ThrowGetAt(3434);
    CheckKind(kind, true);
    if (kind == kInsertionOrder)
        return mItems[index];
    EnsureSorted();
    return mItems[kind == kDrawOrder ? mDrawOrder[index] : mTabOrder[index]];
}

ZQRESULT LControl::ChildControlList::RebuildSortOrders()
{
    // Forces a re-sort by making the recorded sort count differ from the change count.
    mSortedAt = mChangeCount - 1;
    EnsureSorted();
    return S_OK;
}

void LControl::ChildControlList::EnsureSorted() const
{
    if (IsSorted())
        return;
    const size_t count = mItems.size();
    mTabOrder.resize(count);
    mDrawOrder.resize(count);
    std::iota(mTabOrder.begin(), mTabOrder.end(), 0u);
    std::iota(mDrawOrder.begin(), mDrawOrder.end(), 0u);
    // Every comparison ends on the insertion index, so equal keys keep insertion order.
    std::sort(mTabOrder.begin(), mTabOrder.end(), [this](uint32_t a, uint32_t b) {
        const int32_t tabA = TabStop(*mItems[a]);
        const int32_t tabB = TabStop(*mItems[b]);
        return tabA != tabB ? tabA < tabB : a < b;
    });
    // Clipped children come first, then fewer docked axes, then lower z-order, then insertion
    // index: an unclipped undocked child draws after any clipped one whatever their z-orders.
    std::sort(mDrawOrder.begin(), mDrawOrder.end(), [this](uint32_t a, uint32_t b) {
        const LControl& childA = *mItems[a];
        const LControl& childB = *mItems[b];
        const bool clippedA = IsClipped(childA);
        const bool clippedB = IsClipped(childB);
        if (clippedA != clippedB)
            return clippedA;
        const int32_t dockedA = DockedAxes(childA);
        const int32_t dockedB = DockedAxes(childB);
        if (dockedA != dockedB)
            return dockedA < dockedB;
        const int32_t zA = ZOrder(childA);
        const int32_t zB = ZOrder(childB);
        return zA != zB ? zA < zB : a < b;
    });
    mSortedAt = mChangeCount;
}

ZQRESULT LControl::ChildControlList::RenameChild(const ControlRCPtr& child, const WString& newName)
{
    if (!child)
        return E_INVALIDARG;
    // Renaming to the current name succeeds with S_FALSE without searching.
    if (child->mName == newName)
        return S_FALSE;
    size_t found = mItems.size();
    // One backward pass both finds the child and rejects a clash; a clash gives E_FAIL even when
    // the child is not in this list.
    for (size_t i = mItems.size(); i-- > 0;) {
        if (mItems[i].Get() == child.Get())
            found = i;
        if (mItems[i]->mName == newName)
            return E_FAIL;
    }
    // A child that is not in this list gives E_INVALIDARG and keeps its name.
    if (found >= mItems.size())
        return E_INVALIDARG;
    const WString oldName = child->mName;
    child->mName = newName;
    // Only later siblings may refer to the child: layouts are evaluated in insertion order.
    for (size_t i = found + 1; i < mItems.size(); ++i) {
        const RCPtr<LLayoutDescriptor>& layout = mItems[i]->mLayout;
        if (!layout)
            continue;
        // Position and size references are checked separately on each axis, and each one is
        // rewritten only when it names the old name.
        for (const auto axis : {LLayoutDescriptor::kX, LLayoutDescriptor::kY}) {
            LLayoutDescriptor::PositionSpec position = layout->GetPosition(axis);
            if (position.controlName == oldName) {
                position.controlName = newName;
                layout->SetPosition(axis, position);
            }
            LLayoutDescriptor::SizeSpec size = layout->GetSize(axis);
            if (size.controlName == oldName) {
                size.controlName = newName;
                layout->SetSize(axis, size);
            }
        }
    }
    return S_OK;
}

}  // namespace ZQ
