// The text form of a value parameter.
#include "ZQFramework/ControlBase/Window/ValueParam.h"

#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

WString LValueParam::ToString() const
{
    return WString::FromFormat(u"ValueParam = %lf", normalizedValue);
}

}  // namespace ZQ
