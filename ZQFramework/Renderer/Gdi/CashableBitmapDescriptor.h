// ZQ::CashableBitmapDescriptor: the Cairo renderer's bitmap cache key: a bitmap, a size and a resize type.
#pragma once

#include <cstdint>

#include "ZQFramework/ObjectBase/RCPtr.h"
#include "ZQFramework/Renderer/ResizeType.h"
#include "ZQFramework/Utilities/Graphics/Bitmap.h"

namespace ZQ {

// Holds a reference, so a bitmap stays alive while its key is in the cache. Every region of one
// image falls into the same bucket (the image's identity hashes); the bitmap object tells them
// apart. The resize type is part of the key, so one bitmap drawn at one size in two types keeps
// both renderings.
template <uint32_t kBits>
struct CashableBitmapDescriptor {
    ConstRCPtr<LBitmap> bitmap;
    int32_t width = 0;
    int32_t height = 0;
    ResizeType type = ResizeType::Stretch;

    bool operator==(const CashableBitmapDescriptor& other) const
    {
        return bitmap.Get() == other.bitmap.Get() && width == other.width && height == other.height &&
               type == other.type;
    }

    // Bits 4 and up of the address of the image behind the bitmap; the bitmap must not be null.
    static uint32_t GetHashBits(const CashableBitmapDescriptor& key)
    {
        const auto image = reinterpret_cast<uintptr_t>(key.bitmap->GetHandle());
        return static_cast<uint32_t>(image >> 4) & ((uint32_t{1} << kBits) - 1u);
    }

    // The key is its own handle in the cache.
    static CashableBitmapDescriptor GetSelf(const CashableBitmapDescriptor& key) { return key; }
};

}  // namespace ZQ
