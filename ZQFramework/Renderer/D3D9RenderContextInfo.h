// ZQ::LD3D9RenderContextInfo: the placeholder renderer's context, the base fields and no surfaces.
#pragma once

#include "ZQFramework/Renderer/RenderContextInfo.h"

namespace ZQ {

class LD3D9RenderContextInfo : public LRenderContextInfo {
public:
    using LRenderContextInfo::LRenderContextInfo;

    // 0 x 0: it has nothing to draw into.
    void GetMaxSurfaceSize(int32_t& width, int32_t& height) const override;
};

}  // namespace ZQ
