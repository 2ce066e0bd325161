// ZQ::LKeyParam: one key event as the controls receive it, with the controls it passed through.
#pragma once

#include <vector>

#include "ZQFramework/ControlBase/Window/KeyCode.h"
#include "ZQFramework/ObjectBase/RCPtr.h"
#include "ZQFramework/ObjectBase/RefCountedObject.h"

namespace ZQ {

class LControl;

class LKeyParam : public virtual LRefCountedObject {
public:
    LKeyParam(const KeyCode& key, bool fromKeyboard) : key(key), fromKeyboard(fromKeyboard) {}

    // A heap object with an empty path.
    static RCPtr<LKeyParam>& Create(RCPtr<LKeyParam>& out, const KeyCode& key, bool fromKeyboard);

    // The identifier text of the key.
    WString ToString() const override;

    KeyCode key;
    // False only for keys that program code makes up (the focus code's Tab for Ctrl+Tab).
    bool fromKeyboard = true;
    // Each control that passed the key on to its parent, the last being the one it came from.
    std::vector<RCPtr<LControl>> path;
};

}  // namespace ZQ
