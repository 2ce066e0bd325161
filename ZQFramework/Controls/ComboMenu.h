// ZQ::LComboMenu: a menu title that drops down its popup menu "popupMenu" underneath; the titles of a menu bar.
#pragma once

#include <cstdint>

#include "ZQFramework/Controls/DropDownControl.h"

namespace ZQ {

class LPopupMenu;

// Looks: 0 closed, 1 closed with the pointer over the title, 2 open, 3 disabled. While one title of
// a bar is open, the pointer entering another opens that one instead. The popup never dismisses
// itself: the title hides it after a command. Without a "popupMenu" popup the title opens nothing
// (ShowDropDown answers E_FAIL) and only its looks follow the conditions. User-interface thread only.
class LComboMenu : public LDropDownControl {
    ZQ_CONTROL_CLASS(LComboMenu, LDropDownControl)

public:
    enum LookIndex : int32_t { kLookClosed = 0, kLookHover = 1, kLookOpen = 2, kLookDisabled = 3 };

    LComboMenu(const ControlRCPtr& parent, const WString& name);
    ~LComboMenu() override;

    // The child "popupMenu" when it is a popup menu, else null.
    RCPtr<LPopupMenu>& GetPopupMenu(RCPtr<LPopupMenu>& out) const;
    RCPtr<LPopupMenu> GetPopupMenu() const;

    // --- Overrides ------------------------------------------------------------------------------------------
    void ProcessConditionsChange(const RCPtr<LConditionsParam>& param) override;
    ZQRESULT Initialize() override;
    ZQRESULT PostInitialize() override;
    bool IsDroppedDown() override;
    // A title takes the pointer over its whole rectangle, also where its look is transparent.
    bool IsTransparentAtPoint(const PointL& point) override;
    ZQRESULT ShowDropDown(bool show) override;

    double GetDesignedOffset() const { return mDesignedOffset; }
    const PointD& GetPressPoint() const { return mPressPoint; }

protected:
    NHRESULT OnPopupVisibilityChange(const NotificationDistributorRCPtr& distributorRCPtr,
                                     const ConstNotificationRCPtr& notificationRCPtr);
    NHRESULT OnPopupItemActivated(const NotificationDistributorRCPtr& distributorRCPtr,
                                  const ConstNotificationRCPtr& notificationRCPtr);

private:
    // Look 2 while open, else 1 with the pointer over the title, else 0.
    void SelectStateLook();
    bool IsPointerOver() const { return mPointerInside; }

    // The popup's horizontal offset as the skin gave it; every opening starts from it.
    double mDesignedOffset = 0.0;
    // The last left press on the title, in the popup's coordinates.
    PointD mPressPoint;
};

}  // namespace ZQ
