// ZQ::LMultiColumnListBox: columns found by name, rows across every column, the columns kept in step, sorting.
#include "ZQFramework/Controls/MultiColumnListBox.h"

#include <cstdlib>

#include "ZQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "ZQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "ZQFramework/ControlBase/Window/ControlCondition.h"
#include "ZQFramework/ControlBase/Window/ItemConditionsParam.h"
#include "ZQFramework/Controls/TextSortEntry.h"
#include "ZQFramework/Notification/AutoNotificationDisabler.h"
#include "ZQFramework/Utilities/Storage/Holder.h"
#include "ZQFramework/Utilities/Storage/WideChar.h"

namespace ZQ {

namespace {

// The number is 1-based, so column index c is the child named with c + 1. A column is matched by
// this name in Initialize and ProcessChildRectChange.
constexpr const char16_t* kColumnFormat = u"listboxNoScroll%d";
// Also 1-based: header h sorts column h. Headers are counted on their own, so there can be more or
// fewer headers than columns.
constexpr const char16_t* kHeaderFormat = u"buttonColumnHeader%d";

}  // namespace

LMultiColumnListBox::LMultiColumnListBox(const ControlRCPtr& parent, const WString& name)
    : LPanel(parent, name)
{
}

// Empties the column, header and sort-flag vectors and sets the handler-table pointer to null.
LMultiColumnListBox::~LMultiColumnListBox()
{
    mSortOrderFlags.clear();
    mColumnHeaders.clear();
    mColumns.clear();
    mNotificationHandlerRCPtr = nullptr;
}

// Gives the pair alias LMultiColumnIndexPair its text. For example, 12 gives "12" and -1 gives
// "-1".
WString LMultiColumnListBox::SIndexToString(const int32_t& index)
{
    return WString::FromFormat(u"%d", index);
}

// --- Set-up --------------------------------------------------------------------------------------------

void LMultiColumnListBox::DockVertically(LControl& child)
{
    LayoutPositionSpec position;
    LayoutSizeSpec size;
    // Axis 1 is the vertical axis, the same one PostInitialize reads as kY. A child whose layout
    // can't be read is left as it is.
    if (child.GetLayout(1, position, size) < 0)
        return;
    // Only the docked flag changes. The position and size read above are written back unchanged.
    position.docked = true;
    (void)child.SetLayout(1, position, size);
}

ZQRESULT LMultiColumnListBox::Initialize()
{
    // If the panel's own set-up fails, the result is returned before any column is looked up.
    const ZQRESULT result = LPanel::Initialize();
    if (result < 0)
        return result;
    // Called before the first RegisterClassHandler below.
    MakeHandlerTable();
    // Searching stops at the first missing number. With children 1, 2 and 4, the table has two
    // columns and child 4 is ignored.
    for (int32_t n = 1;; ++n) {
        const RCPtr<LListBox> column = ZQ::GetChildAs<LListBox>(*this, WString::FromFormat(kColumnFormat, n));
        if (!column)
            break;
        mColumns.push_back(column);
        // One distributor per column serves every registration below, and FindColumn later matches
        // against it.
        const NotificationDistributorRCPtr distributor(column.Get());
        VERIFY_SUCCEEDED(RegisterClassHandler(&LMultiColumnListBox::OnColumnHoverNotification, distributor,
                                              u"NID_ITEM_HOVER_CONDITION_CHANGE"));
        VERIFY_SUCCEEDED(RegisterClassHandler(&LMultiColumnListBox::OnColumnSelectionChangeNotification,
                                              distributor, u"NID_SELECTION_CHANGE"));
        for (const char16_t* name :
             {u"NID_ITEM_ACTIVATED", u"NID_ITEM_DOUBLE_CLICKED", u"NID_ITEM_RIGHT_CLICK", u"NID_ITEM_EDITED"})
            VERIFY_SUCCEEDED(
                RegisterClassHandler(&LMultiColumnListBox::OnColumnItemNotification, distributor, name));
        // Only column 0 drives the table's vertical offset and line height. Its scroll and extent
        // changes come back through the two first-column handlers.
        if (n == 1) {
            VERIFY_SUCCEEDED(
                RegisterClassHandler(&LMultiColumnListBox::OnFirstColumnScrollOffsetChangeNotification,
                                     distributor, u"NID_SCROLL_OFFSET_CHANGE"));
            VERIFY_SUCCEEDED(
                RegisterClassHandler(&LMultiColumnListBox::OnFirstColumnClientExtentChangeNotification,
                                     distributor, u"NID_CLIENT_EXTENT_CHANGE"));
        }
        // The table's vertical scrolling must not move the columns: they scroll their own rows.
        DockVertically(*column);
    }
    // Same 1-based search as the columns. The header count is independent of the column count.
    for (int32_t n = 1;; ++n) {
        const RCPtr<LButton> header = ZQ::GetChildAs<LButton>(*this, WString::FromFormat(kHeaderFormat, n));
        if (!header)
            break;
        mColumnHeaders.push_back(header);
        VERIFY_SUCCEEDED(RegisterClassHandler(&LMultiColumnListBox::OnColumnHeaderClickNotification,
                                              NotificationDistributorRCPtr(header.Get()), u"NID_LEFT_CLICK"));
        DockVertically(*header);
    }
    // One flag per column, all true, so the first sort by any column is ascending.
    mSortOrderFlags.assign(mColumns.size(), true);
    (void)SetAutoClientExtent(kAutoNone, 0, 0);
    // This line height only lasts until PostInitialize switches to column 0's row height.
    SetVerticalLineScrolling(true, GetVerticalLineHeight());
    return result;
}

ZQRESULT LMultiColumnListBox::PostInitialize()
{
    (void)LPanel::PostInitialize();
    // With no columns, the focus, scrolling and size-limit steps below are skipped.
    if (mColumns.empty())
        return S_OK;
    bool anyEditable = false;
    // Walks from the last column down to column 1. Example with three columns where only column 2
    // is editable: column 1 becomes not focusable, column 2 focusable, and then column 0
    // focusable.
    for (size_t c = mColumns.size(); c-- > 1;) {
        const bool editable = mColumns[c]->IsEditable();
        mColumns[c]->SetNotFocusable(!editable);
        anyEditable = anyEditable || editable;
    }
    // Focus moves from column 0 to the editable columns; otherwise column 0 keeps its own setting.
    if (anyEditable)
        mColumns[0]->SetNotFocusable(false);

    // One scroll line equals one row of column 0.
    SetVerticalLineScrolling(true, mColumns[0]->GetRowHeight());
    UpdateScrollRanges();

    for (const RCPtr<LListBox>& column : mColumns) {
        const RCPtr<LControlDescriptor>& descriptor = column->GetDescriptor();
        // A column with no descriptor or no designed layout keeps its size limits.
        const RCPtr<LLayoutDescriptor> designed = descriptor ? descriptor->GetLayout() : nullptr;
        if (!designed)
            continue;
        LayoutSizeSpec minimum;
        LayoutSizeSpec maximum;
        // When the design gives no absolute maximum width, axis 0's maximum is set to 0 for both
        // its relative and absolute parts.
        if (designed->GetMaxSize(LLayoutDescriptor::kX).absolute == 0.0 &&
            column->GetSizeLimits(0, minimum, maximum) >= 0) {
            maximum.relative = 0.0f;
            maximum.absolute = 0.0;
            (void)column->SetSizeLimits(0, minimum, maximum);
        }
        // Each vertical limit is replaced only when the design left it at 0. Limits the design did
        // set are kept.
        const bool noDesignedMinimum = designed->GetMinSize(LLayoutDescriptor::kY).absolute == 0.0;
        const bool noDesignedMaximum = designed->GetMaxSize(LLayoutDescriptor::kY).absolute == 0.0;
        if ((noDesignedMinimum || noDesignedMaximum) && column->GetSizeLimits(1, minimum, maximum) >= 0) {
            if (noDesignedMinimum) {
                minimum.relative = 0.0f;
                // A column is never shorter than one row. With a row height of 20, the minimum
                // height becomes 20.
                minimum.absolute = column->GetRowHeight();
            }
            if (noDesignedMaximum) {
                maximum.relative = 0.0f;
                maximum.absolute = 0.0;
            }
            (void)column->SetSizeLimits(1, minimum, maximum);
        }
    }
    (void)UpdateClientExtent();
    return S_OK;
}

// --- Extent, client area and scrolling -------------------------------------------------------------------

ZQRESULT LMultiColumnListBox::UpdateClientExtent()
{
    // Without columns, S_FALSE is returned and the extent is not touched.
    if (mColumns.empty())
        return S_FALSE;
    // Width is the last column's right edge, for example x 300 plus width 120 gives 420. Height is
    // column 0's content height, because every column holds the same rows.
    const RectD& last = mColumns.back()->GetRect();
    return SetClientExtent(PointD{last.x + last.width, mColumns.front()->GetClientExtentSize().y});
}

RectD LMultiColumnListBox::GetClientRect()
{
    if (mColumns.empty())
        return {};
    // The client area starts where column 0 starts.
    const LListBox& first = *mColumns.front();
    PointD bars;
    GetScrollBarSizes(bars);
    // The table's look width less the vertical bar's room, clamped at 0. Example: 400 minus a 16
    // bar gives 384.
    const double width = GetLookClientRect(-1).width - bars.x;
    return {first.GetRect().x, first.GetRect().y, width > 0.0 ? width : 0.0,
            first.GetLookClientRect(-1).height};
}

void LMultiColumnListBox::ProcessChildRectChange(const ControlRCPtr& child)
{
    // With three columns, this name is "listboxNoScroll3", which is the last entry of mColumns.
    if (child && !mColumns.empty() &&
        child->GetName() == WString::FromFormat(kColumnFormat, static_cast<int32_t>(mColumns.size())))
        (void)UpdateClientExtent();
    // Calls LControl's version directly, skipping LPanel's.
    LControl::ProcessChildRectChange(child);
}

void LMultiColumnListBox::ProcessScrollOffsetChange(const PointD& previousOffset)
{
    // Before the columns are bound there is nothing to keep in step.
    if (mColumns.empty() || !mNotificationHandlerRCPtr ||
        !mNotificationHandlerRCPtr->IsRegisteredForNotification(
            NotificationDistributorRCPtr(mColumns.front().Get()), u"NID_SCROLL_OFFSET_CHANGE")) {
        // Before Initialize has registered column 0's scroll handler, the offset only moves the
        // panel.
        LPanel::ProcessScrollOffsetChange(previousOffset);
        return;
    }
    // Holds a reference to the table while the columns are changed.
    const ControlRCPtr self(this);
    // Column 0 following the offset would otherwise notify
    // OnFirstColumnScrollOffsetChangeNotification, which would set the table's offset again.
    const CAutoNotificationDisabler<LMultiColumnListBox> quiet(
        mNotificationHandlerRCPtr, NotificationDistributorRCPtr(mColumns.front().Get()),
        u"NID_SCROLL_OFFSET_CHANGE");
    const double y = GetScrollOffset().y;
    // Each column keeps its own horizontal offset and only takes the table's y.
    for (const RCPtr<LListBox>& column : mColumns)
        (void)column->SetScrollOffset(PointD{column->GetScrollOffset().x, y});
    LPanel::ProcessScrollOffsetChange(previousOffset);
}

NHRESULT LMultiColumnListBox::OnFirstColumnScrollOffsetChangeNotification(const NotificationDistributorRCPtr&,
                                                                          const ConstNotificationRCPtr&)
{
    // Any notification arriving with no columns is ignored.
    if (mColumns.empty())
        return 1;
    // The table keeps its own horizontal offset: column 0 scrolled itself vertically only.
    (void)SetScrollOffset(PointD{GetScrollOffset().x, mColumns.front()->GetScrollOffset().y});
    return 1;
}

NHRESULT LMultiColumnListBox::OnFirstColumnClientExtentChangeNotification(const NotificationDistributorRCPtr&,
                                                                          const ConstNotificationRCPtr&)
{
    if (mColumns.empty())
        return 1;
    // The table's line height follows column 0's line height.
    SetVerticalLineScrolling(true, mColumns.front()->GetVerticalLineHeight());
    // Scroll ranges and the extent are recomputed after column 0's content changes, so the table's
    // bars cover every row.
    UpdateScrollRanges();
    (void)UpdateClientExtent();
    return 1;
}

// --- Rows and cells ----------------------------------------------------------------------------------------

int32_t LMultiColumnListBox::GetItemCount()
{
    // Column 0 is taken as the row count of the whole table.
    return mColumns.empty() ? 0 : mColumns.front()->GetItemCount();
}

int32_t LMultiColumnListBox::InsertRow(int32_t row, const TaggableObjectArray& cells)
{
    // A row equal to the count is allowed, which appends. The array needs exactly one cell per
    // column, for example three cells for three columns.
    if (mColumns.empty() || row < 0 || row > GetItemCount() || cells.GetCount() != mColumns.size())
        return E_INVALIDARG;
    const ControlRCPtr self(this);
    int32_t result = row;
    // Cell c goes into column c, from the last column down. On success the result is column 0's
    // InsertItem answer.
    for (size_t c = mColumns.size(); c-- > 0;) {
        result = mColumns[c]->InsertItem(row, cells.GetAt(static_cast<uint32_t>(c)));
        if (result < 0)
            break;
    }
    (void)UpdateClientExtent();
    return result;
}

ZQRESULT LMultiColumnListBox::SetRow(int32_t row, const TaggableObjectArray& cells)
{
    // Unlike InsertRow, the row must already exist.
    if (mColumns.empty() || row < 0 || row >= GetItemCount() || cells.GetCount() != mColumns.size())
        return E_INVALIDARG;
    const ControlRCPtr self(this);
    ZQRESULT result = S_OK;
    for (size_t c = mColumns.size(); c-- > 0;) {
        // The existing cells of the row are replaced by the array's objects, one per column.
        result = mColumns[c]->SetItemData(row, cells.GetAt(static_cast<uint32_t>(c)));
        if (result < 0)
            break;
    }
    return result;
}

int32_t LMultiColumnListBox::RemoveRow(int32_t row)
{
    if (mColumns.empty() || row < 0 || row >= GetItemCount())
        return E_INVALIDARG;
    const ControlRCPtr self(this);
    int32_t result = S_OK;
    for (size_t c = mColumns.size(); c-- > 0;) {
        // The returned value is column 0's answer if every column succeeded.
        result = mColumns[c]->RemoveItem(row);
        if (result < 0)
            break;
    }
    // The table's height then comes from column 0's refreshed extent.
    RefreshColumnExtents();
    (void)UpdateClientExtent();
    return result;
}

int32_t LMultiColumnListBox::SetRowCount(int32_t count)
{
    // The count is not checked here. It is passed to every column, and each column's SetItemCount
    // judges it.
    const ControlRCPtr self(this);
    int32_t result = S_OK;
    for (size_t c = mColumns.size(); c-- > 0;) {
        result = mColumns[c]->SetItemCount(count);
        if (result < 0)
            break;
    }
    (void)UpdateClientExtent();
    return result;
}

bool LMultiColumnListBox::RemoveAllItems()
{
    const ControlRCPtr self(this);
    bool done = true;
    for (size_t c = mColumns.size(); c-- > 0;) {
        // The first failing column stops the loop, and lower-numbered columns keep their items.
        if (mColumns[c]->RemoveAllItems() < 0) {
            done = false;
            break;
        }
    }
    RefreshColumnExtents();
    (void)UpdateClientExtent();
    return done;
}

void LMultiColumnListBox::RefreshColumnExtents()
{
    // A list box keeps the height of removed items in its extent; the table's height is column 0's.
    for (size_t c = mColumns.size(); c-- > 0;)
        (void)mColumns[c]->UpdateClientExtent();
}

RCPtr<LTaggableObject> LMultiColumnListBox::GetItemData(int32_t column, int32_t row)
{
    // IsColumn compares unsigned, so a column of -1 is rejected the same way as one past the end.
    if (!IsColumn(column) || row < 0 || row >= GetItemCount())
        return nullptr;
    return mColumns[static_cast<size_t>(column)]->GetItemData(row);
}

void LMultiColumnListBox::GetItemText(WString& text, int32_t column, int32_t row)
{
    const RCPtr<LTaggableObject> data = GetItemData(column, row);
    // An existing cell with no object gives the same empty text as a cell outside the table.
    text = data ? data->ToString() : WString();
}

int32_t LMultiColumnListBox::FindItemByText(const WString& text, int32_t column, bool caseSensitive)
{
    if (!IsColumn(column))
        return -1;
    // Only the chosen column is searched, and its own rules for the case flag apply.
    return mColumns[static_cast<size_t>(column)]->FindItemByText(text, caseSensitive);
}

ZQRESULT LMultiColumnListBox::SetItemAlternate(int32_t row, bool alternate)
{
    // There is no row check here. A column's false answer is what turns a bad row into
    // E_INVALIDARG.
    for (size_t c = mColumns.size(); c-- > 0;) {
        if (!mColumns[c]->SetItemAlternate(row, alternate))
            return E_INVALIDARG;
    }
    return S_OK;
}

// --- Selection -------------------------------------------------------------------------------------------------

int32_t LMultiColumnListBox::GetSelectedIndex()
{
    if (mColumns.empty())
        return -1;
    // Uses the focus row, not the selection. A focus of 5 in a three-row table gives -1.
    const int32_t focus = mColumns.front()->GetFocusIndex();
    return focus >= 0 && focus < GetItemCount() ? focus : -1;
}

std::vector<uint32_t> LMultiColumnListBox::GetSelectedIndices()
{
    if (mColumns.empty())
        return {};
    return mColumns.front()->GetSelectedIndices();
}

int32_t LMultiColumnListBox::SetSelection(int32_t row, int32_t endRow, bool exclusive)
{
    const ControlRCPtr self(this);
    int32_t result = S_OK;
    for (size_t c = mColumns.size(); c-- > 0;) {
        // Each column's change is also reported to OnColumnSelectionChangeNotification. That
        // handler finds the columns already equal, then notifies the table's owners.
        result = mColumns[c]->SetSelection(row, endRow, exclusive);
        if (result < 0)
            break;
    }
    return result;
}

// --- Columns and sorting ------------------------------------------------------------------------------------------

RCPtr<LListBox> LMultiColumnListBox::GetColumnListBox(int32_t column)
{
    return IsColumn(column) ? mColumns[static_cast<size_t>(column)] : nullptr;
}

ZQRESULT LMultiColumnListBox::SetColumnHeaderText(int32_t column, const WString& text)
{
    // The unsigned cast turns negative columns into out-of-range ones.
    if (static_cast<uint32_t>(column) >= mColumnHeaders.size())
        return E_INVALIDARG;
    (void)mColumnHeaders[static_cast<size_t>(column)]->SetText(text);
    return S_OK;
}

bool LMultiColumnListBox::GetColumnSortOrder(int32_t column) const
{
    // IsColumn is checked first, so the flag vector is never read out of range.
    return IsColumn(column) && mSortOrderFlags[static_cast<size_t>(column)];
}

ZQRESULT LMultiColumnListBox::SetColumnSortOrder(int32_t column, bool ascending)
{
    if (!IsColumn(column))
        return E_INVALIDARG;
    // PerformSort turns the flag over afterwards. After SetColumnSortOrder(c, true), the flag
    // reads false.
    mSortOrderFlags[static_cast<size_t>(column)] = ascending;
    return PerformSort(column);
}

ZQRESULT LMultiColumnListBox::PerformSort(int32_t column)
{
    if (!IsColumn(column))
        return E_INVALIDARG;
    const ControlRCPtr self(this);
    const size_t k = static_cast<size_t>(column);
    LListBox& first = *mColumns.front();
    // The row count comes from column 0, and the same count is used for every column.
    const int32_t n = GetItemCount();
    // Each record keeps a row's original index and its text in the sort column. order points into
    // records, which is never resized after this point.
    std::vector<TextSortEntry> records(static_cast<size_t>(n));
    std::vector<const TextSortEntry*> order(static_cast<size_t>(n));
    std::vector<bool> alternates(static_cast<size_t>(n));
    for (int32_t r = 0; r < n; ++r) {
        const RCPtr<LTaggableObject>& data = mColumns[k]->GetItemData(r);
        records[static_cast<size_t>(r)] = {static_cast<uint32_t>(r), data ? data->ToString() : WString()};
        order[static_cast<size_t>(r)] = &records[static_cast<size_t>(r)];
        // Stripes and the selection are read from column 0 before any row moves.
        alternates[static_cast<size_t>(r)] = first.IsItemAlternate(r);
    }
    std::vector<bool> wasSelected(static_cast<size_t>(n), false);
    for (const uint32_t r : first.GetSelectedIndices()) {
        // Selected indices outside the row count are ignored.
        if (r < wasSelected.size())
            wasSelected[r] = true;
    }

    // The columns' selection changes below are the sort's own: the table must not copy them.
    for (size_t c = mColumns.size(); c-- > 0;)
        VERIFY_SUCCEEDED(UnregisterForNotification(NotificationDistributorRCPtr(mColumns[c].Get()),
                                                   u"NID_SELECTION_CHANGE"));
    // Every selection is cleared so it can be rebuilt at the rows' new positions.
    for (size_t c = mColumns.size(); c-- > 0;)
        mColumns[c]->DeselectAll();

    // The C runtime's unstable sort: rows with equal keys keep no defined order.
    std::qsort(order.data(), order.size(), sizeof(const TextSortEntry*),
               mSortOrderFlags[k] ? &CompareTextSortEntries : &CompareTextSortEntriesDescending);
    // The flag turns over, so clicking the same header twice sorts in the other direction.
    mSortOrderFlags[k] = !mSortOrderFlags[k];

    // Each column copies all its cells before writing, because writing in place would overwrite
    // rows not yet read. New row r takes old row order[r]->index. Example: texts b, a, c sorted
    // ascending give indices 1, 0, 2, so row 0 receives old row 1.
    for (size_t c = mColumns.size(); c-- > 0;) {
        LListBox& list = *mColumns[c];
        std::vector<RCPtr<LTaggableObject>> copies(static_cast<size_t>(n));
        for (int32_t r = 0; r < n; ++r)
            copies[static_cast<size_t>(r)] = list.GetItemData(r);
        for (int32_t r = n; r-- > 0;)
            (void)list.SetItemData(r, copies[order[static_cast<size_t>(r)]->index]);
    }
    for (int32_t r = n; r-- > 0;) {
        // before is the row's position prior to the sort. Its stripe and selection move with it.
        const uint32_t before = order[static_cast<size_t>(r)]->index;
        for (size_t c = mColumns.size(); c-- > 0;) {
            // The stripe goes on every column, stopping at the first column that refuses.
            if (!mColumns[c]->SetItemAlternate(r, alternates[before]))
                break;
        }
        if (!wasSelected[before])
            continue;
        for (size_t c = mColumns.size(); c-- > 0;) {
            // The non-exclusive call adds this row to the selection being rebuilt.
            if (mColumns[c]->SetSelection(r, -1, false) < 0)
                break;
        }
    }

    // The handlers removed before the sort are registered again, so users' selection changes are
    // copied across columns once more.
    for (size_t c = mColumns.size(); c-- > 0;)
        VERIFY_SUCCEEDED(RegisterClassHandler(&LMultiColumnListBox::OnColumnSelectionChangeNotification,
                                              NotificationDistributorRCPtr(mColumns[c].Get()),
                                              u"NID_SELECTION_CHANGE"));
    // Set only after a sort that passed the column check.
    mSortColumn = column;
    return S_OK;
}

// --- The columns' notifications -----------------------------------------------------------------------------------

int32_t LMultiColumnListBox::FindColumn(const LNotificationDistributor* distributor) const
{
    for (size_t c = 0; c < mColumns.size(); ++c) {
        // Compares addresses as notification distributors, the same pointers that were registered
        // in Initialize.
        if (static_cast<const LNotificationDistributor*>(mColumns[c].Get()) == distributor)
            return static_cast<int32_t>(c);
    }
    return -1;
}

NHRESULT LMultiColumnListBox::OnColumnHoverNotification(const NotificationDistributorRCPtr& distributorRCPtr,
                                                        const ConstNotificationRCPtr& notificationRCPtr)
{
    // Notifications from an unknown distributor, or without conditions, are ignored.
    const int32_t source = FindColumn(distributorRCPtr.Get());
    const auto* param = notificationRCPtr ? dynamic_cast<const LItemConditionsParam*>(
                                                notificationRCPtr->GetAttachedObject().Get())
                                          : nullptr;
    if (source < 0 || !param)
        return 1;
    const ControlRCPtr self(this);
    // Hover before and after decide the case. Leaving clears the other columns' override, entering
    // sets it, and a continuing hover copies the look index.
    const bool before = (param->previousConditions & kConditionHover) != 0;
    const bool now = (param->conditions & kConditionHover) != 0;
    // Every column except the one that sent the notification follows it.
    for (size_t c = mColumns.size(); c-- > 0;) {
        if (static_cast<int32_t>(c) == source)
            continue;
        LListBox& other = *mColumns[c];
        if (before && !now) {
            (void)other.SetItemHoverOverride(param->itemIndex, false);
        } else if (!before && now) {
            // A forced hover is an echo of this very handler: passing it on would never end.
            if (param->mouseOver)
                (void)other.SetItemHoverOverride(param->itemIndex, true);
        } else if (before && now) {
            (void)other.SelectItemLook(param->itemIndex, param->lookIndex);
        }
    }
    return 1;
}

NHRESULT LMultiColumnListBox::OnColumnSelectionChangeNotification(
    const NotificationDistributorRCPtr& distributorRCPtr, const ConstNotificationRCPtr&)
{
    const int32_t source = FindColumn(distributorRCPtr.Get());
    if (source < 0)
        return 1;
    const ControlRCPtr self(this);
    LListBox& sender = *mColumns[static_cast<size_t>(source)];
    // Every row is checked on each notification, not only the changed rows.
    for (int32_t r = GetItemCount(); r-- > 0;) {
        // A selection value of 0.5 or more counts as selected. For example, 0.7 is selected and
        // 0.3 is not.
        const bool selected = sender.GetItemSelectionValue(r) >= 0.5;
        for (size_t c = mColumns.size(); c-- > 0;) {
            if (static_cast<int32_t>(c) == source)
                continue;
            LListBox& other = *mColumns[c];
            // Columns that already agree on this row are left alone.
            if ((other.GetItemSelectionValue(r) >= 0.5) == selected)
                continue;
            // The column being changed here must not notify this handler again.
            const CAutoNotificationDisabler<LMultiColumnListBox> quiet(
                mNotificationHandlerRCPtr, NotificationDistributorRCPtr(&other), u"NID_SELECTION_CHANGE");
            // A row deselected in the sender is deselected here. A row selected there is selected
            // with the exclusive call.
            if (!selected)
                (void)other.DeselectItem(r);
            else
                (void)other.SetSelection(r, -1, true);
        }
    }
    (void)PostNotification(u"NID_SELECTION_CHANGE", ConstRCPtr<LRefCountedObject>());
    return 1;
}

NHRESULT LMultiColumnListBox::OnColumnItemNotification(const NotificationDistributorRCPtr& distributorRCPtr,
                                                       const ConstNotificationRCPtr& notificationRCPtr)
{
    // The column may be -1. The notification is still passed on, with -1 as the pair's column.
    const int32_t column = FindColumn(distributorRCPtr.Get());
    if (!notificationRCPtr)
        return 1;
    const ControlRCPtr self(this);
    int32_t row = -1;
    // An item notification that carries an int32_t holder gives its own row.
    const auto* index = dynamic_cast<const LHolder<int32_t>*>(notificationRCPtr->GetAttachedObject().Get());
    if (index) {
        row = index->GetValue();
    } else if (column >= 0) {
        // Activations and double-clicks carry no index: the row is the one the column has in focus.
        row = mColumns[static_cast<size_t>(column)]->GetFocusIndex();
    }
    // A double-click in column 2 with focus row 4 posts the pair (2, 4).
    const RCPtr<LMultiColumnIndexPair> pair = LMultiColumnIndexPair::Create(column, row);
    // Reposted under the column's own notification name, so owners listen for the same names a
    // list box uses.
    const WString name = notificationRCPtr->GetNotificationName();
    (void)PostNotification(name.GetString(), ConstRCPtr<LRefCountedObject>(pair.Get()));
    return 1;
}

NHRESULT LMultiColumnListBox::OnColumnHeaderClickNotification(
    const NotificationDistributorRCPtr& distributorRCPtr, const ConstNotificationRCPtr&)
{
    // Header h sorts column h. If that column does not exist, PerformSort's E_INVALIDARG is
    // ignored and nothing changes.
    for (size_t h = mColumnHeaders.size(); h-- > 0;) {
        if (static_cast<const LNotificationDistributor*>(mColumnHeaders[h].Get()) == distributorRCPtr.Get()) {
            (void)PerformSort(static_cast<int32_t>(h));
            break;
        }
    }
    return 1;
}

}  // namespace ZQ
