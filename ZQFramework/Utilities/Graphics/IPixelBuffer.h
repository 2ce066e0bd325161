// ZQ::IPixelBuffer<T>: pixel access by address, shared by owned pixel buffers and views of bitmaps.
#pragma once

#include <cstdint>

namespace ZQ {

// T is the pixel: uint32_t for straight 0xAARRGGBB (bytes B, G, R, A in memory), uint8_t for 8-bit
// coverage. Rows are GetStride() bytes apart. A pixel address is null where the pixel is not there.
template <class T>
class IPixelBuffer {
public:
    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;
    virtual int32_t GetStride() const = 0;
    virtual const T* GetPixel(int32_t x, int32_t y) const = 0;
    virtual T* GetWriteablePixel(int32_t x, int32_t y) = 0;

protected:
    ~IPixelBuffer() = default;
};

}  // namespace ZQ
