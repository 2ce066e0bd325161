// ZQ::LListBox: a scrolling list of item records shown through a few row controls cloned from a template.
#pragma once

#include <cstdint>
#include <vector>

#include "ZQFramework/Controls/ListBoxItem.h"
#include "ZQFramework/Controls/ScrollView.h"
#include "ZQFramework/Utilities/Storage/MakeTaggableStringArray.h"

namespace ZQ {

class LStringTable;

// The list keeps one record per item and only as many rows as fill its visible area: scrolling
// re-fills the rows instead of moving them. Vertical scrolling is by whole rows. Owners register
// with the list for what it sends ("NID_SELECTION_CHANGE", "NID_ITEM_ACTIVATED" ...).
// User-interface thread only.
class LListBox : public LScrollView {
    ZQ_CONTROL_CLASS(LListBox, LScrollView)

public:
    using ItemRecord = ListBoxItemRecord;
    using ItemArray = TaggableObjectArray;

    // The list's own looks.
    enum ListLook : int32_t { kLookNormal = 0, kLookDisabled = 1, kLookFocused = 2 };

    LListBox(const ControlRCPtr& parent, const WString& name);
    ~LListBox() override;

    static LListBox* Downcast(LControl* control) { return dynamic_cast<LListBox*>(control); }

    // --- Own virtual operations, in order ------------------------------------------------------------
    virtual int32_t GetItemCount() const;
    // n, or minus the count reached when it is not n.
    virtual int32_t SetItemCount(int32_t count);
    virtual ZQRESULT SetItemTexts(const WStringArray& texts);
    // E_INVALIDARG for null; else the last SetItemData result.
    virtual ZQRESULT SetItems(const RCPtr<ItemArray>& items);
    virtual bool IsEditable() const;
    // The new count; E_INVALIDARG out of range.
    virtual int32_t RemoveItem(int32_t index);
    // 0; 1 when empty already; E_FAIL when an erase failed.
    virtual ZQRESULT RemoveAllItems();
    virtual bool SortItems();
    virtual ZQRESULT SetupItemLayout(const ControlRCPtr& row);
    virtual void OnSelectionChanged();
    virtual bool CanActivateItems();
    // The item the row shows (at or beyond the count past the last item); -1 for a non-row.
    virtual int32_t FindItemControl(const LControl* row);
    // 0; 1 when unchanged; E_INVALIDARG out of range.
    virtual ZQRESULT SetItemHidden(int32_t index, bool hidden);
    virtual ZQRESULT CreateItemControl();
    // 0 when the item has a row (position written), 1 otherwise (position -1).
    virtual ZQRESULT UpdateItemControl(int32_t index, int32_t& position);
    virtual int32_t GetItemPosition(int32_t index);
    virtual int32_t GetItemWidth(int32_t index);
    virtual int32_t GetItemsHeight();
    virtual bool IsItemSelectable(int32_t index);
    // Exchanges two records whole; E_INVALIDARG when either index is out of range.
    virtual ZQRESULT SwapItems(int32_t a, int32_t b);
    // 0; 1 for no items; E_INVALIDARG when the range passes the count.
    virtual ZQRESULT SortRange(int32_t start, int32_t count);
    // Null out of range.
    virtual ItemRecord* GetItemRecord(int32_t index);
    // E_INVALIDARG outside 0..count.
    virtual ZQRESULT InsertItemRecord(int32_t index);
    // E_INVALIDARG out of range.
    virtual ZQRESULT EraseItemRecord(int32_t index);

    // --- Control and scroll view overrides ---------------------------------------------------------------
    void EndRectChange() override;
    void ProcessScrollOffsetChange(const PointD& previousOffset) override;
    void ProcessChildRectChange(const ControlRCPtr& child) override;
    void ProcessConditionsChange(const RCPtr<LConditionsParam>& param) override;
    void ProcessChildRemoved(const ControlRCPtr& child, int32_t formerIndex) override;
    ZQRESULT ApplyDescriptor(const RCPtr<LControlDescriptor>& descriptor) override;
    void ProcessLeftButtonUp(const RCPtr<LMouseButtonParam>& param) override;
    void ProcessMouseMove(const RCPtr<LPointWithModifiersParam>& param) override;
    // Arrows, page keys, Home, End and Return: 0 when handled, 1 otherwise.
    ZQRESULT ProcessKey(const RCPtr<LKeyParam>& param) override;
    ZQRESULT Initialize() override;
    ZQRESULT CreateChild(const ControlRCPtr& child, const RCPtr<LControlDescriptor>& descriptor) override;
    void ProcessScrollBarVisibilityChange(int32_t axis) override;

    // --- Items ---------------------------------------------------------------------------------------------
    // The index; E_INVALIDARG outside 0..count.
    int32_t InsertItem(int32_t index, const RCPtr<LTaggableObject>& data);
    ZQRESULT SetItemsFromStringTable(const ConstRCPtr<LStringTable>& table);
    // The shared null pointer out of range.
    const RCPtr<LTaggableObject>& GetItemData(int32_t index);
    ZQRESULT SetItemData(int32_t index, const RCPtr<LTaggableObject>& data);
    ZQRESULT SetItemRecord(int32_t index, const RCPtr<LTaggableObject>& data, double value, bool alternate,
                           bool disabled);
    bool SetItemAlternate(int32_t index, bool alternate);
    bool SetItemDisabled(int32_t index, bool disabled);
    bool IsItemAlternate(int32_t index);
    bool IsItemHidden(int32_t index);
    void GetItemControl(RCPtr<LListBoxItem>& out, uint32_t position);
    void GetItemControl(ControlRCPtr& out, uint32_t position);
    uint32_t GetRowCount() const { return static_cast<uint32_t>(mRows.size()); }

    // --- Selection, sorting, search ------------------------------------------------------------------------
    // The index; E_INVALIDARG when the index or the end index is out of range.
    int32_t SetSelection(int32_t index, int32_t endIndex, bool exclusive);
    ZQRESULT DeselectItem(int32_t index);
    void DeselectAll();
    ZQRESULT SetItemSelectionValue(int32_t index, double value);
    double GetItemSelectionValue(int32_t index);
    bool IsItemSelected(int32_t index);
    const std::vector<uint32_t>& GetSelectedIndices();
    void NotifySelectionChange();
    int32_t FindItemByText(const WString& text, bool caseSensitive);
    int32_t SelectItemByText(const WString& text, int32_t afterIndex, bool caseSensitive);
    int32_t GetAnchor() const { return mAnchor; }
    int32_t GetFocusIndex() const { return mFocus; }
    int32_t GetSelectedCount() const { return mSelectedCount; }

    // --- Input and drop-down mode ----------------------------------------------------------------------------
    ZQRESULT SetDropDownMode(bool dropDown);
    bool IsDropDownMode() const { return mDropDownMode; }
    void ActivateItem(int32_t index);
    void ProcessItemLeftButtonDown(LListBoxItem* row, const RCPtr<LMouseButtonParam>& param);
    void ProcessItemRightButtonDown(LListBoxItem* row, const RCPtr<LMouseButtonParam>& param);
    NHRESULT OnItemMouseDown(const NotificationDistributorRCPtr& distributor,
                             const ConstNotificationRCPtr& notification);
    NHRESULT OnItemMouseUp(const NotificationDistributorRCPtr& distributor,
                           const ConstNotificationRCPtr& notification);
    NHRESULT OnItemHoverConditionChange(const NotificationDistributorRCPtr& distributor,
                                        const ConstNotificationRCPtr& notification);
    NHRESULT OnItemLeftDragConditionChange(const NotificationDistributorRCPtr& distributor,
                                           const ConstNotificationRCPtr& notification);
    NHRESULT OnItemEdited(const NotificationDistributorRCPtr& distributor,
                          const ConstNotificationRCPtr& notification);
    // Refills the item's row when it is shown and, in drop-down mode, the list's extent and height.
    ZQRESULT RefreshItem(int32_t index);

    // --- Rows, scrolling and sizing ---------------------------------------------------------------------------
    // As FindItemControl, but -1 also when the first shown item is not below the count.
    int32_t FindItemIndexOfRow(const LControl* row);
    RectD GetItemRect(int32_t index);
    // The item under a point in the list's own coordinates; -1 when none.
    int32_t GetItemIndexAtPoint(const PointD& point);
    ZQRESULT RefreshItemControls(int32_t from);
    ZQRESULT CreateItemControlsToFill();
    ZQRESULT EnsureItemVisible(int32_t index);
    int32_t GetFullyVisibleRowCount();
    double GetRowBottom(int32_t position);
    PointD GetRowOrigin(const LControl* row) const;
    // The number of items before the index that are not hidden.
    int32_t GetVisibleOrdinal(int32_t index);
    ZQRESULT UpdateClientExtent();
    ZQRESULT SetContentWidth(int32_t width);
    ZQRESULT RecomputeContentWidth();
    ZQRESULT SetListWidth(int32_t contentWidth);
    ZQRESULT FitHeightToItems(int32_t height);
    void SnapHeightToRows();
    ZQRESULT SetItemHoverOverride(int32_t index, bool hover);
    ZQRESULT SelectItemLook(int32_t index, int32_t lookIndex);
    int32_t GetFirstShownItem() const { return mFirstShownItem; }
    int32_t GetRowHeight() const { return mRowHeight; }
    int32_t GetTextMargin() const { return mTextMargin; }
    int32_t GetContentWidth() const { return mContentWidth; }
    const RCPtr<LControlDescriptor>& GetRowTemplate() const { return mRowTemplate; }

protected:
    // The row at a position, or null.
    LListBoxItem* RowAt(uint32_t position) const;
    // The row's position in the rows array, searched from the last; -1 when it is no row.
    int32_t RowPosition(const LControl* row) const;
    // One vertical scroll step: the line height of line scrolling, else the row height.
    double RowStep() const;
    bool IsShownIndex(int32_t index);
    // Registers the row handlers and gives the row the drop-down and threshold settings.
    void WireRow(LListBoxItem* row, bool editable);
    // The list's client area: the current look's client rectangle.
    RectD ClientArea() const;
    // Width-fixed rows: no template, or the template's width is its own absolute size.
    bool HasWidthFixedRows() const;
    // A content-sized list: the template's font expands horizontally.
    bool IsContentSized() const;
    // Press hand-over to the row that now shows the pressed item.
    void HandOverPress(LListBoxItem* pressedRow, int32_t item, const RCPtr<LMouseButtonParam>& param);
    // Sends a row's hover or left-drag change as the item's.
    void ForwardItemConditions(const NotificationDistributorRCPtr& distributor,
                               const ConstNotificationRCPtr& notification, const char16_t* name, bool hover);

    int32_t mTextMargin = 0;
    int32_t mContentWidth = 0;
    RCPtr<LControlDescriptor> mRowTemplate;
    std::vector<ItemRecord> mItems;
    std::vector<uint32_t> mRows;
    int32_t mAnchor = -1;
    int32_t mFocus = -1;
    bool mDropDownMode = false;
    int32_t mRowHeight = 14;
    std::vector<uint32_t> mSelectedIndices;
    int32_t mSelectedCount = 0;
    int32_t mRowDragThreshold = 1;
    int32_t mFirstShownItem = 0;
    bool mCreatingRows = false;
    bool mApplyingListDescriptor = false;
    bool mTemplateMetricsTaken = false;
    bool mUpdatesSuspended = false;
    bool mEditable = false;
    bool mLoadingWhileHidden = false;
    // Set while a row's own press is being handled (its drag would start right after).
    bool mHandlingRowPress = false;
};

}  // namespace ZQ
