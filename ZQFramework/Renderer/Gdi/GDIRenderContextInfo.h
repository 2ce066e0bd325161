// ZQ::LGDIRenderContextInfo: the Cairo renderer's context: a front and a back offscreen surface and,
// for a window, the window surface it presents into.
#pragma once

#include <memory>

#include "Platform/Window/WindowSurface.h"
#include "ZQFramework/Renderer/Gdi/GDIRendererOffscreenSurface.h"
#include "ZQFramework/Renderer/RenderContextInfo.h"

namespace ZQ {

// All drawing goes to the front surface; the back one serves CopyRenderContext only.
class LGDIRenderContextInfo : public LRenderContextInfo {
public:
    static constexpr int32_t kMaxSurfaceSide = 4096;

    // Both surfaces at the viewport's size.
    LGDIRenderContextInfo(const RectL& viewport, Platform::WindowHandle window, bool offscreen);

    // 4096 x 4096.
    void GetMaxSurfaceSize(int32_t& width, int32_t& height) const override;

    const RCPtr<LGDIRendererOffscreenSurface>& GetFrontSurface() const { return mFront; }
    const RCPtr<LGDIRendererOffscreenSurface>& GetBackSurface() const { return mBack; }
    void SwapSurfaces();

    // The window's surface, handed over by the window that owns the context; shared so the window
    // can replace it. Without one a window context draws but presents nothing.
    void SetWindowSurface(std::shared_ptr<Platform::WindowSurface> surface)
    {
        mWindowSurface = std::move(surface);
    }
    const std::shared_ptr<Platform::WindowSurface>& GetWindowSurface() const { return mWindowSurface; }

private:
    RCPtr<LGDIRendererOffscreenSurface> mFront;
    RCPtr<LGDIRendererOffscreenSurface> mBack;
    std::shared_ptr<Platform::WindowSurface> mWindowSurface;
};

}  // namespace ZQ
