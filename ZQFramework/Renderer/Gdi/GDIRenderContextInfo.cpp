// The Cairo renderer's context: its two surfaces and the window surface.
#include "ZQFramework/Renderer/Gdi/GDIRenderContextInfo.h"

#include <utility>

namespace ZQ {

// Both surfaces get the viewport's width and height and the same window.
LGDIRenderContextInfo::LGDIRenderContextInfo(const RectL& viewport, Platform::WindowHandle window,
                                             bool offscreen)
    : LRenderContextInfo(viewport, window, offscreen),
      mFront(new LGDIRendererOffscreenSurface({viewport.width, viewport.height}, window)),
      mBack(new LGDIRendererOffscreenSurface({viewport.width, viewport.height}, window))
{
}

void LGDIRenderContextInfo::GetMaxSurfaceSize(int32_t& width, int32_t& height) const
{
    // Both sides get the same fixed value, whatever the viewport.
    width = kMaxSurfaceSide;
    height = kMaxSurfaceSide;
}

void LGDIRenderContextInfo::SwapSurfaces()
{
    // Exchanges the two pointers, so no pixels are copied between the surfaces.
    std::swap(mFront, mBack);
}

}  // namespace ZQ
