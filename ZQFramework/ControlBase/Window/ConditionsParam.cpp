// The text form of a conditions parameter.
#include "ZQFramework/ControlBase/Window/ConditionsParam.h"

#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

WString LConditionsParam::ToString() const
{
    return WString::FromFormat(u"(%g, %g)", point.x, point.y);
}

}  // namespace ZQ
