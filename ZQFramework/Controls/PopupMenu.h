// ZQ::LPopupMenu: the framework's menu: a checked list of command rows built from a menu descriptor, with submenus.
#pragma once

#include <cstdint>

#include "ZQFramework/ControlBase/Skin/MenuDescriptor.h"
#include "ZQFramework/ControlBase/Window/IPopupMenu.h"
#include "ZQFramework/Controls/CheckedListBox.h"

namespace ZQ {

class LMenuItemDescriptor;
class LMenuItemUpdater;

// Shown as a context menu at the pointer, as the drop-down of a menu-bar title or as the submenu of
// another popup (a chain: the root popup and the submenus open under it, each a child of the one
// above). Activating a row hands a notification named by the item's command id, carrying an
// LMenuActivationParam, straight to the owner control (no distributor); "NID_ITEM_ACTIVATED" goes
// out through the root popup first. A self-dismissing popup (the default) hides and removes its
// chain after an activation, on Escape and when the focus leaves it. User-interface thread only.
class LPopupMenu : public LCheckedListBox, public IPopupMenu {
    ZQ_CONTROL_CLASS(LPopupMenu, LCheckedListBox)

public:
    // A submenu opens or closes after the pointer rested this long (more than this).
    static constexpr uint32_t kSubmenuDelayMs = 250;

    LPopupMenu(const ControlRCPtr& parent, const WString& name);
    ~LPopupMenu() override;

    static LPopupMenu* Downcast(LControl* control) { return dynamic_cast<LPopupMenu*>(control); }

    // --- Own virtual operation ------------------------------------------------------------------------
    // Text plus shortcut text plus the fixed row margin, in pixels; 0 without a menu or out of range.
    virtual int32_t GetMenuItemWidth(int32_t index);

    // --- Overrides ----------------------------------------------------------------------------------------
    ZQRESULT SetFocus(bool fromStart) override;
    void ProcessConditionsChange(const RCPtr<LConditionsParam>& param) override;
    ZQRESULT ApplyDescriptor(const RCPtr<LControlDescriptor>& descriptor) override;
    // 0 without taking the focus: a click on the popup leaves the focus where it is.
    ZQRESULT TakeFocus() override;
    void ProcessMouseMove(const RCPtr<LPointWithModifiersParam>& param) override;
    ZQRESULT ProcessKey(const RCPtr<LKeyParam>& param) override;
    void ProcessIdle() override;
    ZQRESULT Initialize() override;
    ZQRESULT PostInitialize() override;
    void OnSelectionChanged() override;
    // Performs the activation of the current item; false keeps the popup open.
    bool CanActivateItems() override;
    ZQRESULT CreateItemControl() override;
    ZQRESULT UpdateItemControl(int32_t index, int32_t& position) override;
    int32_t GetItemsHeight() override;
    bool IsItemSelectable(int32_t index) override;
    // Not implemented: E_NOTIMPL.
    ZQRESULT SwapItems(int32_t a, int32_t b) override;

    // --- IPopupMenu -------------------------------------------------------------------------------------
    void SetCommandReceiver(const NotificationReceiverRCPtr& receiver) override;
    // E_INVALIDARG for null; else keeps a deep copy, assigns the shortcut texts and builds the rows.
    ZQRESULT SetMenuDescriptor(const ConstRCPtr<LMenuDescriptor>& menu) override;
    // At the pointer inside the window; shown and focused. 0.
    ZQRESULT ShowAtCursor() override;

    // --- Menu and owner ---------------------------------------------------------------------------------
    const RCPtr<LMenuDescriptor>& GetMenuDescriptor() const { return mMenu; }
    // E_INVALIDARG without a root window, E_FAIL when an owner is set already; else the window's root
    // control owns the popup's commands.
    ZQRESULT SetDefaultOwner(const RCPtr<LRootWindow>& rootWindow);
    // The owner field when set, else the nearest ancestor that is not a popup menu.
    ControlRCPtr GetOwnerControl();
    void SetOwnerControl(const ControlRCPtr& owner) { mOwnerControl = owner; }
    const ControlRCPtr& GetOwnerControlField() const { return mOwnerControl; }
    void SetMenuItemUpdater(const RCPtr<LMenuItemUpdater>& updater);
    const RCPtr<LMenuItemUpdater>& GetMenuItemUpdaterField() const { return mMenuItemUpdater; }
    void SetSelfDismissing(bool selfDismissing) { mSelfDismissing = selfDismissing; }
    bool IsSelfDismissing() const { return mSelfDismissing; }
    bool IsDismissed() const { return mDismissed; }
    // The item at the index; null out of range or without a menu.
    RCPtr<LMenuItemDescriptor> GetMenuItem(int32_t index) const;
    // Reads every leaf item's state from the updater's control and applies the changes.
    void RefreshItemStates();

    // --- Submenus and tracking ----------------------------------------------------------------------------
    // E_INVALIDARG when the item has no submenu (nothing changes); else 0.
    ZQRESULT OpenSubmenu(int32_t index);
    // Run on a new submenu: its menu is the parent's item itself. E_INVALIDARG for an item without one.
    ZQRESULT SetSubmenuDescriptor(int32_t parentIndex);
    void CloseSubmenu();
    // Hides and removes the whole chain; the result of removing the root popup from its parent.
    ZQRESULT Dismiss();
    void StartSubmenuTimer();
    void StopSubmenuTimer();
    void SelectOpenSubmenuItem();
    // This popup, a submenu open under it down the chain, or one of its parent popups.
    bool IsInMenuChain(const LControl* control);
    bool IsSubmenu() const;
    const RCPtr<LPopupMenu>& GetOpenSubmenu() const { return mOpenSubmenu; }
    const RCPtr<LMenuDescriptor>& GetOpenSubmenuItem() const { return mOpenSubmenuItem; }
    bool IsSubmenuTimerArmed() const { return mSubmenuTimerArmed; }
    int32_t GetSeparatorHeight() const { return mSeparatorHeight; }
    int32_t GetSeparatorCount() const { return mSeparatorCount; }
    int32_t GetRowMargin() const { return mRowMargin; }

protected:
    NHRESULT OnRowHoverConditionChange(const NotificationDistributorRCPtr& distributorRCPtr,
                                       const ConstNotificationRCPtr& notificationRCPtr);

private:
    // The menu kept and its rows built, after the selection was cleared and a submenu closed.
    ZQRESULT TakeMenu(const RCPtr<LMenuDescriptor>& menu);
    ZQRESULT BuildRows();
    ZQRESULT AssignShortcutTexts();
    void ApplySizeLimits();
    // The root popup of the chain (walking up while the parents are popups).
    LPopupMenu* GetRootPopup();
    // Hands the command of the current item to the owner; the chain's bookkeeping around it.
    void ActivateCurrentItem(const RCPtr<LMenuItemDescriptor>& item, int32_t index);

    RCPtr<LMenuDescriptor> mMenu;
    RCPtr<LPopupMenu> mOpenSubmenu;
    RCPtr<LMenuDescriptor> mOpenSubmenuItem;
    ControlRCPtr mOwnerControl;
    NotificationReceiverRCPtr mCommandReceiver;
    RCPtr<LMenuItemUpdater> mMenuItemUpdater;
    bool mSubmenuTimerArmed = false;
    uint32_t mSubmenuTimerStart = 0;
    bool mInternalFocusChange = false;
    bool mSelfDismissing = true;
    bool mDismissed = false;
    int32_t mSeparatorHeight = 0;
    int32_t mSeparatorCount = 0;
    // Check box and shortcut columns plus gaps; -1 until the next row build measures it.
    int32_t mRowMargin = -1;
    int32_t mWidestWidth = 0;
};

}  // namespace ZQ
