// ZQ::LConditionsParam: a control's previous and current condition masks and its press point, pooled.
#pragma once

#include <cstdint>

#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Utilities/Storage/PointT.h"
#include "ZQFramework/Utilities/Storage/ReusePooled.h"

namespace ZQ {

// One per control, rewritten in place on every change: a listener that wants the old masks copies them.
class LConditionsParam : public virtual LRefCountedObject, public ReusePooled<LConditionsParam, 4, false> {
public:
    LConditionsParam() = default;

    // "(%g, %g)" with the point.
    WString ToString() const override;

    uint32_t previousConditions = 0;
    uint32_t conditions = 0;
    PointD point;
};

}  // namespace ZQ
