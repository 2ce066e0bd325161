// ZQ::LSplitterV: nothing beyond the orientation its constructor passes.
#include "ZQFramework/Controls/SplitterV.h"

namespace ZQ {

LSplitterV::~LSplitterV() = default;

}  // namespace ZQ
