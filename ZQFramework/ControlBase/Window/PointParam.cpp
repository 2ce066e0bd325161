// The text form of a point parameter.
#include "ZQFramework/ControlBase/Window/PointParam.h"

#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

WString LPointParam::ToString() const
{
    return WString::FromFormat(u"point(%d, %d)", x, y);
}

}  // namespace ZQ
