// ZQ::LListBox: selection values, anchor and focus, range selection, sorting by text and text search.
#include <algorithm>
#include <cstdlib>

#include "ZQFramework/Controls/ListBox.h"
#include "ZQFramework/Controls/TextSortEntry.h"
#include "ZQFramework/Utilities/Storage/WideChar.h"

namespace ZQ {

namespace {

// False for an item without data; otherwise compares the data's ToString text with text, exactly
// when caseSensitive is true or through WcsICmp when it is false.
bool TextMatches(const RCPtr<LTaggableObject>& data, const WString& text, bool caseSensitive)
{
    if (!data)
        return false;
    const WString itemText = data->ToString();
    // When SharesBufferWith holds, a match is reported without comparing the characters.
    if (itemText.SharesBufferWith(text))
        return true;
    return caseSensitive ? itemText == text : WcsICmp(itemText.GetString(), text.GetString()) == 0;
}

}  // namespace

// Values of 0.5 and above count as selected, and mSelectedCount moves only when a value crosses
// that threshold, so setting 0.7 on an item at 1.0 leaves the count alone. An index without a
// record is ignored and still gives S_OK. No notification is sent here; SetSelection, DeselectItem
// and DeselectAll send one after all their changes.
ZQRESULT LListBox::SetItemSelectionValue(int32_t index, double value)
{
    ItemRecord* record = GetItemRecord(index);
    if (!record)
        return S_OK;
    const bool wasSelected = record->value >= 0.5;
    const bool selected = value >= 0.5;
    if (selected != wasSelected)
        mSelectedCount += selected ? 1 : -1;
    record->value = value;
    int32_t position = -1;
    (void)UpdateItemControl(index, position);
    return S_OK;
}

// 0.0 for an index without a record.
double LListBox::GetItemSelectionValue(int32_t index)
{
    const ItemRecord* record = GetItemRecord(index);
    return record ? record->value : 0.0;
}

bool LListBox::IsItemSelected(int32_t index)
{
    const ItemRecord* record = GetItemRecord(index);
    return record && record->value >= 0.5;
}

// Rebuilt on each call, in ascending order, so the returned reference reflects the selection only
// until the next call.
const std::vector<uint32_t>& LListBox::GetSelectedIndices()
{
    mSelectedIndices.clear();
    for (int32_t i = 0, count = GetItemCount(); i < count; ++i) {
        if (GetItemRecord(i)->value >= 0.5)
            mSelectedIndices.push_back(static_cast<uint32_t>(i));
    }
    return mSelectedIndices;
}

void LListBox::OnSelectionChanged()
{
}

// OnSelectionChanged, empty here, runs first; NID_SELECTION_CHANGE is posted only when the list is
// not in drop-down mode.
void LListBox::NotifySelectionChange()
{
    OnSelectionChanged();
    if (!mDropDownMode)
        (void)PostNotification(u"NID_SELECTION_CHANGE", ConstRCPtr<LRefCountedObject>());
}

// Selects index through endIndex (a negative endIndex means index alone), putting the anchor on
// index and the focus on the end. When exclusive is false the range is added to the selection;
// when it is true every item outside the range is cleared. Returns index, or E_INVALIDARG for an
// out-of-range index or endIndex.
int32_t LListBox::SetSelection(int32_t index, int32_t endIndex, bool exclusive)
{
    const int32_t count = GetItemCount();
    if (index < 0 || index >= count || endIndex >= count)
        return E_INVALIDARG;
    // Holds a counted reference to the control until the method returns, but only when it already
    // has one.
    const ControlRCPtr self(GetReferenceCount() > 0 ? this : nullptr);
    const int32_t end = endIndex >= 0 ? endIndex : index;
    // Reselecting the one item that is already selected (and, when exclusive, is the only one
    // selected) only scrolls to it: anchor and focus stay and no notification is sent.
    if (end == index && IsItemSelected(index) && (!exclusive || mSelectedCount == 1)) {
        (void)EnsureItemVisible(index);
        return index;
    }
    mAnchor = index;
    mFocus = end;
    bool changed = false;
    if (!exclusive) {
        const bool endWasSelected = IsItemSelected(end);
        // Walks from index toward end in either direction; index 5 and end 2 visit 5, 4, 3 and 2.
        const int32_t step = end >= index ? 1 : -1;
        for (int32_t i = index;; i += step) {
            if (!IsItemSelected(i)) {
                (void)SetItemSelectionValue(i, 1.0);
                changed = true;
            }
            if (i == end)
                break;
        }
        mFocus = end;
        // A newly selected end item notifies here. When the end was already selected, the common
        // tail below notifies only if an earlier item changed.
        if (!endWasSelected) {
            (void)EnsureItemVisible(end);
            NotifySelectionChange();
            return index;
        }
    } else {
        const int32_t low = std::min(index, end);
        const int32_t high = std::max(index, end);
        // With index 4 and end 2 on six items, items 2 to 4 end up selected and 0, 1 and 5
        // cleared.
        for (int32_t i = count - 1; i >= 0; --i) {
            const bool inside = i >= low && i <= high;
            if (inside && !IsItemSelected(i)) {
                (void)SetItemSelectionValue(i, 1.0);
                changed = true;
            } else if (!inside && IsItemSelected(i)) {
                (void)SetItemSelectionValue(i, 0.0);
                changed = true;
            }
        }
    }
    (void)EnsureItemVisible(mFocus);
    if (changed)
        NotifySelectionChange();
    return index;
}

// S_FALSE when index is out of range or not selected. After clearing the item, anchor and focus
// are moved off it, and a notification follows.
ZQRESULT LListBox::DeselectItem(int32_t index)
{
    const int32_t count = GetItemCount();
    if (index < 0 || index >= count || !IsItemSelected(index))
        return S_FALSE;
    (void)SetItemSelectionValue(index, 0.0);
    // Nothing stays selected, so anchor and focus no longer point anywhere.
    if (mSelectedCount <= 0) {
        mAnchor = -1;
        mFocus = -1;
        NotifySelectionChange();
        return S_OK;
    }
    // The nearest selected neighbour, next first; -1 when neither is selected.
    const auto neighbour = [&]() -> int32_t {
        if (index + 1 < count && IsItemSelected(index + 1))
            return index + 1;
        if (index - 1 >= 0 && IsItemSelected(index - 1))
            return index - 1;
        return -1;
    };
    // The focus moves to a selected neighbour, and the anchor goes with it if both were on the
    // item. Failing that, it moves to the anchor, and then to the last selected item found by a
    // full scan.
    if (index == mFocus) {
        const int32_t next = neighbour();
        if (next >= 0) {
            if (mAnchor == mFocus)
                mAnchor = next;
            mFocus = next;
        } else if (mAnchor >= 0 && mAnchor < count && mAnchor != index) {
            mFocus = mAnchor;
        } else {
            // The scan recounts the selection; when it finds none, mSelectedCount is reset to zero
            // to match.
            const std::vector<uint32_t>& selected = GetSelectedIndices();
            if (selected.empty()) {
                mAnchor = -1;
                mFocus = -1;
                mSelectedCount = 0;
            } else {
                mAnchor = static_cast<int32_t>(selected.back());
                mFocus = mAnchor;
            }
        }
        NotifySelectionChange();
        return S_OK;
    }
    // An anchor on the cleared item moves to a selected neighbour, or becomes -1 when there is
    // none.
    if (index == mAnchor)
        mAnchor = neighbour();
    NotifySelectionChange();
    return S_OK;
}

// Anchor and focus are reset even when nothing was selected, but a notification is sent only if
// some item changed.
void LListBox::DeselectAll()
{
    bool any = false;
    for (int32_t i = GetItemCount(); i-- > 0;) {
        if (IsItemSelected(i)) {
            (void)SetItemSelectionValue(i, 0.0);
            any = true;
        }
    }
    mAnchor = -1;
    mFocus = -1;
    if (any)
        NotifySelectionChange();
}

// An empty list gives S_FALSE from SortRange, which still counts as success here.
bool LListBox::SortItems()
{
    return SortRange(0, GetItemCount()) >= 0;
}

// Sorts count items from start by their ToString text, empty for items without data, using
// CompareTextSortEntries. S_FALSE for a zero count, E_INVALIDARG for a negative start or count or
// a range past the end.
ZQRESULT LListBox::SortRange(int32_t start, int32_t count)
{
    if (count == 0)
        return S_FALSE;
    // The sum is taken in 64 bits so that start plus count cannot wrap to a small value.
    if (start < 0 || count < 0 || static_cast<int64_t>(start) + count > GetItemCount())
        return E_INVALIDARG;
    std::vector<TextSortEntry> texts(static_cast<size_t>(count));
    // order points into texts, which is never resized afterwards, so the pointers stay valid
    // through the sort.
    std::vector<const TextSortEntry*> order(static_cast<size_t>(count));
    for (int32_t k = 0; k < count; ++k) {
        const RCPtr<LTaggableObject>& data = GetItemRecord(start + k)->data;
        texts[static_cast<size_t>(k)] = {static_cast<uint32_t>(start + k),
                                         data ? data->ToString() : WString()};
        order[static_cast<size_t>(k)] = &texts[static_cast<size_t>(k)];
    }
    // The C runtime's unstable sort, as items with equal texts have no defined order.
    std::qsort(order.data(), order.size(), sizeof(const TextSortEntry*), &CompareTextSortEntries);
    // Only the original indices are kept: entry k names the record that belongs at start + k.
    std::vector<TextSortEntry> entries;
    entries.reserve(order.size());
    for (const TextSortEntry* entry : order)
        entries.push_back({entry->index, WString()});
    int32_t anchor = mAnchor;
    int32_t focus = mFocus;
    // Anchor and focus are remapped from the original positions before any swap. An anchor at 7
    // whose record sorts into slot start + 2 becomes start + 2.
    for (int32_t k = 0; k < count; ++k) {
        const int32_t before = static_cast<int32_t>(entries[static_cast<size_t>(k)].index);
        if (before == mAnchor)
            anchor = start + k;
        if (before == mFocus)
            focus = start + k;
    }
    mAnchor = anchor;
    mFocus = focus;
    // Records are placed one slot at a time. With start 0 and entries [2,0,1], k=0 swaps 0 and 2,
    // and the later 0 becomes 2. k=1 then swaps 1 and 2, and the later 1 becomes 2. k=2 finds its
    // record in place.
    for (int32_t k = 0; k < count; ++k) {
        const uint32_t target = static_cast<uint32_t>(start + k);
        const uint32_t current = entries[static_cast<size_t>(k)].index;
        if (current == target)
            continue;
        (void)SwapItems(static_cast<int32_t>(target), static_cast<int32_t>(current));
        // The record that stood at the target now stands where this entry's record came from.
        for (int32_t later = k + 1; later < count; ++later) {
            if (entries[static_cast<size_t>(later)].index == target) {
                entries[static_cast<size_t>(later)].index = current;
                break;
            }
        }
    }
    (void)RefreshItemControls(mFirstShownItem);
    if (mFocus >= 0)
        (void)EnsureItemVisible(mFocus);
    return S_OK;
}

// Searches from the last item down, so with duplicate texts the highest matching index wins; -1
// when none matches.
int32_t LListBox::FindItemByText(const WString& text, bool caseSensitive)
{
    for (int32_t i = GetItemCount(); i-- > 0;) {
        if (TextMatches(GetItemRecord(i)->data, text, caseSensitive))
            return i;
    }
    return -1;
}

// Searches forward from the item after afterIndex, wrapping around, and exclusively selects the
// first match; an afterIndex outside -1..count-1 starts at item 0. With five items and afterIndex
// 3, items 4, 0, 1, 2 and 3 are checked. An empty list returns -1 without entering the loop, so
// the modulo never divides by zero.
int32_t LListBox::SelectItemByText(const WString& text, int32_t afterIndex, bool caseSensitive)
{
    const int32_t count = GetItemCount();
    if (afterIndex < -1 || afterIndex >= count)
        afterIndex = -1;
    for (int32_t step = 1; step <= count; ++step) {
        const int32_t i = (afterIndex + step) % count;
        if (TextMatches(GetItemRecord(i)->data, text, caseSensitive))
            return SetSelection(i, -1, true);
    }
    return -1;
}

}  // namespace ZQ
