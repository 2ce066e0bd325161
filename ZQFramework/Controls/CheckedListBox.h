// ZQ::LCheckedListBox: a list box whose items carry a check state and an icon, shown by each row's check box.
#pragma once

#include <cstdint>
#include <vector>

#include "ZQFramework/Controls/CheckedListBoxItem.h"
#include "ZQFramework/Controls/ListBox.h"
#include "ZQFramework/Utilities/Graphics/Bitmap.h"

namespace ZQ {

// The list keeps records of its own (the list box's fields, a checked flag and an icon) and reports
// a click on a row's check box: "NID_ITEM_CHECK_CHANGE" while the boxes toggle themselves (auto value
// set), "NID_ITEM_CHECKBOX_CLICKED" while they only report clicks; both carry an
// LIndexedDataWithValueParam (item index, no data, the box's value).
//
// Subclasses (the tree view, the popup menu) plug in here:
//   - Initialize takes icons from look 3 only for a control that is exactly an LCheckedListBox, so a
//     subclass's skin may use look 3 for anything;
//   - the record operations (GetItemCount, GetItemRecord, GetCheckedItemRecord, InsertItemRecord,
//     EraseItemRecord, SwapItems) may be overridden to keep larger records;
//   - CreateItemControl and UpdateItemControl call this class's first, then add their row contents;
//   - RegisterCheckBoxHandler registers the handler of a row's check box for the current mode (a
//     subclass registers its own handlers there; SetCheckBoxesAutoValueSet re-registers through it);
//   - ReportCheckBox is the shared body of the check-box handlers, ProcessCheckBoxReport the step a
//     subclass adds after the record changed.
// User-interface thread only.
class LCheckedListBox : public LListBox {
    ZQ_CONTROL_CLASS(LCheckedListBox, LListBox)

public:
    struct CheckedItemRecord : ListBoxItemRecord {
        bool checked = false;
        // The item's own icon (shown when the list has no shared icons).
        RCPtr<LBitmap> icon;
    };

    LCheckedListBox(const ControlRCPtr& parent, const WString& name);
    ~LCheckedListBox() override;

    static LCheckedListBox* Downcast(LControl* control) { return dynamic_cast<LCheckedListBox*>(control); }

    // --- Own virtual operations, in order ----------------------------------------------------------------
    // Switches every row's check box between toggling itself and only reporting clicks.
    virtual void SetCheckBoxesAutoValueSet(bool autoValueSet);
    virtual void RecountCheckedItems();
    // Null out of range.
    virtual CheckedItemRecord* GetCheckedItemRecord(int32_t index);

    // --- Overrides -------------------------------------------------------------------------------------------
    ZQRESULT Initialize() override;
    int32_t GetItemCount() const override;
    // The list box's, then the checked count is counted again.
    int32_t SetItemCount(int32_t count) override;
    ZQRESULT CreateItemControl() override;
    ZQRESULT UpdateItemControl(int32_t index, int32_t& position) override;
    // Exchanges two records whole; E_INVALIDARG when either index is out of range. Refreshes no row.
    ZQRESULT SwapItems(int32_t a, int32_t b) override;
    ItemRecord* GetItemRecord(int32_t index) override;
    // E_INVALIDARG outside 0..count.
    ZQRESULT InsertItemRecord(int32_t index) override;
    // E_INVALIDARG out of range; a checked record lowers the checked count.
    ZQRESULT EraseItemRecord(int32_t index) override;

    // --- Check states and icons ------------------------------------------------------------------------------
    // Nothing out of range or when unchanged; refreshes the item's row (no notification).
    void SetItemChecked(int32_t index, bool checked);
    bool IsItemChecked(int32_t index);
    int32_t GetCheckedItemCount() const { return mCheckedCount; }
    // E_FAIL out of range; 0 otherwise, but the icon is stored only once the list has rows.
    ZQRESULT SetItemIcon(int32_t index, const RCPtr<LBitmap>& icon);
    // Null out of range; the shared icon list's entry (index modulo its size) when it has any.
    RCPtr<LBitmap> GetItemIcon(int32_t index);
    // The boxes show only their off and on looks.
    void SetCheckBoxesPlainLook(bool plain);
    bool GetCheckBoxesPlainLook() const { return mPlainCheckBoxes; }
    bool GetCheckBoxesAutoValueSet() const { return mAutoValueSet; }
    // 0, or E_FAIL without rows (16 x 16 then); else the first row's box size, rounded.
    ZQRESULT GetCheckBoxSize(int32_t& width, int32_t& height);
    // The row at a position when it is a checked row; null past the rows.
    RCPtr<LCheckedListBoxItem> GetCheckedItemControl(uint32_t position);
    const std::vector<RCPtr<LBitmap>>& GetIcons() const { return mIcons; }

protected:
    // Registers this class's handler for the box's notification of the current mode: "NID_VALUE_CHANGE"
    // with auto value set, else "NID_LEFT_CLICK". A subclass registers its own handlers instead.
    virtual void RegisterCheckBoxHandler(LButton& checkBox);
    // After a box's report changed the record and before the item is selected and the report sent.
    virtual void ProcessCheckBoxReport(int32_t index);
    // The shared body of the check-box handlers: the record follows the box, the item is selected
    // and the notification sent. Returns 1.
    NHRESULT ReportCheckBox(const NotificationDistributorRCPtr& distributorRCPtr, bool valueChange);
    // Stores the flag and keeps the checked count; false when it was unchanged.
    bool StoreChecked(CheckedItemRecord& record, bool checked);
    // The set-up of the newest row: display-only and auto-value-set flags and the box's handler.
    void SetUpNewestRow();

    NHRESULT OnCheckBoxValueChange(const NotificationDistributorRCPtr& distributorRCPtr,
                                   const ConstNotificationRCPtr& notificationRCPtr);
    NHRESULT OnCheckBoxLeftClick(const NotificationDistributorRCPtr& distributorRCPtr,
                                 const ConstNotificationRCPtr& notificationRCPtr);

    std::vector<CheckedItemRecord> mCheckedItems;
    bool mPlainCheckBoxes = false;
    bool mAutoValueSet = true;
    int32_t mCheckedCount = 0;
    // Shared icons from look 3; when not empty they replace the records' own icons.
    std::vector<RCPtr<LBitmap>> mIcons;
};

}  // namespace ZQ
