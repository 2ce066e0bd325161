// ZQ::LListBox: item records, rows cloned from the template or taken from the skin, item operations and set-up.
#include "ZQFramework/Controls/ListBox.h"

#include <string>

#include "ZQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "ZQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "ZQFramework/ControlBase/Skin/StringTable.h"
#include "ZQFramework/ControlBase/Window/ControlFactory.h"
#include "ZQFramework/ControlBase/Window/FrameworkApp.h"
#include "ZQFramework/System/DebugLog.h"
#include "ZQFramework/Utilities/Storage/WideChar.h"
#include "ZQFramework/Utilities/Storage/Wrapper.h"

namespace ZQ {

namespace {

// Name of the skin child whose descriptor becomes the row template; that child is detached once
// its layout has been read.
constexpr const char16_t* kTemplateName = u"templateItem";

// Writes a line of the form LListBox "<name>": <what> to the debug log.
void LogProblem(const LControl& list, const std::string& what)
{
    DebugLog::Get().WriteNarrow("LListBox \"" + std::string(list.GetName().ToUtf8().GetString()) +
                                "\": " + what + "\n");
}

RCPtr<LTaggableObject> TextItem(const WString& text)
{
    return LStringWrapper::CreateTaggable(text);
}

// The N of a child named "item%d", or 0 for any other name.
int32_t StaticRowNumber(const WString& name)
{
    // "item" alone, "item3a" and names with other prefixes give 0. "item12" gives 12. "item0" also
    // gives 0, which callers reject because they need 1 or more.
    static const WString prefix(u"item");
    if (name.GetLength() <= prefix.GetLength() || !name.StartsWith(prefix))
        return 0;
    const WString rest = name.Mid(static_cast<int32_t>(prefix.GetLength()));
    for (const char16_t* c = rest.GetString(); *c; ++c) {
        if (*c < u'0' || *c > u'9')
            return 0;
    }
    return WToI(rest.GetString());
}

}  // namespace

LListBox::LListBox(const ControlRCPtr& parent, const WString& name) : LScrollView(parent, name)
{
}

LListBox::~LListBox() = default;

// --- Records ------------------------------------------------------------------------------------------

int32_t LListBox::GetItemCount() const
{
    // mItems holds one record per item, shown or not; rows exist only for the visible window of
    // items.
    return static_cast<int32_t>(mItems.size());
}

LListBox::ItemRecord* LListBox::GetItemRecord(int32_t index)
{
    // Out of range gives null. Most callers treat that as invalid input; IsShownIndex treats it as
    // shown.
    if (index < 0 || index >= GetItemCount())
        return nullptr;
    return &mItems[static_cast<size_t>(index)];
}

ZQRESULT LListBox::InsertItemRecord(int32_t index)
{
    // An index equal to the count is allowed and appends.
    if (index < 0 || index > GetItemCount())
        return E_INVALIDARG;
    mItems.insert(mItems.begin() + index, ItemRecord());
    return S_OK;
}

ZQRESULT LListBox::EraseItemRecord(int32_t index)
{
    if (index < 0 || index >= GetItemCount())
        return E_INVALIDARG;
    mItems.erase(mItems.begin() + index);
    return S_OK;
}

ZQRESULT LListBox::SwapItems(int32_t a, int32_t b)
{
    ItemRecord* first = GetItemRecord(a);
    ItemRecord* second = GetItemRecord(b);
    if (!first || !second)
        return E_INVALIDARG;
    // Swaps whole records, data and flags alike; the rows are not refreshed here.
    std::swap(*first, *second);
    return S_OK;
}

bool LListBox::IsShownIndex(int32_t index)
{
    const ItemRecord* record = GetItemRecord(index);
    return !record || !record->hidden;
}

// --- Rows ---------------------------------------------------------------------------------------------

LListBoxItem* LListBox::RowAt(uint32_t position) const
{
    // mRows maps a row position to the row's child index in insertion order. An index past the
    // child count, or a child that is not an LListBoxItem, gives null.
    if (position >= mRows.size() || mRows[position] >= mChildren.GetCount())
        return nullptr;
    return LListBoxItem::Downcast(mChildren.GetAt(mRows[position], kInsertionOrder).Get());
}

int32_t LListBox::RowPosition(const LControl* row) const
{
    if (!row)
        return -1;
    // Searches from the last row position down; a control that is not one of the rows gives -1.
    for (size_t p = mRows.size(); p-- > 0;) {
        if (RowAt(static_cast<uint32_t>(p)) == row)
            return static_cast<int32_t>(p);
    }
    return -1;
}

void LListBox::GetItemControl(RCPtr<LListBoxItem>& out, uint32_t position)
{
    out = RowAt(position);
}

void LListBox::GetItemControl(ControlRCPtr& out, uint32_t position)
{
    out = RowAt(position);
}

void LListBox::WireRow(LListBoxItem* row, bool editable)
{
    const NotificationDistributorRCPtr distributor(row);
    // Without a notification handler the row gets no notifications wired, but its drag settings
    // below still apply.
    if (mNotificationHandlerRCPtr) {
        if (editable)
            (void)mNotificationHandlerRCPtr->RegisterForNotification(&LListBox::OnItemEdited, distributor,
                                                                     u"NID_ITEM_EDITED");
        (void)mNotificationHandlerRCPtr->RegisterForNotification(&LListBox::OnItemMouseDown, distributor,
                                                                 u"NID_MOUSE_DOWN");
        (void)mNotificationHandlerRCPtr->RegisterForNotification(&LListBox::OnItemMouseUp, distributor,
                                                                 u"NID_MOUSE_UP");
        (void)mNotificationHandlerRCPtr->RegisterForNotification(
            &LListBox::OnItemLeftDragConditionChange, distributor, u"NID_LEFT_DRAG_CONDITION_CHANGE");
        (void)mNotificationHandlerRCPtr->RegisterForNotification(&LListBox::OnItemHoverConditionChange,
                                                                 distributor, u"NID_HOVER_CONDITION_CHANGE");
    }
    // In drop-down mode, drags on a row are handed to the list.
    row->SetDragToParent(mDropDownMode);
    (void)row->SetDragThreshold(mRowDragThreshold);
}

// Copies the template layout and docks the copy at the top: the first row to the client top, each
// later row to the bottom of the current last row. The new row is named by the row count plus one
// and shows item mFirstShownItem plus its position. For example, with 3 rows and mFirstShownItem
// 10 it becomes "ItemControl4" showing item 13.
ZQRESULT LListBox::CreateItemControl()
{
    if (!mRowTemplate || !mRowTemplate->GetLayout())
        return E_FAIL;
    RCPtr<LLayoutDescriptor> layout;
    mRowTemplate->GetLayout()->CreateCopy(layout);
    LayoutPositionSpec y = layout->GetPosition(LLayoutDescriptor::kY);
    // Anchor 0 and absolute 0 leave no gap between a row and whatever it docks to.
    y.docked = true;
    y.anchor = 0.0f;
    y.absolute = 0.0;
    if (mRows.empty()) {
        y.reference = LLayoutDescriptor::kPositionClient;
        y.controlName = WString();
        y.relative = 0.0f;
    } else if (const LListBoxItem* last = RowAt(static_cast<uint32_t>(mRows.size() - 1))) {
        y.reference = LLayoutDescriptor::kPositionControl;
        y.controlName = last->GetName();
        y.relative = 1.0f;
    } else {
        // A last row position whose child index is stale makes no row.
        return E_FAIL;
    }
    layout->SetPosition(LLayoutDescriptor::kY, y);
    const WString name = WString::FromFormat(u"ItemControl%d", static_cast<int32_t>(mRows.size()) + 1);

    RCPtr<LControlDescriptor> derived;
    LFrameworkApp* app = LFrameworkApp::GetInstance();
    LControlFactory* factory = app ? app->GetControlFactory() : nullptr;
    ControlRCPtr created;
    // With a control factory the row is built through it; otherwise the template descriptor is
    // derived and created directly under this list.
    if (factory) {
        factory->CreateDerivedDescriptor(derived, mRowTemplate, layout, name);
        factory->CreateControl(created, derived, ConstRCPtr<LControl>(this));
    } else {
        mRowTemplate->CreateDerived(derived, name);
        (void)derived->SetLayoutDescriptor(layout);
        (void)CreateFromDescriptor(created, ControlRCPtr(this), derived);
    }
    LListBoxItem* row = LListBoxItem::Downcast(created.Get());
    if (!row) {
        LogProblem(*this, "the row template made no row");
        if (created)
            (void)created->Detach();
        return E_FAIL;
    }
    // A single row with an editor marks the whole list editable; nothing here clears the flag
    // again.
    const bool editable = static_cast<bool>(row->GetEditor());
    if (editable)
        mEditable = true;
    WireRow(row, editable);
    row->SetUseParentToolTip(true);
    const int32_t childIndex = IndexOfChild(row, kInsertionOrder);
    mRows.push_back(static_cast<uint32_t>(childIndex));
    int32_t position = -1;
    (void)UpdateItemControl(mFirstShownItem + static_cast<int32_t>(mRows.size()) - 1, position);
    (void)PostNotification(u"NID_ITEM_CONTROL_CREATED", ConstRCPtr<LRefCountedObject>(row));
    return S_OK;
}

// --- Item operations -----------------------------------------------------------------------------------

int32_t LListBox::InsertItem(int32_t index, const RCPtr<LTaggableObject>& data)
{
    // The negative E_INVALIDARG doubles as the failure result of this int32_t return; success
    // returns the index.
    if (InsertItemRecord(index) != S_OK)
        return E_INVALIDARG;
    GetItemRecord(index)->data = data;
    (void)CreateItemControlsToFill();
    (void)RefreshItemControls(index);
    (void)UpdateClientExtent();
    // While updates are suspended the width is not tracked; SetItemCount and
    // SetItemsFromStringTable recompute it once at the end.
    if (!mUpdatesSuspended) {
        const int32_t width = GetItemWidth(index);
        if (width > mContentWidth)
            (void)SetContentWidth(width);
    }
    if (mDropDownMode)
        (void)FitHeightToItems(GetItemsHeight());
    return index;
}

int32_t LListBox::RemoveItem(int32_t index)
{
    if (index < 0 || index >= GetItemCount())
        return E_INVALIDARG;
    // The width is measured before the record goes, since it cannot be measured after; if it
    // equalled the content width, the widest item may be gone and the width is recomputed.
    const int32_t width = mUpdatesSuspended ? -1 : GetItemWidth(index);
    (void)DeselectItem(index);
    (void)EraseItemRecord(index);
    // When anchor and focus both lie after the removed index, both shift down. When the index lies
    // below only one of them, both are cleared. When it is at or after both, they stay. For
    // example, anchor 5 and focus 8: removing 3 gives 4 and 7, removing 6 gives -1 and -1,
    // removing 9 changes nothing.
    if (index < mAnchor && index < mFocus) {
        --mAnchor;
        --mFocus;
    } else if (!(index >= mAnchor && index >= mFocus)) {
        mAnchor = -1;
        mFocus = -1;
    }
    (void)CreateItemControlsToFill();
    (void)RefreshItemControls(index);
    if (width == mContentWidth)
        (void)RecomputeContentWidth();
    if (mDropDownMode)
        (void)FitHeightToItems(GetItemsHeight());
    const int32_t count = GetItemCount();
    // Keeps the first shown item in view, clamped to the new last item: with 5 items left and
    // mFirstShownItem 7, item 4 is made visible.
    if (count > 0)
        (void)EnsureItemVisible(mFirstShownItem >= count - 1 ? count - 1 : mFirstShownItem);
    return count;
}

ZQRESULT LListBox::RemoveAllItems()
{
    // An empty list is left alone and gives S_FALSE.
    if (GetItemCount() == 0)
        return S_FALSE;
    (void)EnsureItemVisible(0);
    DeselectAll();
    ZQRESULT result = S_OK;
    // Erases from the last record down and stops at the first failure, which the result reports as
    // E_FAIL.
    for (int32_t i = GetItemCount(); i-- > 0;) {
        if (EraseItemRecord(i) < 0) {
            result = E_FAIL;
            break;
        }
    }
    (void)CreateItemControlsToFill();
    (void)RefreshItemControls(0);
    (void)RecomputeContentWidth();
    if (mDropDownMode)
        (void)FitHeightToItems(GetItemsHeight());
    return result;
}

int32_t LListBox::SetItemCount(int32_t count)
{
    if (count == GetItemCount())
        return count;
    // The caller's suspension state is saved and restored, so a caller that had already suspended
    // updates keeps it.
    const bool wasSuspended = mUpdatesSuspended;
    mUpdatesSuspended = true;
    if (count > GetItemCount()) {
        while (GetItemCount() < count) {
            if (InsertItem(GetItemCount(), RCPtr<LTaggableObject>()) < 0)
                break;
        }
    } else {
        // Shrinks from the end down to max(count, 0), so a negative count empties the list.
        for (int32_t i = GetItemCount() - 1; i >= std::max(count, 0); --i) {
            if (RemoveItem(i) < 0)
                break;
        }
    }
    mUpdatesSuspended = wasSuspended;
    (void)UpdateClientExtent();
    (void)RecomputeContentWidth();
    if (mDropDownMode)
        (void)FitHeightToItems(GetItemsHeight());
    // Returns count when it was reached; otherwise the negated count actually reached. For
    // example, a target of 10 that stops at 7 returns -7.
    return GetItemCount() == count ? count : -GetItemCount();
}

ZQRESULT LListBox::SetItems(const RCPtr<ItemArray>& items)
{
    if (!items)
        return E_INVALIDARG;
    const uint32_t size = items->GetCount();
    (void)SetItemCount(static_cast<int32_t>(size));
    // True only while this loop loads data into a list that is not visible.
    mLoadingWhileHidden = !IsVisible(true);
    ZQRESULT result = S_OK;
    // Sets data from the last item down and stops at the first failing SetItemData.
    for (int32_t i = static_cast<int32_t>(size); i-- > 0 && result >= 0;)
        result = SetItemData(i, items->GetAt(static_cast<uint32_t>(i)));
    mLoadingWhileHidden = false;
    return result;
}

ZQRESULT LListBox::SetItemTexts(const WStringArray& texts)
{
    return SetItems(MakeTaggableStringArray(texts));
}

ZQRESULT LListBox::SetItemsFromStringTable(const ConstRCPtr<LStringTable>& table)
{
    if (!table)
        return E_INVALIDARG;
    (void)RemoveAllItems();
    LStringTable::StringPairArray pairs;
    (void)table->GetStringPairs(pairs);
    // Each "ITEM.<n>" entry puts its text at index n; gaps stay empty strings, and for a repeated
    // n the later pair in the table wins. For example, ITEM.0 and ITEM.2 give 3 items, with item 1
    // empty.
    static const WString prefix(u"ITEM.");
    std::vector<WString> texts;
    for (uint32_t i = 0; i < pairs.GetCount(); ++i) {
        const WString& id = pairs.GetAt(i).first;
        if (!id.StartsWith(prefix))
            continue;
        // Reads the number starting right after the prefix.
        const int32_t number = WToI(id.GetString() + prefix.GetLength());
        // Negative numbers name no item.
        if (number < 0)
            continue;
        if (texts.size() < static_cast<size_t>(number) + 1)
            texts.resize(static_cast<size_t>(number) + 1);
        texts[static_cast<size_t>(number)] = pairs.GetAt(i).second;
    }
    const bool wasSuspended = mUpdatesSuspended;
    mUpdatesSuspended = true;
    (void)SetItemCount(static_cast<int32_t>(texts.size()));
    // Every index gets a string item, including the gaps.
    for (size_t i = 0; i < texts.size(); ++i)
        (void)SetItemData(static_cast<int32_t>(i), TextItem(texts[i]));
    mUpdatesSuspended = wasSuspended;
    (void)UpdateClientExtent();
    (void)RecomputeContentWidth();
    if (mDropDownMode)
        (void)FitHeightToItems(GetItemsHeight());
    return S_OK;
}

const RCPtr<LTaggableObject>& LListBox::GetItemData(int32_t index)
{
    // A static null is returned by reference for an out-of-range index, so the reference stays
    // valid after the call.
    static const RCPtr<LTaggableObject> kNull;
    const ItemRecord* record = GetItemRecord(index);
    return record ? record->data : kNull;
}

ZQRESULT LListBox::SetItemData(int32_t index, const RCPtr<LTaggableObject>& data)
{
    ItemRecord* record = GetItemRecord(index);
    if (!record)
        return S_OK;
    // Measured before the data changes, so the old width can be compared against the content width
    // below.
    const int32_t width = mUpdatesSuspended ? -1 : GetItemWidth(index);
    record->data = data;
    int32_t position = -1;
    // Only an item that currently has a row position is redrawn.
    if (GetItemPosition(index) >= 0)
        (void)UpdateItemControl(index, position);
    if (mDropDownMode) {
        (void)UpdateClientExtent();
        (void)FitHeightToItems(GetItemsHeight());
    }
    if (mUpdatesSuspended)
        return S_OK;
    // If the item was the widest, its new width may be smaller, so the width is recomputed from
    // all items; otherwise only growth can change it.
    if (width == mContentWidth) {
        (void)RecomputeContentWidth();
    } else {
        const int32_t newWidth = GetItemWidth(index);
        if (newWidth > mContentWidth)
            (void)SetContentWidth(newWidth);
    }
    return S_OK;
}

ZQRESULT LListBox::SetItemRecord(int32_t index, const RCPtr<LTaggableObject>& data, double value,
                                 bool alternate, bool disabled)
{
    ItemRecord* record = GetItemRecord(index);
    // A missing record gives S_OK with nothing changed, as SetItemData does.
    if (!record)
        return S_OK;
    record->data = data;
    record->value = value;
    record->alternate = alternate;
    record->disabled = disabled;
    return RefreshItem(index);
}

bool LListBox::SetItemAlternate(int32_t index, bool alternate)
{
    ItemRecord* record = GetItemRecord(index);
    if (!record)
        return false;
    record->alternate = alternate;
    int32_t position = -1;
    (void)UpdateItemControl(index, position);
    return true;
}

bool LListBox::SetItemDisabled(int32_t index, bool disabled)
{
    ItemRecord* record = GetItemRecord(index);
    if (!record)
        return false;
    record->disabled = disabled;
    int32_t position = -1;
    (void)UpdateItemControl(index, position);
    return true;
}

bool LListBox::IsItemAlternate(int32_t index)
{
    const ItemRecord* record = GetItemRecord(index);
    return record && record->alternate;
}

bool LListBox::IsItemHidden(int32_t index)
{
    const ItemRecord* record = GetItemRecord(index);
    return record && record->hidden;
}

ZQRESULT LListBox::SetItemHidden(int32_t index, bool hidden)
{
    ItemRecord* record = GetItemRecord(index);
    if (!record)
        return E_INVALIDARG;
    if (record->hidden == hidden)
        return S_FALSE;
    record->hidden = hidden;
    // Hiding deselects the item; showing it again triggers no refresh here.
    if (hidden) {
        (void)DeselectItem(index);
        if (index == mFirstShownItem) {
            // Moves mFirstShownItem past the last item, so EnsureItemVisible picks the first shown
            // item afresh.
            mFirstShownItem = GetItemCount();
            // With no shown item left the rows are emptied here; otherwise the window moves.
            if (EnsureItemVisible(index) != S_OK)
                (void)RefreshItemControls(mFirstShownItem);
        }
    }
    return S_OK;
}

bool LListBox::IsEditable() const
{
    return mEditable;
}

// --- Set-up ---------------------------------------------------------------------------------------------

ZQRESULT LListBox::Initialize()
{
    const ZQRESULT base = LScrollView::Initialize();
    // When the base set-up fails, the list builds no handler table and no rows.
    if (base < 0)
        return base;
    MakeHandlerTable();
    (void)SetAutoClientExtent(0, 0, 0);

    // The skin gives rows in one of two ways: a "templateItem" child to clone, or fixed children
    // named "item1", "item2" and so on.
    const ControlRCPtr templateControl = FindChild(WString(kTemplateName));
    if (templateControl) {
        if (!LListBoxItem::Downcast(templateControl.Get())) {
            // A skin fault: without a row template the list makes no rows.
            LogProblem(*this, "\"templateItem\" is not a list row; the list has no rows");
            (void)templateControl->Detach();
            return base;
        }
        // The template's descriptor is kept for cloning and its layout taken as the row layout;
        // the child is then detached so it never shows as a row itself.
        mRowTemplate = templateControl->GetDescriptor();
        (void)SetupItemLayout(templateControl);
        (void)templateControl->Detach();
        // One line of vertical scrolling moves by mRowHeight.
        SetVerticalLineScrolling(true, mRowHeight);
        (void)UpdateScrollRanges();
        (void)SetItemsFromStringTable(GetStringTable());
        // The list has its size already: its rows need not wait for the next layout change.
        (void)CreateItemControlsToFill();
        return base;
    }

    // Fixed rows are read from "item1" upward, stopping at the first name that is missing or not a
    // row: "item1", "item2" and "item4" give two rows. Each row's text becomes its item's data.
    // The rows are wired as not editable, and the first one sets the row layout.
    for (int32_t n = 1;; ++n) {
        const ControlRCPtr& child = FindChild(WString::FromFormat(u"item%d", n));
        LListBoxItem* row = LListBoxItem::Downcast(child.Get());
        if (!row)
            break;
        if (n == 1)
            (void)SetupItemLayout(child);
        mRows.push_back(static_cast<uint32_t>(IndexOfChild(row, kInsertionOrder)));
        (void)InsertItemRecord(n - 1);
        (void)SetItemData(n - 1, TextItem(row->GetText()));
        WireRow(row, false);
    }
    if (!mRows.empty()) {
        (void)RefreshItemControls(0);
        if (mDropDownMode)
            (void)FitHeightToItems(GetItemsHeight());
        (void)UpdateClientExtent();
    }
    return base;
}

ZQRESULT LListBox::CreateChild(const ControlRCPtr& child, const RCPtr<LControlDescriptor>& descriptor)
{
    // A call with neither a child nor a descriptor does nothing.
    if (!child) {
        if (!descriptor)
            return S_OK;
        // Without a child, only the template descriptor is accepted; any other name fails.
        if (DescriptorControlName(descriptor) != WString(kTemplateName))
            return E_FAIL;
        ControlRCPtr created;
        (void)CreateFromDescriptor(created, ControlRCPtr(this), descriptor);
        LListBoxItem* row = LListBoxItem::Downcast(created.Get());
        if (!row) {
            LogProblem(*this, "\"templateItem\" is not a list row; the list has no rows");
            if (created)
                (void)created->Detach();
            return S_OK;
        }
        mRowTemplate = descriptor;
        // The template's editor marks the list editable and wires the created template row's edit
        // notification, before that row is detached below.
        if (row->GetEditor()) {
            mEditable = true;
            if (mNotificationHandlerRCPtr)
                (void)mNotificationHandlerRCPtr->RegisterForNotification(
                    &LListBox::OnItemEdited, NotificationDistributorRCPtr(row), u"NID_ITEM_EDITED");
        }
        (void)SetupItemLayout(created);
        (void)created->Detach();
        return S_OK;
    }
    if (!descriptor)
        return S_OK;
    // For an existing child with a descriptor, a fixed row "itemN" has its entry in mRows
    // re-pointed to its current child index.
    if (LListBoxItem* row = LListBoxItem::Downcast(child.Get())) {
        const int32_t n = StaticRowNumber(row->GetName());
        // Only a number naming one of the rows re-points it; any other leaves the rows alone.
        if (n >= 1 && static_cast<size_t>(n) <= mRows.size())
            mRows[static_cast<size_t>(n - 1)] = static_cast<uint32_t>(IndexOfChild(row, kInsertionOrder));
    }
    return LScrollView::CreateChild(child, descriptor);
}

ZQRESULT LListBox::ApplyDescriptor(const RCPtr<LControlDescriptor>& descriptor)
{
    // The template is cleared first, so afterwards the list has one only if the new descriptor
    // supplies it.
    mApplyingListDescriptor = true;
    mRowTemplate = nullptr;
    const ZQRESULT result = LScrollView::ApplyDescriptor(descriptor);
    mApplyingListDescriptor = false;
    // Rows are made only when the template's metrics have been taken and a template exists.
    if (mTemplateMetricsTaken && mRowTemplate)
        (void)CreateItemControlsToFill();
    (void)RefreshItemControls(mFirstShownItem);
    // The content width is recomputed only once the list has been created.
    if (IsCreated())
        (void)RecomputeContentWidth();
    return result;
}

void LListBox::ProcessChildRemoved(const ControlRCPtr& child, int32_t formerIndex)
{
    // Removing any row child shifts the stored indexes above its former index down by one and then
    // drops the last row entry. For example, {2, 3, 4} with child 3 removed becomes {2, 3, 3},
    // then {2, 3}.
    if (child && LListBoxItem::Downcast(child.Get()) && !mRows.empty()) {
        for (uint32_t& entry : mRows) {
            if (formerIndex >= 0 && entry > static_cast<uint32_t>(formerIndex))
                --entry;
        }
        mRows.pop_back();
    }
    LScrollView::ProcessChildRemoved(child, formerIndex);
}

}  // namespace ZQ
