// Storage instances of the MIDI layer: the byte array of a captured message (4 bytes inside, more on the heap).
#include "ZQFramework/Utilities/Storage/ArrayBuffer.h"
#include "ZQFramework/Utilities/Storage/BufferT.h"

namespace ZQ {

template class ArrayBufferM<signed char, 4, 1, 0, 1, 8, &GetSystemAllocator>;
template class ArrayBuffer<signed char, 1, 0, 1, 8, &GetSystemAllocator>;
template class BufferT<1, 0, 8, signed char*, &GetSystemAllocator>;

}  // namespace ZQ
