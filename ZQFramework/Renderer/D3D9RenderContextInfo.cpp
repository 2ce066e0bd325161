// The placeholder renderer's context.
#include "ZQFramework/Renderer/D3D9RenderContextInfo.h"

namespace ZQ {

void LD3D9RenderContextInfo::GetMaxSurfaceSize(int32_t& width, int32_t& height) const
{
    width = 0;
    height = 0;
}

}  // namespace ZQ
