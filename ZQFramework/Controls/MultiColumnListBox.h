// ZQ::LMultiColumnListBox: a table made of one list box per column, kept in step, with sorting header buttons.
#pragma once

#include <cstdint>
#include <vector>

#include "ZQFramework/Controls/Button.h"
#include "ZQFramework/Controls/ControlClass.h"
#include "ZQFramework/Controls/ListBox.h"
#include "ZQFramework/Controls/Panel.h"
#include "ZQFramework/Utilities/Storage/MakeTaggableStringArray.h"
#include "ZQFramework/Utilities/Storage/Pair.h"

namespace ZQ {

// The columns are the list box children "listboxNoScroll1", "listboxNoScroll2" ... (column 0 first, up to
// the first missing number); the optional headers "buttonColumnHeader1" ... sort by their column. Row r
// is item r of every column: rows, selection, stripes, hover and the vertical scroll position stay equal
// across the columns, and the table's own bars scroll them all. Owners hear the table, not the columns:
// item notifications carry the (column, row) pair. User-interface thread only.
class LMultiColumnListBox : public LPanel {
    ZQ_CONTROL_CLASS(LMultiColumnListBox, LPanel)

public:
    LMultiColumnListBox(const ControlRCPtr& parent, const WString& name);
    ~LMultiColumnListBox() override;

    // The text of an index in the item notifications' pair: its decimal digits.
    static WString SIndexToString(const int32_t& index);

    // --- Rows and cells ---------------------------------------------------------------------------------
    // The item count of column 0; 0 without columns.
    int32_t GetItemCount();
    // The row; E_INVALIDARG past the row count, for an array not of one object per column, or without
    // columns. Inserted from the last column to the first, stopping at the first failure.
    int32_t InsertRow(int32_t row, const TaggableObjectArray& cells);
    // E_INVALIDARG for a row outside the table, a wrong-sized array or no columns.
    ZQRESULT SetRow(int32_t row, const TaggableObjectArray& cells);
    // The new row count; E_INVALIDARG for a row outside the table or no columns.
    int32_t RemoveRow(int32_t row);
    // The last column's answer (the list box's SetItemCount); 0 without columns.
    int32_t SetRowCount(int32_t count);
    // True when no column failed (also without columns).
    bool RemoveAllItems();
    // Null for a cell outside the table.
    RCPtr<LTaggableObject> GetItemData(int32_t column, int32_t row);
    // The cell's text; empty for a cell outside the table or without an object.
    void GetItemText(WString& text, int32_t column, int32_t row);
    // The last row of that column whose text matches; -1 for a column outside the table.
    int32_t FindItemByText(const WString& text, int32_t column, bool caseSensitive);
    // 0; E_INVALIDARG when a column refused the row.
    ZQRESULT SetItemAlternate(int32_t row, bool alternate);

    // --- Selection ----------------------------------------------------------------------------------------
    // Column 0's focus row when it is a row; else (and without columns) -1.
    int32_t GetSelectedIndex();
    // Column 0's selected rows, ascending; empty without columns.
    std::vector<uint32_t> GetSelectedIndices();
    // The list box's SetSelection on every column, last first, stopping at the first failure; 0 without
    // columns. The table sends one "NID_SELECTION_CHANGE" per column change it copied.
    int32_t SetSelection(int32_t row, int32_t endRow, bool exclusive);

    // --- Columns and sorting ---------------------------------------------------------------------------------
    int32_t GetColumnCount() const { return static_cast<int32_t>(mColumns.size()); }
    // The column's list box (a new reference); null for a column, compared unsigned, not below the count.
    RCPtr<LListBox> GetColumnListBox(int32_t column);
    // 0; E_INVALIDARG when the column has no header.
    ZQRESULT SetColumnHeaderText(int32_t column, const WString& text);
    // Sets the direction of the next sort by the column and sorts at once (so the flag turns over);
    // E_INVALIDARG, changing nothing, for a column outside the table.
    ZQRESULT SetColumnSortOrder(int32_t column, bool ascending);
    // Sorts the rows by the column's texts, case-insensitively, in the column's direction, then turns the
    // direction over. Data, selection and stripes move with their rows; the table hears no selection
    // change meanwhile. E_INVALIDARG, changing nothing, for a column outside the table.
    ZQRESULT PerformSort(int32_t column);
    // -1 before the first sort.
    int32_t GetSortColumn() const { return mSortColumn; }
    // True: the next sort by the column is ascending. False for a column outside the table.
    bool GetColumnSortOrder(int32_t column) const;

    // --- Control overrides ----------------------------------------------------------------------------------
    // The columns follow the table's vertical offset with their own horizontal one.
    void ProcessScrollOffsetChange(const PointD& previousOffset) override;
    // Only the last column's changes matter (the table's width); the scroll view's reaction is not run.
    void ProcessChildRectChange(const ControlRCPtr& child) override;
    // Column 0's place and height, the table's width less the vertical bar's room; zero without columns.
    RectD GetClientRect() override;
    ZQRESULT Initialize() override;
    // Focusability from the editable columns, the line height and the columns' size limits, the extent.
    ZQRESULT PostInitialize() override;

    // Width: the last column's right edge; height: column 0's content. 0 when it changed (bars updated,
    // "NID_CLIENT_EXTENT_CHANGE" sent), 1 otherwise or without columns.
    ZQRESULT UpdateClientExtent();

protected:
    NHRESULT OnColumnHoverNotification(const NotificationDistributorRCPtr& distributorRCPtr,
                                       const ConstNotificationRCPtr& notificationRCPtr);
    NHRESULT OnColumnSelectionChangeNotification(const NotificationDistributorRCPtr& distributorRCPtr,
                                                 const ConstNotificationRCPtr& notificationRCPtr);
    NHRESULT OnColumnItemNotification(const NotificationDistributorRCPtr& distributorRCPtr,
                                      const ConstNotificationRCPtr& notificationRCPtr);
    NHRESULT OnFirstColumnScrollOffsetChangeNotification(const NotificationDistributorRCPtr& distributorRCPtr,
                                                         const ConstNotificationRCPtr& notificationRCPtr);
    NHRESULT OnFirstColumnClientExtentChangeNotification(const NotificationDistributorRCPtr& distributorRCPtr,
                                                         const ConstNotificationRCPtr& notificationRCPtr);
    NHRESULT OnColumnHeaderClickNotification(const NotificationDistributorRCPtr& distributorRCPtr,
                                             const ConstNotificationRCPtr& notificationRCPtr);

    // The first column whose distributor it is; -1 for none.
    int32_t FindColumn(const LNotificationDistributor* distributor) const;
    bool IsColumn(int32_t column) const { return static_cast<uint32_t>(column) < mColumns.size(); }
    // Re-applies the vertical axis with its position docked, so the table's scrolling leaves it in place.
    static void DockVertically(LControl& child);
    // Each column's extent from its items (removing items leaves a list box's extent as it was).
    void RefreshColumnExtents();

    std::vector<RCPtr<LListBox>> mColumns;
    std::vector<RCPtr<LButton>> mColumnHeaders;
    std::vector<bool> mSortOrderFlags;
    int32_t mSortColumn = -1;
};

// The attached object of the table's item notifications: first = the column, second = the row.
using LMultiColumnIndexPair = LPair<int32_t, int32_t, &LMultiColumnListBox::SIndexToString, LTaggableObject>;

}  // namespace ZQ
