// ZQ::LKeyParam: making key parameters and their text form.
#include "ZQFramework/ControlBase/Window/KeyParam.h"

#include "ZQFramework/ControlBase/Window/Control.h"

namespace ZQ {

RCPtr<LKeyParam>& LKeyParam::Create(RCPtr<LKeyParam>& out, const KeyCode& key, bool fromKeyboard)
{
    out = RCPtr<LKeyParam>(new LKeyParam(key, fromKeyboard));
    return out;
}

WString LKeyParam::ToString() const
{
    return key.ToString();
}

}  // namespace ZQ
