// ZQ::IToolTip: what the control base asks of the tool-tip control it makes for a control.
#pragma once

#include "ZQFramework/ObjectBase/RefCountedObject.h"

namespace ZQ {

// The tool-tip control lives in the controls library above this one; it implements this beside its
// control base, and the control that shows it finds it with a dynamic type test.
class IToolTip {
public:
    virtual ~IToolTip() = default;

    // Shows the tip above the pointer, at once or after the usual delay.
    virtual ZQRESULT Show() = 0;
    // Cancels a pending tip or hides and removes a shown one.
    virtual ZQRESULT Hide() = 0;
};

}  // namespace ZQ
