// The render context base.
#include "ZQFramework/Renderer/RenderContextInfo.h"

namespace ZQ {

LRenderContextInfo::LRenderContextInfo(const RectL& viewport, Platform::WindowHandle window, bool offscreen)
    : mWindow(window), mOffscreen(offscreen), mViewport(viewport)
{
}

}  // namespace ZQ
