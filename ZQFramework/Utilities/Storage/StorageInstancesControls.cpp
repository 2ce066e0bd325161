// Storage instances of the controls: column sort flags and the values carried by control notifications.
#include "ZQFramework/Utilities/Storage/ArrayBuffer.h"
#include "ZQFramework/Utilities/Storage/BufferT.h"
#include "ZQFramework/Utilities/Storage/Holder.h"

namespace ZQ {

template class ArrayBuffer<bool, 1, 0, 1, 8, &GetSystemAllocator>;
template class BufferT<1, 0, 8, bool*, &GetSystemAllocator>;

template class LHolder<int32_t>;
template class LHolder<bool>;
template class LHolder<uint32_t>;
template class RCPtr<LHolder<int32_t>>;
template class RCPtr<LHolder<bool>>;
template class RCPtr<LHolder<uint32_t>>;

}  // namespace ZQ
