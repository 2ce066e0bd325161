// ZQ::IPopupMenu: what the control base asks of the popup menu it opens for a control's context menu.
#pragma once

#include "ZQFramework/Notification/NotificationReceiver.h"
#include "ZQFramework/ObjectBase/RCPtr.h"

namespace ZQ {

class LMenuDescriptor;

// The popup menu control lives in the controls library above this one; it implements this beside
// its control base, and the control that opens it finds it with a dynamic type test.
class IPopupMenu {
public:
    virtual ~IPopupMenu() = default;

    // Takes the commands of the chosen items instead of the popup's nearest ancestor that is not
    // itself a popup menu.
    virtual void SetCommandReceiver(const NotificationReceiverRCPtr& receiver) = 0;
    // The menu to show; the rows are built from its items.
    virtual ZQRESULT SetMenuDescriptor(const ConstRCPtr<LMenuDescriptor>& menu) = 0;
    // Places the popup at the pointer inside the window, shows it and gives it the focus.
    virtual ZQRESULT ShowAtCursor() = 0;
};

}  // namespace ZQ
