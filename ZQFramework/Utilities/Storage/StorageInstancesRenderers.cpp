// Storage instances of the renderers: the vertex coordinates handed to the polygon tessellator.
#include "ZQFramework/Utilities/Storage/ArrayBuffer.h"
#include "ZQFramework/Utilities/Storage/BufferT.h"

namespace ZQ {

template class ArrayBuffer<double, 1, 0, 1, 8, &GetSystemAllocator>;
template class BufferT<8, 0, 8, double*, &GetSystemAllocator>;

}  // namespace ZQ
