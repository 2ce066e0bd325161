// ZQ::LBitmapData: the 32-bit pixels of a bitmap, seen through a pixel buffer or a bitmap's region.
#pragma once

#include <cstdint>

#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Utilities/Graphics/IPixelBuffer.h"
#include "ZQFramework/Utilities/Graphics/PixelBuffer.h"

namespace ZQ {

class LBitmap;

class LBitmapData : public IPixelBuffer<uint32_t>, public virtual LRefCountedObject {
public:
    // What the holder means to do with the pixels. Bitmaps keep their pixels in memory, so a view
    // is never locked against anything: the mode only documents the intent.
    enum LockMode : int32_t { kLockRead = 1, kLockWrite = 2, kLockReadWrite = 3 };

    // Over a pixel buffer: every operation forwards to it.
    explicit LBitmapData(const RCPtr<LPixelBuffer<uint32_t>>& pixels);
    // Over the region of a bitmap in its root's pixels: (0, 0) is the region's top-left pixel and
    // only pixels inside the region have an address. A pixel buffer given as well raises
    // "Domain Error".
    LBitmapData(const RCPtr<LBitmap>& bitmap, LockMode mode,
                const RCPtr<LPixelBuffer<uint32_t>>& pixels = RCPtr<LPixelBuffer<uint32_t>>());
    ~LBitmapData() override;

    int32_t GetWidth() const override;
    int32_t GetHeight() const override;
    int32_t GetStride() const override;
    const uint32_t* GetPixel(int32_t x, int32_t y) const override;
    uint32_t* GetWriteablePixel(int32_t x, int32_t y) override;

    LockMode GetLockMode() const { return mLockMode; }

private:
    uint32_t* Address(int32_t x, int32_t y) const;

    RCPtr<LBitmap> mBitmap;
    LockMode mLockMode = kLockReadWrite;
    // The pixels seen: the given buffer, or the root's pixels of a bitmap's region.
    RCPtr<LPixelBuffer<uint32_t>> mPixels;
    int32_t mX = 0;
    int32_t mY = 0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
};

}  // namespace ZQ
