// The render-state stencil.
#include "ZQFramework/Renderer/Stencil.h"

namespace ZQ {

// Both size pairs start equal to the given size, and the offset keeps its zero default.
LStencil::LStencil(int32_t width, int32_t height)
    : mWidth(width), mHeight(height), mSurfaceWidth(width), mSurfaceHeight(height)
{
}

RCPtr<LStencil> LStencil::Create(int32_t width, int32_t height)
{
    return RCPtr<LStencil>(new LStencil(width, height));
}

}  // namespace ZQ
