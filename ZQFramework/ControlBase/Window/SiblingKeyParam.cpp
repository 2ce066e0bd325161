// ZQ::LSiblingKeyParam: making sibling-key parameters.
#include "ZQFramework/ControlBase/Window/SiblingKeyParam.h"

#include "ZQFramework/ControlBase/Window/Control.h"

namespace ZQ {

// A new parameter keeps the result field's default of -1, so it reads as not yet taken until a
// listener writes 0.
LSiblingKeyParam::LSiblingKeyParam(const KeyCode& key, const RCPtr<LControl>& sender)
    : key(key), sender(sender)
{
}

LSiblingKeyParam::~LSiblingKeyParam() = default;

// Assigns the new heap object to out and returns out itself, so a caller can build the parameter
// and pass it on in one expression.
RCPtr<LSiblingKeyParam>& LSiblingKeyParam::Create(RCPtr<LSiblingKeyParam>& out, const KeyCode& key,
                                                  const RCPtr<LControl>& sender)
{
    out = RCPtr<LSiblingKeyParam>(new LSiblingKeyParam(key, sender));
    return out;
}

}  // namespace ZQ
