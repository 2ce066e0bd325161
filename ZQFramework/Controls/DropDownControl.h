// ZQ::LDropDownControl: the shared base of controls that drop down a second control of their own when pressed.
#pragma once

#include "ZQFramework/Controls/ControlClass.h"
#include "ZQFramework/Controls/ListDropDownOwner.h"

namespace ZQ {

// The seven looks of the drop-downs whose closed and open states follow focus and hover (combo box,
// combo view); those classes take them in with "using enum".
struct DropDownLooks {
    enum LookIndex : int32_t {
        kLookClosed = 0,
        kLookClosedFocused = 1,
        kLookClosedHover = 2,
        kLookClosedHoverFocused = 3,
        kLookOpenFocused = 4,
        kLookOpenHoverFocused = 5,
        kLookDisabled = 6,
    };
};

// A left press on the closed control opens the drop-down part; a press (any button) while it is
// open takes the focus back to the control, which closes the part, and that press does not reopen
// it; the part closes whenever the control loses the keyboard focus. Which child is the part and
// where it goes is the subclasses' (IsDroppedDown, ShowDropDown). Not registered with the factory.
// User-interface thread only.
class LDropDownControl : public LControl, public IListDropDownOwner {
    ZQ_CONTROL_CLASS(LDropDownControl, LControl)

public:
    LDropDownControl(const ControlRCPtr& parent, const WString& name);
    ~LDropDownControl() override;

    // --- Own virtual operations, in order ----------------------------------------------------------------
    // True when the drop-down part exists and is shown with a size.
    virtual bool IsDroppedDown() = 0;
    // Opens (true) or closes (false) the drop-down part.
    virtual ZQRESULT ShowDropDown(bool show) = 0;

    // --- Overrides ------------------------------------------------------------------------------------------
    ZQRESULT SetFocus(bool fromStart) override;
    void ProcessConditionsChange(const RCPtr<LConditionsParam>& param) override;
    ZQRESULT Initialize() override;
    ZQRESULT KillFocus() override;

    bool IsClosedOnFocus() const { return mClosedOnFocus; }
    bool IsNextOpenSuppressed() const { return mSuppressNextOpen; }

protected:
    NHRESULT OnMouseDown(const NotificationDistributorRCPtr& distributorRCPtr,
                         const ConstNotificationRCPtr& notificationRCPtr);

private:
    // The last SetFocus found the part open and closed it.
    bool mClosedOnFocus = false;
    // The press that closed the part must not open it again.
    bool mSuppressNextOpen = false;
};

}  // namespace ZQ
