// ZQ::LPointParam: the point of a pointer event, in the receiving control's coordinates.
#pragma once

#include <cstdint>

#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Utilities/Storage/PointT.h"

namespace ZQ {

class LPointParam : public virtual LRefCountedObject {
public:
    explicit LPointParam(const PointL& point = {}) : x(point.x), y(point.y) {}

    // "point(x, y)".
    WString ToString() const override;

    PointL GetPoint() const { return {x, y}; }

    int32_t x = 0;
    int32_t y = 0;
};

}  // namespace ZQ
