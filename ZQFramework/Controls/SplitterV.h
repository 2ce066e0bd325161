// ZQ::LSplitterV: the splitter as a vertical bar moving left and right.
#pragma once

#include "ZQFramework/Controls/SplitterBase.h"

namespace ZQ {

class LSplitterV : public LSplitterBase {
public:
    LSplitterV(const ControlRCPtr& parent, const WString& name) : LSplitterBase(parent, name, 1) {}
    ~LSplitterV() override;
};

}  // namespace ZQ
