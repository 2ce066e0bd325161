// ZQ::LRootWindow: the root of a control tree, joining it to a native window.
#pragma once

#include "ZQFramework/ObjectBase/RefCountedObject.h"

namespace ZQ {

class LRootWindow : public virtual LRefCountedObject {
public:
    LRootWindow() = default;
    ~LRootWindow() override;
};

}  // namespace ZQ
