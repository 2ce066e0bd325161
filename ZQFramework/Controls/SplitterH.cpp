// ZQ::LSplitterH: nothing beyond the orientation its constructor passes.
#include "ZQFramework/Controls/SplitterH.h"

namespace ZQ {

LSplitterH::~LSplitterH() = default;

}  // namespace ZQ
