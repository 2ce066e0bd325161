// ZQ::LComboBox: a drop-down list "listBox" under (or above) a box showing the selected entry, with an optional typing box.
#pragma once

#include <cstdint>

#include "ZQFramework/Controls/DropDownControl.h"
#include "ZQFramework/Controls/ListBox.h"
#include "ZQFramework/Controls/TextBox.h"

namespace ZQ {

// Keeps the selected index, its own text and the "textBox" child's text in step: selecting an entry
// copies its text into both, setting or typing a text selects the entry that has it (ignoring case).
// Looks: 0 closed, 1 closed focused, 2 closed hover, 3 closed hover focused, 4 open, 5 open hover,
// 6 disabled. Without a "listBox" list the box opens nothing and every list operation answers E_FAIL.
// User-interface thread only.
class LComboBox : public LDropDownControl {
    ZQ_CONTROL_CLASS(LComboBox, LDropDownControl)

public:
    using LookIndex = DropDownLooks::LookIndex;
    using enum DropDownLooks::LookIndex;

    LComboBox(const ControlRCPtr& parent, const WString& name);
    ~LComboBox() override;

    // --- Own virtual operations, in order ----------------------------------------------------------------
    virtual ZQRESULT SetItemCount(int32_t count);
    virtual ZQRESULT SetItemTexts(const WStringArray& texts);
    // E_INVALIDARG for a null list, E_FAIL without a list box.
    virtual ZQRESULT SetItems(const RCPtr<LListBox::ItemArray>& items);
    // The selected index afterwards (-1 for none).
    virtual int32_t SetSelectedIndex(int32_t index);
    virtual ZQRESULT UpdateLook();

    // --- Children and entries ---------------------------------------------------------------------------
    RCPtr<LListBox>& GetListBox(RCPtr<LListBox>& out) const;
    RCPtr<LTextBox>& GetTextBox(RCPtr<LTextBox>& out) const;
    RCPtr<LListBox> GetListBox() const;
    RCPtr<LTextBox> GetTextBox() const;
    bool HasTextBox() const { return static_cast<bool>(GetTextBox()); }
    // A null slot without a list box or outside the entries.
    const RCPtr<LTaggableObject>& GetItem(int32_t index);
    // The index of the new entry, or a failure.
    int32_t AddItem(const WString& text);
    // Alias of AddItem, as the skin editor's dialogs name it.
    int32_t AppendItem(const WString& text) { return AddItem(text); }
    int32_t InsertItem(int32_t index, const RCPtr<LTaggableObject>& data);
    // The text box's result; E_FAIL without a text box.
    ZQRESULT SetReadOnly(bool readOnly);
    int32_t GetSelectedIndex() const { return mSelectedIndex; }
    int32_t GetInitialSelectedIndex() const { return mInitialSelectedIndex; }
    const PointD& GetPressPoint() const { return mPressPoint; }
    ZQRESULT InitListSizeLimits();

    bool mAutoAddItems = false;

    // --- Overrides ------------------------------------------------------------------------------------------
    ZQRESULT SetText(const WString& text) override;
    void ProcessConditionsChange(const RCPtr<LConditionsParam>& param) override;
    void GetLookIndexName(WString& name, uint32_t index) override;
    ZQRESULT ProcessKey(const RCPtr<LKeyParam>& param) override;
    ZQRESULT ProcessUnhandledKey(const RCPtr<LKeyParam>& param) override;
    ZQRESULT Initialize() override;
    ZQRESULT ReadCreateParams() override;
    ZQRESULT PostInitialize() override;
    WString GetToolTipText() override;
    bool IsDroppedDown() override;
    ZQRESULT ShowDropDown(bool show) override;

protected:
    NHRESULT OnListVisibilityChange(const NotificationDistributorRCPtr& distributorRCPtr,
                                    const ConstNotificationRCPtr& notificationRCPtr);
    NHRESULT OnListItemActivated(const NotificationDistributorRCPtr& distributorRCPtr,
                                 const ConstNotificationRCPtr& notificationRCPtr);
    NHRESULT OnTextBoxFocusChange(const NotificationDistributorRCPtr& distributorRCPtr,
                                  const ConstNotificationRCPtr& notificationRCPtr);
    NHRESULT OnTextBoxTextChange(const NotificationDistributorRCPtr& distributorRCPtr,
                                 const ConstNotificationRCPtr& notificationRCPtr);
    NHRESULT OnTextBoxValidating(const NotificationDistributorRCPtr& distributorRCPtr,
                                 const ConstNotificationRCPtr& notificationRCPtr);
    NHRESULT OnTextBoxValidated(const NotificationDistributorRCPtr& distributorRCPtr,
                                const ConstNotificationRCPtr& notificationRCPtr);

    // The closed, open or disabled look by the rule of the class, without the checked offset.
    int32_t GetStateLook();
    // The entry's text; empty without a data object.
    WString GetItemText(int32_t index);

    RCPtr<LListBox> mListBoxRCPtr;

private:
    // Selects the entry matching the text (auto-adding it when so set), as a validated text does.
    void SelectMatchingOrAdd(const WString& text);

    int32_t mSelectedIndex = -1;
    int32_t mInitialSelectedIndex = 0;
    PointD mPressPoint;
    bool mCaseSensitive = false;
};

}  // namespace ZQ
