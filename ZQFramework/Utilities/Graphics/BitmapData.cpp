// Pixel views of bitmaps: over an owned buffer, or over a bitmap's region of its root's pixels.
#include "ZQFramework/Utilities/Graphics/BitmapData.h"

#include "ZQFramework/ObjectBase/Exception.h"
#include "ZQFramework/Utilities/Graphics/Bitmap.h"

namespace ZQ {

LBitmapData::LBitmapData(const RCPtr<LPixelBuffer<uint32_t>>& pixels) : mPixels(pixels)
{
    if (mPixels) {
        mWidth = mPixels->GetWidth();
        mHeight = mPixels->GetHeight();
    }
}

LBitmapData::LBitmapData(const RCPtr<LBitmap>& bitmap, LockMode mode,
                         const RCPtr<LPixelBuffer<uint32_t>>& pixels)
    : mBitmap(bitmap), mLockMode(mode)
{
    if (pixels)
        ZQ_THROW_DOMAIN_ERROR();
    if (!mBitmap)
        return;
    mPixels = mBitmap->GetRootPixels();
    const RectL& region = mBitmap->GetRegion();
    mX = region.x;
    mY = region.y;
    mWidth = region.width;
    mHeight = region.height;
}

LBitmapData::~LBitmapData() = default;

int32_t LBitmapData::GetWidth() const
{
    return mWidth;
}

int32_t LBitmapData::GetHeight() const
{
    return mHeight;
}

int32_t LBitmapData::GetStride() const
{
    return mPixels ? mPixels->GetStride() : 0;
}

const uint32_t* LBitmapData::GetPixel(int32_t x, int32_t y) const
{
    return Address(x, y);
}

uint32_t* LBitmapData::GetWriteablePixel(int32_t x, int32_t y)
{
    return Address(x, y);
}

uint32_t* LBitmapData::Address(int32_t x, int32_t y) const
{
    if (!mPixels)
        return nullptr;
    if (!mBitmap)
        return mPixels->GetWriteablePixel(x, y);
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
        return nullptr;
    // The region lies inside the root's pixels, so these sums stay within 32 bits.
    return mPixels->GetWriteablePixel(mX + x, mY + y);
}

}  // namespace ZQ
