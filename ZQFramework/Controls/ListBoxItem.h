// ZQ::LListBoxItem: the row control of the list boxes: shows one item record and picks one of 14 looks.
#pragma once

#include <cstdint>

#include "ZQFramework/ControlBase/Window/Control.h"
#include "ZQFramework/Controls/ControlClass.h"
#include "ZQFramework/Controls/ListBoxItemRecord.h"

namespace ZQ {

// A list box hands its rows the records of the items they show (SetItem); the row keeps a copy.
// User-interface thread only.
class LListBoxItem : public LControl {
    ZQ_CONTROL_CLASS(LListBoxItem, LControl)

public:
    using ItemRecord = ListBoxItemRecord;

    // Look states, in the order skins list a row's looks.
    enum LookState : int32_t {
        kUnselected = 0,
        kUnselectedHover = 1,
        kUnselectedPressed = 2,
        kUnselectedAlt = 3,
        kUnselectedAltHover = 4,
        kUnselectedAltPressed = 5,
        kUnselectedDisabled = 6,
        kSelected = 7,
        kSelectedHover = 8,
        kSelectedPressed = 9,
        kSelectedAlt = 10,
        kSelectedAltHover = 11,
        kSelectedAltPressed = 12,
        kSelectedDisabled = 13,
        kLookStateCount = 14,
    };

    LListBoxItem(const ControlRCPtr& parent, const WString& name);
    ~LListBoxItem() override;

    static LListBoxItem* Downcast(LControl* control) { return dynamic_cast<LListBoxItem*>(control); }

    // --- Own virtual operations, in order -----------------------------------------------------------
    // 1 when the record equals what the row shows (nothing changes), else 0.
    virtual ZQRESULT SetItem(const ItemRecord* record, bool redraw);
    // The look for the current state, 0-13.
    virtual int32_t GetLookIndex();
    // Whether the shown item may be used; rows whose items carry an enabled state of their own (menu
    // commands) answer from it, so every refresh of the row keeps such an item's row disabled.
    virtual bool IsItemEnabled() const { return true; }
    // The handler of the editor's change notification: sends "NID_ITEM_EDITED" with the edited text; 1.
    virtual NHRESULT EndEdit(const NotificationDistributorRCPtr& distributor,
                             const ConstNotificationRCPtr& notification);
    // Loads a text into the editor without the load counting as an edit; E_FAIL without an editor of
    // a known class (text box, combo box, numeric up-down).
    virtual ZQRESULT SetEditorText(const WString& text);

    // --- LControl overrides ------------------------------------------------------------------------
    void ProcessValueChanged() override;
    void ProcessConditionsChange(const RCPtr<LConditionsParam>& param) override;
    void GetLookIndexName(WString& name, uint32_t index) override;
    // Return and Escape close the editor and give the row the focus.
    ZQRESULT ProcessUnhandledKey(const RCPtr<LKeyParam>& param) override;
    // Tab out of the editor moves on to the next editable row, or out of the list past the last one.
    ZQRESULT ProcessTabKey(const RCPtr<LKeyParam>& param) override;
    // A row reads none of the control base's create parameters; the list's "LIST_ITEM_" parameters go
    // to a numeric editor. 1 when there are none to hand on.
    ZQRESULT ReadCreateParams() override;
    ZQRESULT PostInitialize() override;
    WString GetToolTipText() override;
    ZQRESULT BeginMouseDrag(int32_t button, int32_t x, int32_t y) override;

    // --- Other operations ----------------------------------------------------------------------------
    // Empty for a disabled item or one without data, else the data's text form.
    WString GetItemText() const;
    // Enabled state, look and redraw from the record; 0.
    ZQRESULT UpdateRowState();
    // Width with an empty text and height with a tall sample text, rounded; a height below 1
    // becomes 14 and the result E_FAIL.
    ZQRESULT GetRowMetrics(int32_t& width, int32_t& height);
    // The row height while the item is shown disabled (menu separators).
    int32_t GetDisabledRowHeight();
    // 1 when the flag is unchanged, else SetItem's result.
    ZQRESULT SetDisabled(bool disabled);
    // True when the in-place editor is a combo box; rows without an editor answer false.
    bool HasComboEditor() const;
    // The editor's change notification, by its class; null without an editor of a known class.
    const char16_t* GetEditorNotificationName() const;
    bool IsChoicesPending() const { return mChoicesPending; }

    // The row's copy of the record it shows.
    ItemRecord GetRecord() const;
    const RCPtr<LTaggableObject>& GetItemData() const { return mItemData; }
    double GetItemValue() const { return mItemValue; }
    bool IsAlternate() const { return mAlternate; }
    bool IsItemDisabled() const { return mDisabled; }
    bool IsItemHidden() const { return mHidden; }
    bool GetDragToParent() const { return mDragToParent; }
    void SetDragToParent(bool drag) { mDragToParent = drag; }
    void SetUseParentToolTip(bool use) { mUseParentToolTip = use; }
    const ControlRCPtr& GetEditor() const { return mEditor; }
    // The list handed this row's press over to another row: the press starts no drag here.
    void SkipNextDrag() { mSkipNextDrag = true; }

protected:
    // The editor follows a new item: a combo editor's choices wait until it is shown.
    void RefreshEditor();
    // A combo editor loads the item's choices when it is shown.
    void LoadPendingChoices();
    // The next focusable control after (or before) the row lies on the far side of it: Tab wraps.
    bool TabWrapsAround(bool backward);

    bool mDragToParent = false;
    // The "editable" child of editable rows: a text box, a combo box or a numeric up-down.
    ControlRCPtr mEditor;
    bool mChoicesPending = false;
    RCPtr<LTaggableObject> mItemData;
    double mItemValue = 0.0;
    bool mAlternate = false;
    bool mDisabled = false;
    bool mHidden = false;
    bool mSkipNextDrag = false;
};

}  // namespace ZQ
