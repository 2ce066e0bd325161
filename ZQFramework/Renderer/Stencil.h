// ZQ::LStencil: the stencil a render state carries (stored by the renderers, not drawn with).
#pragma once

#include <cstdint>

#include "ZQFramework/ObjectBase/RefCountedObject.h"

namespace ZQ {

class LStencil : public virtual LRefCountedObject {
public:
    // A new stencil with the size in both size fields and a zero offset.
    static RCPtr<LStencil> Create(int32_t width, int32_t height);

    int32_t GetWidth() const { return mWidth; }
    int32_t GetHeight() const { return mHeight; }
    int32_t GetOffsetX() const { return mOffsetX; }
    int32_t GetOffsetY() const { return mOffsetY; }
    void SetOffset(int32_t x, int32_t y)
    {
        mOffsetX = x;
        mOffsetY = y;
    }
    // The second size field: the extent of the stencil's own surface.
    int32_t GetSurfaceWidth() const { return mSurfaceWidth; }
    int32_t GetSurfaceHeight() const { return mSurfaceHeight; }

protected:
    LStencil(int32_t width, int32_t height);

private:
    int32_t mWidth;
    int32_t mHeight;
    int32_t mOffsetX = 0;
    int32_t mOffsetY = 0;
    int32_t mSurfaceWidth;
    int32_t mSurfaceHeight;
};

}  // namespace ZQ
