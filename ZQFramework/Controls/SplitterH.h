// ZQ::LSplitterH: the splitter as a horizontal bar moving up and down.
#pragma once

#include "ZQFramework/Controls/SplitterBase.h"

namespace ZQ {

class LSplitterH : public LSplitterBase {
public:
    LSplitterH(const ControlRCPtr& parent, const WString& name) : LSplitterBase(parent, name, 0) {}
    ~LSplitterH() override;
};

}  // namespace ZQ
