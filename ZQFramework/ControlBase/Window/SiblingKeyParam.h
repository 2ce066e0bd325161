// ZQ::LSiblingKeyParam: a key offered to the sibling-key listeners of a parent, with the listener's answer.
#pragma once

#include <cstdint>

#include "ZQFramework/ControlBase/Window/KeyCode.h"
#include "ZQFramework/ObjectBase/RCPtr.h"
#include "ZQFramework/ObjectBase/RefCountedObject.h"

namespace ZQ {

class LControl;

// Travels as the attached object of "NID_SIBLING_KEY". Listeners see the notification as const, so a
// listener that takes the key writes its answer into the mutable result.
class LSiblingKeyParam : public virtual LRefCountedObject {
public:
    LSiblingKeyParam(const KeyCode& key, const RCPtr<LControl>& sender);
    ~LSiblingKeyParam() override;

    // A heap object with result -1; it holds a reference to the sender.
    static RCPtr<LSiblingKeyParam>& Create(RCPtr<LSiblingKeyParam>& out, const KeyCode& key,
                                           const RCPtr<LControl>& sender);

    KeyCode key;
    // The control the key came from; null when it came from no control.
    RCPtr<LControl> sender;
    // -1 until a listener takes the key (0).
    mutable int32_t result = -1;
};

}  // namespace ZQ
