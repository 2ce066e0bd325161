// ZQ::LMainMenu: the menu bar of a window: a row of combo-menu titles built from the skin and the string table.
#pragma once

#include <cstdint>
#include <vector>

#include "ZQFramework/ControlBase/Skin/MenuDescriptor.h"
#include "ZQFramework/Controls/ControlClass.h"

namespace ZQ {

class LComboMenu;
class LMenuItemUpdater;

// Bar items are the combo-menu children in insertion order; the skin's own items come first and stay
// (fixed items), items added later (dynamic items) are made from the bar-item template ("templateMenu").
// The drop-downs' commands go to the window's root control; every drop-down asks the bar about its
// items' states and the bar forwards to the control set with SetMenuItemUpdater. The bar never takes
// the focus. User-interface thread only.
class LMainMenu : public LControl {
    ZQ_CONTROL_CLASS(LMainMenu, LControl)

public:
    LMainMenu(const ControlRCPtr& parent, const WString& name);
    ~LMainMenu() override;

    // --- Overrides ------------------------------------------------------------------------------------------
    ControlRCPtr GetEditTarget() override;
    void ProcessConditionsChange(const RCPtr<LConditionsParam>& param) override;
    void ProcessRootWindowAquired() override;
    // 1 without an updater, E_FAIL when it has no control, else that control's answer.
    ZQRESULT UpdateMenuItemState(const ConstRCPtr<LMenuDescriptor>& menu, int32_t index,
                                 const WString& command, MenuItemInfo& info) override;
    ZQRESULT ApplyDescriptor(const RCPtr<LControlDescriptor>& descriptor) override;
    ZQRESULT Initialize() override;
    ZQRESULT CreateChild(const ControlRCPtr& child, const RCPtr<LControlDescriptor>& descriptor) override;

    // --- The bar ---------------------------------------------------------------------------------------------
    // True (and nothing else) when it was that updater already; false after a change.
    bool SetMenuItemUpdater(const RCPtr<LMenuItemUpdater>& updater);
    // The menu of bar item number index (fixed items counted); null out of range.
    RCPtr<LMenuDescriptor>& GetMenuDescriptor(RCPtr<LMenuDescriptor>& out, int32_t index) const;
    // E_INVALIDARG out of range; else the drop-down's SetMenuDescriptor.
    ZQRESULT SetMenu(int32_t index, const RCPtr<LMenuDescriptor>& menu);
    // Before dynamic item number index (the dynamic count appends); E_INVALIDARG past it; else the new
    // item's dynamic index.
    ZQRESULT InsertMenu(int32_t index, const WString& name, const WString& label,
                        const RCPtr<LMenuDescriptor>& menu);
    // Before the item of that name (empty: at the end); E_INVALIDARG for an unknown or fixed item.
    ZQRESULT InsertMenuBefore(const WString& before, const WString& name, const WString& label,
                              const RCPtr<LMenuDescriptor>& menu);
    // Appends one empty bar item; E_INVALIDARG when a child has that name, E_FAIL without a template.
    ZQRESULT AddBarItem(const WString& name);
    RCPtr<LComboMenu> GetBarItem(int32_t index) const;
    int32_t GetBarItemCount() const;
    // The name of dynamic item number index; empty out of range.
    WString GetBarItemName(int32_t index) const;
    int32_t GetFixedItemCount() const { return mFixedItemCount; }
    const ControlRCPtr& GetRememberedFocusControl() const { return mRememberedFocus; }
    const RCPtr<LControlDescriptor>& GetBarItemTemplate() const { return mTemplate; }

private:
    std::vector<RCPtr<LComboMenu>> GetBarItems() const;
    // Gives a bar item's drop-down the bar's updater and, in a window, the window's root control as owner.
    void WireBarItem(LComboMenu& item);

    ControlRCPtr mRememberedFocus;
    RCPtr<LControlDescriptor> mTemplate;
    RCPtr<LMenuItemUpdater> mItemStateUpdater;
    int32_t mFixedItemCount = 0;
    bool mTemplateChildSeen = false;
};

}  // namespace ZQ
