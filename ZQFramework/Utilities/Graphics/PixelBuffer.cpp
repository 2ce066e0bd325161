// Owned pixel buffers: stride rounding, checked sizes and bounds-checked pixel addresses.
#include "ZQFramework/Utilities/Graphics/PixelBuffer.h"

#include <cstring>

#include "ZQFramework/ObjectBase/Exception.h"

namespace ZQ {

template <class T>
int64_t LPixelBuffer<T>::AlignedStride(int64_t width)
{
    if (width < 0 || width > INT32_MAX)
        return -1;
    // Rounds the row's bytes up to a multiple of 16, all in 64 bits. For uint32_t and width 5: 20
    // bytes, then (20 + 15) / 16 * 16 = 32.
    const int64_t stride = (width * static_cast<int64_t>(sizeof(T)) + kRowAlignment - 1) / kRowAlignment *
                           kRowAlignment;
    return stride > INT32_MAX ? -1 : stride;
}

template <class T>
LPixelBuffer<T>::LPixelBuffer(int32_t width, int32_t height, int32_t stride, const void* source,
                              bool zeroFill)
{
    if (width < 0 || height < 0 || stride < 0)
        ZQ_THROW_INVALID_ARGUMENT("negative pixel buffer size");
    // A nonzero stride is used as given; 0 asks for the aligned stride of width.
    const int64_t rowBytes = stride != 0 ? stride : AlignedStride(width);
    if (rowBytes < 0)
        ZQ_THROW_BAD_ALLOC("pixel buffer row too large");
    // Both factors are at most INT32_MAX, so the product cannot wrap in 64 bits. The limit is
    // UINT32_MAX because the size goes to LExactBuffer::Create as uint32_t.
    const int64_t size = rowBytes * height;
    if (size > static_cast<int64_t>(UINT32_MAX))
        ZQ_THROW_BAD_ALLOC("pixel buffer too large");
    mWidth = width;
    mHeight = height;
    mStride = static_cast<int32_t>(rowBytes);
    // Zeroing is only asked for when there is no source; with a source, the copy below overwrites
    // every byte.
    mData = LExactBuffer::Create(static_cast<uint32_t>(size), 0, source == nullptr && zeroFill);
    if (!mData)
        ZQ_THROW_BAD_ALLOC("pixel buffer");
    if (source && size != 0)
        std::memcpy(mData->GetData(), source, static_cast<size_t>(size));
}

template <class T>
T* LPixelBuffer<T>::Address(int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || !mData)
        return nullptr;
    // For stride 32 and uint32_t pixels, (3, 2) is at 32 * 2 + 4 * 3 = 76. Only the end of the
    // buffer is checked, not x against the width.
    const uint64_t offset = static_cast<uint64_t>(mStride) * static_cast<uint64_t>(y) +
                            sizeof(T) * static_cast<uint64_t>(x);
    if (offset + sizeof(T) > mData->GetSize())
        return nullptr;
    return reinterpret_cast<T*>(static_cast<uint8_t*>(mData->GetData()) + offset);
}

// Explicit instantiations, matching the extern declarations in the header, for the two pixel types
// used.
template class LPixelBuffer<uint32_t>;
template class LPixelBuffer<uint8_t>;

}  // namespace ZQ
