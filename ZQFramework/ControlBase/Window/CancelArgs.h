// ZQ::LCancelArgs: the parameter of a cancellable notification; a listener sets the flag to veto.
#pragma once

#include "ZQFramework/ObjectBase/RCPtr.h"
#include "ZQFramework/ObjectBase/RefCountedObject.h"

namespace ZQ {

// Listeners see the notification as const: the flag is mutable so that any of them can veto.
class LCancelArgs : public virtual LRefCountedObject {
public:
    LCancelArgs() = default;

    static RCPtr<LCancelArgs> Create() { return RCPtr<LCancelArgs>(new LCancelArgs()); }

    void SetCancel(bool veto) const { cancel = veto; }
    bool IsCancelled() const { return cancel; }

    mutable bool cancel = false;
};

}  // namespace ZQ
