// ZQ::LPixelBuffer<T>: an owned, counted block of pixels with rows padded to 16 bytes.
#pragma once

#include <cstdint>

#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Utilities/Graphics/IPixelBuffer.h"
#include "ZQFramework/Utilities/Storage/BufferT.h"

namespace ZQ {

// Images (decoded, filled or copied bitmaps) larger than this on either side are refused: their
// pixels could not be held, drawn or uploaded safely.
inline constexpr int32_t kMaxImageSide = 16384;

template <class T>
class LPixelBuffer : public IPixelBuffer<T>, public virtual LRefCountedObject {
public:
    static constexpr int32_t kRowAlignment = 16;

    // A stride of 0 is the row of width pixels rounded up to kRowAlignment bytes. Without source
    // the stride × height bytes are zero (or left unset when zeroFill is false, for a caller that
    // writes every byte itself); with it they are a copy of stride × height bytes of source.
    // Negative values raise "Invalid Argument"; a size beyond what one buffer holds (computed in
    // 64 bits, never wrapping) raises "Bad Alloc".
    LPixelBuffer(int32_t width, int32_t height, int32_t stride = 0, const void* source = nullptr,
                 bool zeroFill = true);

    // The stride of a row of width pixels rounded up to kRowAlignment bytes, or -1 when it does not
    // fit 32 bits (or width is negative).
    static int64_t AlignedStride(int64_t width);

    int32_t GetWidth() const override { return mWidth; }
    int32_t GetHeight() const override { return mHeight; }
    int32_t GetStride() const override { return mStride; }
    // The address of pixel (x, y) when its bytes lie inside the buffer (negative coordinates never
    // do), else null.
    const T* GetPixel(int32_t x, int32_t y) const override { return Address(x, y); }
    T* GetWriteablePixel(int32_t x, int32_t y) override { return Address(x, y); }

    // The whole buffer: stride × height bytes.
    uint32_t GetSize() const { return mData ? mData->GetSize() : 0; }
    const uint8_t* GetBytes() const
    {
        return mData ? static_cast<const uint8_t*>(mData->GetData()) : nullptr;
    }
    uint8_t* GetWriteableBytes() { return mData ? static_cast<uint8_t*>(mData->GetData()) : nullptr; }

private:
    T* Address(int32_t x, int32_t y) const;

    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mStride = 0;
    ConstRCPtr<LIBuffer> mData;
};

extern template class LPixelBuffer<uint32_t>;
extern template class LPixelBuffer<uint8_t>;

}  // namespace ZQ
