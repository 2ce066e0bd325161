// ZQ::LCheckedComboBox: a combo box over a checked list whose "checkBox" child mirrors the selected entry's check and icon.
#pragma once

#include <cstdint>

#include "ZQFramework/Controls/Button.h"
#include "ZQFramework/Controls/CheckedListBox.h"
#include "ZQFramework/Controls/ComboBox.h"

namespace ZQ {

// Looks: the combo box's seven (0-6) while no entry is checked, the same seven at 7-13 while at least
// one is. With an icon list in the list box the check box only shows the selected entry's icon.
// Without a checked list box Initialize fails after the combo box's part; without a "checkBox" the
// check box steps are skipped. User-interface thread only.
class LCheckedComboBox : public LComboBox {
    ZQ_CONTROL_CLASS(LCheckedComboBox, LComboBox)

public:
    static constexpr int32_t kCheckedLookOffset = 7;

    LCheckedComboBox(const ControlRCPtr& parent, const WString& name);
    ~LCheckedComboBox() override;

    // The child "checkBox" when it is a button, else null.
    RCPtr<LButton>& GetCheckBox(RCPtr<LButton>& out) const;
    RCPtr<LButton> GetCheckBox() const;
    // The list's box size (16 x 16 and E_FAIL without rows); E_FAIL without a checked list box.
    ZQRESULT GetCheckBoxSize(int32_t& width, int32_t& height);
    const RCPtr<LCheckedListBox>& GetCheckedListBox() const { return mCheckedListBoxRCPtr; }
    bool IsIconMode() const { return mIconMode; }

    // --- Overrides ------------------------------------------------------------------------------------------
    ZQRESULT Initialize() override;
    ZQRESULT PostInitialize() override;
    ZQRESULT SetItemCount(int32_t count) override;
    int32_t SetSelectedIndex(int32_t index) override;
    ZQRESULT UpdateLook() override;

protected:
    NHRESULT OnListItemCheckChange(const NotificationDistributorRCPtr& distributorRCPtr,
                                   const ConstNotificationRCPtr& notificationRCPtr);

private:
    // Every look of the check box that exists, from the last to the first, shows the icon (null clears).
    void ShowIconInCheckBox(const RCPtr<LButton>& checkBox, const RCPtr<LBitmap>& icon);

    RCPtr<LCheckedListBox> mCheckedListBoxRCPtr;
    bool mIconMode = false;
};

}  // namespace ZQ
