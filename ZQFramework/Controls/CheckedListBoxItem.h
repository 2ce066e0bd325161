// ZQ::LCheckedListBoxItem: a list row with a "checkBox" button kept in step with the row (hover, look, picture, visibility).
#pragma once

#include <cstdint>

#include "ZQFramework/Controls/Button.h"
#include "ZQFramework/Controls/ListBoxItem.h"

namespace ZQ {

class LBitmap;

// The row of the checked list box; the tree's rows and the popup menu's rows derive from it. The
// list that owns the row registers for the check box's clicks and value changes; the row itself only
// keeps the box in step. Every check-box step is skipped when the skin gives the row no "checkBox"
// button. User-interface thread only.
class LCheckedListBoxItem : public LListBoxItem {
    ZQ_CONTROL_CLASS(LCheckedListBoxItem, LListBoxItem)

public:
    LCheckedListBoxItem(const ControlRCPtr& parent, const WString& name);
    ~LCheckedListBoxItem() override;

    static LCheckedListBoxItem* Downcast(LControl* control)
    {
        return dynamic_cast<LCheckedListBoxItem*>(control);
    }

    // --- Own virtual operation ---------------------------------------------------------------------------
    // The row shows that look alone; false when the look cannot be selected. The flag is not used.
    virtual bool SetRowLook(int32_t lookIndex, bool flag);

    // --- Overrides ------------------------------------------------------------------------------------------
    ZQRESULT Initialize() override;
    // An empty record hides the check box and clears its picture; then the list row's SetItem.
    ZQRESULT SetItem(const ItemRecord* record, bool redraw) override;

    // --- Check box --------------------------------------------------------------------------------------------
    // The "checkBox" child as a button; null when missing or not a button.
    RCPtr<LButton> GetCheckBox() const;
    // The check box's SelectLook once the row is created; 1 (nothing done) before, and without a box.
    ZQRESULT SelectCheckBoxLook(int32_t lookIndex, bool flag);
    // The check box's SetVisible; false without a box.
    bool ShowCheckBox(bool show);
    // The image in every look of the check box, fitted and replacing its client part; null clears it.
    void SetCheckBoxImage(const RCPtr<LBitmap>& image);
    // The check box's value 1.0 or 0.0 (its "NID_VALUE_CHANGE" goes out when it changes).
    void SetCheckBoxValue(bool on);

protected:
    // The row keeps its hover look while the pointer is over its check box.
    NHRESULT OnCheckBoxHoverConditionChange(const NotificationDistributorRCPtr& distributorRCPtr,
                                            const ConstNotificationRCPtr& notificationRCPtr);
};

}  // namespace ZQ
