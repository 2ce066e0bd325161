// Storage instances of the fonts: the 32-bit values gathered while font files are scanned.
#include "ZQFramework/Utilities/Storage/ArrayBuffer.h"
#include "ZQFramework/Utilities/Storage/BufferT.h"

namespace ZQ {

template class ArrayBuffer<uint32_t, 1, 0, 1, 8, &GetSystemAllocator>;
template class BufferT<4, 0, 8, uint32_t*, &GetSystemAllocator>;

}  // namespace ZQ
