// Storage instances of the thread pool: the event pool's array of events.
#include "ZQFramework/System/Event.h"
#include "ZQFramework/Utilities/Storage/BufferT.h"
#include "ZQFramework/Utilities/Storage/RCPtrArray.h"

namespace ZQ {

template class ConstRCPtr<LEvent>;
template class RCPtr<LEvent>;
template class IArray<ConstRCPtr<LEvent>>;
template class IArray<RCPtr<LEvent>>;
template class ConstRCPtrArray<LEvent, 1, 0>;
template class RCPtrArray<LEvent, 1, 0>;
template class BufferT<sizeof(LEvent*), 0, 8, LEvent**, &GetSystemAllocator>;

}  // namespace ZQ
